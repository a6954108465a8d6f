// Images in memory: shapes, conversion with the colour key, resizing, halving, normal maps,
// brightening and the XML name.
#include "Base/Z3D_Exceptions.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Image/Z3D_Image.h"
#include "Z3D_ImageTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

using namespace Zelk3D;
using namespace Zelk3D::TestSupport;

namespace {

// The path the enforcement and throw texts below expect as the file that raised them.
const char* const IMAGE_FILE = "src/Image/Z3D_Image.cpp";

// Builds an image of the given shape and copies the bytes into its pixel buffer; the size check
// flags any case table whose byte list does not equal width times height times the type's bytes
// per pixel.
SharedPtr<Image> makeImage(int width, int height, int type, const std::vector<std::uint8_t>& bytes)
{
    SharedPtr<Image> image(new Image(width, height, type));
    EXPECT_EQ(static_cast<std::size_t>(image->size()), bytes.size());
    std::copy(bytes.begin(), bytes.end(), image->data());
    return image;
}

// Copies the whole pixel buffer into a vector, so one EXPECT_EQ compares two images and prints
// every byte on a mismatch.
std::vector<std::uint8_t> bytesOf(const Image& image)
{
    return std::vector<std::uint8_t>(image.data(), image.data() + image.size());
}

}  // namespace

TEST(Image, ShapesOfTheEightTypes)
{
    struct Case
    {
        int type;
        int bitDepth;
        int channels;
        bool palette;
    };
    // Type 0 is the only type with a palette, and it reports three channels though it stores one
    // byte a pixel; size follows width*height*bitDepth/8, e.g. type 4 gives 5*3*24/8 = 45 bytes.
    const Case cases[] = {{0, 8, 3, true},   {1, 32, 4, false}, {2, 32, 4, false}, {3, 32, 4, false},
                          {4, 24, 3, false}, {5, 24, 3, false}, {6, 8, 1, false},  {7, 8, 1, false}};
    for (const Case& c : cases) {
        Image image(5, 3, c.type);
        EXPECT_EQ(image.bitDepth(), c.bitDepth) << c.type;
        EXPECT_EQ(image.size(), 5 * 3 * c.bitDepth / 8) << c.type;
        EXPECT_EQ(image.getChannels(), c.channels) << c.type;
        EXPECT_EQ(image.getPalette() != nullptr, c.palette) << c.type;
        EXPECT_EQ(image.name(), "");
    }
    // A default image has no pixels, depth 0 and a null buffer, yet still reports A8R8G8B8, so its
    // type alone does not show that pixel data exists.
    Image empty;
    EXPECT_EQ(empty.width(), 0);
    EXPECT_EQ(empty.getType(), IMAGETYPE_A8R8G8B8);
    EXPECT_EQ(empty.bitDepth(), 0);
    EXPECT_EQ(empty.data(), nullptr);
}

TEST(Image, CreateReshapesAndSizesThePalette)
{
    Image image(2, 2, IMAGETYPE_R8G8B8A8);
    // The fourth argument is the palette size: 2048 is kept as asked, while 16 comes back as 1024.
    image.create(3, 1, IMAGETYPE_PALETTE8, 2048);
    EXPECT_EQ(image.size(), 3);
    EXPECT_EQ(image.getPaletteSize(), 2048);
    image.create(3, 1, IMAGETYPE_PALETTE8, 16);
    EXPECT_EQ(image.getPaletteSize(), 1024);
    // A type without a palette drops it, and the size becomes 4*4*3 = 48 bytes.
    image.create(4, 4, IMAGETYPE_B8G8R8, 0);
    EXPECT_EQ(image.getPalette(), nullptr);
    EXPECT_EQ(image.size(), 48);
}

