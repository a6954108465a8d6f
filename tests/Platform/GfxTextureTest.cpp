// Textures on the real device: locked levels with their pitch and byte order, sampling with the
// filters and address modes, alpha test, rendering into textures and cube faces.
#include "GfxTestDevice.h"

#include <cstring>

namespace Zelk3D::TestSupport {
namespace {

using namespace Platform;

// Opaque A8R8G8B8 words, the form pixel() returns because it forces alpha to 0xFF.
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

using GfxTexture2D = GfxTest;

// A managed A8R8G8B8 texture filled row by row (top row first) through a locked level.
void fill(GfxTexture* texture, std::uint32_t level, const std::vector<std::uint32_t>& texels, std::uint32_t width)
{
    // Copies row by row at the locked pitch, since a level's rows may be longer than width × 4
    // bytes. Height is texels.size() / width, so texels must hold whole rows.
    LockedRect locked{};
    ASSERT_EQ(S_OK, texture->lockRect(level, locked, nullptr, 0));
    const std::uint32_t height = static_cast<std::uint32_t>(texels.size()) / width;
    for (std::uint32_t y = 0; y < height; ++y) {
        std::memcpy(static_cast<std::uint8_t*>(locked.bits) + y * locked.pitch, &texels[y * width], width * 4);
    }
    ASSERT_EQ(S_OK, texture->unlockRect(level));
}

// 3 texels of 4 bytes make a row of at least 12 bytes. Unlocking an unlocked level, locking a
// locked one and unlocking twice are each refused. The memset of two pitches fills both rows with
// 0x11.
TEST_F(GfxTexture2D, LockedLevelsHaveAPitchAndKeepTheirPixels)
{
    Ref<GfxTexture> texture;
    ASSERT_EQ(S_OK, device.createTexture(3, 2, 1, 0, Format::A8R8G8B8, Pool::Managed, texture.out()));
    LockedRect locked{};
    ASSERT_EQ(S_OK, texture->lockRect(0, locked, nullptr, 0));
    EXPECT_GE(locked.pitch, 12);
    EXPECT_EQ(D3DERR_INVALIDCALL, texture->unlockRect(1));
    LockedRect again{};
    EXPECT_EQ(D3DERR_INVALIDCALL, texture->lockRect(0, again, nullptr, 0));
    std::memset(locked.bits, 0x11, std::size_t(locked.pitch) * 2);
    ASSERT_EQ(S_OK, texture->unlockRect(0));
    EXPECT_EQ(D3DERR_INVALIDCALL, texture->unlockRect(0));

    // A rectangle of the level is locked with its own origin, and the rest of the level is kept.
    const Rect rect{1, 1, 3, 2};
    // With Rect {1, 1, 3, 2}, bits points at texel (1, 1), and the 8 bytes cover texels 1 and 2 of
    // row 1. The read back then finds byte 11 of row 0 and texel 0 of row 1 still 0x11. Bytes 4
    // and 11 of row 1, the first and last bytes of the locked texels, are 0x22.
    ASSERT_EQ(S_OK, texture->lockRect(0, locked, &rect, 0));
    std::memset(locked.bits, 0x22, 8);
    ASSERT_EQ(S_OK, texture->unlockRect(0));
    ASSERT_EQ(S_OK, texture->lockRect(0, locked, nullptr, LOCK_READONLY));
    const auto* row1 = static_cast<const std::uint8_t*>(locked.bits) + locked.pitch;
    EXPECT_EQ(0x11, static_cast<const std::uint8_t*>(locked.bits)[11]);
    EXPECT_EQ(0x11, row1[0]);
    EXPECT_EQ(0x22, row1[4]);
    EXPECT_EQ(0x22, row1[11]);
    ASSERT_EQ(S_OK, texture->unlockRect(0));

    // The right edge of 4 lies past the width of 3.
    const Rect outside{2, 0, 4, 1};
    EXPECT_EQ(D3DERR_INVALIDCALL, texture->lockRect(0, locked, &outside, 0));
}

// Asking for 0 levels gives the full chain. Widths 256, 128, ..., 1 make 9 levels; the height
// reaches 1 at level 7 and stays there. So level 8 is 1 × 1, and level 9 does not exist.
TEST_F(GfxTexture2D, CreationGivesFullMipChainsAndRefusesWhatItCannotHold)
{
    Ref<GfxTexture> texture;
    ASSERT_EQ(S_OK, device.createTexture(256, 128, 0, 0, Format::X8R8G8B8, Pool::Managed, texture.out()));
    EXPECT_EQ(9u, texture->levelCount());
    SurfaceDesc desc{};
    ASSERT_EQ(S_OK, texture->getLevelDesc(8, desc));
    EXPECT_EQ(1u, desc.width);
    EXPECT_EQ(1u, desc.height);
    ASSERT_EQ(S_OK, texture->getLevelDesc(1, desc));
    EXPECT_EQ(128u, desc.width);
    EXPECT_EQ(64u, desc.height);
    EXPECT_EQ(D3DERR_INVALIDCALL, texture->getLevelDesc(9, desc));

    struct Case
    {
        std::uint32_t width, height, levels, usage;
        Format format;
        Pool pool;
    } refused[] = {
        {0, 4, 1, 0, Format::A8R8G8B8, Pool::Managed},
        {4, 4, 4, 0, Format::A8R8G8B8, Pool::Managed},  // 4 x 4 has 3 levels
        {4, 4, 1, 0, Format::R8G8B8, Pool::Managed},
        {4, 4, 1, 0, Format::DXT1, Pool::Managed},
        {4, 4, 1, USAGE_RENDERTARGET, Format::A8R8G8B8, Pool::Managed},
        {4, 4, 1, USAGE_RENDERTARGET, Format::L8, Pool::Default},
        {4, 4, 1, 0, Format::D24S8, Pool::Managed},
        {1u << 20, 4, 1, 0, Format::A8R8G8B8, Pool::Managed},
    };
    // Each case is refused and must leave the out pointer null. The cases are: zero width, more
    // levels than 4 × 4 has, the formats R8G8B8, DXT1 and D24S8, a render target in the managed
    // pool or in L8, and a width of 1 << 20 texels.
    for (const Case& c : refused) {
        Ref<GfxTexture> bad;
        EXPECT_EQ(D3DERR_INVALIDCALL, device.createTexture(c.width, c.height, c.levels, c.usage, c.format, c.pool, bad.out()))
            << c.width << "x" << c.height << " levels " << c.levels << " format " << static_cast<int>(c.format);
        EXPECT_EQ(nullptr, bad.get());
    }
}

TEST_F(GfxTexture2D, SixteenBitTexelsKeepTheirLayout)
{
    struct Case
    {
        Format format;
        std::uint16_t texel;
        std::uint32_t seen;
    } cases[] = {
        {Format::R5G6B5, 0xF800, kRed},
        {Format::R5G6B5, 0x07E0, kGreen},
        {Format::A1R5G5B5, 0x801F, kBlue},
        {Format::A4R4G4B4, 0xFFFF, kWhite},
    };
    useKit(Paint::Texture);
    for (const Case& c : cases) {
        Ref<GfxTexture> texture;
        // A 1 × 1 texture is stretched over the target, so every pixel is that one texel. In
        // R5G6B5, 0xF800 sets the five red bits and 0x07E0 the six green bits. In A1R5G5B5, 0x801F
        // is the alpha bit plus the five blue bits. memcpy writes the texel in host byte order.
        ASSERT_EQ(S_OK, device.createTexture(1, 1, 1, 0, c.format, Pool::Managed, texture.out()));
        LockedRect locked{};
        ASSERT_EQ(S_OK, texture->lockRect(0, locked, nullptr, 0));
        std::memcpy(locked.bits, &c.texel, 2);
        ASSERT_EQ(S_OK, texture->unlockRect(0));
        ASSERT_EQ(S_OK, device.setTexture(0, texture.get()));
        draw(PrimitiveType::TriangleList, rectangle(0, 0, 64, 64, 0.5f, 0), 2);
        EXPECT_EQ(c.seen, pixel(30, 30)) << "format " << static_cast<int>(c.format) << " texel " << c.texel;
    }
    device.setTexture(0, nullptr);
}

TEST_F(GfxTexture2D, SamplingFollowsFiltersAndAddressModes)
{
    // 2 x 2 texels: red, green on the top row; blue, white below. Bytes in memory are B, G, R, A.
    Ref<GfxTexture> texture;
    ASSERT_EQ(S_OK, device.createTexture(2, 2, 1, 0, Format::A8R8G8B8, Pool::Managed, texture.out()));
    fill(texture.get(), 0, {kRed, kGreen, kBlue, kWhite}, 2);
    useKit(Paint::Texture);
    ASSERT_EQ(S_OK, device.setTexture(0, texture.get()));

    // Point sampling, the texture once over the target: its top-left texel is the top-left corner.
    draw(PrimitiveType::TriangleList, rectangle(0, 0, 64, 64, 0.5f, 0), 2);
    // Pixel 5 of 64 lies at u ≈ 0.09, inside texel 0, and pixel 60 at u ≈ 0.95, inside texel 1.
    // Rows work the same way for v.
    EXPECT_EQ(kRed, pixel(5, 5));
    EXPECT_EQ(kGreen, pixel(60, 5));
    EXPECT_EQ(kBlue, pixel(5, 60));
    EXPECT_EQ(kWhite, pixel(60, 60));

    // Linear: the middle of the target is the mean of the four texels.
    ASSERT_EQ(S_OK, device.setSamplerState(0, SamplerState::MagFilter, TEXF_LINEAR));
    ASSERT_EQ(S_OK, device.setSamplerState(0, SamplerState::MinFilter, TEXF_LINEAR));
    draw(PrimitiveType::TriangleList, rectangle(0, 0, 64, 64, 0.5f, 0), 2);
    // Pixel 32 samples u = v ≈ 0.5, halfway between the texel centres at 0.25 and 0.75, so each
    // texel weighs a quarter. Red is (255 + 0 + 0 + 255) / 4 ≈ 0x80, and green and blue work out
    // the same, within 4.
    const std::uint32_t middle = pixel(32, 32);
    for (int shift : {0, 8, 16}) {
        EXPECT_NEAR(0x80, int((middle >> shift) & 0xFF), 4) << "channel at bit " << shift;
    }
    // Point filtering is restored so the address-mode cases see whole texels.
    ASSERT_EQ(S_OK, device.setSamplerState(0, SamplerState::MagFilter, TEXF_POINT));
    ASSERT_EQ(S_OK, device.setSamplerState(0, SamplerState::MinFilter, TEXF_POINT));

    // u from -1 to 3 across the target: pixel 4 lies at u = -0.75, 20 at 0.25, 36 at 1.25, 52 at 2.25.
    struct Case
    {
        std::uint32_t address;
        std::uint32_t atMinus075, at125, at225;
    } cases[] = {
        {TADDRESS_WRAP, kRed, kRed, kRed},
        {TADDRESS_MIRROR, kGreen, kGreen, kRed},
        {TADDRESS_CLAMP, kRed, kGreen, kGreen},
        {TADDRESS_BORDER, kBlue, kBlue, kBlue},
    };
    // With point sampling, u in [0, 0.5) gives texel 0 and [0.5, 1) gives texel 1. Pixel 4 has u =
    // -1 + 4 × 4.5 / 64 ≈ -0.72: wrap takes 0.28 (red), mirror 0.72 (green), clamp 0 (red), and
    // border uses the border colour. Pixel 52, at ≈ 2.28, wraps and mirrors to 0.28 (red) but
    // clamps to 1 (green).
    ASSERT_EQ(S_OK, device.setSamplerState(0, SamplerState::BorderColor, kBlue));
    for (const Case& c : cases) {
        ASSERT_EQ(S_OK, device.setSamplerState(0, SamplerState::AddressU, c.address));
        draw(PrimitiveType::TriangleList, rectangle(0, 0, 64, 64, 0.5f, 0, -1, 0, 3, 1), 2);
        // Pixel 20, at u ≈ 0.28, lies inside the texture, so it is red whatever the address mode.
        EXPECT_EQ(kRed, pixel(20, 5)) << "address " << c.address;
        EXPECT_EQ(c.atMinus075, pixel(4, 5)) << "address " << c.address;
        EXPECT_EQ(c.at125, pixel(36, 5)) << "address " << c.address;
        EXPECT_EQ(c.at225, pixel(52, 5)) << "address " << c.address;
    }
    device.setTexture(0, nullptr);
}

TEST_F(GfxTexture2D, AlphaTestDiscardsTexelsThatFailTheReference)
{
    Ref<GfxTexture> texture;
    ASSERT_EQ(S_OK, device.createTexture(2, 1, 1, 0, Format::A8R8G8B8, Pool::Managed, texture.out()));
    fill(texture.get(), 0, {0x00FF0000u, 0xFF00FF00u}, 2);  // transparent red, opaque green
    useKit(Paint::Texture);
    ASSERT_EQ(S_OK, device.setTexture(0, texture.get()));

    struct Case
    {
        bool enabled;
        std::uint32_t function, reference;
        std::uint32_t left, right;
    } cases[] = {
        {false, CMP_GREATER, 127, kRed, kGreen},
        {true, CMP_GREATER, 127, kBlack, kGreen},
        {true, CMP_LESS, 127, kRed, kBlack},
        {true, CMP_GREATEREQUAL, 255, kBlack, kGreen},
        {true, CMP_NEVER, 0, kBlack, kBlack},
    };
    // Only the sampled alpha matters here: the left half samples alpha 0 and the right half 255.
    // With the test disabled, both halves are drawn, and pixel() shows the red as opaque. GREATER
    // 127 passes only 255, LESS 127 only 0, GREATEREQUAL 255 only 255, and NEVER neither. A
    // discarded pixel keeps the black of the clear made for each case.
    for (const Case& c : cases) {
        ASSERT_EQ(S_OK, device.clear(CLEAR_TARGET, kBlack, 1.0f, 0));
        ASSERT_EQ(S_OK, device.setRenderState(RenderState::AlphaTestEnable, c.enabled ? 1 : 0));
        ASSERT_EQ(S_OK, device.setRenderState(RenderState::AlphaFunc, c.function));
        ASSERT_EQ(S_OK, device.setRenderState(RenderState::AlphaRef, c.reference));
        draw(PrimitiveType::TriangleList, rectangle(0, 0, 64, 64, 0.5f, 0), 2);
        EXPECT_EQ(c.left, pixel(10, 10)) << "function " << c.function << " reference " << c.reference;
        EXPECT_EQ(c.right, pixel(50, 10)) << "function " << c.function << " reference " << c.reference;
    }
    device.setTexture(0, nullptr);
}

TEST_F(GfxTexture2D, ARenderedTextureIsSampledTheRightWayUp)
{
    Ref<GfxTexture> target;
    ASSERT_EQ(S_OK, device.createTexture(32, 32, 1, USAGE_RENDERTARGET, Format::A8R8G8B8, Pool::Default, target.out()));
    Ref<GfxSurface> surface, backBuffer, depthBefore, depthAfter;
    ASSERT_EQ(S_OK, target->getSurfaceLevel(0, surface.out()));
    ASSERT_EQ(S_OK, device.getRenderTarget(0, backBuffer.out()));
    ASSERT_EQ(S_OK, device.getDepthStencilSurface(depthBefore.out()));

    ASSERT_EQ(S_OK, device.setRenderTarget(0, surface.get()));
    Viewport viewport{};
    device.getViewport(viewport);
    EXPECT_EQ(32u, viewport.width);  // binding a target resets the viewport to it
    ASSERT_EQ(S_OK, device.getDepthStencilSurface(depthAfter.out()));
    EXPECT_EQ(depthBefore.get(), depthAfter.get());  // the shared depth-stencil surface stays bound
    // A 64 × 64 viewport does not fit the 32 × 32 target, so it is refused.
    EXPECT_EQ(D3DERR_INVALIDCALL, device.setViewport({0, 0, 64, 64, 0.0f, 1.0f}));

    useKit(Paint::VertexColour);
    ASSERT_EQ(S_OK, device.clear(CLEAR_TARGET | CLEAR_ZBUFFER, kBlue, 1.0f, 0));
    // The top quarter of the texture red (pixel rows of a 64-high target scale to 32 here).
    std::vector<KitVertex> top = rectangle(0, 0, 64, 16, 0.5f, kRed);
    draw(PrimitiveType::TriangleList, top, 2);
    // Clip y from 1 to 0.5 covers rows 0 to 7 of 32. Row 2 is red and row 20 keeps the blue of the
    // clear. pixel() reads the texture with its own width of 32.
    EXPECT_EQ(kRed, pixel(5, 2, surface.get()));
    EXPECT_EQ(kBlue, pixel(5, 20, surface.get()));

    ASSERT_EQ(S_OK, device.setRenderTarget(0, backBuffer.get()));
    useKit(Paint::Texture);
    ASSERT_EQ(S_OK, device.setTexture(0, target.get()));
    draw(PrimitiveType::TriangleList, rectangle(0, 0, 64, 64, 0.5f, 0), 2);
    // Sampled over the whole back buffer, the red quarter must land on rows 0 to 15. Red at row 5
    // and blue at row 40 show the texture was not turned upside down.
    EXPECT_EQ(kRed, pixel(30, 5));
    EXPECT_EQ(kBlue, pixel(30, 40));
    device.setTexture(0, nullptr);
}

TEST_F(GfxTexture2D, CubeFacesAreTargetsAndGiveBackTheirReferences)
{
    Ref<GfxCubeTexture> cube;
    ASSERT_EQ(S_OK, device.createCubeTexture(16, 1, USAGE_RENDERTARGET, Format::X8R8G8B8, Pool::Default, cube.out()));
    const std::uint32_t colours[6] = {kRed, kGreen, kBlue, kWhite, 0xFFFFFF00u, 0xFF00FFFFu};
    for (std::uint32_t face = 0; face < 6; ++face) {
        GfxSurface* surface = nullptr;
        ASSERT_EQ(S_OK, cube->getCubeMapSurface(static_cast<CubeFace>(face), 0, &surface));
        ASSERT_EQ(S_OK, device.setRenderTarget(0, surface));
        // The test drops its reference to each face while the face is still bound. The test relies
        // on the binding keeping the face alive for the clear that follows.
        surface->release();
        ASSERT_EQ(S_OK, device.clear(CLEAR_TARGET, colours[face], 1.0f, 0));
    }
    Ref<GfxSurface> backBuffer;
    device.getBackBuffer(backBuffer.out());
    ASSERT_EQ(S_OK, device.setRenderTarget(0, backBuffer.get()));
    // Once the back buffer is bound again, the cube holds only the test's reference, so no face
    // binding kept a reference to it.
    EXPECT_EQ(1u, cube->refCount());

    for (std::uint32_t face = 0; face < 6; ++face) {
        Ref<GfxSurface> surface;
        ASSERT_EQ(S_OK, cube->getCubeMapSurface(static_cast<CubeFace>(face), 0, surface.out()));
        // Each face is read through pixel() with its own 16-texel width. Every reference from
        // getCubeMapSurface goes back through Ref, so the count stays at 1.
        EXPECT_EQ(colours[face], pixel(8, 8, surface.get())) << "face " << face;
    }
    EXPECT_EQ(1u, cube->refCount());
}

TEST_F(GfxTexture2D, VolumeLevelsLockAsSlicesOfRows)
{
    Ref<GfxVolumeTexture> volume;
    ASSERT_EQ(S_OK, device.createVolumeTexture(4, 2, 3, 1, 0, Format::A8R8G8B8, Pool::Managed, volume.out()));
    LockedBox box{};
    ASSERT_EQ(S_OK, volume->lockBox(0, box, 0));
    // A row holds 4 texels of 4 bytes, at least 16 bytes, and a slice holds at least 2 rows.
    // Either pitch may carry padding.
    EXPECT_GE(box.rowPitch, 16);
    EXPECT_GE(box.slicePitch, box.rowPitch * 2);
    for (int slice = 0; slice < 3; ++slice) {
        for (int row = 0; row < 2; ++row) {
            // Each row is filled with slice × 16 + row, so slice 2, row 1 holds 0x21. The
            // read-only lock checks its last byte, at offset 2 × slicePitch + rowPitch + 15.
            std::memset(static_cast<std::uint8_t*>(box.bits) + slice * box.slicePitch + row * box.rowPitch,
                        slice * 16 + row, 16);
        }
    }
    ASSERT_EQ(S_OK, volume->unlockBox(0));
    ASSERT_EQ(S_OK, volume->lockBox(0, box, LOCK_READONLY));
    EXPECT_EQ(0x21, static_cast<std::uint8_t*>(box.bits)[2 * box.slicePitch + box.rowPitch + 15]);
    ASSERT_EQ(S_OK, volume->unlockBox(0));
}

}  // namespace
}  // namespace Zelk3D::TestSupport
