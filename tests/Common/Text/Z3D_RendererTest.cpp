// The renderer's first operations on the recording render context: construction, passes,
// targets, the viewport clear and the end of a frame; and the scene manager's cache.
#include "Common/Material/Z3D_Material.h"
#include "Common/Render/Z3D_RenderPass.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Render/Z3D_Viewport.h"
#include "Common/Scene/Z3D_SceneManager.h"
#include "Common/Text/Z3D_TextWriter.h"
#include "Common/Texture/Z3D_RenderTexture.h"
#include "Common/Text/Z3D_TextTestSupport.h"

#include "Base/Z3D_Log.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Zelk3D::TestSupport {
namespace {

// Adds nothing to TextEngineFixture; the device, renderer, window, textures and geometry members
// these tests use all come from it.
class RendererTest : public TextEngineFixture
{
};

// Checks construction through its traces: the log shows the order of setup steps, and the
// recording device shows that the only scene call so far is the opening beginScene.
TEST_F(RendererTest, ConstructionLoadsShadersAndEndsByBeginningAScene)
{
    const std::string log = readFile("log.txt");
    const auto declaration = log.find("[CORE] Creating shadow vertex declaration");
    const auto shaders = log.find("[CORE] Loading NV30 shaders");
    ASSERT_NE(declaration, std::string::npos);
    ASSERT_NE(shaders, std::string::npos);
    // Both messages are in the log, and the declaration's comes earlier, so the shadow declaration
    // is made before the shaders load.
    EXPECT_LT(declaration, shaders);
    // Nothing drawn or set before the scene opens; setRenderTarget came from the fixture.
    const auto names = device->names();
    const auto begin = std::find(names.begin(), names.end(), "beginScene");
    ASSERT_NE(begin, names.end());
    // A count of exactly one catches a second beginScene without a matching endScene between them.
    EXPECT_EQ(std::count(names.begin(), names.end(), "beginScene"), 1);
    EXPECT_EQ(std::find(names.begin(), names.end(), "drawSurface"), names.end());
    EXPECT_EQ(renderer->getPass(), PASS_OVERLAY);
    EXPECT_EQ(geometry->lookup("DebugLines")->getMaterial()->getShader(), "Color");
    // Only the red and green channels are checked; blue is left open.
    GColor3<float> red = renderer->getTextWriter()->getColor();
    EXPECT_FLOAT_EQ(red.r, 1.0f);
    EXPECT_FLOAT_EQ(red.g, 0.0f);
}

// Every state of a pass reaches the device in a fixed order, the stencil enable included.
TEST_F(RendererTest, ApplyPassHandsEveryStateToTheDeviceInOrder)
{
    // Only these states are set, and the rest keep the RenderPass defaults. That is why the
    // transcript also shows fill mode, depth, fog and scissor calls, such as setFogEnd(5000). The
    // recording device prints enum values as plain numbers, and 0xFF prints as 255.
    RenderPass pass("Probe");
    pass.cullMode = CULLMODE_NONE;
    pass.stencilEnabled = true;
    pass.twoSidedStencilEnabled = true;
    pass.stencilPass = STENCILOP_INCREMENT;
    pass.acwStencilPass = STENCILOP_DECREMENT;
    pass.stencilReference = 3;
    pass.stencilWriteMask = 0xFF;
    pass.blendEnabled = true;
    pass.sourceBlend = BLENDFACTOR_SRC_ALPHA;
    pass.destinationBlend = BLENDFACTOR_INV_SRC_ALPHA;
    pass.alphaTestEnabled = true;
    pass.alphaFunction = COMPAREFUNCTION_GREATER;
    pass.alphaReference = 0.0f;
    pass.pointSize = 50.0f;
    // The overlay drawers reach the same operation as applyRenderPass.
    using Apply = void (Renderer::*)(RenderPass&);
    // The two member pointers run through the same checks. Clearing the calls before each one
    // keeps each transcript to a single application, and matching the same list shows both entry
    // points do the same work.
    for (Apply apply : { &Renderer::applyPass, &Renderer::applyRenderPass }) {
        device->clearCalls();
        (renderer.get()->*apply)(pass);
        // Vector equality fixes the order as well as the content. Every state is written, even the
        // disabled fog and point sprites, so the device keeps nothing set by a previous pass.
        EXPECT_EQ(device->transcript(), (std::vector<std::string>{
            "setCullMode(2)", "setFillMode(2)", "setDepthEnabled(true)", "setDepthWriteEnabled(true)",
            "setColorWriteMask(-1)", "setScissorEnabled(false)", "setStencilEnabled(true)",
            "setTwoSidedStencilEnabled(true)", "setStencilOps(32, 32, 4)", "setAcwStencilOps(32, 32, 1)",
            "setStencilFunction(1)", "setStencilReference(3)", "setStencilMask(-1)", "setStencilWriteMask(255)",
            "setBlendEnabled(true)", "setBlendFactors(1, 3)", "setAlphaTestEnabled(true)", "setAlphaFunction(7, 0)",
            "setFogEnabled(false)", "setFogMode(1)", "setFogStart(0)", "setFogEnd(5000)", "setFogDensity(1)",
            "setFogColor((1, 1, 1, 1))", "setPointSpriteEnabled(false)", "setPointScaleEnabled(false)",
            "setPointSize(50)", "setPointScale(0, 0, 0)" }));
    }
}

TEST_F(RendererTest, RenderTargetBecomesCurrentWithItsActiveViewport)
{
    // The window is 320 by 200 with an extra 100 by 50 viewport at (10, 20). setActiveViewport(1)
    // selects that added viewport, as the 100 by 50 screen size checked below shows.
    TestWindow other(320, 200);
    other.addViewport(Viewport(false, 10, 20, 100, 50));
    other.setActiveViewport(1);
    device->clearCalls();
    renderer->setRenderTarget(other);
    EXPECT_EQ(renderer->getRenderTarget(), &other);
    const auto calls = device->transcript();
    // Exactly two calls are made, target then viewport, and nothing is cleared or drawn.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "setRenderTarget(" + device->objectName(&other) + ")");
    EXPECT_EQ(calls[1], "setViewport(" + device->objectName(other.getActiveViewport()) + ")");
    // Text is laid out in the active viewport's pixels.
    EXPECT_FLOAT_EQ(getScreenWidth(), 100.0f);
    EXPECT_FLOAT_EQ(getScreenHeight(), 50.0f);
    // Puts the fixture's window back as the target before `other` goes out of scope, so the
    // renderer keeps no pointer to a destroyed window.
    renderer->setRenderTarget(*window);
}

TEST_F(RendererTest, RenderTextureGetsItsDeviceTextureBackWhenItWasReleased)
{
    SharedPtr<RenderTexture2D> target = textures->createRenderTexture2D("Target", 128, 64, false);
    ASSERT_NE(target->getColorSurface(), nullptr);
    device->clearCalls();
    renderer->setRenderTexture(*target);
    // The texture still has its colour surface, so no createTexture precedes the target switch.
    EXPECT_EQ(device->names(), (std::vector<std::string>{ "setRenderTarget", "setViewport" }));
    EXPECT_EQ(renderer->getRenderTarget(), target.get());
    EXPECT_FLOAT_EQ(getScreenWidth(), 128.0f);

    // As after a device reset: the colour handle is gone, so the texture is made again first.
    target->setColorSurface(nullptr);
    device->clearCalls();
    renderer->setRenderTexture(*target);
    // createTexture must come before setRenderTarget, or the target would be set without a device
    // texture behind it.
    EXPECT_EQ(device->names(), (std::vector<std::string>{ "createTexture", "setRenderTarget", "setViewport" }));
    EXPECT_NE(target->getColorSurface(), nullptr);
    renderer->setRenderTarget(*window);
}

// A cube face becomes the target without its device texture being made again, whatever its
// colour handle says: the cube has its texture from construction.
TEST_F(RendererTest, CubeFaceBecomesCurrentWithoutCreatingItsTexture)
{
    SharedPtr<RenderTextureCube> cube = textures->createRenderTextureCube("Cube", 64, false);
    // The colour handle is cleared on purpose. The expected transcript below has no createTexture,
    // unlike the 2D case above.
    cube->setColorSurface(nullptr);
    for (int face : { 0, 3, 5 }) {
        SCOPED_TRACE(face);
        device->clearCalls();
        renderer->setRenderTextureFace(*cube, face);
        // The face index is passed as the target call's second argument. The viewport is the
        // cube's own 64 by 64 one, which the screen size checks confirm for each face.
        EXPECT_EQ(device->transcript(),
                  (std::vector<std::string>{ "setRenderTarget(" + device->objectName(cube.get()) + ", " +
                                                 std::to_string(face) + ")",
                                             "setViewport(" + device->objectName(cube->getActiveViewport()) + ")" }));
        EXPECT_EQ(renderer->getRenderTarget(), cube.get());
        EXPECT_FLOAT_EQ(getScreenWidth(), 64.0f);
        EXPECT_FLOAT_EQ(getScreenHeight(), 64.0f);
    }
    renderer->setRenderTarget(*window);
}

// The device scene opened at construction is closed when the renderer goes.
TEST_F(RendererTest, DestructionEndsTheOpenScene)
{
    // A second renderer on the same device opens its own scene at construction.
    auto second = std::make_unique<Renderer>(device.get());
    // Calls are cleared after construction, so the names below hold only what destruction records.
    device->clearCalls();
    second.reset();
    // Then the members go (the shadow declaration releases its device object).
    const auto names = device->names();
    ASSERT_FALSE(names.empty());
    // endScene has to come before any member releases its device object.
    EXPECT_EQ(names.front(), "endScene");
    EXPECT_EQ(std::count(names.begin(), names.end(), "endScene"), 1);
    EXPECT_NE(readFile("log.txt").find("[CORE] Shutting down standard renderer\n"), std::string::npos);
}

TEST_F(RendererTest, ClearViewportUsesTheActiveViewportsSettings)
{
    struct Case {
        bool color, depth, stencil;
        const char* clear;
    };
    // The three flags reach the clear call as its first, second and fourth arguments. The third
    // argument stays 0 in every case.
    const Case cases[] = {
        { true, true, true, "clear(true, true, 0, true)" },
        { false, true, false, "clear(false, true, 0, false)" },
        { true, false, true, "clear(true, false, 0, true)" },
    };
    Viewport& viewport = *window->getActiveViewport();
    viewport.setClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    viewport.setClearDepth(0.5f);
    viewport.setClearStencil(9);  // the clear always uses 0
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clear);
        viewport.setClearColorBuffer(c.color);
        viewport.setClearDepthBuffer(c.depth);
        viewport.setClearStencilBuffer(c.stencil);
        device->clearCalls();
        renderer->clearViewport();
        // The colour, depth and stencil values are sent on every clear, even when that buffer is
        // not cleared, as the second case shows for colour.
        EXPECT_EQ(device->transcript(), (std::vector<std::string>{ "setClearColor((0.25, 0.5, 0.75, 1))",
                                                                    "setClearDepth(0.5)", "setClearStencil(0)",
                                                                    c.clear }));
    }
}

