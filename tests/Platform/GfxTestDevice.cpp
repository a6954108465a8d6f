// The Platform test program's device and drawing kit.
#include "GfxTestDevice.h"

#include "Platform/NativeWindow.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace Zelk3D::TestSupport {
namespace {

using namespace Platform;

// Shared by the drawing tests; KitTeardown releases the device objects held here by raw pointer
// before it resets the device.
struct Kit
{
    std::unique_ptr<NativeWindow> window;
    std::unique_ptr<GfxSystem> system;
    std::unique_ptr<GfxDevice> device;
    GfxVertexShader* vertexShader = nullptr;
    // Indexed by the value of Paint, in the same order as kPixelShaders.
    GfxPixelShader* pixelShaders[3] = {};
    GfxVertexDecl* declaration = nullptr;
    GfxVertexBuffer* buffer = nullptr;
};

// Passes the position through with w = 1, so kit vertices already carry clip-space positions.
const char* kVertexShader = R"(
layout(location = Z3D_IN_POSITION0) in vec3 position;
layout(location = Z3D_IN_COLOR0) in vec4 colour;
layout(location = Z3D_IN_TEXCOORD0) in vec2 uv;
layout(location = 0) out vec4 vColour;
layout(location = 1) out vec2 vUv;
void main()
{
    gl_Position = vec4(position, 1.0);
    vColour = colour;
    vUv = uv;
}
)";

// The third shader takes its colour from the uniform at location 0, which tests set through pixel
// shader constant register 0.
const char* kPixelShaders[3] = {
    R"(
layout(location = 0) in vec4 vColour;
void main() { oC0 = vColour; }
)",
    R"(
layout(location = 1) in vec2 vUv;
layout(binding = 0) uniform sampler2D image;
void main() { oC0 = texture(image, vUv); }
)",
    R"(
layout(location = 0) uniform vec4 colour;
void main() { oC0 = colour; }
)"};

Kit* g_kit = nullptr;

// Builds the kit on first use. No test can run without a system or a device, so either failure is
// reported and the process is aborted rather than a half-built kit being returned.
Kit& kit()
{
    if (g_kit) return *g_kit;
    g_kit = [] {
        auto* k = new Kit();
        std::string error;
        k->system = GfxSystem::create(error);
        if (!k->system) {
            ADD_FAILURE() << "no graphics system: " << error;
            std::abort();
        }
        k->window = std::make_unique<NativeWindow>("Zelk3D Platform tests", int(kTargetSize), int(kTargetSize), false);
        PresentParameters params;
        params.backBufferWidth = kTargetSize;
        params.backBufferHeight = kTargetSize;
        params.deviceWindow = k->window.get();
        params.presentationInterval = PRESENT_INTERVAL_IMMEDIATE;
        if (failed(k->system->createDevice(0, k->window.get(), params, k->device))) {
            ADD_FAILURE() << "no graphics device";
            std::abort();
        }
        Ref<CompiledShader> code(compileOrFail(kVertexShader, "vs_3_0"));
        k->device->createVertexShader(code->bufferPointer(), &k->vertexShader);
        for (int i = 0; i < 3; ++i) {
            Ref<CompiledShader> pixel(compileOrFail(kPixelShaders[i], "ps_3_0"));
            k->device->createPixelShader(pixel->bufferPointer(), &k->pixelShaders[i]);
        }
        // The offsets follow KitVertex: position at byte 0, packed colour at 12, texture
        // coordinate at 16. That makes a 24-byte stride, which draw() also uses.
        const VertexElement elements[] = {
            {0, 0, DeclType::Float3, DeclUsage::Position, 0},
            {0, 12, DeclType::Color, DeclUsage::Color, 0},
            {0, 16, DeclType::Float2, DeclUsage::TexCoord, 0},
            VERTEX_ELEMENT_END,
        };
        k->device->createVertexDeclaration(elements, &k->declaration);
        // Room for 4096 kit vertices, 4096 × 24 = 98304 bytes; draw() writes every batch from
        // offset 0, so one batch must fit.
        k->device->createVertexBuffer(4096 * sizeof(KitVertex), USAGE_DYNAMIC | USAGE_WRITEONLY, Pool::Managed,
                                      &k->buffer);
        return k;
    }();
    return *g_kit;
}

// Takes the kit, its device and the video system down once the tests have run, before the process
// exits: the driver's worker threads end with them, and are no longer running when the leak
// checker of sanitizer builds stops the process at exit to look at its memory.
class KitTeardown : public ::testing::Environment
{
public:
    // Device objects go before the device, and the device before the window. std::exchange clears
    // g_kit first, so a second call returns early.
    void TearDown() override
    {
        Kit* k = std::exchange(g_kit, nullptr);
        if (!k) return;
        safeRelease(k->buffer);
        safeRelease(k->declaration);
        for (GfxPixelShader*& shader : k->pixelShaders) safeRelease(shader);
        safeRelease(k->vertexShader);
        k->device.reset();
        k->window.reset();
        k->system.reset();
        delete k;
    }
};

// Google Test owns the environment and calls its TearDown once all tests have run.
[[maybe_unused]] ::testing::Environment* const g_kitTeardown = ::testing::AddGlobalTestEnvironment(new KitTeardown);

}  // namespace

GfxSystem& gfxSystem() { return *kit().system; }
GfxDevice& gfxDevice() { return *kit().device; }

