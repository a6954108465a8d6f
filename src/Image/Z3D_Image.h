// Images: blocks of pixels in main memory in one of eight byte layouts, with the few pixel
// operations textures need (conversion, resizing, halving for mip levels, normal maps).
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Core/Z3D_Serializable.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Zelk3D {

// Names list a pixel's bytes in memory order.
enum ImageType : std::int32_t
{
    IMAGETYPE_PALETTE8 = 0,
    IMAGETYPE_A8R8G8B8 = 1,
    IMAGETYPE_R8G8B8A8 = 2,
    IMAGETYPE_B8G8R8A8 = 3,
    IMAGETYPE_R8G8B8 = 4,
    IMAGETYPE_B8G8R8 = 5,
    IMAGETYPE_A8 = 6,
    IMAGETYPE_L8 = 7
};

// The pixel colour that conversion turns opaque: these three bytes, compared in memory order.
extern const std::uint8_t COLOR_KEY[3];

class Image : public Serializable
{
public:
    // Empty: no pixels, no palette, type 1, bit depth 0. The file readers fill such an image.
    Image();
    // Pixel data of width x height pixels of the type (contents zero); a 1024-byte palette for
    // type 0.
    Image(std::int32_t width, std::int32_t height, std::int32_t type);
    // Copies the pixels and the palette; the copy has no name.
    Image(const Image& other);
    Image& operator=(const Image&) = delete;
    ~Image() override;

    std::string name() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }
    std::int32_t getType() const { return m_type; }
    std::int32_t bitDepth() const { return m_bitDepth; }
    std::int32_t getBytesPerPixel() const { return m_bitDepth / 8; }
    // The byte length of the pixel data.
    std::int32_t size() const { return m_size; }
    std::uint8_t* data() const { return m_data.get(); }
    // The palette bytes of a type-0 image, null otherwise.
    std::uint8_t* getPalette() const { return m_palette.get(); }
    std::int32_t getPaletteSize() const { return m_paletteSize; }
    std::int32_t getChannels() const;

    // Re-shapes the image: new pixel data (contents unspecified: the caller writes them all) and,
    // for type 0, a zeroed palette of at least 1024 bytes. Throws when the pixel data would not
    // fit the 32-bit size.
    void create(std::int32_t width, std::int32_t height, std::int32_t type, std::int32_t paletteBytes);

    // Converts the pixels in place to type 1..7 through the A8R8G8B8 layout; a source pixel
    // whose first three bytes are the colour key gets alpha 255.
    void convert(std::int32_t type);
    // Bilinear resampling in place; bit depths 8, 24 and 32 only.
    void resize(std::int32_t width, std::int32_t height);
    // Resizes each side to its nearest power of two.
    void fitToPowerOfTwo();
    // A new image of half the size (at least 1 x 1): each byte the mean of a 2 x 2 block.
    SharedPtr<Image> halfSize() const;
    // A new type-2 image holding the normal map (x, y, z, height) of this 8-bit height map.
    SharedPtr<Image> computeNormalMap() const;
    // Adds (subtracts) the amount's low byte to (from) every byte, clamped to 0..255.
    void brighten(std::int32_t amount);
    void darken(std::int32_t amount);

    void serialize(Serializer& serializer) override;
    void deserialize(Deserializer& deserializer) override;

private:
    void setShape(std::int32_t width, std::int32_t height, std::int32_t type);

    std::string m_name;
    std::int32_t m_width;
    std::int32_t m_height;
    std::int32_t m_type;
    std::int32_t m_bitDepth;
    std::int32_t m_size;
    std::unique_ptr<std::uint8_t[]> m_data;
    std::unique_ptr<std::uint8_t[]> m_palette;
    std::int32_t m_paletteSize;
};

// The power of two nearest to the value (a tie goes up); 0 gives 1.
std::int32_t nearestPowerOfTwo(std::int32_t value);

// Bits per pixel of an image type: 8, 24 or 32.
std::int32_t imageTypeBitDepth(std::int32_t type);

// The byte length of width x height pixels of the type, counted in 64 bits; throws "The image
// is too large" when it passes the 32-bit size every image keeps. Readers ask before allocating.
std::int64_t imagePixelBytes(std::int32_t width, std::int32_t height, std::int32_t type);

}  // namespace Zelk3D