TEST_F(RendererTest, EndFrameWithoutTextStillFlushesPresentsAndStartsTheNextScene)
{
    renderer->addObjects(OBJECTTYPE_MODEL, 2);
    renderer->addVertices(VERTEXTYPE_PARTICLE, 30);
    renderer->addPolygons(POLYGONTYPE_MODEL, 7);
    renderer->addLines(4);
    // The totals include the kinds just added: 2 models give an object total of 2, and 30 particle
    // vertices give a vertex total of 30.
    EXPECT_EQ(renderer->getObjectCount(OBJECTTYPE_TOTAL), 2);
    EXPECT_EQ(renderer->getVertexCount(VERTEXTYPE_TOTAL), 30);
    device->clearCalls();
    // Dropping earlier draws leaves drawsOf with only this frame's draws.
    device->draws.clear();
    renderer->endFrame();

    const auto glyphs = device->drawsOf("FontGlyphs");
    ASSERT_EQ(glyphs.size(), 1u);
    // The glyph batch is drawn even when empty, so a frame with no text still makes exactly one
    // FontGlyphs draw, with 0 vertices.
    EXPECT_EQ(glyphs[0].numVertices, 0);
    const auto names = device->names();
    ASSERT_GE(names.size(), 3u);
    // The frame ends by closing the scene, presenting and opening the next scene, so a scene is
    // always open between frames.
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{ "endScene", "present", "beginScene" }));
    for (int kind : { 0, 1, 6 }) {
        // After endFrame each of these counters reads 0 again, along with the vertex, polygon and
        // line counts below.
        EXPECT_EQ(renderer->getObjectCount(kind), 0);
    }
    EXPECT_EQ(renderer->getVertexCount(VERTEXTYPE_PARTICLE), 0);
    EXPECT_EQ(renderer->getPolygonCount(POLYGONTYPE_TOTAL), 0);
    EXPECT_EQ(renderer->getNumLines(), 0);
}

