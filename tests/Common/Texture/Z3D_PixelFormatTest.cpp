// The pixel-format table: its records, the three lookups and packing.
#include "Base/Z3D_Exceptions.h"
#include "Common/Texture/Z3D_PixelFormat.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

using namespace Zelk3D;

namespace {

// Runs f and requires a GeneralException with code -1. Its message must be the quoted text, the
// Z3D_PixelFormat.cpp path, then a line number made only of digits. Returning normally counts as a
// failure.
void expectRunTimeFailure(const std::function<void()>& f, const std::string& message)
{
    const std::string text = "Exception '" + message + "' occurred in file 'src/Common/Texture/Z3D_PixelFormat.cpp' line:";
    try {
        f();
        ADD_FAILURE() << "nothing thrown";
    } catch (const GeneralException& e) {
        // This ASSERT ends only this helper, so the digit checks are skipped when the prefix
        // differs.
        ASSERT_EQ(e.message().substr(0, text.size()), text);
        const std::string line = e.message().substr(text.size());
        EXPECT_FALSE(line.empty());
        for (char c : line) {
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)));
        }
        EXPECT_EQ(e.code(), -1);
    }
}

}  // namespace

TEST(PixelFormat, RecordsByIdentifier)
{
    struct Case
    {
        int id;
        const char* name;
        int bits;
        unsigned red, green, blue, alpha;
    };
    // Identifiers have gaps. Bytes per pixel is bits / 8, so the S3 rows with 0 bits report 0
    // bytes. The depth and S3 records have all four masks zero.
    const Case cases[] = {
        {0, "R8G8B8", 24, 0xFF0000, 0x00FF00, 0x0000FF, 0},
        {2, "X8R8G8B8", 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0},
        {3, "A8R8G8B8", 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
        {6, "R5G6B5", 16, 0xF800, 0x07E0, 0x001F, 0},
        {8, "A1R5G5B5", 16, 0x7C00, 0x03E0, 0x001F, 0x8000},
        {9, "X1R4G4B4", 16, 0x0F00, 0x00F0, 0x000F, 0},
        {10, "A4R4G4B4", 16, 0x0F00, 0x00F0, 0x000F, 0xF000},
        {11, "A8", 8, 0, 0, 0, 0xFF},
        {19, "D16", 16, 0, 0, 0, 0},
        {20, "D32", 32, 0, 0, 0, 0},
        {21, "D15S1", 16, 0, 0, 0, 0},
        {22, "D24S8", 32, 0, 0, 0, 0},
        {23, "D24X8", 32, 0, 0, 0, 0},
        {24, "D24X4S4", 32, 0, 0, 0, 0},
        {25, "S3:DXT1", 0, 0, 0, 0, 0},
        {26, "S3:DXT2", 0, 0, 0, 0, 0},
        {27, "S3:DXT3", 0, 0, 0, 0, 0},
        {28, "S3:DXT4", 0, 0, 0, 0, 0},
        {29, "S3:DXT5", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const PixelFormat& f = PixelFormat::getById(c.id);
        EXPECT_EQ(f.getId(), c.id);
        EXPECT_EQ(f.getName(), c.name);
        EXPECT_EQ(f.getBitsPerPixel(), c.bits) << c.name;
        EXPECT_EQ(f.getBytesPerPixel(), c.bits / 8) << c.name;
        EXPECT_EQ(f.getRedMask(), c.red) << c.name;
        EXPECT_EQ(f.getGreenMask(), c.green) << c.name;
        EXPECT_EQ(f.getBlueMask(), c.blue) << c.name;
        EXPECT_EQ(f.getAlphaMask(), c.alpha) << c.name;
        // getById returns a reference into one fixed table, so repeated calls give the same
        // address.
        EXPECT_EQ(&PixelFormat::getById(c.id), &f) << "the same record every time";
    }
}

TEST(PixelFormat, IdentifiersWithoutARecordThrow)
{
    // These identifiers fall in the gaps of the table above or outside it (negative, or past 29),
    // and each throws the same runtime failure.
    for (int id : {-1, 1, 4, 5, 7, 12, 18, 30}) {
        expectRunTimeFailure([id] { PixelFormat::getById(id); }, "Pixelformat not supported!");
    }
}

TEST(PixelFormat, ImageTypeLookup)
{
    const std::pair<int, const char*> cases[] = {{0, "A8"},       {1, "A8R8G8B8"}, {2, "R8G8B8A8"},
                                                 {3, "B8G8R8A8"}, {4, "R8G8B8"},   {5, "R8G8B8"},
                                                 {6, "A8"},       {7, "A8"},       {8, "A8R8G8B8"}};
    for (const auto& c : cases) {
        EXPECT_EQ(PixelFormat::forImageType(c.first).getName(), c.second) << c.first;
    }
    // Two records are called R8G8B8 and carry identifier 0: red first and blue first.
    EXPECT_EQ(PixelFormat::forImageType(4).getRedMask(), 0xFF0000u);
    EXPECT_EQ(&PixelFormat::forImageType(4), &PixelFormat::getById(0));
    EXPECT_EQ(PixelFormat::forImageType(5).getRedMask(), 0x0000FFu);
    EXPECT_EQ(PixelFormat::forImageType(5).getId(), 0);
    // The byte-ordered records reached through image types 2 and 3 carry identifiers 4 and 5,
    // which getById itself rejects.
    EXPECT_EQ(PixelFormat::forImageType(2).getId(), 4);
    EXPECT_EQ(PixelFormat::forImageType(3).getId(), 5);
}

TEST(PixelFormat, TextureFormatByDepth)
{
    // With alpha, depth 16 picks A4R4G4B4 and 32 picks A8R8G8B8. Without alpha, 16 picks R5G6B5
    // and 32 picks X8R8G8B8. Any other depth throws, including 8 with alpha even though A8 exists.
    EXPECT_EQ(PixelFormat::textureFormat(16, true).getId(), 10);
    EXPECT_EQ(PixelFormat::textureFormat(32, true).getId(), 3);
    EXPECT_EQ(PixelFormat::textureFormat(16, false).getId(), 6);
    EXPECT_EQ(PixelFormat::textureFormat(32, false).getId(), 2);
    expectRunTimeFailure([] { PixelFormat::textureFormat(24, false); }, "No matching texture format found");
    expectRunTimeFailure([] { PixelFormat::textureFormat(8, true); }, "No matching texture format found");
}

TEST(PixelFormat, ShiftsAndBitCounts)
{
    // Shift is the index of a mask's lowest set bit, and bits is the length of that run. For
    // A1R5G5B5, alpha 0x8000 gives shift 15 and 1 bit, and red 0x7C00 gives shift 10 and 5 bits.
    const PixelFormat& a1 = PixelFormat::getById(8);
    EXPECT_EQ(a1.getAlphaShift(), 15);
    EXPECT_EQ(a1.getAlphaBits(), 1);
    EXPECT_EQ(a1.getRedShift(), 10);
    EXPECT_EQ(a1.getRedBits(), 5);
    const PixelFormat& r565 = PixelFormat::getById(6);
    EXPECT_EQ(r565.getGreenShift(), 5);
    EXPECT_EQ(r565.getGreenBits(), 6);
    // A format with no alpha mask reports shift 0 and 0 bits.
    EXPECT_EQ(r565.getAlphaShift(), 0);
    EXPECT_EQ(r565.getAlphaBits(), 0);
    // B8G8R8A8 keeps blue in the top byte and alpha in the lowest.
    const PixelFormat& bgra = PixelFormat::forImageType(3);
    EXPECT_EQ(bgra.getBlueShift(), 24);
    EXPECT_EQ(bgra.getAlphaShift(), 0);
    // A mask with a gap counts only its lowest run of set bits.
    PixelFormat gap(99, "gap", 16, 0x0B00, 0, 0, 0);
    EXPECT_EQ(gap.getRedShift(), 8);
    EXPECT_EQ(gap.getRedBits(), 2);
}

TEST(PixelFormat, Packing)
{
    struct Case
    {
        const PixelFormat& format;
        unsigned r, g, b, a;
        unsigned packed;
    };
    // Each channel keeps its high bits to fit its field: A4R4G4B4 with 255, 128, 0, 255 gives F,
    // 8, 0, F, which is 0xFF80. A1 alpha 127 drops to 0 while 255 sets bit 15. R5G6B5 magenta is
    // 0xF800 | 0x1F. A8 keeps only alpha, and D24S8 packs to 0.
    const Case cases[] = {
        {PixelFormat::getById(10), 255, 128, 0, 255, 0xFF80},
        {PixelFormat::getById(11), 10, 20, 30, 200, 200},
        {PixelFormat::getById(8), 0, 0, 0, 255, 0x8000},
        {PixelFormat::getById(8), 0, 0, 0, 127, 0x0000},
        {PixelFormat::getById(8), 255, 255, 255, 0, 0x7FFF},
        {PixelFormat::getById(6), 255, 0, 255, 0, 0xF81F},
        {PixelFormat::getById(3), 1, 2, 3, 4, 0x04010203},
        {PixelFormat::getById(2), 1, 2, 3, 4, 0x00010203},
        {PixelFormat::forImageType(2), 1, 2, 3, 4, 0x01020304},
        {PixelFormat::forImageType(3), 1, 2, 3, 4, 0x03020104},
        {PixelFormat::forImageType(4), 1, 2, 3, 4, 0x010203},
        {PixelFormat::forImageType(5), 1, 2, 3, 4, 0x030201},
        {PixelFormat::getById(22), 255, 255, 255, 255, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.format.pack(c.r, c.g, c.b, c.a), c.packed) << c.format.getName();
    }
}

TEST(PixelFormat, CopiesKeepEveryField)
{
    // Copy construction and copy assignment carry name, shifts and packing. The copy of A8 packs
    // only the alpha, 77.
    PixelFormat copy = PixelFormat::getById(8);
    EXPECT_EQ(copy.getName(), "A1R5G5B5");
    EXPECT_EQ(copy.getAlphaShift(), 15);
    copy = PixelFormat::getById(11);
    EXPECT_EQ(copy.getId(), 11);
    EXPECT_EQ(copy.pack(0, 0, 0, 77), 77u);
}
