// The texture manager: cache and names, textures from image files and folders, built-in maps,
// the temporary-buffer pool, uploads and shut-down.
#include "Common/Core/Z3D_Path.h"
#include "Image/Z3D_ImageManager.h"
#include "Z3D_TextureTestSupport.h"

#include <filesystem>

using namespace Zelk3D;
using namespace Zelk3D::TestSupport;
namespace fs = std::filesystem;

namespace {

// Drives the texture manager against the fixture's recording device. It covers named creation and
// name uniqueness, name-ordered enumeration, textures from image files and directories, and the
// fallbacks when a picture is missing, unreadable or of an unsupported kind. It also covers the
// built-in attenuation, normaliser, error and identity textures, the temporary render-buffer pool,
// bulk upload, render-texture release and resize, and destruction. Each test starts from the
// fixture's manager and device. Most checks read the captured log or the device's recorded call
// names. The constant is the manager's source path as it appears in enforcement and throw
// messages.
const char* const MANAGER_FILE = "src/Common/Texture/Z3D_TextureManager.cpp";

// An enumeration callback that records each visited texture's name in the order the manager visits
// them.
struct NameCollector : Enumerate<SharedPtr<Texture>>
{
    void enumerate(SharedPtr<Texture> texture) override { names.push_back(texture->getName()); }
    std::vector<std::string> names;
};

}  // namespace

TEST_F(TextureTest, CreateOperationsReturnEmptyForATakenName)
{
    SharedPtr<Texture2D> first;
    // A successful create logs that the texture was added to the cache, and the cache then returns
    // that same object by name.
    std::string log = logDuring([&] { first = manager->create2D("wall", 4, 4); });
    EXPECT_EQ(log, "[CORE] Adding texture wall to the texture cache\n");
    EXPECT_EQ(manager->lookup("wall").get(), first.get());
    EXPECT_EQ(first->width(), 4);

    log = logDuring([&] {
        // Every create kind answers null for a taken name, whatever kind owns it, and none of them
        // logs anything.
        EXPECT_TRUE(manager->create2D("wall", 4, 4).isNull());
        EXPECT_TRUE(manager->create1D("wall", 4).isNull());
        EXPECT_TRUE(manager->create3D("wall", 1, 1, 1).isNull());
        EXPECT_TRUE(manager->createCube("wall", 4).isNull());
    });
    EXPECT_EQ(log, "");
    EXPECT_EQ(manager->create3D("volume", 2, 3, 4)->depth(), 4);
    EXPECT_EQ(manager->createCube("cube", 32)->getSize(), 32);
    EXPECT_EQ(manager->create1D("line", 7)->width(), 7);

    // Adding a texture directly does not return null for a taken name; it fails the uniqueness
    // enforcement instead.
    expectEnforcement<GeneralException>([&] { manager->add(SharedPtr<Texture>(new Texture2D("wall"))); },
                                        enforcementText("!lookup(texture->name())",
                                                        "The texture name is not unique", MANAGER_FILE));
}

TEST_F(TextureTest, CacheIsEnumeratedByNameAndClearKeepsTheUploadList)
{
    manager->create2D("b", 1, 1);
    manager->create2D("a", 1, 1);
    manager->create2D("c", 1, 1);
    NameCollector collector;
    manager->enumerateTextures(collector);
    // The textures were created as b, a, c but are enumerated by name.
    EXPECT_EQ(collector.names, (std::vector<std::string>{"a", "b", "c"}));

    // dumpTextures prints one name per line to standard output, in the same name order.
    testing::internal::CaptureStdout();
    manager->dumpTextures();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "a\nb\nc\n");

    // Clearing empties the name lookup, yet the following uploadAll still uploads all three
    // textures. The upload list is therefore kept apart from the cache.
    std::string log = logDuring([&] { manager->clear(); });
    EXPECT_EQ(log, "[CORE] Clearing texture cache\n");
    EXPECT_TRUE(manager->lookup("a").isNull());
    manager->uploadAll();
    EXPECT_EQ(device->count("uploadTexture"), 3u);
}

TEST_F(TextureTest, TextureFromImageFile)
{
    writeTarga("photo.tga", 300, 200, 0x40);
    SharedPtr<Texture> first;
    SharedPtr<Texture> second;
    std::string log = logDuring([&] {
        first = manager->createTextureFromImage("photo.tga");
        second = manager->createTextureFromImage("photo.tga");
    });
    EXPECT_EQ(first.get(), second.get());
    // find equals rfind only when the message appears at most once, and the next check requires it
    // to appear. The second request is served from the cache.
    EXPECT_EQ(log.find("Creating texture from image: photo.tga"), log.rfind("Creating texture from image: photo.tga"));
    EXPECT_NE(log.find("[CORE] Creating texture from image: photo.tga\n"), std::string::npos);
    // Used at its own size, not fitted to powers of two.
    auto texture = dynamicPtrCast<Texture2D>(first);
    ASSERT_TRUE(texture.isValid());
    EXPECT_EQ(texture->width(), 300);
    EXPECT_EQ(texture->height(), 200);
    ASSERT_EQ(texture->images().size(), 1u);
    EXPECT_TRUE(texture->getGenerator().isNull());
}

