// The engine's services on one offscreen device for the tests that read concrete widgets back:
// a 160 x 120 window, the managers the 2D renderer needs, the default font, and pixel reads.
#pragma once

#include "Common/Core/Z3D_Config.h"
#include "Common/Core/Z3D_Path.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Render/Z3D_RenderPassManager.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Render/Z3D_Viewport.h"
#include "Common/Shader/Z3D_ShaderManager.h"
#include "Common/Text/Z3D_Font.h"
#include "Common/Text/Z3D_FontManager.h"
#include "Common/Text/Z3D_TextWriter.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Common/Texture/Z3D_TextureManager.h"
#include "DX9/Z3D_RenderContextDX9.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_GuiTestSupport.h"
#include "Gui/Z3D_Renderer2D.h"
#include "Image/Z3D_ImageManager.h"
#include "Platform/GfxDevice.h"
#include "Platform/GfxResources.h"
#include "Platform/GfxSystem.h"
#include "Platform/NativeWindow.h"
#include "Support/TestFolder.h"
#include "Support/SurfaceReadBack.h"

#include <cstdlib>
#include <filesystem>

namespace Zelk3D::TestSupport::WidgetDeviceSupport {

using namespace Zelk3D::GUI;

// WIDTH and HEIGHT size the window, the config's display mode, the root's bounds and the clip
// rect, and they are the row stride for `at`.
constexpr int WIDTH = 160;
constexpr int HEIGHT = 120;

// A render target of fixed size: show, resize, caption and style calls do nothing, so the window
// stays 160 x 120 whatever a test asks of it.
class DeviceWindow : public RenderWindowBase
{
public:
    std::int32_t getWidth() const override { return WIDTH; }
    std::int32_t getHeight() const override { return HEIGHT; }
    void releaseResources() override
    {
        // The window is handed back to its context only while a context is attached.
        if (RenderContextBase* context = getRenderContext()) context->releaseRenderTarget(*this);
    }
    void show(bool) override {}
    void resize(std::int32_t, std::int32_t) override {}
    void setCaption(const char*) override {}
    void applyWindowStyle() override {}
};

const GColor4<float> RED(1, 0, 0, 1);
const GColor4<float> GREEN(0, 1, 0, 1);
const GColor4<float> BLUE(0, 0, 1, 1);
const GColor4<float> WHITE(1, 1, 1, 1);

// The engine's services on one device shared by the tests of this program.
class WidgetDevice : public ::testing::Test
{
public:
    // Runs once for the suite, in an order the steps need: graphics system, native window, engine
    // and its config, then the context, which is registered as a service before its device is
    // created. The managers are registered as each is made, then the renderer. The default passes,
    // the render target and the default font come last, once the device and the managers exist.
    static void SetUpTestSuite()
    {
        // The last argument 0 keeps any SDL_VIDEODRIVER value already set; otherwise SDL runs on
        // its offscreen driver, so no visible window is needed.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        linkRunContent();
        ImageManager::instance().addSearchPath(Path(".\\gui", '\\'));
        ImageManager::instance().addSearchPath(Path(".\\fonts", '\\'));
        std::string error;
        system = Platform::GfxSystem::create(error);
        // Without a graphics system nothing after this can run, so the failure is recorded and the
        // whole test program stops.
        if (!system) {
            ADD_FAILURE() << "no graphics system: " << error;
            std::abort();
        }
        nativeWindow = std::make_unique<Platform::NativeWindow>("Zelk3D widget test", WIDTH, HEIGHT, false);
        // The engine is created only when none exists yet, so a suite running after another in the
        // same program reuses the first engine.
        if (!EngineBase::instance()) {
            EngineBase::create("WidgetDevice", 0);
        }
        // These settings go to the context constructor below: a windowed, single back buffer of
        // the window's size with no vsync.
        Config& config = EngineBase::instance()->getConfig();
        config.Windowed = true;
        config.VSync = false;
        config.BackBufferCount = 1;
        config.displayMode.width = WIDTH;
        config.displayMode.height = HEIGHT;
        window = std::make_unique<DeviceWindow>();
        context = std::make_unique<DX9::RenderContext>(config, *system, *window, *nativeWindow);
        using S = EngineServices;
        S::set(S::context, static_cast<RenderContextBase*>(context.get()));
        context->createDevice();
        textures = std::make_unique<TextureManager>();
        S::set(S::textures, textures.get());
        geometry = std::make_unique<GeometryManager>();
        S::set(S::geometry, geometry.get());
        shaders = std::make_unique<ShaderManager>();
        S::set(S::shaders, shaders.get());
        passes = std::make_unique<RenderPassManager>();
        S::set(S::passes, passes.get());
        renderer = std::make_unique<Renderer>(context.get());
        S::set(S::renderer, renderer.get());
        passes->createDefaultPasses();
        renderer->setRenderTarget(*window);
        getFontManager().getDefaultFont()->load();
    }

