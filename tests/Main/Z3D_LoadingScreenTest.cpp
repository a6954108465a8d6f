// The loading screen on the device, offscreen: the quad and the texture it leaves in their
// managers' caches draw the picture over the whole window (its four corners' colours in the
// window's four corners, whatever the window's shape) with the title's lettering.
#include "Main/Z3D_EngineChild.h"
#include "Main/Z3D_LoadingScreen.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Geometry/Z3D_Surface.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Texture/Z3D_TextureManager.h"
#include "DX9/Z3D_RenderContextDX9.h"
#include "Platform/GfxDevice.h"
#include "Platform/GfxResources.h"
#include "Image/Z3D_Image.h"
#include "Image/Z3D_ImageManager.h"
#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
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

// The loading picture's texel under a point of the window given as fractions of its size.
Rgb pictureAt(const Image& picture, double fx, double fy)
{
    const int x = int(fx * picture.width());
    const int y = int(fy * picture.height());
    const std::uint8_t* p = picture.data() + (std::size_t(y) * picture.width() + x) * picture.getBytesPerPixel();
    return {p[0], p[1], p[2]};
}

void showAndCheck(int width, int height)
{
    startDemoEngine(width, height);
    showLoadingScreen();
    // The engine's frame ends by clearing the window for the next one, so the quad the loading
    // screen left in the cache is drawn once more, as the demo main's warm-up frame draws it, and
    // read back.
    SharedPtr<Surface> quad = getGeometryManager()->lookup("LoadingQuad");
    ASSERT_TRUE(quad.isValid());
    ASSERT_TRUE(quad->getMaterial().isValid());
    EXPECT_EQ(quad->getMaterial()->getName(), "LoadingScreen");
    EXPECT_EQ(quad->getMaterial()->getShader(), "Overlay");
    getRenderer()->clearViewport();
    drawLoadingScreen();

    int w = 0, h = 0;
    const std::vector<Rgb> pixels = readWindow(w, h);
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    auto at = [&](double fx, double fy) { return pixels[std::size_t(fy * h) * w + std::size_t(fx * w)]; };
    // Near each corner of the window, the picture near its own corner (the picture's edge
    // texels blend with the opposite edge's, so the very corners are left out).
    SharedPtr<Image> picture = ImageManager::instance().load(".\\misc\\loading.png");
    ASSERT_TRUE(picture.isValid());
    ASSERT_EQ(picture->getBytesPerPixel(), 3);
    for (double fy : {0.02, 0.5, 0.98}) {
        for (double fx : {0.02, 0.98}) {
            const std::string where = "at " + std::to_string(fx) + ", " + std::to_string(fy);
            expectNear(at(fx, fy), pictureAt(*picture, fx, fy), where.c_str());
        }
    }
    // The title's pale lettering across the upper middle.
    int lettering = 0;
    for (int y = h / 5; y < h / 2; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgb p = pixels[std::size_t(y) * w + x];
            lettering += p.r > 200 && p.g > 200;
        }
    }
    EXPECT_GT(lettering, w * h / 100);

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