TEST_F(TextureTest, MissingPictureGivesACachedTextureInTheErrorColour)
{
    SharedPtr<Texture> texture;
    // A missing file still yields a texture, cached under the file name, with one 256x256 level.
    std::string log = logDuring([&] { texture = manager->createTextureFromImage("gone.png"); });
    EXPECT_NE(log.find("[CORE] Unable to load image gone.png\n"), std::string::npos);
    EXPECT_EQ(manager->lookup("gone.png").get(), texture.get());
    auto flat = dynamicPtrCast<Texture2D>(texture);
    EXPECT_EQ(flat->width(), 256);
    EXPECT_EQ(flat->height(), 256);
    ASSERT_EQ(flat->images().size(), 1u);
    // After upload the level is 256 * 256 * 4 bytes, and its first pixel starts 0, 0, 255.
    texture->upload();
    EXPECT_EQ(bytesOf(*flat->images()[0]).size(), 256u * 256u * 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(flat->images()[0]->data(), flat->images()[0]->data() + 3),
              (std::vector<std::uint8_t>{0, 0, 255}));
}

TEST_F(TextureTest, UnreadablePictureGivesTheErrorTexture)
{
    writeBytes("broken.jpg", {'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'});
    SharedPtr<Texture> texture;
    std::string log = logDuring([&] { texture = manager->createTextureFromImage("broken.jpg"); });
    // An unreadable file returns the shared error texture rather than the one cached under the
    // file name.
    EXPECT_EQ(texture.get(), manager->getErrorTexture().get());
    // The log line carries the JPEG reader's enforcement text followed directly by the file name.
    EXPECT_NE(log.find("[CORE] " +
                       enforcementText("ijlerr == IJL_OK", "Unable to read JPEG file",
                                       "src/Image/Z3D_ImageHandlers.cpp") +
                       "broken.jpg\n"),
              std::string::npos)
        << log;
    // The texture made under the file's name does not stay without content either.
    auto cached = dynamicPtrCast<Texture2D>(manager->lookup("broken.jpg"));
    ASSERT_TRUE(cached.isValid());
    EXPECT_EQ(cached->images().size(), 1u);
    EXPECT_TRUE(cached->getGenerator().isValid());
}

TEST_F(TextureTest, UnsupportedPictureFormatPropagates)
{
    // A 16-bit Targa file.
    writeBytes("deep.tga", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 16, 0, 1, 2});
    // An unsupported Targa depth throws out of createTextureFromImage, but the entry cached under
    // its name already has one level.
    EXPECT_THROW(manager->createTextureFromImage("deep.tga"), NotImplementedException);
    auto cached = dynamicPtrCast<Texture2D>(manager->lookup("deep.tga"));
    ASSERT_TRUE(cached.isValid());
    EXPECT_EQ(cached->images().size(), 1u);
}

TEST_F(TextureTest, FolderLoadingMakesATexturePerEntry)
{
    // The folder holds two pictures and one subdirectory. The subdirectory counts as an entry too.
    fs::create_directories("textures/sub");
    writeTarga("textures/a.tga", 2, 2);
    writeTarga("textures/b.tga", 4, 1);
    ImageManager::instance().addSearchPath(Path("textures", '/'));
    // The folder is given with backslash separators, and the first log line echoes it unchanged.
    std::string log = logDuring([&] { manager->loadDirectory(Path(".\\textures", '\\')); });
    EXPECT_EQ(log.substr(0, log.find('\n') + 1), "[CORE] Loading textures from directory: .\\textures\n");
    NameCollector collector;
    manager->enumerateTextures(collector);
    // One texture is made per entry, the subdirectory included, and it gets a single level.
    EXPECT_EQ(collector.names, (std::vector<std::string>{"a.tga", "b.tga", "sub"}));
    EXPECT_EQ(dynamicPtrCast<Texture2D>(manager->lookup("b.tga"))->width(), 4);
    EXPECT_EQ(dynamicPtrCast<Texture2D>(manager->lookup("sub"))->images().size(), 1u);
}