TEST_F(RendererTest, EndFrameWritesTheRateAndStatisticsInOneDraw)
{
    renderer->setShowFps(true);
    renderer->setShowStatistics(true);
    renderer->addObjects(OBJECTTYPE_MODEL, 3);
    renderer->addLines(12);
    device->draws.clear();
    renderer->endFrame();

    // These are the fifteen lines written this frame, rate first. Their lengths include spaces.
    const std::vector<std::string> lines = {
        "fps:0",
        "Available texture memory: 67108864", "Number of models: 3", "Number of lights: 0",
        "Number of particle systems: 0", "Number of vertices: 0", "Number of particle vertices: 0",
        "Number of model polygons: 0", "Total number of polygons: 0", "Number of lines: 12",
        "Number of points: 0", "Ambient enabled: true", "Lights enabled: true", "Shadows enabled: true",
        "Shadow geometry enabled: false",
    };
    std::size_t characters = 0;
    for (const std::string& line : lines) {
        characters += line.size();
    }
    const auto glyphs = device->drawsOf("FontGlyphs");
    ASSERT_EQ(glyphs.size(), 1u);
    // Each character, spaces included, adds four vertices. "fps:0", for example, adds 20.
    EXPECT_EQ(glyphs[0].numVertices, static_cast<int>(4 * characters));
    // The rate is blue at (10, 10); the statistics keep the writer's colour.
    EXPECT_EQ(glyphs[0].colors.front(), 0xFF0000FFu);
    EXPECT_EQ(glyphs[0].colors.back(), 0xFF0000FFu);
    // Pixels map to clip space over a 640 by 480 screen. x = 10 gives 20 / 640 - 1 = -0.96875, and
    // y = 10 gives 1 - 20 / 480 ≈ 0.95833.
    EXPECT_NEAR(glyphs[0].positions[0].x, 10.0f * 2.0f / 640.0f - 1.0f, 1e-6f);
    EXPECT_NEAR(glyphs[0].positions[0].y, 1.0f - 10.0f * 2.0f / 480.0f, 1e-6f);
    // The first statistics line starts at (10, 30).
    const std::size_t firstStatistic = 4 * lines[0].size();
    EXPECT_NEAR(glyphs[0].positions[firstStatistic].y, 1.0f - 30.0f * 2.0f / 480.0f, 1e-6f);
    // The writer's scale is 1 after the frame.
    EXPECT_FLOAT_EQ(renderer->getTextWriter()->getScale(), 1.0f);
}