    // Undoes the suite setup in reverse. The controller goes first and fonts are unloaded before
    // the managers go. Each service is cleared before its object is reset, so the registry never
    // points at a freed object. The context gives up the window's render target before it is
    // reset, and the windows go after it.
    static void TearDownTestSuite()
    {
        GUI::Controller::destroyInstance();
        getFontManager().unloadFonts();
        using S = EngineServices;
        S::set(S::renderer, static_cast<Renderer*>(nullptr));
        renderer.reset();
        S::set(S::passes, static_cast<RenderPassManager*>(nullptr));
        passes.reset();
        S::set(S::shaders, static_cast<ShaderManager*>(nullptr));
        shaders.reset();
        S::set(S::geometry, static_cast<GeometryManager*>(nullptr));
        geometry.reset();
        S::set(S::textures, static_cast<TextureManager*>(nullptr));
        textures.reset();
        if (window && context) context->releaseRenderTarget(*window);
        S::set(S::context, static_cast<RenderContextBase*>(nullptr));
        context.reset();
        window.reset();
        nativeWindow.reset();
        system.reset();
    }

    // Each test gets a new controller whose root covers the whole window and whose clip rect is
    // the whole window. The viewport is cleared to opaque black, so any pixel nothing draws on
    // reads back as 0x000000.
    void SetUp() override
    {
        GUI::Controller::destroyInstance();
        controller = GUI::getController();
        root = controller->getRoot();
        root->setBounds(Pixels(0), Pixels(0), Pixels(WIDTH), Pixels(HEIGHT));
        r2d = controller->getRenderer2D();
        r2d->setClipRect(0, 0, WIDTH, HEIGHT);
        window->getActiveViewport()->setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        renderer->clearViewport();
    }

    // The controller goes at the end of each test, so no widget of one test is drawn in the next.
    void TearDown() override { GUI::Controller::destroyInstance(); }

    // The window's pixels as 0x00RRGGBB, rows top first.
    static std::vector<std::uint32_t> readWindow()
    {
        return readSurfacePixels(*context, static_cast<Platform::GfxSurface*>(window->getColorSurface()), WIDTH, HEIGHT);
    }

    // Row-major lookup: for example, x 3, y 2 reads index 2 * 160 + 3 = 323.
    static std::uint32_t at(const std::vector<std::uint32_t>& pixels, int x, int y)
    {
        return pixels[std::size_t(y) * WIDTH + x];
    }

    // Shared by every test of the suite and owned here; TearDownTestSuite resets them in the order
    // their dependencies need.
    static inline std::unique_ptr<Platform::GfxSystem> system;
    static inline std::unique_ptr<Platform::NativeWindow> nativeWindow;
    static inline std::unique_ptr<DeviceWindow> window;
    static inline std::unique_ptr<DX9::RenderContext> context;
    static inline std::unique_ptr<TextureManager> textures;
    static inline std::unique_ptr<GeometryManager> geometry;
    static inline std::unique_ptr<ShaderManager> shaders;
    static inline std::unique_ptr<RenderPassManager> passes;
    static inline std::unique_ptr<Renderer> renderer;

    // Per-test handles that are set again in each SetUp and are not owned here.
    GUI::Controller* controller = nullptr;
    Widget* root = nullptr;
    Renderer2D* r2d = nullptr;
};

}  // namespace Zelk3D::TestSupport::WidgetDeviceSupport
