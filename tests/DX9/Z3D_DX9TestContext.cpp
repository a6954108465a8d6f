// The DX9 tests' shared render context and their pixel and log helpers.
#include "DX9/Z3D_DX9TestContext.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Log.h"
#include "Common/Core/Z3D_Config.h"
#include "Common/Render/Z3D_Viewport.h"
#include "Common/Shader/Z3D_FragmentShader.h"
#include "Common/Shader/Z3D_VertexShader.h"
#include "Common/Texture/Z3D_TextureManager.h"
#include "Platform/GfxDevice.h"
#include "Platform/GfxSystem.h"
#include "Platform/NativeWindow.h"
#include "Support/TestFolder.h"
#include "Support/EngineServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

namespace Zelk3D::TestSupport {
namespace {

// Owns everything the shared context depends on. KitTeardown releases the members one by one in a
// fixed order rather than leaving it to member destruction. The window is held by value and handed
// to the context by reference.
struct Kit
{
    std::unique_ptr<Platform::GfxSystem> system;
    std::unique_ptr<Platform::NativeWindow> nativeWindow;
    Config config;
    TestRenderWindow window;
    std::unique_ptr<DX9::RenderContext> context;
    std::unique_ptr<TextureManager> textures;
};

// Null until the first call to kit(), and null again once KitTeardown has run.
Kit* g_kit = nullptr;

Kit* makeKit()
{
    // Allocated with new so that it lives until KitTeardown deletes it, past the end of any single
    // test.
    auto* k = new Kit();
    std::string error;
    k->system = Platform::GfxSystem::create(error);
    // Without a graphics system no DX9 test can run. The failure is recorded and the process
    // aborts rather than handing back a half-built kit.
    if (!k->system) {
        ADD_FAILURE() << "no graphics system: " << error;
        std::abort();
    }
    k->nativeWindow = std::make_unique<Platform::NativeWindow>("Zelk3D DX9 tests", kWindowSize, kWindowSize, false);
    k->config.Windowed = true;
    k->config.VSync = false;
    k->config.BackBufferCount = 1;
    k->config.displayMode.width = kWindowSize;
    k->config.displayMode.height = kWindowSize;
    // An engine may already exist from other tests in the same process; one is created only when
    // none does.
    if (!getEngine()) {
        EngineBase::create("DX9 tests", 1);
    }
    k->context = std::make_unique<DX9::RenderContext>(k->config, *k->system, k->window, *k->nativeWindow);
    k->textures = std::make_unique<TextureManager>();
    // The context and texture manager are installed in the engine services before the device is
    // made. The scene is begun last, so every test starts inside one.
    EngineServices::set(EngineServices::context, static_cast<RenderContextBase*>(k->context.get()));
    EngineServices::set(EngineServices::textures, k->textures.get());
    k->context->createDevice();
    k->context->beginScene();
    return k;
}

Kit& kit()
{
    // The first call to any accessor builds the kit; later calls reuse it.
    if (!g_kit) g_kit = makeKit();
    return *g_kit;
}

// Takes the device, its context and the video system down once the tests have run, before the
// process exits: the driver's worker threads end with them, and are no longer running when the
// leak checker of sanitizer builds stops the process at exit to look at its memory.
class KitTeardown : public ::testing::Environment
{
public:
    void TearDown() override
    {
        // g_kit is cleared before anything is freed, so a later kit() call would build a new kit
        // rather than reach a deleted one.
        Kit* k = std::exchange(g_kit, nullptr);
        if (!k) return;
        // Each service is cleared before the object it points to is released. The context goes
        // before the native window and graphics system it was built on.
        EngineServices::set(EngineServices::textures, static_cast<TextureManager*>(nullptr));
        k->textures.reset();
        EngineServices::set(EngineServices::context, static_cast<RenderContextBase*>(nullptr));
        k->context.reset();
        k->nativeWindow.reset();
        k->system.reset();
        delete k;
    }
};

// Registered during static initialisation. Googletest owns the environment and calls TearDown
// after the last test. The variable exists only for the registration's side effect.
[[maybe_unused]] ::testing::Environment* const g_kitTeardown = ::testing::AddGlobalTestEnvironment(new KitTeardown);

std::string shaderFile(const std::string& name, const char* extension, const std::string& source)
{
    const std::string file = name + extension;
    // The temporary stream flushes and closes at the end of this statement, so the file is
    // complete before its name is returned and compiled.
    std::ofstream(file) << source;
    return file;
}

}  // namespace

void TestRenderWindow::releaseResources()
{
    // A window with no render context has nothing to release.
    if (RenderContextBase* context = getRenderContext()) {
        context->releaseRenderTarget(*this);
    }
}

DX9::RenderContext& dx9Context() { return *kit().context; }
TestRenderWindow& dx9Window() { return kit().window; }
Platform::GfxDevice& dx9Device() { return *kit().context->getDevice(); }
Config& dx9Config() { return kit().config; }
TextureManager& dx9TextureManager() { return *kit().textures; }

void resetFrame(std::uint32_t clearColor)
{
    DX9::RenderContext& context = dx9Context();
    context.setRenderTarget(dx9Window());
    context.setViewport(Viewport(false, 0.0f, 0.0f, float(kWindowSize), float(kWindowSize)));
    context.setCullMode(CULLMODE_NONE);
    context.setDepthEnabled(false);
    context.setDepthWriteEnabled(true);
    // -1 sets every bit of the mask, so every colour channel is written.
    context.setColorWriteMask(-1);
    context.setStencilEnabled(false);
    context.setTwoSidedStencilEnabled(false);
    context.setBlendEnabled(false);
    context.setAlphaTestEnabled(false);
    context.setScissorEnabled(false);
    // A rectangle an earlier test left would cut the next one's drawing once scissoring is on.
    context.setScissorRect(FloatRect(0.0f, 0.0f, float(kWindowSize), float(kWindowSize)));
    // clearColor is 0xAARRGGBB. For example, 0xFF00FF00 gives red 0, green 1, blue 0 and alpha 1.
    context.setClearColor(Color4(float((clearColor >> 16) & 0xFF) / 255.0f, float((clearColor >> 8) & 0xFF) / 255.0f,
                                 float(clearColor & 0xFF) / 255.0f, float(clearColor >> 24) / 255.0f));
    context.setClearDepth(1.0f);
    context.setClearStencil(0);
    context.clear(true, true, 0, true);
}

SharedPtr<VertexShader> makeVertexShader(const std::string& name, const std::string& source)
{
    // Makes sure the device exists before the shader is compiled.
    dx9Context();
    SharedPtr<VertexShader> shader(new VertexShader(name, SHADERLANGUAGE_HLSL));
    shader->setSourceFile(shaderFile(name, ".vsh", source));
    shader->compile();
    return shader;
}

SharedPtr<FragmentShader> makeFragmentShader(const std::string& name, const std::string& source)
{
    dx9Context();
    SharedPtr<FragmentShader> shader(new FragmentShader(name, SHADERLANGUAGE_HLSL));
    shader->setSourceFile(shaderFile(name, ".psh", source));
    shader->compile();
    return shader;
}

std::vector<std::uint32_t> readPixels(Platform::GfxSurface* surface)
{
    // With no surface given, the window's colour surface is read.
    if (!surface) surface = static_cast<Platform::GfxSurface*>(dx9Window().getColorSurface());
    std::vector<std::uint8_t> bytes;
    std::uint32_t pitch = 0;
    EXPECT_EQ(S_OK, dx9Device().readSurface(surface, bytes, pitch));
    Platform::SurfaceDesc desc{};
    surface->getDesc(desc);
    // One 32-bit word per pixel. Rows are copied one at a time because the pitch may be larger
    // than width × 4; only width × 4 bytes of each row are kept, 256 for the 64-pixel window.
    std::vector<std::uint32_t> words(std::size_t(desc.width) * desc.height);
    for (std::uint32_t y = 0; y < desc.height; ++y) {
        std::memcpy(&words[std::size_t(y) * desc.width], bytes.data() + std::size_t(y) * pitch, desc.width * 4);
    }
    return words;
}

std::uint32_t windowPixel(int x, int y)
{
    // Masking drops the alpha byte, leaving 0x00RRGGBB.
    return readPixels()[std::size_t(y) * kWindowSize + std::size_t(x)] & 0x00FFFFFFu;
}

std::vector<std::uint8_t> readStencil()
{
    auto* depth = static_cast<Platform::GfxSurface*>(dx9Window().getDepthSurface());
    std::vector<std::uint8_t> bytes;
    std::uint32_t pitch = 0;
    EXPECT_EQ(S_OK, dx9Device().readSurface(depth, bytes, pitch));
    // The bytes are taken as four-byte texels. The first byte of each is its stencil value, which
    // gives bytes.size() / 4 values.
    std::vector<std::uint8_t> stencil(bytes.size() / 4);
    for (std::size_t i = 0; i < stencil.size(); ++i) stencil[i] = bytes[i * 4];
    return stencil;
}

std::vector<std::string> dx9LogLines()
{
    // The whole log is reread on each call, so callers compare counts or offsets to find new
    // lines.
    std::istringstream text(readFile("log.txt"));
    const std::string prefix = std::string("[") + LOGCHANNEL_DX9 + "] ";
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        // compare is 0 only when the line begins with the prefix; shorter lines simply fail it.
        // substr then strips the prefix.
        if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line.substr(prefix.size()));
    }
    return lines;
}

}  // namespace Zelk3D::TestSupport
