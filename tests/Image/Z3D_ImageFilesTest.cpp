// Image files through the image manager: Targa, PNG and JPEG reading, Targa and PNG writing,
// handler choice by extension, search paths and the image cache.
#include "Base/Z3D_Exceptions.h"
#include "Common/Core/Z3D_Path.h"
#include "Image/Z3D_Image.h"
#include "Image/Z3D_ImageHandlers.h"
#include "Image/Z3D_ImageManager.h"
#include "Z3D_ImageTestSupport.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <vector>

using namespace Zelk3D;
using namespace Zelk3D::TestSupport;
namespace fs = std::filesystem;

namespace {

// Source path that the thrown messages from the Targa, PNG and JPEG handlers are expected to name
// as their location; tests compare it as text through thrownText and enforcementText.
const char* const HANDLERS_FILE = "src/Image/Z3D_ImageHandlers.cpp";

// Copies exactly image.size() bytes from data() so whole pixel buffers can be compared with
// EXPECT_EQ and print readably on failure.
std::vector<std::uint8_t> bytesOf(const Image& image)
{
    return std::vector<std::uint8_t>(image.data(), image.data() + image.size());
}

// ---- Targa files built byte by byte ----

struct TargaHeader
{
    // Fields are listed in the order the brace initialisers in the tests fill them: {idLength,
    // colorMapType, type, mapLength, mapEntryBits, width, height, depth, descriptor}. With the
    // defaults, a header names an uncompressed true-colour image (type 2) of 24-bit pixels.
    std::uint8_t idLength = 0;
    std::uint8_t colorMapType = 0;
    std::uint8_t type = 2;
    std::uint16_t mapLength = 0;
    std::uint8_t mapEntryBits = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t depth = 24;
    std::uint8_t descriptor = 0;
};

// Builds an 18-byte Targa header followed by the body bytes as given. Only the fields in
// TargaHeader can be set; the first map index and the x and y origins are written as zero, and the
// 16-bit fields go low byte first.
std::vector<std::uint8_t> targa(const TargaHeader& h, const std::vector<std::uint8_t>& body)
{
    const std::uint8_t header[18] = {h.idLength,
                                     h.colorMapType,
                                     h.type,
                                     0,
                                     0,
                                     static_cast<std::uint8_t>(h.mapLength & 0xFF),
                                     static_cast<std::uint8_t>(h.mapLength >> 8),
                                     h.mapEntryBits,
                                     0,
                                     0,
                                     0,
                                     0,
                                     static_cast<std::uint8_t>(h.width & 0xFF),
                                     static_cast<std::uint8_t>(h.width >> 8),
                                     static_cast<std::uint8_t>(h.height & 0xFF),
                                     static_cast<std::uint8_t>(h.height >> 8),
                                     h.depth,
                                     h.descriptor};
    // The buffer is sized for header plus body, so an empty body yields a bare 18-byte header. The
    // failure tests rely on this to declare pixels the file does not hold.
    std::vector<std::uint8_t> bytes(sizeof header + body.size());
    std::copy(std::begin(header), std::end(header), bytes.begin());
    std::copy(body.begin(), body.end(), bytes.begin() + sizeof header);
    return bytes;
}

// ---- PNG files written with libpng ----

struct PngSpec
{
    int width;
    int height;
    int colorType;
    int bitDepth;
    std::vector<std::uint8_t> pixels;  // rows packed as libpng expects them
    bool transparency = false;
    double gamma = 0.0;
    bool interlaced = false;
};

void writePng(const fs::path& path, const PngSpec& spec)
{
    // Writes a PNG through libpng's own writer, so the reader is tested against files it did not
    // produce. No error handler or setjmp is installed, so any libpng error during writing is not
    // caught here.
    FILE* file = std::fopen(path.c_str(), "wb");
    // A failed gtest ASSERT returns from writePng only; the calling test carries on and then fails
    // when it loads the file.
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    // Both the bit depth and the colour type come straight from the spec, so sub-byte greys and
    // 16-bit samples can be written. pixels must then already be packed to match.
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // A palette file gets two fixed entries, so pixel indices 0 and 1 are in range.
    if (spec.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[2] = {{255, 0, 0}, {0, 0, 255}};
        png_set_PLTE(png, info, palette, 2);
    }
    // Adds a tRNS chunk with a colour key, which turns on transparency for an RGB or grey file.
    // The refusal test uses it to check that such files are rejected.
    if (spec.transparency) {
        png_color_16 key = {};
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    // A gAMA chunk is written only when a positive gamma is asked for. Files without it leave the
    // reader nothing to correct.
    if (spec.gamma > 0.0) {
        png_set_gAMA(png, info, spec.gamma);
    }
    png_write_info(png, info);
    // Assumes every row has the same length, so the row pitch is total bytes over height. Example:
    // grey4.png holds 1 byte over 1 row, giving a pitch of 1 for two 4-bit pixels.
    const std::size_t pitch = spec.pixels.size() / spec.height;
    std::vector<png_bytep> rows;
    for (int y = 0; y < spec.height; ++y) {
        rows.push_back(const_cast<png_bytep>(spec.pixels.data() + y * pitch));
    }
    // Without this call, png_write_image would write the rows as one pass even though IHDR
    // declares Adam7. With it, libpng splits the full rows into the seven passes itself.
    png_set_interlace_handling(png);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// Each test gets a fresh ImageManager, so search paths and cached images never carry over from one
// test to the next.
class ImageFiles : public testing::Test
{
protected:
    ImageManager manager;
};

}  // namespace

// ---- Handler choice ----

TEST_F(ImageFiles, HandlerIsChosenByTheLowerCasedTextAfterTheLastDot)
{
    // The three reference handlers are looked up by their plainest extensions. Every other case
    // below must give back the very same pointer.
    ImageHandler* jpeg = manager.findHandler("a.jpg");
    ImageHandler* targa = manager.findHandler("a.tga");
    ImageHandler* png = manager.findHandler("a.png");
    ASSERT_NE(jpeg, nullptr);
    ASSERT_NE(targa, nullptr);
    ASSERT_NE(png, nullptr);
    // Cases cover upper-case extensions, the .targa and .ping spellings, and a name with several
    // dots where only the last counts. A name with no dot at all is taken as the extension itself,
    // so "tga" finds Targa. A trailing dot, an unknown last extension, or no match at all gives
    // nullptr.
    const std::pair<const char*, ImageHandler*> cases[] = {
        {"Picture.TGA", targa}, {"x.targa", targa}, {"a.b.png", png}, {"photo.JPEG", jpeg},
        {"p.Ping", png},        {"tga", targa},     {"picture", nullptr}, {"a.png.bak", nullptr},
        {"a.", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(manager.findHandler(c.first), c.second) << c.first;
    }
}

TEST_F(ImageFiles, MissingFilesAndUnknownExtensionsAreLoggedNotThrown)
{
    // The file exists but has no extension with a handler, so it fails like the missing file does:
    // a null image and two log lines, with no exception.
    writeBytes("picture", {1, 2, 3});
    std::string log = logDuring([&] {
        EXPECT_TRUE(manager.load("missing.png").isNull());
        EXPECT_TRUE(manager.load("picture").isNull());
    });
    EXPECT_EQ(log,
              "[CORE] Loading image missing.png\n[CORE] Unable to load image missing.png\n"
              "[CORE] Loading image picture\n[CORE] Unable to load image picture\n");
}

TEST_F(ImageFiles, SearchPathsAndCaseInsensitiveNames)
{
    fs::create_directories("maps");
    // Header {0,0,2,0,0,1,1,24,0} is a 1 x 1 uncompressed 24-bit image. Its single pixel is stored
    // blue, green, red, so {1,2,3} should load as {3,2,1}. The directory and file name differ in
    // case from the name loaded.
    writeBytes("maps/Stone.TGA", targa({0, 0, 2, 0, 0, 1, 1, 24, 0}, {1, 2, 3}));
    // Before the search path is added, the file in maps/ is not found from the current directory.
    EXPECT_TRUE(manager.load("stone.tga").isNull());
    // The search path is written with backslashes, a leading "." and upper case, yet it still
    // finds the lower-case maps directory. The image keeps the name it was asked for, not the name
    // on disk.
    manager.addSearchPath(Path(".\\MAPS", '\\'));
    SharedPtr<Image> image = manager.load("stone.tga");
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image->name(), "stone.tga");
    EXPECT_EQ(bytesOf(*image), (std::vector<std::uint8_t>{3, 2, 1}));
}

TEST_F(ImageFiles, LoadedImagesAreNotCachedAndCacheNamesAreUnique)
{
    writeBytes("dot.tga", targa({0, 0, 2, 0, 0, 1, 1, 24, 0}, {1, 2, 3}));
    // Each load reads the file anew and returns a distinct Image, and load alone leaves the cache
    // empty.
    SharedPtr<Image> first = manager.load("dot.tga");
    SharedPtr<Image> second = manager.load("dot.tga");
    EXPECT_NE(first.get(), second.get());
    EXPECT_TRUE(manager.lookup("dot.tga").isNull());

    std::string log = logDuring([&] { manager.add(first); });
    EXPECT_EQ(log, "[CORE] Adding image dot.tga to the image cache\n");
    EXPECT_EQ(manager.lookup("dot.tga").get(), first.get());
    // A second image with the same name is refused by an enforcement that checks lookup. The
    // cached entry stays the first image, and clear then drops it.
    expectEnforcement<GeneralException>(
        [&] { manager.add(second); },
        enforcementText("!lookup(image->name())", "The image name is not unique", "src/Image/Z3D_ImageManager.cpp"));
    EXPECT_EQ(manager.lookup("dot.tga").get(), first.get());
    manager.clear();
    EXPECT_TRUE(manager.lookup("dot.tga").isNull());
}

TEST_F(ImageFiles, CreateMakesANamedUncachedImage)
{
    SharedPtr<Image> image;
    // A 1 x 2 R8G8B8A8 image takes 1 * 2 * 4 = 8 bytes. create logs the call but does not put the
    // image in the cache.
    std::string log = logDuring([&] { image = manager.create("Solid", 1, 2, IMAGETYPE_R8G8B8A8); });
    EXPECT_EQ(log, "[CORE] Creating image Solid dimensions: 1x2\n");
    EXPECT_EQ(image->name(), "Solid");
    EXPECT_EQ(image->size(), 8);
    EXPECT_TRUE(manager.lookup("Solid").isNull());
}

// ---- Targa ----

TEST_F(ImageFiles, TargaTrueColourFilesShowTheirColoursTheRightWayUp)
{
    // 2 x 2, bottom row first in the file, pixels stored blue, green, red (, alpha).
    const std::vector<std::uint8_t> bgr = {/* bottom */ 1, 2, 3, 4, 5, 6, /* top */ 7, 8, 9, 10, 11, 12};
    // With descriptor 0 the file is bottom-up, so the second stored row (7..12) becomes the top
    // row. Each BGR triple is turned around: (7,8,9) gives 9,8,7.
    writeBytes("c24.tga", targa({0, 0, 2, 0, 0, 2, 2, 24, 0}, bgr));
    SharedPtr<Image> rgb = manager.load("c24.tga");
    EXPECT_EQ(rgb->getType(), IMAGETYPE_R8G8B8);
    EXPECT_EQ(bytesOf(*rgb), (std::vector<std::uint8_t>{9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}));

    // Top-left origin (descriptor bit 5) and a 3-byte image ID to skip.
    const std::vector<std::uint8_t> bgra = {'i', 'd', '!', 1, 2, 3, 4, 5, 6, 7, 8};
    // idLength 3 makes the reader skip 'i','d','!' before the pixels. Descriptor 0x28 sets bit 5
    // (top-left origin) and gives 8 in the low bits for the alpha depth. The pixel 1,2,3,4 loads
    // as 3,2,1,4, with alpha staying last.
    writeBytes("c32.tga", targa({3, 0, 2, 0, 0, 2, 1, 32, 0x28}, bgra));
    SharedPtr<Image> rgba = manager.load("c32.tga");
    EXPECT_EQ(rgba->getType(), IMAGETYPE_R8G8B8A8);
    EXPECT_EQ(rgba->width(), 2);
    EXPECT_EQ(bytesOf(*rgba), (std::vector<std::uint8_t>{3, 2, 1, 4, 7, 6, 5, 8}));

    std::vector<std::uint8_t> topDown = {10, 20, 30, 40, 50, 60};
    // A 1 x 2 top-down file keeps its rows in file order; only the channel order inside each pixel
    // changes.
    writeBytes("top.tga", targa({0, 0, 2, 0, 0, 1, 2, 24, 0x20}, topDown));
    EXPECT_EQ(bytesOf(*manager.load("top.tga")), (std::vector<std::uint8_t>{30, 20, 10, 60, 50, 40}));
}

// Descriptor bit 4: each row's first pixel in the file is its rightmost.
TEST_F(ImageFiles, TargaRowsStoredRightToLeftAreMirrored)
{
    // The pixels are A=(1,2,3), B=(4,5,6) in the first stored row and C=(7,8,9), D=(10,11,12) in
    // the second.
    const std::vector<std::uint8_t> bgr = {/* first row */ 1, 2, 3, 4, 5, 6, /* second row */ 7, 8, 9, 10, 11, 12};
    const struct
    {
        std::uint8_t descriptor;
        std::vector<std::uint8_t> rgb;
    } cases[] = {
        {0x10, {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {0x30, {6, 5, 4, 3, 2, 1, 12, 11, 10, 9, 8, 7}},
    };
    for (const auto& c : cases) {
        writeBytes("mirrored.tga", targa({0, 0, 2, 0, 0, 2, 2, 24, c.descriptor}, bgr));
        EXPECT_EQ(bytesOf(*manager.load("mirrored.tga")), c.rgb) << int(c.descriptor);
    }
    // A 32-bit pixel moves as a whole, alpha included.
    writeBytes("mirrored32.tga", targa({0, 0, 2, 0, 0, 2, 1, 32, 0x18}, {1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(bytesOf(*manager.load("mirrored32.tga")), (std::vector<std::uint8_t>{7, 6, 5, 8, 3, 2, 1, 4}));
}

TEST_F(ImageFiles, TargaColourMappedFileKeepsItsMapAsPalette)
{
    std::vector<std::uint8_t> body;
    // The colour map has 256 entries of 3 bytes, 768 in all. The map entries come before the pixel
    // indices.
    for (int i = 0; i < 256; ++i) {
        body.insert(body.end(), {static_cast<std::uint8_t>(i), 0, static_cast<std::uint8_t>(255 - i)});
    }
    // Indices are bottom row first (3, 4), then top row (1, 2). After flipping they load as 1, 2,
    // 3, 4, and the index values themselves stay untouched.
    body.insert(body.end(), {/* bottom */ 3, 4, /* top */ 1, 2});
    TargaHeader h;
    h.colorMapType = 1;
    h.type = 1;
    h.mapLength = 256;
    h.mapEntryBits = 24;
    h.width = 2;
    h.height = 2;
    h.depth = 8;
    writeBytes("map.tga", targa(h, body));
    SharedPtr<Image> image = manager.load("map.tga");
    EXPECT_EQ(image->getType(), IMAGETYPE_PALETTE8);
    // The palette is reported as 1024 bytes, but only its first 768 are compared, and they must
    // equal the file's map bytes exactly as stored.
    EXPECT_EQ(image->getPaletteSize(), 1024);
    EXPECT_EQ(std::vector<std::uint8_t>(image->getPalette(), image->getPalette() + 768),
              std::vector<std::uint8_t>(body.begin(), body.begin() + 768));
    EXPECT_EQ(bytesOf(*image), (std::vector<std::uint8_t>{1, 2, 3, 4}));

    // A grey file has no map: it reads as grey levels.
    writeBytes("grey.tga", targa({0, 0, 3, 0, 0, 2, 1, 8, 0}, {70, 80}));
    SharedPtr<Image> grey = manager.load("grey.tga");
    EXPECT_EQ(grey->getType(), IMAGETYPE_L8);
    EXPECT_EQ(bytesOf(*grey), (std::vector<std::uint8_t>{70, 80}));
}

TEST_F(ImageFiles, TargaRoundTripsWriteStandardHeaders)
{
    // Each case gives the top-down pixels written into a created 2 x 2 image. fileBody is what the
    // writer must put after a standard header: rows bottom first and colours blue first.
    struct Case
    {
        int type;
        std::vector<std::uint8_t> pixels;  // 2 x 2
        std::vector<std::uint8_t> fileBody;
        std::uint8_t depth;
        std::uint8_t descriptor;
    };
    const Case cases[] = {
        {IMAGETYPE_R8G8B8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}, 24, 0},
        {IMAGETYPE_R8G8B8A8,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         {11, 10, 9, 12, 15, 14, 13, 16, 3, 2, 1, 4, 7, 6, 5, 8},
         32,
         8},
    };
    for (const Case& c : cases) {
        SharedPtr<Image> image = manager.create("out", 2, 2, c.type);
        std::copy(c.pixels.begin(), c.pixels.end(), image->data());
        ASSERT_TRUE(manager.write(image, "out.tga"));
        const std::vector<std::uint8_t> file = readBytes("out.tga");
        TargaHeader h;
        h.width = 2;
        h.height = 2;
        h.depth = c.depth;
        h.descriptor = c.descriptor;
        // The whole file must match byte for byte, header included, and loading it back must
        // restore both the type and the original pixels.
        EXPECT_EQ(file, targa(h, c.fileBody)) << c.type;
        SharedPtr<Image> back = manager.load("out.tga");
        EXPECT_EQ(back->getType(), c.type);
        EXPECT_EQ(bytesOf(*back), c.pixels) << c.type;
    }

    // Blue-first images are written with their true colours too.
    SharedPtr<Image> bgra = manager.create("out", 1, 1, IMAGETYPE_B8G8R8A8);
    // In B8G8R8A8 these bytes are blue 10, green 20, red 30, alpha 40. Loaded back as red first,
    // they read 30, 20, 10, 40.
    const std::uint8_t pixel[4] = {10, 20, 30, 40};
    std::copy(pixel, pixel + 4, bgra->data());
    ASSERT_TRUE(manager.write(bgra, "bgra.tga"));
    EXPECT_EQ(bytesOf(*manager.load("bgra.tga")), (std::vector<std::uint8_t>{30, 20, 10, 40}));
}

TEST_F(ImageFiles, TargaFailures)
{
    // A 2 x 2 24-bit image needs 12 pixel bytes, and 11 is one short.
    std::vector<std::uint8_t> shortBody(11, 0);
    writeBytes("short.tga", targa({0, 0, 2, 0, 0, 2, 2, 24, 0}, shortBody));
    expectLocatedThrow<GeneralException>([&] { manager.load("short.tga"); },
                                         thrownText("The targa file is shorter than its header says", HANDLERS_FILE));
    // A huge size in a tiny file fails before anything is allocated.
    writeBytes("huge.tga", targa({0, 0, 2, 0, 0, 65535, 65535, 32, 0}, {1, 2, 3, 4}));
    expectLocatedThrow<GeneralException>([&] { manager.load("huge.tga"); },
                                         thrownText("The targa file is shorter than its header says", HANDLERS_FILE));
    // Four bytes cannot hold the 18-byte header, which gives a separate message from the
    // short-body case.
    writeBytes("header.tga", {0, 0, 2, 0});
    expectLocatedThrow<GeneralException>([&] { manager.load("header.tga"); },
                                         thrownText("The targa file is shorter than its header", HANDLERS_FILE));
    // Depth 16 is refused as not implemented rather than as a broken file.
    writeBytes("d16.tga", targa({0, 0, 2, 0, 0, 1, 1, 16, 0}, {1, 2}));
    expectLocatedThrow<NotImplementedException>([&] { manager.load("d16.tga"); },
                                                thrownText("Pixel format not supported", HANDLERS_FILE));
    // A zero width, a zero height, or both is rejected with its own message, even though an empty
    // body is then exactly long enough.
    for (const auto& size : {std::make_pair(0, 5), std::make_pair(5, 0), std::make_pair(0, 0)}) {
        writeBytes("empty.tga", targa({0, 0, 2, 0, 0, static_cast<std::uint16_t>(size.first),
                                       static_cast<std::uint16_t>(size.second), 24, 0},
                                      {}));
        expectLocatedThrow<GeneralException>(
            [&] { manager.load("empty.tga"); },
            thrownText("The targa file declares an image without pixels", HANDLERS_FILE));
    }
    // Type 10 is the run-length encoded true-colour type, which is refused before the body is
    // read.
    writeBytes("rle.tga", targa({0, 0, 10, 0, 0, 1, 1, 24, 0}, {0, 1, 2, 3}));
    expectLocatedThrow<NotImplementedException>(
        [&] { manager.load("rle.tga"); },
        thrownText("Run-length encoded targa images are not supported", HANDLERS_FILE));
}

TEST_F(ImageFiles, TargaWriteRefusesEightBitImages)
{
    // L8 has no Targa writer. The handler opens the output file before it checks the type, which
    // leaves an empty file behind.
    SharedPtr<Image> grey = manager.create("g", 1, 1, IMAGETYPE_L8);
    expectLocatedThrow<NotImplementedException>([&] { manager.write(grey, "g.tga"); },
                                                thrownText("Cannot write 8-bit targa image", HANDLERS_FILE));
    // The file was created, but nothing was written into it.
    EXPECT_TRUE(fs::exists("g.tga"));
    EXPECT_EQ(fs::file_size("g.tga"), 0u);

    // A palette image converted to colour keeps its palette, and is still refused.
    SharedPtr<Image> mapped = manager.create("m", 1, 1, IMAGETYPE_PALETTE8);
    mapped->convert(IMAGETYPE_R8G8B8A8);
    ASSERT_NE(mapped->getPalette(), nullptr);
    expectLocatedThrow<NotImplementedException>([&] { manager.write(mapped, "m.tga"); },
                                                thrownText("Cannot write palettized targa image", HANDLERS_FILE));
    EXPECT_EQ(fs::file_size("m.tga"), 0u);
}

// ---- PNG ----

TEST_F(ImageFiles, PngColourTypesAndTheirImageTypes)
{
    struct Case
    {
        const char* name;
        PngSpec spec;
        int type;
        std::vector<std::uint8_t> pixels;
    };
    // Each row gives the file written, the image type expected and the loaded bytes. Colour types
    // map as grey to L8, RGB to R8G8B8 and RGB with alpha to R8G8B8A8.
    const Case cases[] = {
        {"grey.png", {2, 1, PNG_COLOR_TYPE_GRAY, 8, {10, 200}}, IMAGETYPE_L8, {10, 200}},
        {"grey4.png", {2, 1, PNG_COLOR_TYPE_GRAY, 4, {0xF0}}, IMAGETYPE_L8, {255, 0}},
        {"rgb.png", {1, 2, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}}, IMAGETYPE_R8G8B8, {1, 2, 3, 4, 5, 6}},
        {"rgba.png", {1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {1, 2, 3, 4}}, IMAGETYPE_R8G8B8A8, {1, 2, 3, 4}},
        {"rgb16.png", {1, 1, PNG_COLOR_TYPE_RGB, 16, {0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00}}, IMAGETYPE_R8G8B8,
         {0x12, 0xAB, 0xFF}},
    };
    for (const Case& c : cases) {
        writePng(c.name, c.spec);
        SharedPtr<Image> image = manager.load(c.name);
        ASSERT_TRUE(image.isValid()) << c.name;
        EXPECT_EQ(image->getType(), c.type) << c.name;
        EXPECT_EQ(image->width(), c.spec.width) << c.name;
        EXPECT_EQ(image->height(), c.spec.height) << c.name;
        EXPECT_EQ(bytesOf(*image), c.pixels) << c.name;
    }
}

TEST_F(ImageFiles, InterlacedPngLoadsLikeAPlainOne)
{
    // 5 x 3 so that every interlace pass holds pixels and some passes are narrower than others.
    std::vector<std::uint8_t> pixels;
    // 45 bytes for 5 x 3 RGB. i * 5 + 1 wraps past 255 when cast, so neighbouring bytes still
    // differ and a misplaced pass would show up.
    for (int i = 0; i < 5 * 3 * 3; ++i) {
        pixels.push_back(static_cast<std::uint8_t>(i * 5 + 1));
    }
    PngSpec spec{5, 3, PNG_COLOR_TYPE_RGB, 8, pixels};
    spec.interlaced = true;
    writePng("interlaced.png", spec);
    SharedPtr<Image> image = manager.load("interlaced.png");
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image->getType(), IMAGETYPE_R8G8B8);
    EXPECT_EQ(image->width(), 5);
    EXPECT_EQ(image->height(), 3);
    EXPECT_EQ(bytesOf(*image), pixels);
}

TEST_F(ImageFiles, PngFormatsThatAreRefused)
{
    // Palette and grey-with-alpha files are refused as unsupported pixel formats, as is an RGB
    // file carrying a tRNS chunk. No partial image is returned for any of them.
    const std::pair<const char*, PngSpec> cases[] = {
        {"palette.png", {2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1}}},
        {"greyalpha.png", {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {1, 2}}},
        // A transparency chunk would add an alpha channel the image type has no room for.
        {"keyed.png", {1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}, true}},
    };
    for (const auto& c : cases) {
        writePng(c.first, c.second);
        expectLocatedThrow<NotImplementedException>([&] { manager.load(c.first); },
                                                    thrownText("Unsupported pixel format", HANDLERS_FILE));
    }
}

TEST_F(ImageFiles, PngFileGammaIsCorrectedForTheScreen)
{
    PngSpec spec{1, 1, PNG_COLOR_TYPE_GRAY, 8, {128}};
    // A file gamma of 1/2.2 already matches the screen, so the mid grey 128 loads unchanged.
    spec.gamma = 1.0 / 2.2;
    writePng("same.png", spec);
    EXPECT_EQ(manager.load("same.png")->data()[0], 128);
    spec.gamma = 1.0;
    writePng("linear.png", spec);
    // A linear file shown on a 2.2 screen brightens its mid tones.
    EXPECT_GT(manager.load("linear.png")->data()[0], 170);
}

TEST_F(ImageFiles, NotAPngGivesAnEmptyImage)
{
    // Text, and a file holding only two bytes, both fail the signature check. Neither throws: each
    // gives a valid Image with no size and no data.
    writeBytes("text.png", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
    writeBytes("tiny.png", {0x89, 'P'});
    for (const char* name : {"text.png", "tiny.png"}) {
        SharedPtr<Image> image = manager.load(name);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image->width(), 0);
        EXPECT_EQ(image->height(), 0);
        EXPECT_EQ(image->data(), nullptr);
    }
}

TEST_F(ImageFiles, DamagedPngThrowsLibpngsMessage)
{
    writePng("whole.png", {4, 4, PNG_COLOR_TYPE_RGB, 8, std::vector<std::uint8_t>(48, 7)});
    std::vector<std::uint8_t> bytes = readBytes("whole.png");
    // Dropping the last 20 bytes removes the IEND chunk and part of the IDAT data. libpng's error
    // message reaches the caller inside a GeneralException with code -1.
    bytes.resize(bytes.size() - 20);  // cuts into the image data
    writeBytes("cut.png", bytes);
    try {
        manager.load("cut.png");
        ADD_FAILURE() << "nothing thrown";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(), "Read Error");
        EXPECT_EQ(e.code(), -1);
    }

    std::vector<std::uint8_t> corrupt = readBytes("whole.png");
    // Offset 12 follows the 8-byte signature and the 4-byte length of the first chunk. Changing it
    // breaks the IHDR chunk, so only a non-empty message and code -1 are checked.
    corrupt[12] = 'X';  // the IHDR chunk's name
    writeBytes("corrupt.png", corrupt);
    try {
        manager.load("corrupt.png");
        ADD_FAILURE() << "nothing thrown";
    } catch (const GeneralException& e) {
        EXPECT_FALSE(e.message().empty());
        EXPECT_EQ(e.code(), -1);
    }
}

// Computes the chunk CRC bit by bit from byte index from onward. The term 0u - (crc & 1u) is all
// ones when the low bit is set and zero otherwise, so the constant is XORed in only on a set bit.
std::uint32_t crc32Of(const std::vector<std::uint8_t>& bytes, std::size_t from)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Appends one chunk as a big-endian length, the 4-byte type, the data and a CRC. The CRC covers
// the type and the data but not the length, which is why start is taken after the length word.
void appendPngChunk(std::vector<std::uint8_t>& file, const char* type, const std::vector<std::uint8_t>& data)
{
    auto word = [&file](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            file.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    };
    word(static_cast<std::uint32_t>(data.size()));
    const std::size_t start = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    word(crc32Of(file, start));
}

// A 69-byte file declaring 30000 x 20000 RGB pixels used to have 1.8 GB allocated and zeroed
// before libpng found the data missing; no deflate stream that short can hold them.
TEST_F(ImageFiles, PngTooShortForItsDeclaredPictureIsRefusedBeforeAllocating)
{
    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // IHDR holds width 0x7530 = 30000 and height 0x4E20 = 20000, big-endian. These are followed by
    // bit depth 8, colour type RGB and three zero method bytes.
    appendPngChunk(file, "IHDR", {0, 0, 0x75, 0x30, 0, 0, 0x4E, 0x20, 8, PNG_COLOR_TYPE_RGB, 0, 0, 0});
    appendPngChunk(file, "IDAT", {0x78, 0x9C, 0x63, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    appendPngChunk(file, "IEND", {});
    // 8 signature bytes, 25 for IHDR (12 + 13), 24 for IDAT (12 + 12) and 12 for an empty IEND
    // make 69.
    ASSERT_EQ(file.size(), 69u);
    writeBytes("huge.png", file);
    try {
        manager.load("huge.png");
        ADD_FAILURE() << "nothing thrown";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(), "Not enough image data");
        EXPECT_EQ(e.code(), -1);
    }

    // The most compressible picture there is still loads: the refusal is only for files that
    // cannot hold their pixels.
    writePng("black.png", {2048, 2048, PNG_COLOR_TYPE_GRAY, 8, std::vector<std::uint8_t>(2048 * 2048, 0)});
    SharedPtr<Image> black = manager.load("black.png");
    ASSERT_TRUE(black.isValid());
    EXPECT_EQ(black->width(), 2048);
    EXPECT_EQ(black->data()[2048 * 2048 - 1], 0);
}

TEST_F(ImageFiles, PngWritesTypesTwoAndFour)
{
    // Both colour types are written as PNG and loaded back. The type, the size and every byte must
    // survive the round trip.
    for (int type : {IMAGETYPE_R8G8B8A8, IMAGETYPE_R8G8B8}) {
        SharedPtr<Image> image = manager.create("p", 3, 2, type);
        // For 3 x 2 RGBA the values run up to 23 * 11 = 253, so none wraps and every byte is
        // distinct.
        for (int i = 0; i < image->size(); ++i) {
            image->data()[i] = static_cast<std::uint8_t>(i * 11);
        }
        ASSERT_TRUE(manager.write(image, "p.png"));
        SharedPtr<Image> back = manager.load("p.png");
        EXPECT_EQ(back->getType(), type);
        EXPECT_EQ(back->width(), 3);
        EXPECT_EQ(back->height(), 2);
        EXPECT_EQ(bytesOf(*back), bytesOf(*image));
    }
    // Blue-first pixels have no PNG writer, and the refusal is a GeneralException here rather than
    // NotImplementedException.
    SharedPtr<Image> bgra = manager.create("q", 1, 1, IMAGETYPE_B8G8R8A8);
    expectLocatedThrow<GeneralException>([&] { manager.write(bgra, "q.png"); },
                                         thrownText("Unsupported pixel format", HANDLERS_FILE));
}

TEST_F(ImageFiles, WriteFailuresAreLogged)
{
    SharedPtr<Image> image = manager.create("w", 1, 1, IMAGETYPE_R8G8B8);
    std::string log = logDuring([&] {
        // An extension with no handler fails before any file is touched, with a single log line. A
        // missing folder fails after the "Writing image" line. Both return false instead of
        // throwing.
        EXPECT_FALSE(manager.write(image, "w.bmp"));
        EXPECT_FALSE(manager.write(image, "no/such/folder/w.png"));
    });
    EXPECT_EQ(log,
              "[CORE] Cannot handle image w.bmp\n[CORE] Writing image to file no/such/folder/w.png\n"
              "[CORE] Unable to create file no/such/folder/w.png\n");
}

// ---- JPEG ----

TEST_F(ImageFiles, ColourJpegLoadsAsTypeTwo)
{
    fs::copy_file(dataFile("rgb16x8.jpg"), "photo.jpg");
    SharedPtr<Image> image = manager.load("photo.jpg");
    ASSERT_TRUE(image.isValid());
    // A colour JPEG loads as R8G8B8A8 with a fourth byte of 0 in every pixel, not as three-byte
    // R8G8B8.
    EXPECT_EQ(image->getType(), IMAGETYPE_R8G8B8A8);
    EXPECT_EQ(image->width(), 16);
    EXPECT_EQ(image->height(), 8);
    // The file holds one colour, (200, 40, 10); the decoder may be off by a step or two.
    for (int i = 0; i < 16 * 8; ++i) {
        const std::uint8_t* p = image->data() + i * 4;
        EXPECT_NEAR(p[0], 200, 3);
        EXPECT_NEAR(p[1], 40, 3);
        EXPECT_NEAR(p[2], 10, 3);
        EXPECT_EQ(p[3], 0);
    }
}

TEST_F(ImageFiles, JpegRefusals)
{
    // A one-component JPEG is refused by the channel count. The four-component file gets a
    // different message.
    fs::copy_file(dataFile("grey8x8.jpg"), "grey.jpg");
    expectLocatedThrow<GeneralException>([&] { manager.load("grey.jpg"); },
                                         thrownText("JPEG must have 3 channels", HANDLERS_FILE));
    // Four components (CMYK).
    fs::copy_file(dataFile("cmyk8x8.jpg"), "cmyk.jpg");
    expectLocatedThrow<GeneralException>([&] { manager.load("cmyk.jpg"); },
                                         thrownText("Wrong JPEG format", HANDLERS_FILE));
    // Text and a colour file cut to 100 bytes both fail the same enforcement on the decoder's
    // error code, rather than the located throws used for other refusals.
    writeBytes("text.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'});
    expectEnforcement<GeneralException>([&] { manager.load("text.jpg"); },
                                        enforcementText("ijlerr == IJL_OK", "Unable to read JPEG file",
                                                        HANDLERS_FILE));
    std::vector<std::uint8_t> cut = readBytes(dataFile("rgb16x8.jpg"));
    cut.resize(100);
    writeBytes("cut.jpg", cut);
    expectEnforcement<GeneralException>([&] { manager.load("cut.jpg"); },
                                        enforcementText("ijlerr == IJL_OK", "Unable to read JPEG file",
                                                        HANDLERS_FILE));
}

TEST_F(ImageFiles, WholeBaselineAndProgressiveJpegsLoad)
{
    const struct
    {
        const char* file;
        int width;
        int height;
    } cases[] = {{"gradient64x64.jpg", 64, 64}, {"progressive48x32.jpg", 48, 32}};
    for (const auto& c : cases) {
        fs::copy_file(dataFile(c.file), c.file);
        SharedPtr<Image> image = manager.load(c.file);
        ASSERT_TRUE(image.isValid()) << c.file;
        EXPECT_EQ(image->getType(), IMAGETYPE_R8G8B8A8) << c.file;
        EXPECT_EQ(image->width(), c.width) << c.file;
        EXPECT_EQ(image->height(), c.height) << c.file;
        // Red rises from left to right: the last column is not the decoder's grey fill.
        EXPECT_GT(image->data()[(c.width * c.height - 1) * 4], 200) << c.file;
    }
}

// A file cut short used to load with the missing rows grey; one that declares more pixels than
// an image may hold used to load with a negative size.
TEST_F(ImageFiles, DamagedJpegsAreRefused)
{
    for (const char* name : {"gradient64x64.jpg", "progressive48x32.jpg"}) {
        std::vector<std::uint8_t> cut = readBytes(dataFile(name));
        // Halving a baseline or a progressive file makes the decoder hit the end of data. That is
        // refused as premature end, with no part-grey image.
        cut.resize(cut.size() / 2);
        writeBytes("cut.jpg", cut);
        expectLocatedThrow<GeneralException>(
            [&] { manager.load("cut.jpg"); },
            thrownText("Unable to read JPEG file: Premature end of JPEG file", HANDLERS_FILE));
    }

    // The picture's own data with a larger size in the frame header: height, then width, after
    // the marker, the length and the precision.
    auto declaring = [](std::uint16_t width, std::uint16_t height) {
        std::vector<std::uint8_t> bytes = readBytes(dataFile("gradient64x64.jpg"));
        const std::uint8_t startOfFrame[] = {0xFF, 0xC0};
        // Finds the first 0xFF 0xC0 frame header. Offset 5 skips the 2 marker bytes, the 2 length
        // bytes and the 1 precision byte to reach the height, and then the width, both high byte
        // first.
        const auto frame = std::search(bytes.begin(), bytes.end(), std::begin(startOfFrame), std::end(startOfFrame));
        EXPECT_NE(frame, bytes.end());
        const std::uint8_t size[] = {static_cast<std::uint8_t>(height >> 8), static_cast<std::uint8_t>(height),
                                     static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(width)};
        std::copy(std::begin(size), std::end(size), frame + 5);
        return bytes;
    };
    // The scan ends at the file's end marker, long before 8000 x 8000 pixels.
    writeBytes("larger.jpg", declaring(8000, 8000));
    expectLocatedThrow<GeneralException>(
        [&] { manager.load("larger.jpg"); },
        thrownText("Unable to read JPEG file: Corrupt JPEG data: premature end of data segment", HANDLERS_FILE));
    // 30000 * 20000 * 4 = 2,400,000,000 bytes, which is above the int32 maximum of 2,147,483,647.
    // The Image refuses the allocation before any decoding.
    writeBytes("huge.jpg", declaring(30000, 20000));
    expectEnforcement<GeneralException>([&] { manager.load("huge.jpg"); },
                                        enforcementText("bytes <= std::numeric_limits<std::int32_t>::max()",
                                                        "The image is too large", "src/Image/Z3D_Image.cpp"));
}

TEST_F(ImageFiles, JpegIsReadOnly)
{
    SharedPtr<Image> image = manager.create("j", 1, 1, IMAGETYPE_R8G8B8);
    // Unlike the Targa refusal, JPEG writing fails in the manager with "Cannot handle", and no
    // file is created.
    std::string log = logDuring([&] { EXPECT_FALSE(manager.write(image, "j.jpg")); });
    EXPECT_EQ(log, "[CORE] Cannot handle image j.jpg\n");
    EXPECT_FALSE(fs::exists("j.jpg"));

    // Calling the handler's write directly reaches the base handler's default, which throws
    // NotImplementedException.
    JPEGHandler handler;
    expectLocatedThrow<NotImplementedException>(
        [&] { handler.write(*image); },
        thrownText("The image handler does not support writing image files", "src/Image/Z3D_ImageHandler.cpp"));
}
