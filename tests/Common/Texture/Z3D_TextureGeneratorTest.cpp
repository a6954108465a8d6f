// The pixel writer and the three generators: attenuation maps, the normalisation cube map and
// solid colours.
#include "Common/Texture/Z3D_PixelWriter.h"
#include "Image/Z3D_ImageManager.h"
#include "Z3D_TextureTestSupport.h"

#include <filesystem>

using namespace Zelk3D;
using namespace Zelk3D::TestSupport;

namespace {

// Checks the pixel writer and the solid-colour, attenuation-map and normalisation-cube-map
// generators by building small in-memory textures, running a generator on them and reading back
// single texels or whole levels. One helper makes a 2D texture with exactly one level of a chosen
// image type. The other copies one texel's bytes, assuming rows are packed at width times bytes
// per pixel. The log is captured around generator calls and matched exactly. The attenuation maps
// also write PNG files to the working directory, which the tests reload through the image manager
// and compare with the level.
SharedPtr<Texture2D> textureWithLevel(const std::string& name, int width, int height, int type)
{
    // The texture's own dimensions are set apart from its level, so a test can later make them
    // disagree with the image.
    SharedPtr<Texture2D> texture(new Texture2D(name));
    texture->setDimensions(width, height);
    texture->addImage(SharedPtr<Image>(new Image(width, height, type)));
    return texture;
}

std::vector<std::uint8_t> texel(const Image& image, int x, int y)
{
    // Rows are taken as tightly packed. For a 3x2 B8G8R8A8 image, texel (2, 1) starts at (1 * 3 +
    // 2) * 4 = 20.
    const std::uint8_t* p = image.data() + (y * image.width() + x) * image.getBytesPerPixel();
    return std::vector<std::uint8_t>(p, p + image.getBytesPerPixel());
}

}  // namespace

TEST(PixelWriter, StoresPackedValuesMostSignificantByteFirst)
{
    struct Case
    {
        int formatId;
        int imageType;  // -1: look the format up by identifier
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {0, IMAGETYPE_R8G8B8, {10, 20, 30}},
        {0, IMAGETYPE_B8G8R8, {30, 20, 10}},
        {0, IMAGETYPE_R8G8B8A8, {10, 20, 30, 40}},
        {0, IMAGETYPE_B8G8R8A8, {30, 20, 10, 40}},
        {0, IMAGETYPE_A8R8G8B8, {40, 10, 20, 30}},
        {0, IMAGETYPE_L8, {40}},
        {10, -1, {0x20, 0x11}},  // A4R4G4B4: alpha and red nibbles first
    };
    for (const Case& c : cases) {
        const PixelFormat& format = c.imageType >= 0 ? PixelFormat::forImageType(c.imageType) : PixelFormat::getById(c.formatId);
        // The row holds two pixels' worth of 0xEE. A write that lands on the first pixel instead
        // of the second shows up in row[0].
        std::vector<std::uint8_t> row(c.bytes.size() * 2, 0xEE);
        // The writer starts on the second pixel. One write must therefore move getX to 2 and fill
        // exactly the second half of the row.
        PixelWriter writer(row.data(), format, static_cast<int>(row.size()), 1, 0);
        // Channels are passed as red, green, blue, alpha, so each expected byte list shows where
        // that format puts each channel.
        writer.write(10, 20, 30, 40);
        EXPECT_EQ(writer.getX(), 2);
        EXPECT_EQ(std::vector<std::uint8_t>(row.begin() + c.bytes.size(), row.end()), c.bytes) << format.getName();
        EXPECT_EQ(row[0], 0xEE) << "the pixel before the cursor stays";
    }
}