// A scene's material manager makes its default material, which needs the texture manager.
class SceneManagerTest : public TextEngineFixture
{
};

TEST_F(SceneManagerTest, CachesScenesWithTheirMaterialManagersUntilCleared)
{
    // The manager is a process-wide instance, so it is cleared first to drop scenes other tests
    // cached.
    SceneManager& manager = SceneManager::instance();
    EXPECT_EQ(&manager, &SceneManager::instance());
    manager.clear();
    SharedPtr<Scene> first = manager.createScene("Tunnel");
    SharedPtr<Scene> second = manager.createScene("Tunnel");
    // Two scenes made under the same name are both cached as separate objects, so duplicate names
    // are not merged.
    EXPECT_EQ(manager.getNumScenes(), 2);
    EXPECT_NE(first.get(), second.get());
    ASSERT_NE(first->getMaterialManager(), nullptr);
    // Each scene has its own material manager; none is shared between scenes.
    EXPECT_NE(first->getMaterialManager(), second->getMaterialManager());
    manager.clear();
    EXPECT_EQ(manager.getNumScenes(), 0);
    // The callers' pointers keep their scenes alive.
    EXPECT_EQ(first->getName(), "Tunnel");
    // Creation, caching and clearing each leave one core log line.
    const std::string log = readFile("log.txt");
    EXPECT_NE(log.find("[CORE] Creating scene: Tunnel\n"), std::string::npos);
    EXPECT_NE(log.find("[CORE] Caching scene: Tunnel\n"), std::string::npos);
    EXPECT_NE(log.find("[CORE] Clearing scene manager cache\n"), std::string::npos);
}

}  // namespace
}  // namespace Zelk3D::TestSupport