TEST(Image, RefusesInvalidTypesAndOversizedPixelData)
{
    // Type 8 lies one past L8 and fails the range check while the image is being constructed.
    expectEnforcement<GeneralException>([] { Image image(1, 1, 8); },
                                        enforcementText("type >= IMAGETYPE_PALETTE8 && type <= IMAGETYPE_L8",
                                                        "Invalid image type", IMAGE_FILE));
    Image image(1, 1, IMAGETYPE_L8);
    // 65535*65535*4 is about 1.7e10 bytes, far above 2147483647; the lines after it show the
    // failed create leaves the 1x1 grey image as it was.
    expectEnforcement<GeneralException>(
        [&] { image.create(65535, 65535, IMAGETYPE_R8G8B8A8, 0); },
        enforcementText("bytes <= std::numeric_limits<std::int32_t>::max()", "The image is too large", IMAGE_FILE));
    EXPECT_EQ(image.width(), 1);
    EXPECT_EQ(image.size(), 1);
}

// 30000 x 20000 grey pixels fit the limit; as four bytes a pixel they do not, and the size must
// not wrap round to a negative one.
TEST(Image, ConversionPastTheSizeLimitIsRefusedAndChangesNothing)
{
    // 30000*20000 = 600000000 bytes as L8, but four bytes a pixel give 2400000000, which is above
    // 2147483647.
    Image image;
    image.create(30000, 20000, IMAGETYPE_L8, 0);
    expectEnforcement<GeneralException>(
        [&] { image.convert(IMAGETYPE_R8G8B8A8); },
        enforcementText("bytes <= std::numeric_limits<std::int32_t>::max()", "The image is too large", IMAGE_FILE));
    // Type and size are unchanged, so the size check runs before any buffer or type is replaced.
    EXPECT_EQ(image.getType(), IMAGETYPE_L8);
    EXPECT_EQ(image.size(), 600000000);
}

// The copy gets its own buffer (a different pointer) with equal bytes and palette, but an empty
// name.
TEST(Image, CopyDuplicatesPixelsAndPaletteButNotTheName)
{
    SharedPtr<Image> source = makeImage(2, 1, IMAGETYPE_PALETTE8, {7, 9});
    source->setName("source");
    // A palette byte at index 1023 is set so the test can see that the copy carries it over.
    source->getPalette()[1023] = 42;
    Image copy(*source);
    EXPECT_EQ(copy.name(), "");
    EXPECT_NE(copy.data(), source->data());
    EXPECT_EQ(bytesOf(copy), bytesOf(*source));
    EXPECT_EQ(copy.getPalette()[1023], 42);
}

TEST(Image, NearestPowerOfTwo)
{
    // Rounds to the nearer power of two, with ties going up: 3 gives 4, 6 gives 8, 384 gives 512
    // (128 from both 256 and 512), while 5 gives 4 and 300 gives 256; 0 gives 1.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1},  {2, 2},     {3, 4},     {5, 4},     {6, 8},
                                         {7, 8}, {12, 16}, {300, 256}, {384, 512}, {1024, 1024}};
    for (const auto& c : cases) {
        EXPECT_EQ(nearestPowerOfTwo(c.first), c.second) << c.first;
    }
}

TEST(Image, ConversionTable)
{
    struct Case
    {
        int from;
        std::vector<std::uint8_t> pixel;
        int to;
        std::vector<std::uint8_t> expected;
    };
    // In the first row the bytes 255,0,127 match the key in memory order, so alpha is 255 and the
    // colour bytes are reversed into type 3; in the fourth row 127,0,255 is the same colour
    // reversed but does not match, so alpha is 0.
    const Case cases[] = {
        // The colour key gives alpha 255, compared in memory order.
        {4, {255, 0, 127}, 3, {127, 0, 255, 255}},
        {4, {10, 20, 30}, 3, {30, 20, 10, 0}},
        {5, {255, 0, 127}, 2, {127, 0, 255, 255}},
        {5, {127, 0, 255}, 2, {255, 0, 127, 0}},
        // Red-first 32-bit sources lose their alpha; blue-first ones keep it.
        {2, {1, 2, 3, 200}, 3, {3, 2, 1, 0}},
        {2, {255, 0, 127, 9}, 3, {127, 0, 255, 255}},
        {3, {3, 2, 1, 200}, 2, {1, 2, 3, 200}},
        {3, {255, 0, 127, 9}, 1, {255, 127, 0, 255}},
        {1, {4, 5, 6, 7}, 2, {5, 6, 7, 4}},
        {1, {4, 5, 6, 7}, 5, {7, 6, 5}},
        {7, {90}, 3, {90, 90, 90, 90}},
        {0, {90}, 4, {90, 90, 90}},
        {3, {3, 2, 1, 200}, 6, {200}},
        {4, {10, 20, 30}, 7, {0}},
    };
    for (const Case& c : cases) {
        SharedPtr<Image> image = makeImage(1, 1, c.from, c.pixel);
        image->convert(c.to);
        EXPECT_EQ(image->getType(), c.to);
        // The expected byte count also fixes the target depth, e.g. four bytes must mean 32 bits.
        EXPECT_EQ(image->bitDepth(), static_cast<int>(c.expected.size()) * 8);
        EXPECT_EQ(bytesOf(*image), c.expected) << c.from << " -> " << c.to;
    }
}

