// Render textures of the four kinds: their textures, device objects and recreation.
#include "Z3D_TextureTestSupport.h"

using namespace Zelk3D;
using namespace Zelk3D::TestSupport;

// Creating a colour target logs two lines, caches its texture under the same name and makes
// exactly one createTexture call. The colour surface is that texture's device object, and the
// target has one viewport.
TEST_F(TextureTest, RenderTexture2DHasItsDeviceTextureFromConstruction)
{
    SharedPtr<RenderTexture2D> target;
    std::string log = logDuring([&] { target = manager->createRenderTexture2D("A", 640, 480, false); });
    EXPECT_EQ(log, "[CORE] TextureManager is creating 2d render texture: A\n[CORE] Adding texture A to the texture cache\n");
    EXPECT_EQ(target->getWidth(), 640);
    EXPECT_EQ(target->getHeight(), 480);
    SharedPtr<Texture2D> texture = target->getTexture();
    EXPECT_EQ(manager->lookup("A").get(), texture.get());
    EXPECT_EQ(texture->getUsage(), static_cast<std::uint32_t>(TEXTUREUSAGE_RENDERTARGET));
    EXPECT_EQ(texture->getNumLevels(), 1);
    EXPECT_EQ(device->names(), (std::vector<std::string>{"createTexture"}));
    EXPECT_NE(target->getColorSurface(), nullptr);
    EXPECT_EQ(target->getColorSurface(), texture->getDeviceObject());
    EXPECT_EQ(target->getNumViewports(), 1);

    // With depth true the texture is created for depth-stencil use and is not reported as a render
    // target.
    SharedPtr<RenderTexture2D> depth = manager->createRenderTexture2D("D", 64, 64, true);
    EXPECT_EQ(depth->getTexture()->getUsage(), static_cast<std::uint32_t>(TEXTUREUSAGE_DEPTHSTENCIL));
    EXPECT_FALSE(depth->getTexture()->isRenderTarget());
}

TEST_F(TextureTest, RenderTexture2DIsRecreatedAfterARelease)
{
    SharedPtr<RenderTexture2D> target = manager->createRenderTexture2D("A", 32, 32, false);
    // Release clears both the colour surface and the device object. Resize then createResources
    // makes them again at 16 x 8, after the render texture and its texture were released in that
    // order.
    target->releaseResources();
    EXPECT_EQ(target->getColorSurface(), nullptr);
    EXPECT_EQ(target->getTexture()->getDeviceObject(), nullptr);
    target->resize(16, 8);
    target->createResources();
    EXPECT_NE(target->getColorSurface(), nullptr);
    EXPECT_EQ(target->getColorSurface(), target->getTexture()->getDeviceObject());
    EXPECT_EQ(target->getWidth(), 16);
    EXPECT_EQ(device->names(),
              (std::vector<std::string>{"createTexture", "releaseRenderTexture", "releaseTexture", "createTexture"}));
}

// A second creation under a name already in use throws NullPointerException with this message, for
// 2D and cube targets alike.
TEST_F(TextureTest, RenderTextureNamesMustBeUnique)
{
    manager->createRenderTexture2D("A", 8, 8, false);
    try {
        manager->createRenderTexture2D("A", 8, 8, false);
        ADD_FAILURE() << "nothing thrown";
    } catch (const NullPointerException& e) {
        EXPECT_EQ(e.message(), "Unable to dereference pointer");
    }
    EXPECT_THROW(manager->createRenderTextureCube("A", 8, false), NullPointerException);
}

// A 1D target is 128 x 1 and used as a render target, yet neither createResources nor
// releaseResources makes any device call.
TEST_F(TextureTest, RenderTexture1DNeverReachesTheDevice)
{
    SharedPtr<RenderTexture1D> line;
    std::string log = logDuring([&] { line = manager->createRenderTexture1D("line", 128, 7); });
    EXPECT_NE(log.find("[CORE] TextureManager is creating 1d render texture: 'line\n"), std::string::npos);
    EXPECT_EQ(line->getWidth(), 128);
    EXPECT_EQ(line->getHeight(), 1);
    EXPECT_EQ(line->getTexture()->getUsage(), static_cast<std::uint32_t>(TEXTUREUSAGE_RENDERTARGET));
    line->createResources();
    line->releaseResources();
    EXPECT_TRUE(device->names().empty());
}

// A cube target uses its edge for both width and height, and its depth-stencil surface is made at
// 512 x 512. The face starts at 0.
TEST_F(TextureTest, CubeRenderTextureWithDepthSurface)
{
    SharedPtr<RenderTextureCube> cube;
    std::string log = logDuring([&] { cube = manager->createRenderTextureCube("shadow", 512, true); });
    EXPECT_NE(log.find("[CORE] TextureManager is creating cube render texture: shadow\n"), std::string::npos);
    EXPECT_EQ(cube->getWidth(), 512);
    EXPECT_EQ(cube->getHeight(), 512);
    EXPECT_EQ(cube->getFace(), 0);
    EXPECT_EQ(cube->getTexture()->getNumLevels(), 1);
    EXPECT_EQ(device->names(), (std::vector<std::string>{"createCubeTexture", "createDepthStencilSurface"}));
    EXPECT_EQ(device->depthSurfaceSizes, (std::vector<std::pair<std::int32_t, std::int32_t>>{{512, 512}}));
    cube->setFace(5);
    EXPECT_EQ(cube->getFace(), 5);
    // Face 6 fails the range check against CubeImage::NUM_FACES, and the earlier face 5 is kept.
    expectEnforcement<GeneralException>([&] { cube->setFace(6); },
                                        enforcementText("face >= 0 && face < CubeImage::NUM_FACES", "Invalid cube face",
                                                        "src/Common/Texture/Z3D_RenderTexture.cpp"));
    EXPECT_EQ(cube->getFace(), 5);
}

TEST_F(TextureTest, VolumeRenderTextureMakesItsTextureOnlyOnRequest)
{
    // Construction makes only the depth-stencil surface. The volume texture is created only when
    // createResources is called, and setFormat changes that texture's format.
    SharedPtr<RenderTexture3D> volume;
    std::string log = logDuring([&] { volume = manager->createRenderTexture3D("vol", 16, 8, 4, true); });
    EXPECT_NE(log.find("[CORE] TextureManager is creating 3d render texture: vol\n"), std::string::npos);
    EXPECT_EQ(volume->getWidth(), 16);
    EXPECT_EQ(volume->depth(), 4);
    EXPECT_TRUE(volume->getTexture()->isRenderTarget());
    EXPECT_EQ(device->names(), (std::vector<std::string>{"createDepthStencilSurface"}));
    volume->createResources();
    EXPECT_EQ(device->names().back(), "createVolumeTexture");
    volume->setFormat(2);
    EXPECT_EQ(volume->getTexture()->format(), 2);
}

TEST_F(TextureTest, ActivationNeedsTheRenderer)
{
    // Here activate fails the "current" check for both flat and cube targets, with the same
    // message and source file.
    SharedPtr<RenderTexture2D> flat = manager->createRenderTexture2D("flat", 8, 8, false);
    SharedPtr<RenderTextureCube> cube = manager->createRenderTextureCube("cube", 8, false);
    const std::string text = enforcementText("current", "No renderer to draw into the render texture",
                                             "src/Common/Texture/Z3D_RenderTexture.cpp");
    expectEnforcement<GeneralException>([&] { flat->activate(); }, text);
    expectEnforcement<GeneralException>([&] { cube->activate(); }, text);
}
