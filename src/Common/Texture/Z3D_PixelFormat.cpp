// The pixel-format table and its lookups.
#include "Common/Texture/Z3D_PixelFormat.h"

#include "Base/Z3D_Enforce.h"

namespace Zelk3D {
namespace {

// Counts the zero bits below the mask's lowest set bit: 0x07E0 gives 5. A zero mask gives 0, and
// the mask != 0 test keeps the loop from running forever on it.
std::int32_t maskShift(std::uint32_t mask)
{
    std::int32_t shift = 0;
    while (mask != 0 && (mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// The length of the run of set bits starting at the lowest one: 0x07E0 shifted right by 5 is 0x3F,
// so 6 bits. A zero mask gives 0.
std::int32_t maskBits(std::uint32_t mask)
{
    mask >>= maskShift(mask);
    std::int32_t bits = 0;
    while ((mask & 1u) != 0) {
        mask >>= 1;
        ++bits;
    }
    return bits;
}

// Keeps the top bits of an 8-bit value and moves them into the channel's place. For green in
// R5G6B5, 200 >> 2 = 50, and 50 << 5 = 0x640. The & 31 keeps both shift counts within 0..31.
std::uint32_t packChannel(std::uint32_t value, std::int32_t bits, std::int32_t shift)
{
    // A channel without bits shifts a byte value right by 8, which leaves nothing.
    return (value >> ((8 - bits) & 31)) << (shift & 31);
}

// Built on first use, so that lookups made while other statics start up find the table whole.
struct Table
{
    PixelFormat r8g8b8{0, "R8G8B8", 24, 0xFF0000, 0x00FF00, 0x0000FF, 0};
    // This layout is reached only through forImageType; getById's id 0 returns r8g8b8.
    PixelFormat b8g8r8{0, "R8G8B8", 24, 0x0000FF, 0x00FF00, 0xFF0000, 0};
    PixelFormat x8r8g8b8{2, "X8R8G8B8", 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    // pack yields 0xAARRGGBB here, which PixelWriter stores in the order alpha, red, green, blue.
    PixelFormat a8r8g8b8{3, "A8R8G8B8", 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    PixelFormat r8g8b8a8{4, "R8G8B8A8", 32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF};
    PixelFormat b8g8r8a8{5, "B8G8R8A8", 32, 0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF};
    PixelFormat r5g6b5{6, "R5G6B5", 16, 0xF800, 0x07E0, 0x001F, 0};
    PixelFormat a1r5g5b5{8, "A1R5G5B5", 16, 0x7C00, 0x03E0, 0x001F, 0x8000};
    PixelFormat x1r4g4b4{9, "X1R4G4B4", 16, 0x0F00, 0x00F0, 0x000F, 0};
    PixelFormat a4r4g4b4{10, "A4R4G4B4", 16, 0x0F00, 0x00F0, 0x000F, 0xF000};
    // With the colour masks all zero, pack returns only the alpha byte.
    PixelFormat a8{11, "A8", 8, 0, 0, 0, 0xFF};
    // In the depth and block-compressed records every mask is zero, so every shift and bit count
    // is 0, and pack returns 0 for channel values up to 255.
    PixelFormat d16{19, "D16", 16, 0, 0, 0, 0};
    PixelFormat d32{20, "D32", 32, 0, 0, 0, 0};
    PixelFormat d15s1{21, "D15S1", 16, 0, 0, 0, 0};
    PixelFormat d24s8{22, "D24S8", 32, 0, 0, 0, 0};
    PixelFormat d24x8{23, "D24X8", 32, 0, 0, 0, 0};
    PixelFormat d24x4s4{24, "D24X4S4", 32, 0, 0, 0, 0};
    PixelFormat dxt1{25, "S3:DXT1", 0, 0, 0, 0, 0};
    PixelFormat dxt2{26, "S3:DXT2", 0, 0, 0, 0, 0};
    PixelFormat dxt3{27, "S3:DXT3", 0, 0, 0, 0, 0};
    PixelFormat dxt4{28, "S3:DXT4", 0, 0, 0, 0, 0};
    PixelFormat dxt5{29, "S3:DXT5", 0, 0, 0, 0, 0};
};

const Table& table()
{
    // A function-local static, so every reference handed out by the lookups stays valid until
    // program exit.
    static const Table instance;
    return instance;
}

}  // namespace

// Shifts and bit counts are worked out once, here, so pack does no mask scanning. For A1R5G5B5,
// alpha 0x8000 gives shift 15 and 1 bit.
PixelFormat::PixelFormat(std::int32_t id, const std::string& name, std::int32_t bitsPerPixel,
                         std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask,
                         std::uint32_t alphaMask)
    : m_id(id),
      m_name(name),
      m_bitsPerPixel(bitsPerPixel),
      m_redMask(redMask),
      m_greenMask(greenMask),
      m_blueMask(blueMask),
      m_alphaMask(alphaMask),
      m_redShift(maskShift(redMask)),
      m_greenShift(maskShift(greenMask)),
      m_blueShift(maskShift(blueMask)),
      m_alphaShift(maskShift(alphaMask)),
      m_redBits(maskBits(redMask)),
      m_greenBits(maskBits(greenMask)),
      m_blueBits(maskBits(blueMask)),
      m_alphaBits(maskBits(alphaMask))
{
}

std::uint32_t PixelFormat::pack(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha) const
{
    // No two masks in any table row overlap, so the OR never mixes bits of one channel into
    // another.
    return packChannel(red, m_redBits, m_redShift) | packChannel(green, m_greenBits, m_greenShift) |
           packChannel(blue, m_blueBits, m_blueShift) | packChannel(alpha, m_alphaBits, m_alphaShift);
}

const PixelFormat& PixelFormat::getById(std::int32_t id)
{
    const Table& t = table();
    // Every identifier without a case below, such as 1, 7 or 12 to 18, falls to the default and
    // throws.
    switch (id) {
    case 0: return t.r8g8b8;
    case 2: return t.x8r8g8b8;
    case 3: return t.a8r8g8b8;
    case 6: return t.r5g6b5;
    case 8: return t.a1r5g5b5;
    case 9: return t.x1r4g4b4;
    case 10: return t.a4r4g4b4;
    case 11: return t.a8;
    case 19: return t.d16;
    case 20: return t.d32;
    case 21: return t.d15s1;
    case 22: return t.d24s8;
    case 23: return t.d24x8;
    case 24: return t.d24x4s4;
    case 25: return t.dxt1;
    case 26: return t.dxt2;
    case 27: return t.dxt3;
    case 28: return t.dxt4;
    case 29: return t.dxt5;
    default: Z3D_THROW(GeneralException, "Pixelformat not supported!");
    }
}

const PixelFormat& PixelFormat::forImageType(std::int32_t imageType)
{
    const Table& t = table();
    // Image types 0, 6 and 7 share A8. Any type not listed, a negative one included, gets
    // A8R8G8B8.
    switch (imageType) {
    case 0:
    case 6:
    case 7: return t.a8;
    case 2: return t.r8g8b8a8;
    case 3: return t.b8g8r8a8;
    case 4: return t.r8g8b8;
    case 5: return t.b8g8r8;
    default: return t.a8r8g8b8;
    }
}

const PixelFormat& PixelFormat::textureFormat(std::int32_t bitsPerPixel, bool hasAlpha)
{
    const Table& t = table();
    // Only 16 and 32 bits have texture formats; 24 or 8 bits throw. At 16 bits, alpha picks
    // A4R4G4B4 over R5G6B5.
    if (bitsPerPixel == 16) {
        return hasAlpha ? t.a4r4g4b4 : t.r5g6b5;
    }
    if (bitsPerPixel == 32) {
        return hasAlpha ? t.a8r8g8b8 : t.x8r8g8b8;
    }
    Z3D_THROW(GeneralException, "No matching texture format found");
}

}  // namespace Zelk3D