// Converting to the current type keeps the same buffer pointer and the bytes, and it does not
// apply the colour key a second time: alpha stays 5.
TEST(Image, ConversionToTheSameTypeChangesNothing)
{
    SharedPtr<Image> image = makeImage(1, 1, IMAGETYPE_R8G8B8A8, {255, 0, 127, 5});
    const std::uint8_t* before = image->data();
    image->convert(IMAGETYPE_R8G8B8A8);
    EXPECT_EQ(image->data(), before);
    EXPECT_EQ(bytesOf(*image), (std::vector<std::uint8_t>{255, 0, 127, 5}));
}

// Palette to 32-bit keeps both the size and the palette: 3*2*4 = 24 bytes.
TEST(Image, ConversionKeepsSizeAndPalette)
{
    SharedPtr<Image> image = makeImage(3, 2, IMAGETYPE_PALETTE8, {1, 2, 3, 4, 5, 6});
    image->convert(IMAGETYPE_B8G8R8A8);
    EXPECT_EQ(image->width(), 3);
    EXPECT_EQ(image->height(), 2);
    EXPECT_EQ(image->size(), 24);
    EXPECT_NE(image->getPalette(), nullptr);
    // Byte 20 is the first byte of the sixth pixel (5*4), whose source index was 6.
    EXPECT_EQ(image->data()[20], 6);
}

TEST(Image, ResizeIsBilinearInSinglePrecision)
{
    SharedPtr<Image> image = makeImage(2, 2, IMAGETYPE_L8, {0, 255, 0, 255});
    // Each 4-pixel row samples source x at 0, 0.5, 1 and 1.5: 0+(255-0)*0.5 = 127.5 is stored as
    // 127, dropping the fraction, and samples past the last column repeat 255.
    image->resize(4, 4);
    ASSERT_EQ(image->size(), 16);
    for (int row = 0; row < 4; ++row) {
        const std::vector<std::uint8_t> line(image->data() + row * 4, image->data() + row * 4 + 4);
        EXPECT_EQ(line, (std::vector<std::uint8_t>{0, 127, 255, 255})) << row;
    }

    // Shrinking samples, it does not average: 4 -> 2 takes columns 0 and 2.
    SharedPtr<Image> wide = makeImage(4, 1, IMAGETYPE_R8G8B8, {10, 20, 30, 90, 90, 90, 50, 60, 70, 1, 1, 1});
    wide->resize(2, 1);
    // Going from 4 to 2 takes source columns 0 and 2, and the type stays 24-bit.
    EXPECT_EQ(bytesOf(*wide), (std::vector<std::uint8_t>{10, 20, 30, 50, 60, 70}));
    EXPECT_EQ(wide->getType(), IMAGETYPE_R8G8B8);

    // Falling values: 200 + (100 - 200) * 0.5 = 150.
    SharedPtr<Image> falling = makeImage(2, 1, IMAGETYPE_L8, {200, 100});
    falling->resize(4, 1);
    // The last column lies past the source and repeats 100.
    EXPECT_EQ(bytesOf(*falling), (std::vector<std::uint8_t>{200, 150, 100, 100}));
}

