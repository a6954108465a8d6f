// The three image-file formats: JPEG (read only), uncompressed Targa and PNG (read and write).
#pragma once

#include "Image/Z3D_ImageHandler.h"

namespace Zelk3D {

// "jpg", "jpeg": three-channel files decoded to red, green, blue and converted to type 2.
class JPEGHandler : public ImageHandler
{
public:
    bool canHandle(const std::string& extension) override;
    void read(Image& image) override;
};

// "tga", "targa": uncompressed 8-, 24- and 32-bit files. Colour pixels are stored blue first
// in the file and red first in the image (types 4 and 2); rows run as the descriptor says.
class TARGAHandler : public ImageHandler
{
public:
    bool canHandle(const std::string& extension) override;
    void read(Image& image) override;
    void write(Image& image) override;
    bool canWrite() const override { return true; }
};

// "png", "ping": grey, RGB and RGBA files (16-bit channels stripped to 8); writes types 2 and 4.
class PNGHandler : public ImageHandler
{
public:
    bool canHandle(const std::string& extension) override;
    void read(Image& image) override;
    void write(Image& image) override;
    bool canWrite() const override { return true; }
};

}  // namespace Zelk3D
