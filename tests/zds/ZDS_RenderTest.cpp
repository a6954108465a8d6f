// EffectManager::render on the device, read back offscreen: a test effect's colour reaches the
// window straight, and through a test filter into the post-processing chain, whose start buffer
// is cleared first.
#include "ZDS_TestEffects.h"
#include "ZDS_TestEngine.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Core/Z3D_RenderContextBase.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/PostProcess/Z3D_PostProcessing.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Render/Z3D_Viewport.h"
#include "Support/OffscreenEngine.h"
#include "zds/ZDS_EffectLayer.h"
#include "zds/ZDS_EffectManager.h"

#include <gtest/gtest.h>


namespace Zelk3D {
namespace {

constexpr int W = TestSupport::kEngineWidth;
constexpr int H = TestSupport::kEngineHeight;

// Paints one half of the current target in its colour, by clearing that part of it.
class PainterEffect : public Effect
{
public:
    PainterEffect() : Effect("Painter") {}

    void render(float) override
    {
        RenderContextBase* context = getRenderContext();
        context->setViewport(Viewport(false, left ? 0.0f : W / 2.0f, 0.0f, W / 2.0f, float(H)));
        context->setClearColor(Color4(1.0f, 0.0f, 0.0f, 1.0f));
        context->clear(true, false, 0, false);
    }

    bool left = true;
};

PainterEffect& painter()
{
    static PainterEffect& effect = TestSupport::keepForTheProgram(new PainterEffect());
    return effect;
}

// Lets through what exceeds a threshold: colour + (0.5, 1, 1) - 1, so red 1 becomes 0.5.
class HalvingRedFilter : public Filter
{
public:
    HalvingRedFilter() : Filter(1)
    {
        getMaterial()->setShader("Subtract");
        getMaterial()->setAmbientColor(0.5f, 1.0f, 1.0f, 1.0f);
    }
};

// The window's back buffer as 0x00RRGGBB, rows top first.
std::vector<std::uint32_t> readWindow()
{
    return TestSupport::readWindowPixels(W, H);
}

// The window as the target, its whole viewport cleared to blue.
void clearWindowBlue()
{
    RenderWindowBase* window = getRenderWindow();
    getRenderer()->setRenderTarget(*window);
    window->getActiveViewport()->setClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    getRenderer()->clearViewport();
    window->getActiveViewport()->setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

bool near(std::uint32_t a, std::uint32_t b)
{
    for (int shift : {0, 8, 16}) {
        const int ca = int((a >> shift) & 0xFF);
        const int cb = int((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > 2) return false;
    }
    return true;
}

class ManagerRender : public testing::Test
{
protected:
    void SetUp() override
    {
        layer = manager.createLayer("Paint");
        layer->addEvent(&painter(), 0, 100);
        layer->reset(1);  // the painter is current
    }
    void TearDown() override
    {
        manager.setFilter(nullptr);
        manager.destroyLayer(layer);
    }

    EffectManager& manager = EffectManager::instance();
    EffectLayer* layer = nullptr;
};

TEST_F(ManagerRender, WithoutAFilterEffectsDrawStraightIntoTheWindowAndNothingIsCleared)
{
    clearWindowBlue();
    painter().left = true;
    manager.render();
    const std::vector<std::uint32_t> pixels = readWindow();
    EXPECT_TRUE(near(pixels[std::size_t(H / 2) * W + 2], 0xFF0000)) << std::hex << pixels[std::size_t(H / 2) * W + 2];
    EXPECT_TRUE(near(pixels[std::size_t(H / 2) * W + W - 3], 0x0000FF)) << std::hex << pixels[std::size_t(H / 2) * W + W - 3];
}

TEST_F(ManagerRender, AFilterChangesThePictureAndTheStartBufferIsClearedEveryFrame)
{
    HalvingRedFilter filter;
    manager.setFilter(&filter);
    EXPECT_EQ(manager.getFilter(), &filter);
    for (bool left : {true, false}) {
        SCOPED_TRACE(left ? "left half painted" : "right half painted");
        clearWindowBlue();
        painter().left = left;
        manager.render();
        const std::vector<std::uint32_t> pixels = readWindow();
        const std::uint32_t painted = left ? pixels[std::size_t(H / 2) * W + 2] : pixels[std::size_t(H / 2) * W + W - 3];
        const std::uint32_t other = left ? pixels[std::size_t(H / 2) * W + W - 3] : pixels[std::size_t(H / 2) * W + 2];
        EXPECT_TRUE(near(painted, 0x800000)) << std::hex << painted;
        // Black: the start buffer was cleared (not last frame's red), and the final copy covered
        // the window's blue.
        EXPECT_TRUE(near(other, 0x000000)) << std::hex << other;
    }
    manager.setFilter(nullptr);
    EXPECT_EQ(manager.getFilter(), nullptr);
    clearWindowBlue();
    painter().left = true;
    manager.render();
    EXPECT_TRUE(near(readWindow()[std::size_t(H / 2) * W + W - 3], 0x0000FF));
}

}  // namespace
}  // namespace Zelk3D