// Compiles with no macros and the entry point "main". A failure is recorded with the compiler's
// text but does not stop the test, and the caller owns the returned object.
CompiledShader* compileOrFail(const std::string& source, const std::string& profile)
{
    CompiledShader* code = nullptr;
    std::string errors;
    const HRESULT hr = compileShaderFromSource(source, "test shader", {}, "main", profile, &code, &errors, nullptr);
    EXPECT_TRUE(succeeded(hr)) << errors;
    return code;
}

// Pixel 0 maps to -1, 32 to 0 and 64 to 1. clipY flips the axis because clip y grows upward, so
// row 16 gives 1 - 0.5 = 0.5.
float clipX(float pixelX) { return pixelX / float(kTargetSize) * 2.0f - 1.0f; }
float clipY(float pixelY) { return 1.0f - pixelY / float(kTargetSize) * 2.0f; }

// The same present parameters keep the back buffer at 64 × 64. The target is then cleared to
// opaque black, depth 1 and stencil 0, and the scene that TearDown ends begins.
void GfxTest::SetUp()
{
    PresentParameters params = device.presentParameters();
    ASSERT_EQ(S_OK, device.reset(params));
    ASSERT_EQ(S_OK, device.clear(CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL, 0xFF000000u, 1.0f, 0));
    ASSERT_EQ(S_OK, device.beginScene());
}

void GfxTest::TearDown()
{
    device.endScene();
}

// Binds only the shaders and the declaration; draw() binds the buffer. A test may swap in its own
// vertex shader after this call.
void GfxTest::useKit(Paint paint)
{
    Kit& k = kit();
    ASSERT_EQ(S_OK, device.setVertexShader(k.vertexShader));
    ASSERT_EQ(S_OK, device.setPixelShader(k.pixelShaders[static_cast<int>(paint)]));
    ASSERT_EQ(S_OK, device.setVertexDeclaration(k.declaration));
}

// The primitive count must match the vertices: a 6-vertex triangle list is 2 primitives. The
// stream stride is sizeof(KitVertex), 24 bytes.
void GfxTest::draw(PrimitiveType type, const std::vector<KitVertex>& vertices, std::uint32_t primitives)
{
    Kit& k = kit();
    void* data = nullptr;
    const auto bytes = static_cast<std::uint32_t>(vertices.size() * sizeof(KitVertex));
    ASSERT_EQ(S_OK, k.buffer->lock(0, bytes, &data, LOCK_DISCARD));
    std::memcpy(data, vertices.data(), bytes);
    ASSERT_EQ(S_OK, k.buffer->unlock());
    ASSERT_EQ(S_OK, device.setStreamSource(0, k.buffer, 0, sizeof(KitVertex)));
    ASSERT_EQ(S_OK, device.drawPrimitive(type, 0, primitives));
}

// Two triangles: top-left, top-right, bottom-left, then bottom-left, top-right, bottom-right. (u0,
// v0) sits at the top-left corner and (u1, v1) at the bottom-right, so the defaults map the
// texture once over the rectangle.
std::vector<KitVertex> GfxTest::rectangle(float left, float top, float right, float bottom, float z,
                                          std::uint32_t colour, float u0, float v0, float u1, float v1) const
{
    const KitVertex tl{clipX(left), clipY(top), z, colour, u0, v0};
    const KitVertex tr{clipX(right), clipY(top), z, colour, u1, v0};
    const KitVertex bl{clipX(left), clipY(bottom), z, colour, u0, v1};
    const KitVertex br{clipX(right), clipY(bottom), z, colour, u1, v1};
    return {tl, tr, bl, bl, tr, br};
}

// Takes four bytes per word in memory order. The pitch from readSurface is not used, so pixel()
// indexes the words as rows of exactly the surface's width.
std::vector<std::uint32_t> GfxTest::readColour(GfxSurface* surface)
{
    Ref<GfxSurface> backBuffer;
    if (!surface) {
        device.getBackBuffer(backBuffer.out());
        surface = backBuffer.get();
    }
    std::vector<std::uint8_t> bytes;
    std::uint32_t pitch = 0;
    EXPECT_EQ(S_OK, device.readSurface(surface, bytes, pitch));
    std::vector<std::uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

// Reads the whole surface for each pixel, then takes word y × width + x with alpha forced to 0xFF.
// For example, 0x00FF0000 from an X8R8G8B8 surface comes back as 0xFFFF0000.
std::uint32_t GfxTest::pixel(int x, int y, GfxSurface* surface)
{
    SurfaceDesc desc{};
    Ref<GfxSurface> backBuffer;
    if (!surface) {
        device.getBackBuffer(backBuffer.out());
        surface = backBuffer.get();
    }
    surface->getDesc(desc);
    return readColour(surface)[std::size_t(y) * desc.width + std::size_t(x)] | 0xFF000000u;
}

// Keeps the first byte of each four-byte depth-stencil word as that pixel's stencil value.
std::vector<std::uint8_t> GfxTest::readStencil()
{
    Ref<GfxSurface> depth;
    EXPECT_EQ(S_OK, device.getDepthStencilSurface(depth.out()));
    std::vector<std::uint8_t> bytes;
    std::uint32_t pitch = 0;
    EXPECT_EQ(S_OK, device.readSurface(depth.get(), bytes, pitch));
    std::vector<std::uint8_t> stencil(bytes.size() / 4);
    for (std::size_t i = 0; i < stencil.size(); ++i) stencil[i] = bytes[i * 4];
    return stencil;
}

}  // namespace Zelk3D::TestSupport
