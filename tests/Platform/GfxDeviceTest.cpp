// The device object: adapters and capabilities, presentation settings and reset, state defaults,
// buffer locks, targets and the calls it refuses.
#include "GfxTestDevice.h"

#include "Platform/GfxFormats.h"
#include "Platform/NativeWindow.h"

#include <cstring>

namespace Zelk3D::TestSupport {
namespace {

using namespace Platform;

using GfxDeviceObject = GfxTest;

// Adapter 0 must identify itself and report capabilities at or above these floors; mode and
// adapter indices one past the end are refused, and a second device is refused while this test's
// device exists.
TEST_F(GfxDeviceObject, AdaptersDescribeADeviceThatMeetsTheEngineMinimum)
{
    GfxSystem& system = gfxSystem();
    ASSERT_GE(system.adapterCount(), 1u);
    AdapterIdentifier id;
    // Adapter 0 with flags 0; identifier fields are only read after this call succeeds.
    ASSERT_EQ(S_OK, system.adapterIdentifier(0, 0, id));
    EXPECT_NE(std::string::npos, id.driver.find("OpenGL 4.")) << id.driver;
    EXPECT_FALSE(id.description.empty());
    // The top 16 bits of the 64-bit driverVersion carry the major version, which must agree with
    // the "OpenGL 4." found in the driver string.
    EXPECT_EQ(4u, id.driverVersion >> 48);
    // An index equal to adapterCount() is one past the last adapter and is refused.
    EXPECT_EQ(D3DERR_INVALIDCALL, system.adapterIdentifier(system.adapterCount(), 0, id));

    DeviceCaps caps;
    ASSERT_EQ(S_OK, system.deviceCaps(0, caps));
    EXPECT_GE(caps.vertexShaderMajor, 2u);
    EXPECT_GE(caps.pixelShaderMajor, 2u);
    EXPECT_GE(caps.maxStreams, 8u);
    EXPECT_GE(caps.maxStreamStride, 128u);
    EXPECT_GE(caps.maxVertexShaderConst, 256u);
    EXPECT_GE(caps.maxTextureWidth, 2048u);
    // Only the low eight stencil capability bits must all be set; the mask keeps higher flags such
    // as the two-sided bit out of this comparison.
    EXPECT_EQ(0xFFu, caps.stencilCaps & 0xFFu);
    EXPECT_TRUE(caps.stencilCaps & STENCILCAPS_TWOSIDED);
    EXPECT_TRUE(caps.textureCaps & TEXCAPS_CUBEMAP);
    // The POW2 flag must be clear: texture sizes are not limited to powers of two.
    EXPECT_FALSE(caps.textureCaps & TEXCAPS_POW2);

    const std::uint32_t modes = system.adapterModeCount(0, Format::X8R8G8B8);
    ASSERT_GE(modes, 1u);
    DisplayModeDesc mode{};
    // modes - 1 is the last valid index: with 3 modes, indices 0 to 2 succeed and 3 is refused on
    // the line below.
    ASSERT_EQ(S_OK, system.enumAdapterMode(0, Format::X8R8G8B8, modes - 1, mode));
    EXPECT_GT(mode.width, 0u);
    EXPECT_EQ(Format::X8R8G8B8, mode.format);
    EXPECT_EQ(D3DERR_INVALIDCALL, system.enumAdapterMode(0, Format::X8R8G8B8, modes, mode));

    // One device at a time.
    std::unique_ptr<GfxDevice> second;
    PresentParameters params;
    NativeWindow window("second", 8, 8, false);
    // The fixture's device already exists, so this create fails with NOTAVAILABLE and leaves the
    // out pointer empty.
    EXPECT_EQ(D3DERR_NOTAVAILABLE, system.createDevice(0, &window, params, second));
    EXPECT_EQ(nullptr, second.get());
}

// Dirties one render state, one sampler state and one vertex constant, resets with unchanged
// parameters, then checks that every listed state, sampler, constant and the viewport are back at
// their defaults.
TEST_F(GfxDeviceObject, StatesStartAtTheirOriginalDefaults)
{
    // Each entry pairs a render state with the value getRenderState must return after the reset.
    struct Case
    {
        RenderState state;
        std::uint32_t value;
    } cases[] = {
        {RenderState::ZEnable, 1}, {RenderState::ZWriteEnable, 1}, {RenderState::ZFunc, CMP_LESSEQUAL},
        {RenderState::CullMode, CULL_CCW}, {RenderState::FillMode, FILL_SOLID}, {RenderState::SrcBlend, BLEND_ONE},
        {RenderState::DestBlend, BLEND_ZERO}, {RenderState::BlendOp, BLENDOP_ADD}, {RenderState::AlphaBlendEnable, 0},
        {RenderState::AlphaFunc, CMP_ALWAYS}, {RenderState::StencilFunc, CMP_ALWAYS},
        {RenderState::StencilMask, 0xFFFFFFFFu}, {RenderState::StencilWriteMask, 0xFFFFFFFFu},
        {RenderState::ColorWriteEnable, 0xF}, {RenderState::ScissorTestEnable, 0}, {RenderState::TwoSidedStencilMode, 0},
        {RenderState::CcwStencilFunc, CMP_ALWAYS}, {RenderState::FogTableMode, FOG_NONE},
        {RenderState::FogEnd, 0x3F800000u},
    };
    // Whatever a test left behind, a reset restores them.
    ASSERT_EQ(S_OK, device.setRenderState(RenderState::ZFunc, CMP_NEVER));
    ASSERT_EQ(S_OK, device.setSamplerState(3, SamplerState::AddressU, TADDRESS_CLAMP));
    const float one[4] = {1, 1, 1, 1};
    ASSERT_EQ(S_OK, device.setVertexShaderConstantF(7, one, 1));
    // The scene is ended before the reset and begun again after it, so the test hands the device
    // back with a scene open, as it received it.
    ASSERT_EQ(S_OK, device.endScene());
    // Resetting with the current parameters restores state without changing the back buffer size.
    PresentParameters params = device.presentParameters();
    ASSERT_EQ(S_OK, device.reset(params));
    ASSERT_EQ(S_OK, device.beginScene());
    for (const Case& c : cases) {
        // 12345 is a sentinel: a getter that returns S_OK without writing would leave it and fail
        // the comparison.
        std::uint32_t value = 12345;
        ASSERT_EQ(S_OK, device.getRenderState(c.state, value));
        EXPECT_EQ(c.value, value) << "state " << static_cast<int>(c.state);
    }
    std::uint32_t value = 0;
    ASSERT_EQ(S_OK, device.getSamplerState(3, SamplerState::AddressU, value));
    // AddressU on sampler 3 was set to CLAMP before the reset and must be WRAP again.
    EXPECT_EQ(TADDRESS_WRAP, value);
    ASSERT_EQ(S_OK, device.getSamplerState(15, SamplerState::MipFilter, value));
    EXPECT_EQ(TEXF_NONE, value);
    // Sampler 15 is accepted and 16 is refused, so the valid sampler indices end at 15.
    EXPECT_EQ(D3DERR_INVALIDCALL, device.getSamplerState(16, SamplerState::MipFilter, value));
    // Filled with 9s so a register left untouched can be told from one the reset zeroed.
    float registers[4] = {9, 9, 9, 9};
    ASSERT_EQ(S_OK, device.getVertexShaderConstantF(7, registers, 1));
    EXPECT_EQ(0.0f, registers[0]);
    Viewport viewport{};
    device.getViewport(viewport);
    // The viewport covers the whole back buffer again, with maxZ 1.
    EXPECT_EQ(kTargetSize, viewport.width);
    EXPECT_EQ(1.0f, viewport.maxZ);
}

TEST_F(GfxDeviceObject, ResetWaitsForDefaultPoolResourcesAndTakesTheNewSize)
{
    // The scene is closed first; every reset below happens outside a scene.
    ASSERT_EQ(S_OK, device.endScene());
    PresentParameters params = device.presentParameters();
    // 32x16 differs from the fixture's size, so a successful reset shows in the back buffer's
    // description.
    params.backBufferWidth = 32;
    params.backBufferHeight = 16;
    {
        Ref<GfxVertexBuffer> buffer;
        ASSERT_EQ(S_OK, device.createVertexBuffer(64, USAGE_WRITEONLY, Pool::Default, buffer.out()));
        // A live Default-pool vertex buffer makes the reset fail, and the device keeps its old
        // back buffer.
        EXPECT_EQ(D3DERR_INVALIDCALL, device.reset(params));
        Ref<GfxSurface> backBuffer;
        device.getBackBuffer(backBuffer.out());
        SurfaceDesc desc{};
        backBuffer->getDesc(desc);
        EXPECT_EQ(kTargetSize, desc.width);  // the refused reset changed nothing
    }
    {
        Ref<GfxSurface> held;
        // held keeps a reference to the render target 0 surface, which is the back buffer, for the
        // rest of the block.
        ASSERT_EQ(S_OK, device.getRenderTarget(0, held.out()));
        EXPECT_EQ(D3DERR_INVALIDCALL, device.reset(params));  // the back buffer is still referenced
    }
    {
        // Managed textures survive a reset.
        Ref<GfxTexture> managed;
        ASSERT_EQ(S_OK, device.createTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, managed.out()));
        // A Managed-pool texture does not block the reset; it is still referenced when the reset
        // succeeds.
        ASSERT_EQ(S_OK, device.reset(params));
    }
    // A non-zero width passed to reset is left as given.
    EXPECT_EQ(32u, params.backBufferWidth);
    Ref<GfxSurface> backBuffer;
    device.getBackBuffer(backBuffer.out());
    SurfaceDesc desc{};
    backBuffer->getDesc(desc);
    EXPECT_EQ(32u, desc.width);
    EXPECT_EQ(16u, desc.height);
    EXPECT_EQ(S_OK, device.present());

