// Textures of the four kinds: defaults, keys, reading a 2D texture's picture, mip chains,
// dimensions from images and the device calls each kind makes.
#include "Common/Serialization/Z3D_Serialization.h"
#include "Image/Z3D_ImageManager.h"
#include "Z3D_TextureTestSupport.h"

#include <sstream>

using namespace Zelk3D;
using namespace Zelk3D::TestSupport;

namespace {

// Exercises the four texture kinds directly, without the manager. It covers constructor defaults
// and usage flags, the XML keys each kind writes and reads, and the picture a 2D texture loads by
// its own name while being read. It also covers mip chain building, dimensions taken from level
// zero, cube and volume images, and the device calls each kind makes. Two helpers send a texture
// through the serializer under the element name Texture; the reading helper asserts that the
// element was found. The constant is the texture source path used in enforcement messages.
const char* const TEXTURE_FILE = "src/Common/Texture/Z3D_Texture.cpp";

template <class T>
std::string xmlOf(T& texture)
{
    // The serializer is flushed before the string is taken, so everything it wrote is in the
    // stream.
    std::ostringstream out;
    Serializer serializer(out);
    serializer.write("Texture", texture);
    serializer.flush();
    return out.str();
}

template <class T>
void readXml(T& texture, const std::string& xml)
{
    std::istringstream in(xml);
    Deserializer deserializer(in);
    // A failing ASSERT only returns from this helper; the calling test keeps running.
    ASSERT_TRUE(deserializer.read("Texture", texture));
}

}  // namespace

TEST_F(TextureTest, NewTexturesHaveTheirDefaults)
{
    Texture2D texture("t");
    EXPECT_EQ(texture.width(), 256);
    EXPECT_EQ(texture.height(), 256);
    // A new 2D texture is 256x256 with format 3, no levels, usage 0 and mipmapping on.
    EXPECT_EQ(texture.format(), 3);
    EXPECT_EQ(texture.getNumLevels(), 0);
    EXPECT_EQ(texture.getUsage(), 0u);
    EXPECT_TRUE(texture.isMipmapped());
    EXPECT_TRUE(texture.getGenerator().isNull());
    EXPECT_TRUE(texture.images().empty());
    EXPECT_EQ(texture.getType(), RESOURCETYPE_TEXTURE);
    EXPECT_EQ(texture.getTextureType(), TEXTURETYPE_2D);
    texture.setRenderTarget();
    texture.setDepthStencil();
    // The render-target and depth-stencil usage flags together give 3.
    EXPECT_EQ(texture.getUsage(), 3u);
    texture.disableMipmaps();
    EXPECT_FALSE(texture.isMipmapped());
}

TEST_F(TextureTest, KeysOfTheFourKinds)
{
    Texture1D one("one");
    one.setWidth(64);
    Texture2D two("two");
    two.setDimensions(32, 16);
    Texture3D three("three");
    three.setDimensions(8, 4, 2);
    TextureCube cube("cube");
    cube.setSize(128);
    // Every kind is given five levels and render-target usage before writing. The expected text
    // below still shows Levels 0 and Usage unknown.
    for (Texture* t : std::initializer_list<Texture*>{&one, &two, &three, &cube}) {
        t->setNumLevels(5);
        t->setUsage(TEXTUREUSAGE_RENDERTARGET);
    }
    // Each kind's keys follow this shared prefix: Width for 1D, Width and Height for 2D, Width,
    // Height and Depth for 3D, and Size for a cube.
    const std::string base = " Levels=\"0\" Usage=\"unknown\"";
    EXPECT_NE(xmlOf(one).find("<Texture Name=\"one\"" + base + " Type=\"1d\" Width=\"64\""), std::string::npos)
        << xmlOf(one);
    EXPECT_NE(xmlOf(two).find("<Texture Name=\"two\"" + base + " Width=\"32\" Height=\"16\""), std::string::npos);
    EXPECT_NE(xmlOf(three).find("<Texture Name=\"three\"" + base + " Width=\"8\" Height=\"4\" Depth=\"2\""),
              std::string::npos);
    EXPECT_NE(xmlOf(cube).find("<Texture Name=\"cube\"" + base + " Size=\"128\""), std::string::npos);

    // Reading clears the usage and leaves the name and level count; absent keys take the
    // kind's defaults (1D and 2D) or leave the field (3D and cube).
    readXml(one, "<Texture Name=\"other\" Levels=\"3\"/>");
    EXPECT_EQ(one.getName(), "one");
    EXPECT_EQ(one.getNumLevels(), 5);
    EXPECT_EQ(one.getUsage(), 0u);
    // Width is absent from the XML, so the 1D texture returns to its default of 256.
    EXPECT_EQ(one.width(), 256);
    readXml(three, "<Texture Width=\"9\"/>");
    // Only Width is read; the 3D texture keeps height 4 and depth 2.
    EXPECT_EQ(three.width(), 9);
    EXPECT_EQ(three.height(), 4);
    EXPECT_EQ(three.depth(), 2);
    readXml(cube, "<Texture/>");
    EXPECT_EQ(cube.getSize(), 128);
    EXPECT_EQ(cube.getUsage(), 0u);
    readXml(cube, "<Texture Size=\"64\"/>");
    EXPECT_EQ(cube.getSize(), 64);
}