TEST(Image, FitToPowerOfTwo)
{
    Image image(300, 200, IMAGETYPE_R8G8B8A8);
    // 300 rounds to 256, and 200 also rounds to 256 (56 away, against 72 from 128), so the buffer
    // becomes 256*256*4 bytes.
    image.fitToPowerOfTwo();
    EXPECT_EQ(image.width(), 256);
    EXPECT_EQ(image.height(), 256);
    EXPECT_EQ(image.size(), 256 * 256 * 4);
}

TEST(Image, ResizeOfAnEmptyImageFails)
{
    Image empty;
    // The empty image fails through the located throw, with code -1, and keeps width 0.
    expectLocatedThrow<GeneralException>([&] { empty.fitToPowerOfTwo(); },
                                         thrownText("Unable to resize the image, strange pixelformat", IMAGE_FILE));
    EXPECT_EQ(empty.width(), 0);
}

TEST(Image, HalvingOddAndThinImages)
{
    // 3 x 1: columns 0 and 1 averaged with the single row counted twice; column 2 dropped.
    SharedPtr<Image> odd = makeImage(3, 1, IMAGETYPE_R8G8B8A8, {10, 20, 30, 40, 30, 41, 50, 61, 255, 255, 255, 255});
    SharedPtr<Image> half = odd->halfSize();
    EXPECT_EQ(half->width(), 1);
    EXPECT_EQ(half->height(), 1);
    EXPECT_EQ(half->getType(), IMAGETYPE_R8G8B8A8);
    // Per channel, (10+30+10+30)/4 = 20 and (20+41)*2/4 = 30.5, which is stored as 30, so the
    // fraction is dropped.
    EXPECT_EQ(bytesOf(*half), (std::vector<std::uint8_t>{20, 30, 40, 50}));
    // halfSize returns a new image and leaves the source at its own width.
    EXPECT_EQ(odd->width(), 3);

    // 3 x 3 24-bit: the last row and column are dropped.
    std::vector<std::uint8_t> grid(27, 0);
    // With a row stride of 9 bytes, these four bytes are the first bytes of the top-left 2x2
    // block: (4+8+12+16)/4 = 10; byte 26 belongs to the dropped corner pixel.
    grid[0] = 4;
    grid[3] = 8;
    grid[9] = 12;
    grid[12] = 16;
    grid[26] = 255;
    SharedPtr<Image> square = makeImage(3, 3, IMAGETYPE_B8G8R8, grid)->halfSize();
    EXPECT_EQ(bytesOf(*square), (std::vector<std::uint8_t>{10, 0, 0}));

    // 1 x 4 8-bit.
    SharedPtr<Image> column = makeImage(1, 4, IMAGETYPE_L8, {1, 3, 100, 101})->halfSize();
    EXPECT_EQ(column->width(), 1);
    // Rows are paired: (1+3)/2 = 2 and (100+101)/2 = 100.5, stored as 100; the width of 1 stays 1.
    EXPECT_EQ(bytesOf(*column), (std::vector<std::uint8_t>{2, 100}));
}

TEST(Image, MipChainOfHalvingReachesOnePixel)
{
    SharedPtr<Image> level(new Image(256, 64, IMAGETYPE_B8G8R8A8));
    std::vector<std::pair<int, int>> sizes;
    // Halving stops only at 1x1; a side already at 1 stays 1 while the other keeps halving, as in
    // 4x1, 2x1, 1x1.
    while (level->width() > 1 || level->height() > 1) {
        level = level->halfSize();
        sizes.emplace_back(level->width(), level->height());
    }
    const std::vector<std::pair<int, int>> expected = {{128, 32}, {64, 16}, {32, 8}, {16, 4},
                                                       {8, 2},    {4, 1},   {2, 1},  {1, 1}};
    EXPECT_EQ(sizes, expected);
    // Halving the final 1x1 level is refused.
    expectEnforcement<GeneralException>([&] { level->halfSize(); },
                                        enforcementText("m_width > 1 || m_height > 1",
                                                        "Unable to halve an image of one pixel", IMAGE_FILE));

    // A side of no pixels (a Targa header may say 0 x 4) has nothing to read.
    for (const auto& size : {std::pair<int, int>{0, 4}, std::pair<int, int>{4, 0}}) {
        // A zero width or height fails a separate check from the one-pixel case.
        Image empty(size.first, size.second, IMAGETYPE_R8G8B8A8);
        expectEnforcement<GeneralException>([&] { empty.halfSize(); },
                                            enforcementText("m_width > 0 && m_height > 0",
                                                            "Unable to halve an image without pixels", IMAGE_FILE));
    }
}

