// The image file targets: one handler reads the bytes into an image, which then goes through
// what a texture upload does with it (conversion to the device's byte order, halving for mip
// levels), so that a wrong size or type shows up as a bad access.
#pragma once

#include "FuzzTarget.h"

#include "Base/Z3D_ExceptionBase.h"
#include "Image/Z3D_Image.h"
#include "Image/Z3D_ImageHandlers.h"

#include <sstream>

namespace Zelk3D::Fuzz {

template <class Handler>
void readImage(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(bytesOf(data, size), std::ios::binary);
    Handler handler;
    handler.setInputStream(&in);
    Image image;
    try {
        handler.read(image);
        // Large pictures are read only: their uploads would measure the machine, not the reader.
        if (image.data() != nullptr && image.size() <= (16 << 20)) {
            image.convert(IMAGETYPE_B8G8R8A8);
            if (image.width() > 1 || image.height() > 1) {
                image.halfSize();
            }
        }
    } catch (const ExceptionBase&) {
    }
}

}  // namespace Zelk3D::Fuzz
