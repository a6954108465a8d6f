// The text path on the real device, offscreen: the generated font, the engine's shaders and the
// "Font" pass draw a glyph that reads back as pixels in its cell, in the writer's colour.
#include "Common/Text/Z3D_Console.h"
#include "Common/Text/Z3D_Font.h"
#include "Common/Text/Z3D_FontManager.h"
#include "Common/Text/Z3D_TextWriter.h"
#include "Common/Core/Z3D_Config.h"
#include "Common/Core/Z3D_Path.h"
#include "Common/Render/Z3D_Viewport.h"
#include "Common/Text/Z3D_TextTestSupport.h"
#include "Common/Texture/Z3D_Texture.h"
#include "DX9/Z3D_RenderContextDX9.h"
#include "Image/Z3D_Image.h"
#include "Image/Z3D_ImageManager.h"
#include "Platform/GfxDevice.h"
#include "Platform/GfxResources.h"
#include "Platform/GfxSystem.h"
#include "Platform/NativeWindow.h"
#include "Support/SurfaceReadBack.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace Zelk3D::TestSupport {
namespace {

constexpr int WIDTH = 256;
constexpr int HEIGHT = 128;

// A window of the engine whose device surfaces the render context manages.
class DeviceWindow : public TestWindow
{
public:
    DeviceWindow() : TestWindow(WIDTH, HEIGHT) {}
    void releaseResources() override
    {
        if (RenderContextBase* context = getRenderContext()) {
            context->releaseRenderTarget(*this);
        }
    }
};

// The engine's services on one device shared by the tests of this program, torn down in
// reverse order after the last of them.
class TextOnDeviceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::filesystem::remove_all("Fonts");
        linkRunContent();
        ImageManager::instance().addSearchPath(Path(".\\fonts", '\\'));

        std::string error;
        system = Platform::GfxSystem::create(error);
        if (!system) {
            ADD_FAILURE() << "no graphics system: " << error;
            std::abort();
        }
        nativeWindow = std::make_unique<Platform::NativeWindow>("Zelk3D text test", WIDTH, HEIGHT, false);
        if (!nativeWindow->isValid()) {
            ADD_FAILURE() << "no window: " << nativeWindow->error();
            std::abort();
        }
        if (!EngineBase::instance()) {
            EngineBase::create("TextOnDevice", 0);
        }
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

    static void TearDownTestSuite()
    {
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
        if (window && context) {
            context->releaseRenderTarget(*window);
        }
        S::set(S::context, static_cast<RenderContextBase*>(nullptr));
        context.reset();
        window.reset();
        nativeWindow.reset();
        system.reset();
    }

    // The window's pixels as 0x00RRGGBB, rows top first.
    static std::vector<std::uint32_t> readWindow()
    {
        return readSurfacePixels(*context, static_cast<Platform::GfxSurface*>(window->getColorSurface()), WIDTH, HEIGHT);
    }

    static void clearToBlack()
    {
        window->getActiveViewport()->setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        renderer->clearViewport();
    }

    static inline std::unique_ptr<Platform::GfxSystem> system;
    static inline std::unique_ptr<Platform::NativeWindow> nativeWindow;
    static inline std::unique_ptr<DeviceWindow> window;
    static inline std::unique_ptr<DX9::RenderContext> context;
    static inline std::unique_ptr<TextureManager> textures;
    static inline std::unique_ptr<GeometryManager> geometry;
    static inline std::unique_ptr<ShaderManager> shaders;
    static inline std::unique_ptr<RenderPassManager> passes;
    static inline std::unique_ptr<Renderer> renderer;
};

TEST_F(TextOnDeviceTest, GlyphReadsBackInItsCellInTheWritersColour)
{
    Font font("verdana", 16);
    font.load();
    // The sheet's coverage of 'H', kept before the upload converts the image.
    const Image sheet(*static_cast<Texture2D&>(*font.getTexture()).images()[0]);
    const Glyph glyph = font.getGlyph('H');
    const int glyphWidth = static_cast<int>(glyph.getPixelWidth());
    const int glyphHeight = static_cast<int>(glyph.getPixelHeight());
    const int sheetX = static_cast<int>(glyph.getX() * 256.0f);
    const int sheetY = static_cast<int>(glyph.getY() * 256.0f);

    clearToBlack();
    {
        TextWriter writer(&font);
        writer.setColor(0.0f, 1.0f, 0.0f);
        writer.writeAt(40.0f, 24.0f, "H");
        writer.flush();
    }
    const std::vector<std::uint32_t> pixels = readWindow();

    int full = 0;  // strongly covered pixels
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const std::uint32_t p = pixels[std::size_t(y) * WIDTH + x];
            const bool inQuad = x >= 40 && x < 40 + glyphWidth && y >= 24 && y < 24 + glyphHeight;
            if (!inQuad) {
                ASSERT_EQ(p, 0u) << "outside the glyph at " << x << "," << y;
                continue;
            }
            // Only green: the sheet's coverage c is both the texel's grey and its alpha, so the
            // pass's source-alpha blend over black gives green c * c.
            EXPECT_EQ(p & 0xFF00FFu, 0u) << x << "," << y;
            const int coverage = sheet.data()[(sheetY + (y - 24)) * 256 + sheetX + (x - 40)];
            const int green = static_cast<int>((p >> 8) & 0xFF);
            EXPECT_NEAR(green, coverage * coverage / 255, 2) << x << "," << y;
            full += coverage >= 128 ? 1 : 0;
        }
    }
    EXPECT_GT(full, 10);  // the glyph is there at all
}

// The console covers the upper half with its translucent picture, and its prompt shows in cyan.
TEST_F(TextOnDeviceTest, ConsoleCoversTheUpperHalfWithItsPanelAndPrompt)
{
    clearToBlack();
    {
        Console console;
        console.show();
        console.update();
    }
    const std::vector<std::uint32_t> pixels = readWindow();
    const auto at = [&](int x, int y) { return pixels[std::size_t(y) * WIDTH + x]; };
    // Sampled away from the text: the picture is dark blue, drawn at 0.8 opacity over black.
    for (int y : { 20, 40, HEIGHT / 2 - 2 }) {
        for (int x : { 100, 180, WIDTH - 2 }) {
            const std::uint32_t p = at(x, y);
            EXPECT_GT(p & 0xFF, 30u) << x << "," << y;
            EXPECT_GT(p & 0xFF, (p >> 16) & 0xFF) << x << "," << y;
        }
    }
    for (int y : { HEIGHT / 2 + 1, HEIGHT - 1 }) {
        for (int x = 0; x < WIDTH; ++x) {
            ASSERT_EQ(at(x, y), 0u) << "below the panel at " << x << "," << y;
        }
    }
    // The prompt ">" sits on the last row of the panel at x = 5: cyan pixels, no red.
    const int promptTop = static_cast<int>(getFontManager().getDefaultFont()->getHeight()) * 3;
    int cyan = 0;
    for (int y = promptTop; y < promptTop + 13; ++y) {
        for (int x = 5; x < 16; ++x) {
            const std::uint32_t p = at(x, y);
            cyan += ((p >> 8) & 0xFF) > 150 && (p & 0xFF) > 150 && ((p >> 16) & 0xFF) < 40 ? 1 : 0;
        }
    }
    EXPECT_GT(cyan, 3);
}

}  // namespace
}  // namespace Zelk3D::TestSupport
