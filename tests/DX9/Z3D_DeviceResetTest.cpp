// Device reset through the render context: the pools are emptied and the window gets its
// surfaces and a scene again; a reset the device refuses reaches the caller, leaving the context
// usable with the settings it had.
#include "DX9/Z3D_DX9TestContext.h"

#include "Base/Z3D_Exceptions.h"
#include "Common/Core/Z3D_Config.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Texture/Z3D_RenderTexture.h"
#include "DX9/Z3D_BufferManager.h"
#include "Platform/GfxDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Zelk3D::DX9 {
namespace {

using namespace TestSupport;

std::vector<std::string> linesSince(std::size_t before)
{
    const std::vector<std::string> all = dx9LogLines();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
}

TEST(DeviceResetTest, ResetEmptiesThePoolsAndGivesTheWindowItsSurfacesAndAScene)
{
    RenderContext& context = dx9Context();
    SharedPtr<TriangleList> surface(new TriangleList("Pooled", 3, 1));
    surface->createArrays(VERTEXDATA_INDICES | VERTEXDATA_POSITIONS, false);
    context.uploadSurface(*surface);
    context.unloadSurface(*surface);
    ASSERT_FALSE(context.getBufferManager().staticVertices.buffers().empty());

    // What the engine does first: the window's surfaces go.
    context.releaseRenderTarget(dx9Window());
    EXPECT_EQ(nullptr, dx9Window().getColorSurface());
    const std::size_t before = dx9LogLines().size();
    Config changed = dx9Config();
    changed.displayMode.width = 48;
    changed.displayMode.height = 40;
    context.reset(changed);

    const std::string pool = "BufferManager is destroying buffers, setting buffer size back to :32768";
    EXPECT_EQ(std::vector<std::string>({"Resetting render context", "Destroying vertex/index buffers", pool, pool, pool,
                                        pool, "Resetting the Direct3D device"}),
              linesSince(before));
    EXPECT_TRUE(context.getBufferManager().staticVertices.buffers().empty());
    EXPECT_NE(nullptr, dx9Window().getColorSurface());
    EXPECT_NE(nullptr, dx9Window().getDepthSurface());
    EXPECT_TRUE(context.isInScene());
    // A windowed reset from a window keeps the size the configuration names.
    EXPECT_EQ(48, dx9Window().getWidth());
    EXPECT_EQ(40, dx9Window().getHeight());
    EXPECT_EQ(0, dx9Window().styleApplications);

    dx9Window().resize(kWindowSize, kWindowSize);
    resetFrame(0xFF00FF00u);
    EXPECT_EQ(0x00FF00u, windowPixel(5, 5));
}

TEST(DeviceResetTest, LeavingFullScreenTakesTheBackBufferSizeAndTheWindowedStyle)
{
    RenderContext& context = dx9Context();
    Config& active = dx9Config();
    active.Windowed = false;
    Config windowed = active;
    windowed.Windowed = true;
    windowed.displayMode.width = 48;
    windowed.displayMode.height = 40;
    context.releaseRenderTarget(dx9Window());
    const int styled = dx9Window().styleApplications;
    context.reset(windowed);
    active.Windowed = true;

    // The device sized the windowed back buffer from the window itself.
    EXPECT_EQ(styled + 1, dx9Window().styleApplications);
    EXPECT_EQ(kWindowSize, dx9Window().getWidth());
    EXPECT_EQ(kWindowSize, dx9Window().getHeight());
    EXPECT_TRUE(context.isInScene());
}

TEST(DeviceResetTest, PresentParametersFollowTheConfiguration)
{
    RenderContext& context = dx9Context();
    Config& active = dx9Config();
    const Config original = active;
    struct PresentCase
    {
        const char* name;
        bool windowed, vsync;
        std::int32_t format;
        std::uint32_t width, height;
        Platform::Format backBufferFormat;
        bool deviceWindow;
        std::uint32_t interval;
    } cases[] = {
        // Full screen: the display mode's size and format, no device window.
        {"full screen, no vsync", false, false, 6, kWindowSize, kWindowSize, Platform::Format::R5G6B5, false,
         Platform::PRESENT_INTERVAL_IMMEDIATE},
        // Windowed: the device takes the window's client size and writes it back.
        {"windowed, vsync", true, true, 3, kWindowSize, kWindowSize, Platform::Format::X8R8G8B8, true,
         Platform::PRESENT_INTERVAL_DEFAULT},
        {"windowed, no vsync", true, false, 3, kWindowSize, kWindowSize, Platform::Format::X8R8G8B8, true,
         Platform::PRESENT_INTERVAL_IMMEDIATE},
    };
    for (const PresentCase& c : cases) {
        Config next = original;
        next.Windowed = c.windowed;
        next.VSync = c.vsync;
        next.displayMode.format = c.format;
        // A windowed mode names another size: the window's own is what the device takes.
        next.displayMode.width = c.windowed ? 48 : c.width;
        next.displayMode.height = c.windowed ? 40 : c.height;
        context.releaseRenderTarget(dx9Window());
        context.reset(next);
        active = next;
        const Platform::PresentParameters& params = dx9Device().presentParameters();
        EXPECT_EQ(c.windowed, params.windowed) << c.name;
        EXPECT_EQ(c.width, params.backBufferWidth) << c.name;
        EXPECT_EQ(c.height, params.backBufferHeight) << c.name;
        EXPECT_EQ(c.backBufferFormat, params.backBufferFormat) << c.name;
        EXPECT_EQ(c.deviceWindow, params.deviceWindow != nullptr) << c.name;
        EXPECT_EQ(c.interval, params.presentationInterval) << c.name;
        EXPECT_EQ(1u, params.backBufferCount) << c.name;
        EXPECT_EQ(Platform::SwapEffect::Flip, params.swapEffect) << c.name;
        EXPECT_TRUE(params.enableAutoDepthStencil) << c.name;
        EXPECT_EQ(Platform::Format::D24S8, params.autoDepthStencilFormat) << c.name;
        EXPECT_EQ(0u, params.multiSampleType) << c.name;
        EXPECT_EQ(0u, params.fullScreenRefreshRate) << c.name;
        EXPECT_TRUE(context.isInScene()) << c.name;
    }
    active = original;
    dx9Window().resize(kWindowSize, kWindowSize);
    resetFrame(0xFFFF0000u);
    EXPECT_EQ(0xFF0000u, windowPixel(5, 5));
}

TEST(DeviceResetTest, RefusedResetReachesTheCaller)
{
    RenderContext& context = dx9Context();
    // A render texture still alive in the device's default pool makes the device refuse.
    RenderTexture2D blocking("Blocking", 8, 8, false);
    context.releaseRenderTarget(dx9Window());
    try {
        context.reset(dx9Config());
        ADD_FAILURE() << "the refused reset was swallowed";
    } catch (const GeneralException& e) {
        EXPECT_EQ("Enforcement 'm_device->Reset(&params)' failed with message 'Unable to reset' in file "
                  "'src/DX9/Z3D_RenderContextDX9.cpp'",
                  e.message());
    }
    // The device kept its settings: the window can be drawn into, in a scene, as before.
    EXPECT_NE(nullptr, dx9Window().getColorSurface());
    EXPECT_TRUE(context.isInScene());
    resetFrame(0xFF0000FFu);
    EXPECT_EQ(0x0000FFu, windowPixel(5, 5));
    blocking.releaseResources();
}

}  // namespace
}  // namespace Zelk3D::DX9