TEST_F(TextureTest, TemporaryBufferPool)
{
    std::vector<SharedPtr<RenderTexture2D>> taken;
    // Twelve buffers are handed out, named Temp0 to Temp11 in order, each 640x480.
    for (int i = 0; i < 12; ++i) {
        taken.push_back(manager->acquireTempBuffer());
        EXPECT_EQ(taken.back()->getTexture()->getName(), "Temp" + std::to_string(i));
    }
    EXPECT_EQ(taken[0]->getWidth(), 640);
    EXPECT_EQ(taken[0]->getHeight(), 480);
    EXPECT_EQ(manager->getNumTempBuffers(), 12);

    // A thirteenth request throws and leaves the count at twelve.
    expectLocatedThrow<GeneralException>([&] { manager->acquireTempBuffer(); },
                                         thrownText("Maximum number of temporary buffers exceeded", MANAGER_FILE));
    EXPECT_EQ(manager->getNumTempBuffers(), 12);

    // Last released, first reused; nothing new is made.
    manager->releaseTempBuffer(taken[3]);
    manager->releaseTempBuffer(taken[7]);
    manager->releaseTempBuffer(taken[7]);  // a second release of the same buffer is ignored
    // Released buffers come back last released first: taken[7], then taken[3].
    EXPECT_EQ(manager->acquireTempBuffer().get(), taken[7].get());
    EXPECT_EQ(manager->acquireTempBuffer().get(), taken[3].get());
    // Both released buffers are taken again, so the pool is exhausted once more.
    EXPECT_THROW(manager->acquireTempBuffer(), GeneralException);
    // Reuse makes no new device textures: twelve were created in total.
    EXPECT_EQ(device->count("createTexture"), 12u);
}

TEST_F(TextureTest, AttenuationMapsAreBuiltTogether)
{
    // Asking only for map 2 also builds map 1 and caches both under their fixed names.
    SharedPtr<Texture> second = manager->getAttenuationMap2();
    ASSERT_TRUE(manager->lookup("AttenuationMap1").isValid());
    EXPECT_EQ(manager->lookup("AttenuationMap2").get(), second.get());
    EXPECT_EQ(manager->getAttenuationMap1().get(), manager->lookup("AttenuationMap1").get());
    auto map = dynamicPtrCast<Texture2D>(second);
    EXPECT_EQ(map->format(), 2);
    EXPECT_EQ(map->images()[0]->getType(), IMAGETYPE_R8G8B8A8);
    // Map 2 keeps a mode-1 generator, so its content can be produced again later.
    auto generator = dynamicPtrCast<AttenuationMapGenerator>(map->getGenerator());
    ASSERT_TRUE(generator.isValid());
    EXPECT_EQ(generator->getMode(), 1);
}

TEST_F(TextureTest, NormalizerAndErrorTexture)
{
    // The normaliser is a single-level 256 cube of R8G8B8 faces, and repeated requests return the
    // same object.
    auto cube = dynamicPtrCast<TextureCube>(manager->getNormalizer());
    ASSERT_TRUE(cube.isValid());
    EXPECT_EQ(cube->getName(), "Normalizer");
    EXPECT_EQ(cube->getSize(), 256);
    EXPECT_EQ(cube->getNumLevels(), 1);
    EXPECT_EQ(cube->format(), 2);
    EXPECT_EQ(cube->images()[0]->getFace(4)->getType(), IMAGETYPE_R8G8B8);
    EXPECT_EQ(manager->getNormalizer().get(), cube.get());

    auto error = dynamicPtrCast<Texture2D>(manager->getErrorTexture());
    EXPECT_EQ(error->getName(), "ErrorTexture");
    EXPECT_EQ(error->width(), 1);
    EXPECT_EQ(error->format(), 3);
    // The error texture is 1x1, and its uploaded level is 0, 0, 255, 0.
    error->upload();
    EXPECT_EQ(bytesOf(*error->images()[0]), (std::vector<std::uint8_t>{0, 0, 255, 0}));
}

