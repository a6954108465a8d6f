// The PNG reader.
#include "ImageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Decodes the bytes as PNG, then converts and halves the image.
    Zelk3D::Fuzz::readImage<Zelk3D::PNGHandler>(data, size);
    return 0;
}
