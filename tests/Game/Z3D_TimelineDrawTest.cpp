// The timeline page drawn offscreen and read back: events in their effects' colours between the
// x of their start and stop (unselected ones darkened by 0.2), the needle at the current time,
// and the ruler's beat marks. The editor tests' window is small, so the 800 x 600 page is moved
// under it (the root's position) to bring the part under test into view.
#include "Game/Z3D_TimelinePageFixture.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Render/Z3D_Viewport.h"
#include "Game/Z3D_GameTestEngine.h"
#include "Game/Z3D_ValueEdits.h"
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_Renderer2D.h"

#include <cstdlib>
#include <map>

namespace Zelk3D::TestSupport {
namespace {

std::uint32_t packed(const GColor4<float>& c)
{
    auto byte = [](float v) { return std::uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

bool near(std::uint32_t a, std::uint32_t b)
{
    for (int shift : {0, 8, 16}) {
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 3) return false;
    }
    return true;
}

class TimelineDrawTest : public PageFixture
{
public:
    // Draws the page with the root point (x, y) at the window's top-left corner and reads the
    // window back.
    std::vector<std::uint32_t> drawFrom(float x, float y)
    {
        root->setPosition(GUI::Pixels(-x), GUI::Pixels(-y));
        RenderWindowBase* window = getRenderWindow();
        window->setActiveViewport(1);
        getRenderer()->setRenderTarget(*window);
        getRenderer()->clearViewport();
        controller->update();
        m_originX = x;
        m_originY = y;
        return readWindowPixels();
    }

    // The pixel at a root point of the last drawing.
    std::uint32_t at(const std::vector<std::uint32_t>& pixels, float x, float y) const
    {
        const int px = int(std::floor(x - m_originX));
        const int py = int(std::floor(y - m_originY));
        EXPECT_TRUE(px >= 0 && px < kDisplayWidth && py >= 0 && py < kDisplayHeight) << px << "," << py;
        return pixels[std::size_t(std::clamp(py, 0, kDisplayHeight - 1)) * kDisplayWidth +
                      std::size_t(std::clamp(px, 0, kDisplayWidth - 1))];
    }

private:
    float m_originX = 0.0f;
    float m_originY = 0.0f;
};

TEST_F(TimelineDrawTest, EventsFillTheirSpanInTheirEffectsColourTheUnselectedDarkened)
{
    EffectLayer* layer = manager->createLayer("Back");
    layer->addEvent(&flare(), 10.0f, 13.0f);
    layer->addEvent(&tunnel(), 15.0f, 18.0f);
    buildPage();
    Game::Scheduler* s = strip(0);
    click(xOf(s, 16.5f), yOf(s));
    ASSERT_EQ(s->getSelectedItem(), layer->getEvent(1));

    const GColor4<float> flareColor = page->getEffectList()->getColor(&flare());
    const GColor4<float> tunnelColor = page->getEffectList()->getColor(&tunnel());
    const GColor4<float> darkFlare(std::max(0.0f, flareColor.r - 0.2f), std::max(0.0f, flareColor.g - 0.2f),
                                   std::max(0.0f, flareColor.b - 0.2f), 1.0f);
    const float origin = originOf(s).x;
    const float y = yOf(s);
    const std::vector<std::uint32_t> pixels = drawFrom(origin + slider->timeToX(9.0f), y - 20.0f);
    const float x10 = origin + slider->timeToX(10.0f);
    const float x13 = origin + slider->timeToX(13.0f);
    const float x15 = origin + slider->timeToX(15.0f);
    const float x18 = origin + slider->timeToX(18.0f);
    EXPECT_TRUE(near(at(pixels, (x10 + x13) / 2.0f, y), packed(darkFlare))) << std::hex << at(pixels, (x10 + x13) / 2.0f, y);
    EXPECT_TRUE(near(at(pixels, x10 + 2.0f, y), packed(darkFlare)));
    EXPECT_TRUE(near(at(pixels, x13 - 2.0f, y), packed(darkFlare)));
    EXPECT_TRUE(near(at(pixels, (x15 + x18) / 2.0f, y), packed(tunnelColor))) << std::hex << at(pixels, (x15 + x18) / 2.0f, y);
    // Between the two: the strip's white time range; the edges are black lines.
    EXPECT_TRUE(near(at(pixels, (x13 + x15) / 2.0f, y), 0xFFFFFF)) << std::hex << at(pixels, (x13 + x15) / 2.0f, y);
    EXPECT_TRUE(near(at(pixels, x10 - 2.0f, y), 0xFFFFFF));
}

TEST_F(TimelineDrawTest, TheNeedleStandsAtTheCurrentTimeAcrossTheRows)
{
    manager->createLayer("Back");
    buildPage();
    manager->seek(20.0f);
    ASSERT_EQ(slider->getTime(), 20.0f);
    const float needleX = originOf(slider).x + 125.0f + slider->timeToX(20.0f);
    const float rulerY = originOf(slider).y;
    const float rowY = yOf(strip(0));
    const std::vector<std::uint32_t> pixels = drawFrom(needleX - 40.0f, rulerY);
    // The needle's head (a red gradient) and its dark red line over the rows.
    const std::uint32_t head = at(pixels, needleX, rulerY + 10.0f);
    EXPECT_GE((head >> 16) & 0xFF, 0xB0u) << std::hex << head;
    EXPECT_EQ(head & 0xFFFF, 0u) << std::hex << head;
    // Lines land on the pixel column nearest their x, give or take one.
    bool line = false;
    for (float dx : {-1.0f, 0.0f, 1.0f}) {
        line = line || near(at(pixels, needleX + dx, rowY), 0xBF0000);
    }
    EXPECT_TRUE(line);
    // A few pixels aside, the strip is white.
    EXPECT_TRUE(near(at(pixels, needleX + 8.0f, rowY), 0xFFFFFF)) << std::hex << at(pixels, needleX + 8.0f, rowY);
}

TEST_F(TimelineDrawTest, TheRulerShows121BeatMarksAt120BpmEveryFourthBlack)
{
    buildPage();
    const GVector2<float> secs = page->getSecsButton()->pointToRoot({5, 5});
    click(secs.x, secs.y);
    page->getBpmField()->setText("120");
    ASSERT_EQ(page->getBPM(), 120.0f);
    const float x0 = originOf(slider).x + 125.0f;
    const float w = slider->getAxisWidth();
    const float markY = originOf(slider).y + 2.0f;
    // Every pixel of the mark row, in windows of the window's width.
    std::map<int, std::uint32_t> row;
    for (float left = std::floor(x0) - 4.0f; left < x0 + w + 4.0f; left += float(kDisplayWidth - 8)) {
        const std::vector<std::uint32_t> pixels = drawFrom(left, markY - 10.0f);
        for (int i = 0; i < kDisplayWidth - 8 && left + float(i) <= x0 + w + 4.0f; ++i) {
            row[int(left) + i] = at(pixels, left + float(i), markY);
        }
    }
    int black = 0, blue = 0;
    std::uint32_t previous = 0x808080;
    for (const auto& [x, pixel] : row) {
        const bool mark = near(pixel, 0x000000) || near(pixel, 0x0000FF);
        const bool wasMark = near(previous, 0x000000) || near(previous, 0x0000FF);
        if (mark && !wasMark) {
            (near(pixel, 0x000000) ? black : blue) += 1;
        }
        previous = pixel;
    }
    EXPECT_EQ(black + blue, 121);
    EXPECT_EQ(black, 31);
    EXPECT_EQ(blue, 90);
}

}  // namespace
}  // namespace Zelk3D::TestSupport