TEST_F(TextureTest, IdentityMaps)
{
    SharedPtr<Texture> normal;
    // Slot 5 gives NormalMap_Identity, and building it logs a 1x1 image creation.
    std::string log = logDuring([&] { normal = manager->getIdentityMap(5); });
    EXPECT_NE(log.find("[CORE] Creating image NormalMap_Identity dimensions: 1x1\n"), std::string::npos);
    auto flat = dynamicPtrCast<Texture2D>(normal);
    EXPECT_EQ(flat->getName(), "NormalMap_Identity");
    EXPECT_EQ(flat->width(), 1);
    EXPECT_EQ(flat->height(), 1);
    // The generator is run by hand so that the level's bytes can be compared.
    flat->getGenerator()->generate(*flat);
    EXPECT_EQ(bytesOf(*flat->images()[0]), (std::vector<std::uint8_t>{127, 127, 255, 0}));

    // Slot numbers paired with the names the manager gives them. colours below lists the expected
    // bytes in the same order.
    const std::pair<int, const char*> maps[] = {{0, "AmbientMap_Identity"},    {1, "DiffuseMap_Identity"},
                                                {2, "SpecularMap_Identity"},   {4, "OpacityMap_Identity"},
                                                {5, "NormalMap_Identity"},     {6, "ReflectionMap_Identity"},
                                                {7, "RefractionMap_Identity"}};
    const std::vector<std::uint8_t> colours[] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255},
                                                 {0, 0, 0, 255},       {127, 127, 255, 0},   {255, 255, 255, 255},
                                                 {0, 0, 0, 255}};
    int i = 0;
    for (const auto& m : maps) {
        auto texture = dynamicPtrCast<Texture2D>(manager->getIdentityMap(m.first));
        ASSERT_TRUE(texture.isValid()) << m.second;
        EXPECT_EQ(texture->getName(), m.second);
        EXPECT_EQ(manager->lookup(m.second).get(), texture.get());
        texture->getGenerator()->generate(*texture);
        EXPECT_EQ(bytesOf(*texture->images()[0]), colours[i++]) << m.second;
    }
    // The slots without a map answer empty, and asking does not rebuild the others.
    for (int slot : {3, 8, 15}) {
        EXPECT_TRUE(manager->getIdentityMap(slot).isNull());
    }
    // Going through the other slots did not replace the slot-5 texture made first.
    EXPECT_EQ(manager->getIdentityMap(5).get(), normal.get());
    // 16 is outside the accepted slot range, while 3, 8 and 15 only answer null.
    expectEnforcement<GeneralException>([&] { manager->getIdentityMap(16); },
                                        enforcementText("mapNr >= 0 && mapNr < NUM_MAP_SLOTS",
                                                        "Invalid material map slot", MANAGER_FILE));
}

TEST_F(TextureTest, UploadAllGoesOnAfterAFailure)
{
    manager->create2D("first", 1, 1);
    manager->create2D("bad", 1, 1);
    manager->create2D("last", 1, 1);
    // The device is set to fail the upload of the texture named bad.
    device->failUploads.insert("bad");
    std::string log = logDuring([&] { manager->uploadAll(); });
    EXPECT_NE(log.find("[CORE] Uploading textures\n"), std::string::npos);
    EXPECT_NE(log.find("[CORE] Unable to upload texture: bad\n"), std::string::npos);
    // All three uploads are attempted despite the failure, and the texture after bad still ends up
    // uploaded.
    EXPECT_EQ(device->count("uploadTexture"), 3u);
    EXPECT_TRUE(manager->lookup("last")->isUploaded());
}

TEST_F(TextureTest, RenderTexturesAreReleasedAndResized)
{
    SharedPtr<RenderTexture2D> flat = manager->createRenderTexture2D("flat", 64, 32, false);
    SharedPtr<RenderTextureCube> cube = manager->createRenderTextureCube("cube", 128, false);
    // Earlier device calls are cleared so that only the calls made by unloading are compared.
    device->clearCalls();
    manager->unloadRenderTextures();
    // Unloading one 2D and one cube render texture gives exactly these three calls, and the 2D one
    // loses its colour surface.
    EXPECT_EQ(device->names(), (std::vector<std::string>{"releaseRenderTexture", "releaseTexture", "releaseRenderTarget"}));
    EXPECT_EQ(flat->getColorSurface(), nullptr);
    // Resizing changes the 2D render texture to 800x600, but the cube keeps its size of 128.
    manager->resizeRenderTextures(800, 600);
    EXPECT_EQ(flat->getWidth(), 800);
    EXPECT_EQ(flat->getHeight(), 600);
    EXPECT_EQ(cube->getWidth(), 128);
}

TEST_F(TextureTest, ShutDownUnloadsEverything)
{
    manager->create2D("plain", 1, 1);
    manager->getErrorTexture();
    manager->createRenderTexture2D("target", 8, 8, false);
    manager->createCube("cube", 4);
    device->clearCalls();
    // Resetting the pointer destroys the manager, and the device records the releases it makes.
    manager.reset();
    const std::vector<std::string> names = device->names();
    // Every texture in insertion order, the built-in one again, then the render textures.
    const std::vector<std::string> expected = {"releaseTexture", "releaseTexture", "releaseTexture",
                                               "releaseCubeTexture", "releaseTexture", "releaseRenderTexture",
                                               "releaseTexture"};
    // Further calls may follow, so only the first seven are compared.
    ASSERT_GE(names.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + static_cast<long>(expected.size())), expected);
}
