// The image manager: loading and writing image files, blank images and the image cache.
#include "Image/Z3D_ImageManager.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_Log.h"
#include "Image/Z3D_ImageHandlers.h"
#include "Platform/FilePath.h"

#include <cctype>

namespace Zelk3D {
namespace {

// Lets a cache check read as "no image of that name yet".
bool operator!(const SharedPtr<Image>& image)
{
    return image.isNull();
}

}  // namespace

ImageManager& ImageManager::instance()
{
    // A function-local static is initialised on the first call only, and C++11 makes that
    // initialisation thread-safe, so concurrent first calls still build one manager.
    static ImageManager manager;
    return manager;
}

ImageManager::ImageManager() : Manager("ImageManager")
{
    logMessage("Creating image manager");
    // Order matters: findHandler returns the first handler that accepts an extension, so if two
    // handlers claimed the same extension, the earlier one here would win.
    registerHandler(new JPEGHandler());
    registerHandler(new TARGAHandler());
    registerHandler(new PNGHandler());
}

ImageManager::~ImageManager() {}

void ImageManager::registerHandler(ImageHandler* handler)
{
    m_handlers.emplace_back(handler);
}

ImageHandler* ImageManager::findHandler(const std::string& fileName) const
{
    const std::string::size_type dot = fileName.rfind('.');
    // For example, "Maps/Rock.PNG" gives "PNG" and then "png", and "a.tar.tga" gives "tga". A name
    // with no dot is used whole, and a trailing dot gives an empty extension.
    std::string extension = dot == std::string::npos ? fileName : fileName.substr(dot + 1);
    for (char& c : extension) {
        // The cast to unsigned char keeps std::tolower defined for chars with negative values.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const auto& handler : m_handlers) {
        if (handler->canHandle(extension)) {
            return handler.get();
        }
    }
    return nullptr;
}

SharedPtr<Image> ImageManager::load(const std::string& fileName)
{
    logMessage("Loading image " + fileName);
    std::unique_ptr<std::ifstream> stream = open(fileName);
    if (!stream || !stream->good()) {
        logMessage("Unable to load image " + fileName);
        return SharedPtr<Image>();
    }
    ImageHandler* handler = findHandler(fileName);
    if (!handler) {
        logMessage("Unable to load image " + fileName);
        return SharedPtr<Image>();
    }

    SharedPtr<Image> image(new Image());
    // The handler holds a raw pointer to a stream this function owns. It is reset on both the
    // normal path and the throwing path, so the handler never keeps a pointer to the stream after
    // it is destroyed.
    handler->setInputStream(stream.get());
    try {
        handler->read(*image);
    } catch (...) {
        handler->setInputStream(nullptr);
        // Format errors reach the caller, and the partly read image is released with its local
        // pointer.
        throw;
    }
    handler->setInputStream(nullptr);
    stream->close();
    // The name is the file name exactly as passed, so a later add caches the image under that
    // text.
    image->setName(fileName);
    return image;
}

SharedPtr<Image> ImageManager::loadAs(const std::string& fileName, std::int32_t imageType)
{
    SharedPtr<Image> image = load(fileName);
    if (image.isValid()) {
        // An empty result from load is returned unchanged.
        image->convert(imageType);
    }
    return image;
}

SharedPtr<Image> ImageManager::create(const std::string& name, std::int32_t width, std::int32_t height,
                                      std::int32_t imageType)
{
    logMessage("Creating image " + name + " dimensions: " + std::to_string(width) + "x" + std::to_string(height));
    SharedPtr<Image> image(new Image(width, height, imageType));
    image->setName(name);
    return image;
}

bool ImageManager::write(Image& image, const std::string& fileName)
{
    ImageHandler* handler = findHandler(fileName);
    // A read-only format is refused before the file is made, so no empty file is left behind.
    if (!handler || !handler->canWrite()) {
        logMessage("Cannot handle image " + fileName);
        return false;
    }
    logMessage("Writing image to file " + fileName);
    // trunc replaces any existing file. binary keeps the bytes free of newline translation.
    std::ofstream stream = Platform::openOutput(fileName, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!stream.good()) {
        logMessage("Unable to create file " + fileName);
        return false;
    }
    handler->setOutputStream(&stream);
    try {
        handler->write(image);
    } catch (...) {
        handler->setOutputStream(nullptr);
        throw;
    }
    handler->setOutputStream(nullptr);
    // Closing flushes the buffered bytes before true is returned.
    stream.close();
    return true;
}

void ImageManager::add(const SharedPtr<Image>& image)
{
    // The image must be non-null. The check uses the operator! above, because lookup yields an
    // empty pointer for a free name.
    Z3D_ENFORCE(!lookup(image->name()), "The image name is not unique");
    logMessage("Adding image " + image->name() + " to the image cache");
    m_cache[image->name()] = image;
}

SharedPtr<Image> ImageManager::lookup(const std::string& name) const
{
    const auto found = m_cache.find(name);
    // find, unlike operator[], keeps this const and never inserts an entry for a missing name. A
    // hit returns a shared pointer to the cached image.
    return found == m_cache.end() ? SharedPtr<Image>() : found->second;
}

void ImageManager::clear()
{
    logMessage("Clearing image cache");
    // Only the cache's references are dropped.
    m_cache.clear();
}

}  // namespace Zelk3D
