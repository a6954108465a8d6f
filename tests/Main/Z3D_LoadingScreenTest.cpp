// The loading screen on the device, offscreen: the picture fills the window (its four corners'
// colours in the window's four corners, whatever the window's shape), the title's lettering
// shows, and the quad and the texture stay in their managers' caches.
#include "Main/Z3D_EngineChild.h"
#include "Main/Z3D_LoadingScreen.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Texture/Z3D_TextureManager.h"
#include "DX9/Z3D_RenderContextDX9.h"
#include "Platform/GfxDevice.h"
#include "Platform/GfxResources.h"
#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Zelk3D;
using namespace Zelk3D::TestSupport;

namespace {

struct Rgb
{
    int r, g, b;
};

// The window's back buffer, rows top first.
std::vector<Rgb> readWindow(int& width, int& height)
{
    RenderWindowBase* window = getRenderWindow();
    width = window->getWidth();
    height = window->getHeight();
    auto* context = static_cast<DX9::RenderContext*>(getRenderContext());
    std::vector<std::uint8_t> bytes;
    std::uint32_t pitch = 0;
    EXPECT_EQ(S_OK, context->getDevice()->readSurface(static_cast<Platform::GfxSurface*>(window->getColorSurface()),
                                                      bytes, pitch));
    std::vector<Rgb> pixels;
    if (bytes.size() < std::size_t(pitch) * height) {
        ADD_FAILURE() << "short read-back";
        return pixels;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t word;
            std::memcpy(&word, bytes.data() + std::size_t(y) * pitch + std::size_t(x) * 4, 4);
            pixels.push_back({int((word >> 16) & 0xFF), int((word >> 8) & 0xFF), int(word & 0xFF)});
        }
    }
    return pixels;
}

void expectNear(const Rgb& seen, const Rgb& expected, const char* where)
{
    EXPECT_NEAR(seen.r, expected.r, 6) << where;
    EXPECT_NEAR(seen.g, expected.g, 6) << where;
    EXPECT_NEAR(seen.b, expected.b, 6) << where;
}

// The loading picture's corners: violet at the top left, blue-violet at the top right, blue at
// the bottom left, teal at the bottom right.
constexpr Rgb kTopLeft{70, 20, 90};
constexpr Rgb kTopRight{90, 20, 120};
constexpr Rgb kBottomLeft{0, 20, 140};
constexpr Rgb kBottomRight{20, 90, 170};

void showAndCheck(int width, int height)
{
    startDemoEngine(width, height);
    showLoadingScreen();

    int w = 0, h = 0;
    const std::vector<Rgb> pixels = readWindow(w, h);
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    auto at = [&](int x, int y) { return pixels[std::size_t(y) * w + x]; };
    expectNear(at(0, 0), kTopLeft, "top left");
    expectNear(at(w - 1, 0), kTopRight, "top right");
    expectNear(at(0, h - 1), kBottomLeft, "bottom left");
    expectNear(at(w - 1, h - 1), kBottomRight, "bottom right");
    // The title's pale lettering across the upper middle.
    int lettering = 0;
    for (int y = h / 5; y < h / 2; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgb p = at(x, y);
            lettering += p.r > 200 && p.g > 200;
        }
    }
    EXPECT_GT(lettering, w * h / 100);

    EXPECT_TRUE(getGeometryManager()->lookup("LoadingQuad").isValid());
    EXPECT_TRUE(getTextureManager()->lookup(".\\misc\\loading.png").isValid());
}

TEST(LoadingScreen, ThePictureFillsTheWindowAndStaysCached)
{
    runAlone([] { showAndCheck(800, 600); });
}

TEST(LoadingScreen, ThePictureFillsAWindowOfAnotherShape)
{
    runAlone([] { showAndCheck(240, 400); });
}

}  // namespace
