// The image manager: the process-wide entry point for image files. It finds a file through its
// search paths, reads or writes it with the handler of its extension, creates blank images and
// keeps an optional cache of images by unique name.
#pragma once

#include "Common/Core/Z3D_Manager.h"
#include "Common/Core/Z3D_PtrBase.h"
#include "Image/Z3D_Image.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Zelk3D {

class ImageHandler;

class ImageManager : public Manager
{
public:
    // The single instance, made on first use and destroyed at process exit.
    static ImageManager& instance();

    // Logs "Creating image manager" and registers the JPEG, Targa and PNG handlers in this order.
    ImageManager();
    ~ImageManager() override;

    // Appends a handler; the manager owns it.
    void registerHandler(ImageHandler* handler);

    // Reads the file through the search paths; an empty pointer (logged) when it cannot be opened
    // or no handler knows its extension. Errors of the format throw. Loaded images are not cached.
    SharedPtr<Image> load(const std::string& fileName);
    // load, then conversion of a loaded image to the type.
    SharedPtr<Image> loadAs(const std::string& fileName, std::int32_t imageType);
    // A new named image of that size and type; not cached.
    SharedPtr<Image> create(const std::string& name, std::int32_t width, std::int32_t height, std::int32_t imageType);
    // Writes the image with the handler of the file's extension; false (logged) when no handler
    // writes that format or the file cannot be created. Errors of the format throw.
    bool write(Image& image, const std::string& fileName);
    bool write(const SharedPtr<Image>& image, const std::string& fileName) { return write(*image, fileName); }

    // Caches the image under its name, which must not be cached yet.
    void add(const SharedPtr<Image>& image);
    SharedPtr<Image> lookup(const std::string& name) const;
    void clear();

    // The first handler that knows the text after the file name's last ".", lower-cased; null
    // when none does.
    ImageHandler* findHandler(const std::string& fileName) const;

private:
    std::map<std::string, SharedPtr<Image>> m_cache;
    std::vector<std::unique_ptr<ImageHandler>> m_handlers;
};

}  // namespace Zelk3D