TEST(Image, NormalMaps)
{
    SharedPtr<Image> flat = makeImage(2, 2, IMAGETYPE_L8, {9, 9, 9, 9});
    SharedPtr<Image> normals = flat->computeNormalMap();
    EXPECT_EQ(normals->getType(), IMAGETYPE_R8G8B8A8);
    for (int i = 0; i < 4; ++i) {
        const std::vector<std::uint8_t> texel(normals->data() + i * 4, normals->data() + i * 4 + 4);
        // A flat map gives the normal (0,0,1), encoded as 127,127,255, with the height 9 carried
        // in alpha.
        EXPECT_EQ(texel, (std::vector<std::uint8_t>{127, 127, 255, 9}));
    }

    // A ramp rising to the right: left - right = -256 at the middle, edges clamp to themselves.
    SharedPtr<Image> ramp = makeImage(3, 1, IMAGETYPE_L8, {0, 128, 255})->computeNormalMap();
    // Middle: (-255/256, 0, 1) normalised = (-0.7057, 0, 0.7085).
    EXPECT_EQ(ramp->data()[4], 37);
    // The expected bytes fit (c*0.5+0.5)*255 with the fraction dropped: -0.7057 gives 37.5, stored
    // as 37; 0 gives 127; 0.7085 gives 217.8, stored as 217.
    EXPECT_EQ(ramp->data()[5], 127);
    EXPECT_EQ(ramp->data()[6], 217);
    // Alpha holds the middle texel's height of 128.
    EXPECT_EQ(ramp->data()[7], 128);

    Image colour(2, 2, IMAGETYPE_R8G8B8);
    // A 24-bit image fails the check that the height map is 8-bit.
    expectEnforcement<GeneralException>([&] { colour.computeNormalMap(); },
                                        enforcementText("bitDepth() == 8",
                                                        "Normalmaps can only be computed from 8 bits height maps",
                                                        IMAGE_FILE));
}

TEST(Image, BrightenAndDarkenClamp)
{
    SharedPtr<Image> image = makeImage(1, 1, IMAGETYPE_R8G8B8, {250, 3, 5});
    image->brighten(10);
    // Adding clamps at 255: 250+10 gives 255, while 3 and 5 become 13 and 15.
    EXPECT_EQ(bytesOf(*image), (std::vector<std::uint8_t>{255, 13, 15}));
    image->darken(10);
    EXPECT_EQ(bytesOf(*image), (std::vector<std::uint8_t>{245, 3, 5}));
    image->darken(0x10A);  // only the low byte counts
    // 0x10A has the low byte 10: 245 gives 235, and 3-10 and 5-10 clamp to 0.
    EXPECT_EQ(bytesOf(*image), (std::vector<std::uint8_t>{235, 0, 0}));
}

TEST(Image, StoresOnlyItsNameInXml)
{
    Image image(2, 2, IMAGETYPE_R8G8B8);
    image.setName("wall.png");
    std::ostringstream out;
    {
        Serializer serializer(out);
        serializer.write("Image", image);
        // The flush and the closing brace both come before out.str(), so the whole written
        // document is in the stream.
        serializer.flush();
    }
    EXPECT_NE(out.str().find("<Image Name=\"wall.png\""), std::string::npos) << out.str();

    std::istringstream in(out.str());
    Deserializer deserializer(in);
    Image read;
    ASSERT_TRUE(deserializer.read("Image", read));
    EXPECT_EQ(read.name(), "wall.png");
    // Only the name comes back; the read image holds no pixels.
    EXPECT_EQ(read.size(), 0);
}