TEST_F(TextureTest, ReadingA2DTextureFitsItsPictureToPowersOfTwo)
{
    // The first picture is 300x200, which is not powers of two; the second is 256x128, which
    // already is.
    writeTarga("wide.tga", 300, 200);
    writeTarga("half.tga", 256, 128);
    Texture2D wide("wide.tga");
    // The picture overrides the 4x4 from the XML: 300x200 is fitted to 256x256 and logged once.
    std::string log = logDuring([&] { readXml(wide, "<Texture Width=\"4\" Height=\"4\"/>"); });
    EXPECT_NE(log.find("[CORE] Resized image wide.tgafrom 300x200 to 256x256\n"), std::string::npos) << log;
    EXPECT_EQ(wide.width(), 256);
    EXPECT_EQ(wide.height(), 256);
    ASSERT_EQ(wide.images().size(), 1u);
    EXPECT_EQ(wide.images()[0]->width(), 256);

    Texture2D half("half.tga");
    log = logDuring([&] { readXml(half, "<Texture/>"); });
    // A picture that is already powers of two is kept at 256x128 and logs no resize.
    EXPECT_EQ(log.find("Resized"), std::string::npos);
    EXPECT_EQ(half.width(), 256);
    EXPECT_EQ(half.height(), 128);
}

TEST_F(TextureTest, ReadingA2DTextureWithoutItsPictureGivesTheErrorColour)
{
    Texture2D missing("missing.png");
    std::string log = logDuring([&] { readXml(missing, "<Texture Width=\"8\" Height=\"2\"/>"); });
    // The log shows one load attempt followed by two failure lines for the same file.
    EXPECT_EQ(log,
              "[CORE] Loading image missing.png\n[CORE] Unable to load image missing.png\n"
              "[CORE] Unable to load image missing.png\n");
    // Without a picture, the XML's 8x2 is kept.
    EXPECT_EQ(missing.width(), 8);
    EXPECT_EQ(missing.height(), 2);
    // Never uninitialised on the device: one level of the texture's size, filled red on upload.
    ASSERT_EQ(missing.images().size(), 1u);
    EXPECT_EQ(missing.images()[0]->width(), 8);
    missing.upload();
    const std::vector<std::uint8_t> red = {0, 0, 255, 0};  // red, in the device order, after conversion
    EXPECT_EQ(std::vector<std::uint8_t>(missing.images()[0]->data(), missing.images()[0]->data() + 4), red);

    // A file with a PNG name but no PNG inside: the empty picture cannot be fitted.
    writeBytes("fake.png", {'n', 'o', 'p', 'e'});
    Texture2D fake("fake.png");
    // The file loads as an empty picture, and fitting it throws from the image code.
    expectLocatedThrow<GeneralException>([&] { readXml(fake, "<Texture/>"); },
                                         thrownText("Unable to resize the image, strange pixelformat",
                                                    "src/Image/Z3D_Image.cpp"));
    // Even after the throw, the texture has one 256-wide level and a generator to fill it.
    ASSERT_EQ(fake.images().size(), 1u);
    EXPECT_EQ(fake.images()[0]->width(), 256);
    EXPECT_TRUE(fake.getGenerator().isValid());
}

TEST_F(TextureTest, MipChainIsBuiltFromASingleLevel)
{
    Texture2D texture("mip");
    texture.addImage(SharedPtr<Image>(new Image(256, 64, IMAGETYPE_B8G8R8A8)));
    // Each step halves both sides and stops a side at 1: 256x64 gives nine levels, with the height
    // reaching 1 three steps before the width.
    texture.generateMipmaps();
    std::vector<std::pair<int, int>> sizes;
    for (const SharedPtr<Image>& image : texture.images()) {
        sizes.emplace_back(image->width(), image->height());
    }
    const std::vector<std::pair<int, int>> expected = {{256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4},
                                                       {8, 2},    {4, 1},    {2, 1},   {1, 1}};
    EXPECT_EQ(sizes, expected);
    // With two or more levels nothing is rebuilt.
    texture.generateMipmaps();
    EXPECT_EQ(texture.images().size(), expected.size());
    // Level 1 is 128 wide with four bytes per pixel, so its pitch is 512.
    EXPECT_EQ(texture.getPitch(1), 128 * 4);
    EXPECT_EQ(texture.getPixelFormat(1).getName(), "B8G8R8A8");
    // There are nine levels, 0 to 8, so level 9 is refused.
    expectEnforcement<GeneralException>([&] { texture.getImageData(9); },
                                        enforcementText("level >= 0 && level < static_cast<std::int32_t>(m_images.size())",
                                                        "Invalid mip level", TEXTURE_FILE));
}

