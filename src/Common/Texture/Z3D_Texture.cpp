// Textures of the four kinds: their fields, keys, level images and device forwarding.
#include "Common/Texture/Z3D_Texture.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Log.h"
#include "Common/Core/Z3D_RenderContextBase.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Common/Texture/Z3D_TextureGenerator.h"
#include "Image/Z3D_ImageManager.h"

#include <string>

namespace Zelk3D {

namespace {

// The engine's render context, which every device call of a texture goes through.
RenderContextBase& renderContext()
{
    // Device calls that need a device go through here, so a missing context fails with an error
    // rather than dereferencing null. The release paths check the pointer themselves and skip the
    // call instead.
    RenderContextBase* context = getRenderContext();
    Z3D_ENFORCE(context, "No render context to reach the device");
    return *context;
}

// Colour that useErrorContent hands to a SolidTextureGenerator, so it is painted into the texture
// at upload time.
const GColor4<std::int32_t> ERROR_COLOR(255, 0, 0, 255);

}  // namespace

// ---- Texture -----------------------------------------------------------------------------------

Texture::Texture(const std::string& name, TextureType kind)
    : Resource(name, RESOURCETYPE_TEXTURE),
      m_kind(kind),
      m_numLevels(0),
      m_format(PixelFormat::textureFormat(32, true).getId()),
      m_usage(0),
      m_mipmapped(true)
{
}

Texture::~Texture() {}

SharedPtr<TextureGenerator> Texture::getGenerator() const
{
    return m_generator;
}

void Texture::setGenerator(const SharedPtr<TextureGenerator>& generator)
{
    m_generator = generator;
}

// Subclasses call this first and then add their own keys. "Levels" and "Usage" are written as
// constants, not from m_numLevels and m_usage, so neither field survives a save and load.
void Texture::serialize(Serializer& serializer)
{
    serializer.attribute("Name", getName());
    serializer.attribute("Levels", 0);
    serializer.attribute("Usage", "unknown");
}

void Texture::deserialize(Deserializer&)
{
    // Usage is reset to plain, so a loaded texture loses its render-target and depth-stencil bits
    // until they are set again.
    m_usage = 0;
}

// ---- Texture1D ---------------------------------------------------------------------------------

Texture1D::Texture1D(const std::string& name) : Texture(name, TEXTURETYPE_1D) {}

void Texture1D::setImage(std::int32_t, const SharedPtr<Image>&) {}

SharedPtr<Image> Texture1D::getImage(std::int32_t)
{
    return SharedPtr<Image>();
}

void Texture1D::serialize(Serializer& serializer)
{
    Texture::serialize(serializer);
    serializer.attribute("Type", "1d");
    serializer.attribute("Width", m_width);
    for (const SharedPtr<Image>& image : m_images) {
        serializer.write("Image", *image);
    }
}

void Texture1D::deserialize(Deserializer& deserializer)
{
    Texture::deserialize(deserializer);
    // A missing "Width" key gives 256.
    deserializer.attribute("Width", m_width, 256);
}

// ---- Texture2D ---------------------------------------------------------------------------------

Texture2D::Texture2D(const std::string& name) : Texture(name, TEXTURETYPE_2D) {}

Texture2D::~Texture2D()
{
    // With no render context there is no device to release from, so a texture may outlive its
    // context and be destroyed silently.
    if (RenderContextBase* context = getRenderContext()) {
        try {
            context->releaseTexture(*this);
        } catch (...) {
            // A destructor must not throw; the device texture is lost with its context.
        }
    }
}

void Texture2D::setDimensions(std::int32_t width, std::int32_t height)
{
    m_width = width;
    m_height = height;
}

const SharedPtr<Image>& Texture2D::level(std::int32_t level) const
{
    // Checks the index against the number of images and then checks that the stored pointer is
    // set. Example: with 3 images, level 3 fails the first check. Callers can then dereference the
    // result freely.
    Z3D_ENFORCE(level >= 0 && level < static_cast<std::int32_t>(m_images.size()), "Invalid mip level");
    const SharedPtr<Image>& image = m_images[static_cast<std::size_t>(level)];
    Z3D_ENFORCE(image.isValid(), "No image at the mip level");
    return image;
}

std::uint8_t* Texture2D::getImageData(std::int32_t index) const
{
    return level(index)->data();
}

const PixelFormat& Texture2D::getPixelFormat(std::int32_t index) const
{
    return PixelFormat::forImageType(level(index)->getType());
}

std::int32_t Texture2D::getPitch(std::int32_t index) const
{
    const SharedPtr<Image>& image = level(index);
    // Width times channel count. Example: a 256-wide RGBA level gives 1024, which equals bytes per
    // row only at one byte per channel.
    return image->width() * image->getChannels();
}

void Texture2D::useErrorContent()
{
    // Every existing level is dropped and replaced by one blank RGBA image at the current size
    // (256 x 256 if never set). Any earlier generator is replaced by one whose colour fills that
    // image at upload.
    m_images.clear();
    m_images.emplace_back(new Image(m_width, m_height, IMAGETYPE_R8G8B8A8));
    setGenerator(SharedPtr<TextureGenerator>(new SolidTextureGenerator(ERROR_COLOR)));
}

void Texture2D::create()
{
    // Throws when there is no render context, unlike unload, which then does nothing.
    renderContext().createTexture(*this);
}

void Texture2D::upload()
{
    renderContext().uploadTexture(*this);
}

void Texture2D::unload()
{
    if (RenderContextBase* context = getRenderContext()) {
        context->releaseTexture(*this);
    }
}

void Texture2D::generateMipmaps()
{
    // Runs only with exactly one level: an empty texture has no base, and a longer list already
    // holds a chain.
    if (m_images.size() != 1) {
        return;
    }
    // Each pass halves the newest image and stops once it is at most 1 x 1. If halfSize halves
    // each side, a 256 x 256 base ends with 9 levels (256 down to 1).
    for (std::size_t currentLevel = 0;; ++currentLevel) {
        Z3D_ENFORCE(m_images[currentLevel], "No image at the mip level");
        // This reference is used only before the push_back, which may reallocate m_images and
        // leave it dangling.
        const Image& image = *m_images[currentLevel];
        if (image.width() <= 1 && image.height() <= 1) {
            break;
        }
        SharedPtr<Image> half = image.halfSize();
        m_images.push_back(half);
    }
}

void Texture2D::updateDimensions()
{
    // With no valid level 0, the stored size is left as it was.
    if (!m_images.empty() && m_images[0].isValid()) {
        m_width = m_images[0]->width();
        m_height = m_images[0]->height();
    }
}

void Texture2D::serialize(Serializer& serializer)
{
    Texture::serialize(serializer);
    serializer.attribute("Width", m_width);
    serializer.attribute("Height", m_height);
}

void Texture2D::deserialize(Deserializer& deserializer)
{
    Texture::deserialize(deserializer);
    // Both default to 256 when their keys are missing.
    deserializer.attribute("Width", m_width, 256);
    deserializer.attribute("Height", m_height, 256);

    const std::string name = getName();
    SharedPtr<Image> image;
    try {
        // The picture is looked up under the texture's own name.
        image = ImageManager::instance().load(name);
        // A missing picture is not an error: the texture gets error content and stays usable.
        if (image.isNull()) {
            logMessage("Unable to load image " + name);
            useErrorContent();
            return;
        }
        const std::int32_t width = image->width();
        const std::int32_t height = image->height();
        // The size before fitting is kept only so that a change can be logged.
        image->fitToPowerOfTwo();
        if (image->width() != width || image->height() != height) {
            logMessage("Resized image " + name + "from " + std::to_string(width) + "x" + std::to_string(height) +
                       " to " + std::to_string(image->width()) + "x" + std::to_string(image->height()));
        }
    } catch (...) {
        // An unreadable picture must not leave the texture without content for the device.
        useErrorContent();
        // The caller still sees the failure, but the texture already has content for upload.
        throw;
    }
    // The loaded image's size overrides the "Width" and "Height" just read.
    m_width = image->width();
    m_height = image->height();
    m_images.push_back(image);
}

// ---- Texture3D ---------------------------------------------------------------------------------

Texture3D::Texture3D(const std::string& name) : Texture(name, TEXTURETYPE_3D) {}

Texture3D::~Texture3D()
{
    // As in Texture2D: without a context nothing is released, and errors do not leave the
    // destructor.
    if (RenderContextBase* context = getRenderContext()) {
        try {
            context->releaseVolumeTexture(*this);
        } catch (...) {
            // A destructor must not throw.
        }
    }
}

void Texture3D::setDimensions(std::int32_t width, std::int32_t height, std::int32_t depth)
{
    m_width = width;
    m_height = height;
    m_depth = depth;
}

SharedPtr<Image> Texture3D::slice(std::int32_t level, std::int32_t index) const
{
    // Checks the level index, then the volume pointer. A slice index that getSlice cannot serve
    // fails at the null check below.
    Z3D_ENFORCE(level >= 0 && level < static_cast<std::int32_t>(m_levels.size()), "Invalid mip level");
    const SharedPtr<VolumeImage>& volume = m_levels[static_cast<std::size_t>(level)];
    Z3D_ENFORCE(volume.isValid(), "No volume at the mip level");
    SharedPtr<Image> image = volume->getSlice(index);
    Z3D_ENFORCE(image.isValid(), "No image in the slice");
    return image;
}

std::uint8_t* Texture3D::getImageData(std::int32_t level, std::int32_t index) const
{
    return slice(level, index)->data();
}

const PixelFormat& Texture3D::getPixelFormat(std::int32_t level, std::int32_t index) const
{
    return PixelFormat::forImageType(slice(level, index)->getType());
}

std::int32_t Texture3D::getPitch(std::int32_t level, std::int32_t index) const
{
    const SharedPtr<Image> image = slice(level, index);
    return image->width() * image->getChannels();
}

void Texture3D::upload()
{
    // Throws when there is no render context.
    renderContext().uploadVolumeTexture(*this);
}

void Texture3D::unload()
{
    if (RenderContextBase* context = getRenderContext()) {
        context->releaseVolumeTexture(*this);
    }
}

void Texture3D::updateDimensions()
{
    if (m_levels.empty() || m_levels[0].isNull()) {
        return;
    }
    // Depth is the slice count. Width and height come from slice 0 only when at least one slice
    // exists; with zero slices they keep their old values.
    m_depth = m_levels[0]->getNumSlices();
    if (m_depth != 0) {
        const SharedPtr<Image> first = m_levels[0]->getSlice(0);
        Z3D_ENFORCE(first.isValid(), "The volume has no first slice");
        m_width = first->width();
        m_height = first->height();
    }
}

void Texture3D::serialize(Serializer& serializer)
{
    Texture::serialize(serializer);
    serializer.attribute("Width", m_width);
    serializer.attribute("Height", m_height);
    serializer.attribute("Depth", m_depth);
}

void Texture3D::deserialize(Deserializer& deserializer)
{
    Texture::deserialize(deserializer);
    // No defaults: a missing key leaves the current value.
    deserializer.attribute("Width", m_width);
    deserializer.attribute("Height", m_height);
    deserializer.attribute("Depth", m_depth);
}

// ---- TextureCube -------------------------------------------------------------------------------

TextureCube::TextureCube(const std::string& name) : Texture(name, TEXTURETYPE_CUBE) {}

void TextureCube::setSize(std::int32_t size)
{
    // Size is fixed once the texture is uploaded, and RenderTextureCube::setSize is refused then
    // too.
    Z3D_ENFORCE(!isUploaded(), "Unable to change dimensions after the texture has been uploaded");
    m_size = size;
}

SharedPtr<Image> TextureCube::face(std::int32_t level, std::int32_t index) const
{
    Z3D_ENFORCE(level >= 0 && level < static_cast<std::int32_t>(m_levels.size()), "Invalid mip level");
    const SharedPtr<CubeImage>& cube = m_levels[static_cast<std::size_t>(level)];
    Z3D_ENFORCE(cube.isValid(), "No cube image at the mip level");
    // The face index goes to getFace unchecked here; a face it cannot give fails the next check.
    SharedPtr<Image> image = cube->getFace(index);
    Z3D_ENFORCE(image.isValid(), "No image on the cube face");
    return image;
}

std::uint8_t* TextureCube::getImageData(std::int32_t level, std::int32_t index) const
{
    return face(level, index)->data();
}

const PixelFormat& TextureCube::getPixelFormat(std::int32_t level, std::int32_t index) const
{
    return PixelFormat::forImageType(face(level, index)->getType());
}

std::int32_t TextureCube::getPitch(std::int32_t level, std::int32_t index) const
{
    const SharedPtr<Image> image = face(level, index);
    return image->width() * image->getChannels();
}

void TextureCube::create()
{
    // Throws when there is no render context.
    renderContext().createCubeTexture(*this);
}

void TextureCube::upload()
{
    renderContext().uploadCubeTexture(*this);
}

void TextureCube::unload()
{
    // Nothing happens when there is no render context.
    if (RenderContextBase* context = getRenderContext()) {
        context->releaseCubeTexture(*this);
    }
}

void TextureCube::updateDimensions()
{
    if (!m_levels.empty() && m_levels[0].isValid()) {
        const SharedPtr<Image> first = m_levels[0]->getFace(0);
        if (first.isValid()) {
            // Only the width is read: the one size stands for both sides of every face.
            m_size = first->width();
        }
    }
}

void TextureCube::serialize(Serializer& serializer)
{
    Texture::serialize(serializer);
    serializer.attribute("Size", m_size);
}

void TextureCube::deserialize(Deserializer& deserializer)
{
    Texture::deserialize(deserializer);
    // No default: a missing "Size" keeps the current value.
    deserializer.attribute("Size", m_size);
}

}  // namespace Zelk3D