TEST(PixelWriter, RefusesToWritePastTheRow)
{
    std::vector<std::uint8_t> row(8, 0);
    // An 8-byte stride holds two four-byte pixels, and the writer starts at x 0.
    PixelWriter writer(row.data(), PixelFormat::forImageType(IMAGETYPE_R8G8B8A8), 8, 0, 0);
    writer.write(GColor4<std::int32_t>(1, 2, 3, 4));
    // A three-channel colour written to a four-channel format fills the next red, green and blue
    // bytes, and its alpha byte ends as 0.
    writer.write(GColor3<std::int32_t>(5, 6, 7));
    EXPECT_EQ(row, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 0}));
    // The cursor is now at x 2, and 2 * 4 = 8 is not below the stride of 8, so the third write is
    // refused.
    expectEnforcement<GeneralException>(
        [&] { writer.write(1, 1, 1, 1); },
        enforcementText("m_xPos >= 0 && m_xPos * bytes < m_stride", "The pixel writer is outside the row",
                        "src/Common/Texture/Z3D_PixelWriter.cpp"));
}

TEST_F(TextureTest, SolidTextureFillsEveryTexel)
{
    SharedPtr<Texture2D> one = textureWithLevel("one", 1, 1, IMAGETYPE_R8G8B8A8);
    // The solid generator logs the texture's name once and writes the colour to every texel of
    // level zero.
    std::string log = logDuring([&] { SolidTextureGenerator(GColor4<std::int32_t>(127, 127, 255, 0)).generate(*one); });
    EXPECT_EQ(log, "[CORE] Generating solid texture one\n");
    EXPECT_EQ(bytesOf(*one->images()[0]), (std::vector<std::uint8_t>{127, 127, 255, 0}));

    SharedPtr<Texture2D> block = textureWithLevel("block", 3, 2, IMAGETYPE_B8G8R8A8);
    SolidTextureGenerator(GColor4<std::int32_t>(1, 2, 3, 4)).generate(*block);
    // i % 3 and i / 3 walk the 3 columns of each of the 2 rows. B8G8R8A8 stores blue first, so
    // colour 1, 2, 3, 4 reads back as 3, 2, 1, 4.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(texel(*block->images()[0], i % 3, i / 3), (std::vector<std::uint8_t>{3, 2, 1, 4}));
    }

    // A level smaller than the texture would be written past its end.
    SharedPtr<Texture2D> small = textureWithLevel("small", 1, 1, IMAGETYPE_R8G8B8A8);
    // The texture now claims 4x4 while its only level is still 1x1.
    small->setDimensions(4, 4);
    expectEnforcement<GeneralException>(
        [&] { SolidTextureGenerator(GColor4<std::int32_t>(1, 2, 3, 4)).generate(*small); },
        enforcementText("level.width() >= texture.width() && level.height() >= texture.height()",
                        "The level image is smaller than the texture", "src/Common/Texture/Z3D_TextureGenerator.cpp"));

    // A palette level has one byte per pixel but a pitch of three channels: its rows would run
    // past the pixels, so nothing is written.
    SharedPtr<Texture2D> palette = textureWithLevel("palette", 2, 2, IMAGETYPE_PALETTE8);
    expectEnforcement<GeneralException>(
        [&] { SolidTextureGenerator(GColor4<std::int32_t>(1, 2, 3, 4)).generate(*palette); },
        enforcementText("static_cast<std::int64_t>(texture.getPitch(0)) * level.height() <= level.size()",
                        "The level's rows do not fit its pixels", "src/Common/Texture/Z3D_TextureGenerator.cpp"));
    EXPECT_EQ(bytesOf(*palette->images()[0]), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST_F(TextureTest, AttenuationMaps)
{
    SharedPtr<Texture2D> radial = textureWithLevel("AttenuationMap1", 256, 256, IMAGETYPE_R8G8B8A8);
    SharedPtr<Texture2D> axis = textureWithLevel("AttenuationMap2", 256, 256, IMAGETYPE_R8G8B8A8);
    std::string log = logDuring([&] {
        // Modes 0 and 1 run one after the other. The log shows that each writes its own file,
        // attenuation.png and attenuation2.png.
        AttenuationMapGenerator(0).generate(*radial);
        AttenuationMapGenerator(1).generate(*axis);
    });
    EXPECT_EQ(log,
              "[CORE] Generating attenuation map AttenuationMap1\n[CORE] Writing image to file attenuation.png\n"
              "[CORE] Generating attenuation map AttenuationMap2\n[CORE] Writing image to file attenuation2.png\n");

    const Image& r = *radial->images()[0];
    // The centre texel is 255 in all four channels, the corner is 4, and the middle of the left
    // edge is 34.
    EXPECT_EQ(texel(r, 128, 128), (std::vector<std::uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(texel(r, 0, 0), (std::vector<std::uint8_t>{4, 4, 4, 4}));
    EXPECT_EQ(texel(r, 0, 128), (std::vector<std::uint8_t>{34, 34, 34, 34}));
    const Image& a = *axis->images()[0];
    // Every row of the mode-1 map equals row 0 and starts with 34, so that map does not change
    // along y.
    for (int y = 0; y < 256; ++y) {
        EXPECT_EQ(texel(a, 0, y)[0], 34);
        // A row of 256 four-byte texels is 1024 bytes.
        EXPECT_EQ(std::vector<std::uint8_t>(a.data() + y * 1024, a.data() + (y + 1) * 1024),
                  std::vector<std::uint8_t>(a.data(), a.data() + 1024))
            << "row " << y;
    }

    // The mode-0 file is reloaded as R8G8B8A8 and must equal the level byte for byte.
    SharedPtr<Image> written = ImageManager::instance().load("attenuation.png");
    ASSERT_TRUE(written.isValid());
    EXPECT_EQ(written->getType(), IMAGETYPE_R8G8B8A8);
    EXPECT_EQ(bytesOf(*written), bytesOf(r));
}

TEST_F(TextureTest, AttenuationMapIsGeneratedAgainAfterAReupload)
{
    SharedPtr<Texture> map = manager->getAttenuationMap1();
    map->upload();
    // The file is deleted between uploads, so a file found afterwards can only come from the
    // second upload.
    std::filesystem::remove("attenuation.png");
    map->unload();
    // The level is now in the device's byte order; the file is still written red first.
    map->upload();
    EXPECT_TRUE(map->isUploaded());
    SharedPtr<Image> written = ImageManager::instance().load("attenuation.png");
    ASSERT_TRUE(written.isValid());
    EXPECT_EQ(written->getType(), IMAGETYPE_R8G8B8A8);
    EXPECT_EQ(texel(*written, 128, 128), (std::vector<std::uint8_t>{255, 255, 255, 255}));
    // The centre and corner values match the freshly generated map, so the file keeps the
    // red-first layout.
    EXPECT_EQ(texel(*written, 0, 0)[0], 4);
}

TEST_F(TextureTest, NormalisationCubeMapFaceCentres)
{
    TextureCube cube("Normalizer");
    // A 256-wide cube with one R8G8B8 level, filled face by face by the generator.
    cube.setSize(256);
    SharedPtr<CubeImage> level(new CubeImage());
    level->create(256, IMAGETYPE_R8G8B8);
    cube.addLevel(level);
    std::string log = logDuring([&] { NormalizerGenerator().generate(cube); });
    EXPECT_EQ(log, "[CORE] Generating normalization cubemap Normalizer\n");
    // Each face centre points straight along one axis, so one channel is 0 or 255 and the other
    // two are 127. The faces come in minus/plus pairs for x, y and z.
    const std::vector<std::uint8_t> centres[6] = {{0, 127, 127},   {255, 127, 127}, {127, 0, 127},
                                                  {127, 255, 127}, {127, 127, 0},   {127, 127, 255}};
    for (int face = 0; face < 6; ++face) {
        EXPECT_EQ(texel(*level->getFace(face), 128, 128), centres[face]) << "face " << face;
    }
    // +X, row 0, column 0: direction (h, h, h).
    EXPECT_EQ(texel(*level->getFace(1), 0, 0), (std::vector<std::uint8_t>{201, 201, 201}));
}