TEST_F(TextureTest, DimensionsComeFromLevelZero)
{
    Texture2D flat("flat");
    // With no levels, updateDimensions leaves the default width of 256.
    flat.updateDimensions();
    EXPECT_EQ(flat.width(), 256);
    flat.addImage(SharedPtr<Image>(new Image(30, 20, IMAGETYPE_R8G8B8)));
    flat.updateDimensions();
    EXPECT_EQ(flat.width(), 30);
    EXPECT_EQ(flat.height(), 20);

    Texture3D volume("volume");
    // The volume's slices are R8G8B8, so a 4-wide slice has a pitch of 4 * 3 = 12.
    volume.addVolume(SharedPtr<VolumeImage>(new VolumeImage(4, 4, 3)));
    volume.updateDimensions();
    EXPECT_EQ(volume.width(), 4);
    EXPECT_EQ(volume.depth(), 3);
    EXPECT_EQ(volume.getPixelFormat(0, 2).getName(), "R8G8B8");
    EXPECT_EQ(volume.getPitch(0, 1), 12);

    TextureCube cube("cube");
    SharedPtr<CubeImage> faces(new CubeImage());
    faces->create(16, IMAGETYPE_R8G8B8A8);
    cube.addLevel(faces);
    cube.updateDimensions();
    EXPECT_EQ(cube.getSize(), 16);
    // halfSize makes new face images of half the size, 8 here.
    SharedPtr<CubeImage> half = faces->halfSize();
    EXPECT_EQ(half->getFace(5)->width(), 8);
    EXPECT_NE(half->getFace(0).get(), faces->getFace(0).get());
    // Copying a CubeImage shares the face images instead of duplicating them.
    CubeImage shared(*faces);
    EXPECT_EQ(shared.getFace(3).get(), faces->getFace(3).get());
}

TEST_F(TextureTest, VolumeImagesHoldTypeFourSlices)
{
    VolumeImage volume(4, 4, 3);
    ASSERT_EQ(volume.getNumSlices(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(volume.getSlice(i)->width(), 4);
        EXPECT_EQ(volume.getSlice(i)->getType(), IMAGETYPE_R8G8B8);
    }
    // There are three slices, indexed 0 to 2, so index 3 fails the enforcement.
    expectEnforcement<GeneralException>(
        [&] { volume.getSlice(3); },
        enforcementText("index >= 0 && index < getNumSlices()", "Invalid slice index",
                        "src/Common/Texture/Z3D_TextureImages.cpp"));
}

TEST_F(TextureTest, DeviceCallsOfEachKind)
{
    {
        Texture1D one("one");
        one.create();
        one.upload();
        one.unload();
        Texture2D two("two");
        two.create();
        two.upload();
        two.unload();
        Texture3D three("three");
        three.create();
        three.upload();
        three.unload();
        TextureCube cube("cube");
        cube.create();
        cube.upload();
        cube.unload();
    }
    // The 1D texture adds no call to this list, and the 3D texture has no create call. Only two
    // releases come from the destructors.
    const std::vector<std::string> expected = {
        "createTexture",     "uploadTexture",     "releaseTexture",                               // two
        "uploadVolumeTexture", "releaseVolumeTexture",                                            // three
        "createCubeTexture", "uploadCubeTexture", "releaseCubeTexture",                           // cube
        "releaseVolumeTexture", "releaseTexture"};                                                // destructors
    EXPECT_EQ(device->names(), expected);
}

TEST_F(TextureTest, CubeSizeIsFixedOnceUploaded)
{
    TextureCube cube("cube");
    cube.setSize(64);
    cube.upload();
    ASSERT_TRUE(cube.isUploaded());
    // Once uploaded, the cube's size is fixed; the refused change leaves it at 64.
    expectEnforcement<GeneralException>([&] { cube.setSize(32); },
                                        enforcementText("!isUploaded()",
                                                        "Unable to change dimensions after the texture has been uploaded",
                                                        TEXTURE_FILE));
    EXPECT_EQ(cube.getSize(), 64);
    // After unloading, the size can be changed again.
    cube.unload();
    cube.setSize(32);
    EXPECT_EQ(cube.getSize(), 32);
}