    // A windowed back buffer of size 0 takes the window's client size and writes it back.
    backBuffer.out();
    params.backBufferWidth = 0;
    params.backBufferHeight = 0;
    // Unknown format is filled in with X8R8G8B8 and written back, like the zero sizes.
    params.backBufferFormat = Format::Unknown;
    ASSERT_EQ(S_OK, device.reset(params));
    EXPECT_EQ(kTargetSize, params.backBufferWidth);
    EXPECT_EQ(kTargetSize, params.backBufferHeight);
    EXPECT_EQ(Format::X8R8G8B8, params.backBufferFormat);
    // A scene is reopened so the device is left as the test received it.
    ASSERT_EQ(S_OK, device.beginScene());
}

// A 200-byte index buffer: an empty unlock, a lock that overruns, a nested lock and bad creation
// arguments are all refused.
TEST_F(GfxDeviceObject, BufferLocksStayInsideTheBufferAndDoNotNest)
{
    Ref<GfxIndexBuffer> buffer;
    // 100 16-bit indices make 200 bytes.
    ASSERT_EQ(S_OK, device.createIndexBuffer(100 * 2, USAGE_DYNAMIC | USAGE_WRITEONLY, Format::Index16, Pool::Default,
                                             buffer.out()));
    void* data = nullptr;
    // unlock with no lock held is refused.
    EXPECT_EQ(D3DERR_INVALIDCALL, buffer->unlock());
    // Offset 120 plus size 82 is 202, past the 200-byte end; the call fails and data stays null.
    EXPECT_EQ(D3DERR_INVALIDCALL, buffer->lock(120, 82, &data, LOCK_NOOVERWRITE));
    EXPECT_EQ(nullptr, data);
    // 120 plus 80 ends exactly at byte 200 and is accepted.
    ASSERT_EQ(S_OK, buffer->lock(120, 80, &data, LOCK_NOOVERWRITE));
    void* nested = nullptr;
    // A second lock while the first is held is refused, even with DISCARD.
    EXPECT_EQ(D3DERR_INVALIDCALL, buffer->lock(0, 2, &nested, LOCK_DISCARD));
    ASSERT_EQ(S_OK, buffer->unlock());
    ASSERT_EQ(S_OK, buffer->lock(0, 0, &data, LOCK_DISCARD));  // size 0: to the end
    ASSERT_EQ(S_OK, buffer->unlock());

    Ref<GfxIndexBuffer> bad;
    // A zero-byte index buffer is refused.
    EXPECT_EQ(D3DERR_INVALIDCALL, device.createIndexBuffer(0, 0, Format::Index16, Pool::Default, bad.out()));
    // Only index formats are accepted; a colour format is refused.
    EXPECT_EQ(D3DERR_INVALIDCALL, device.createIndexBuffer(8, 0, Format::A8R8G8B8, Pool::Default, bad.out()));
}

TEST_F(GfxDeviceObject, TargetsViewportsAndClearsRefuseWhatDoesNotFit)
{
    // x 40 plus width 30 runs past the right edge of the target, while 34 plus 30 on the accepted
    // call below still fits.
    EXPECT_EQ(D3DERR_INVALIDCALL, device.setViewport({40, 0, 30, 10, 0.0f, 1.0f}));
    // A zero width is refused.
    EXPECT_EQ(D3DERR_INVALIDCALL, device.setViewport({0, 0, 0, 10, 0.0f, 1.0f}));
    // y 54 plus height 10 reaches the bottom edge and is accepted; the origin is kept as given.
    EXPECT_EQ(S_OK, device.setViewport({34, 54, 30, 10, 0.0f, 1.0f}));
    Viewport viewport{};
    device.getViewport(viewport);
    EXPECT_EQ(54u, viewport.y);

    Ref<GfxSurface> depth;
    // The surface keeps the requested 512x256 size, as the description below shows.
    ASSERT_EQ(S_OK, device.createDepthStencilSurface(512, 256, Format::D24S8, 0, 0, true, depth.out()));
    SurfaceDesc desc{};
    depth->getDesc(desc);
    EXPECT_EQ(512u, desc.width);
    EXPECT_EQ(256u, desc.height);
    // A depth-stencil surface cannot be set as a colour render target.
    EXPECT_EQ(D3DERR_INVALIDCALL, device.setRenderTarget(0, depth.get()));
    // Clearing render target 1 by passing null is refused.
    EXPECT_EQ(D3DERR_INVALIDCALL, device.setRenderTarget(1, nullptr));
    Ref<GfxSurface> notDepth;
    // A colour format is refused for a depth-stencil surface.
    EXPECT_EQ(D3DERR_INVALIDCALL, device.createDepthStencilSurface(8, 8, Format::A8R8G8B8, 0, 0, true, notDepth.out()));

    ASSERT_EQ(S_OK, device.setDepthStencilSurface(nullptr));
    // With no depth-stencil surface bound, a stencil clear is refused, and a clear with no flags
    // is refused as well; clearing only the target succeeds.
    EXPECT_EQ(D3DERR_INVALIDCALL, device.clear(CLEAR_STENCIL, 0, 1.0f, 0));
    EXPECT_EQ(D3DERR_INVALIDCALL, device.clear(0, 0, 1.0f, 0));
    EXPECT_EQ(S_OK, device.clear(CLEAR_TARGET, 0, 1.0f, 0));
    ASSERT_EQ(S_OK, device.setDepthStencilSurface(depth.get()));
    // With a depth-stencil surface bound, depth and stencil clears are accepted.
    EXPECT_EQ(S_OK, device.clear(CLEAR_ZBUFFER | CLEAR_STENCIL, 0, 1.0f, 0));
    // The surface is unbound again, leaving no depth-stencil surface bound, as before the clears.
    ASSERT_EQ(S_OK, device.setDepthStencilSurface(nullptr));

    const std::uint32_t before = device.getAvailableTextureMemory();
    Ref<GfxTexture> texture;
    ASSERT_EQ(S_OK, device.createTexture(256, 256, 1, 0, Format::A8R8G8B8, Pool::Managed, texture.out()));
    // One 256x256 A8R8G8B8 level at 4 bytes a texel takes 262144 bytes from the reported available
    // texture memory.
    EXPECT_EQ(before - 256u * 256u * 4u, device.getAvailableTextureMemory());
}

}  // namespace
}  // namespace Zelk3D::TestSupport
