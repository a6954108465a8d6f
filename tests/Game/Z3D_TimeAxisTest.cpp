// The editor's time axis: conversions both ways (with a slider too narrow for its margins), beat
// snapping, the overlap rule, and the ruler's needle driven through the controller.
#include "Game/Z3D_TimeAxis.h"
#include "Game/Z3D_TimeSlider.h"
#include "Gui/Z3D_EditorEventIds.h"
#include "Gui/Z3D_GuiCursor.h"
#include "Game/Z3D_TimelineTestSupport.h"
#include "zds/ZDS_EffectLayer.h"

#include <algorithm>
#include <cmath>

namespace Zelk3D::TestSupport {
namespace {

using Game::axisToTime;
using Game::snapToBeat;
using Game::spansOverlap;
using Game::timeToAxis;

// x = (time − start) / span × width, clamped to 0..width; in the last case (17.5 − 10) / 15 × 300
// gives 150.
TEST(TimeAxis, ConvertsBothWaysAndClampsToTheView)
{
    struct Case
    {
        float time, start, span, width, x;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 60.0f, 600.0f, 0.0f},
        {30.0f, 0.0f, 60.0f, 600.0f, 300.0f},
        {60.0f, 0.0f, 60.0f, 600.0f, 600.0f},
        {75.0f, 10.0f, 60.0f, 600.0f, 600.0f},  // beyond the view end: at the right edge
        {5.0f, 10.0f, 60.0f, 600.0f, 0.0f},     // before the view start: at the origin
        {17.5f, 10.0f, 15.0f, 300.0f, 150.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(timeToAxis(c.time, c.start, c.span, c.width), c.x) << c.time;
    }
    EXPECT_FLOAT_EQ(axisToTime(300.0f, 0.0f, 60.0f, 600.0f), 30.0f);
    // The point left of the axis clamps to the view start, 10.
    EXPECT_FLOAT_EQ(axisToTime(-40.0f, 10.0f, 60.0f, 600.0f), 10.0f);
    // The far right maps exactly onto the view end.
    EXPECT_EQ(axisToTime(900.0f, 10.0f, 60.0f, 600.0f), 70.0f);
}

// A width of zero or less leaves no axis; every x reads the view start and every time maps to 0,
// with no division producing infinity or NaN.
TEST(TimeAxis, AWidthWithNoRoomMapsEverythingToTheViewStart)
{
    for (float width : {0.0f, -20.0f, -145.0f}) {
        for (float x : {-10.0f, 0.0f, 50.0f}) {
            const float t = axisToTime(x, 12.0f, 60.0f, width);
            EXPECT_EQ(t, 12.0f) << width << " " << x;
        }
        EXPECT_EQ(timeToAxis(30.0f, 12.0f, 60.0f, width), 0.0f);
    }
}

// A beat lasts 60 / bpm seconds. At 128 BPM it is 0.46875 s; 0.74 is about 1.58 beats and rounds
// to 2, giving 0.9375. A tempo of 0 leaves the time unchanged.
TEST(TimeAxis, SnapsToTheNearestBeat)
{
    struct Case
    {
        float time, bpm, snapped;
    };
    const Case cases[] = {
        {10.2f, 120.0f, 10.0f}, {10.3f, 120.0f, 10.5f}, {10.25f, 120.0f, 10.5f},  // half a beat rounds up
        {0.0f, 120.0f, 0.0f},   {1.0f, 60.0f, 1.0f},    {0.74f, 128.0f, 0.9375f},
        {3.3f, 0.0f, 3.3f},     // no tempo: unchanged
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(snapToBeat(c.time, c.bpm), c.snapped, 1e-5f) << c.time << " at " << c.bpm;
    }
}

// Spans that only share an end do not overlap. An empty span inside another or on its edge does,
// as 2–2, 3–3 and 1–1 against 1–3 show, but two empty spans at the same point do not.
TEST(TimeAxis, ItemsOverlapUnlessTheyOnlyTouch)
{
    struct Case
    {
        float as, ae, bs, be;
        bool overlap;
    };
    const Case cases[] = {
        {0, 2, 1, 3, true},   {1, 3, 0, 2, true},   {0, 4, 1, 2, true},  {1, 2, 0, 4, true},
        {0, 1, 1, 2, false},  {1, 2, 0, 1, false},  {0, 1, 2, 3, false}, {2, 2, 1, 3, true},
        {3, 3, 1, 3, true},   {1, 1, 1, 3, true},   {0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        const TimeSpan a(c.as, c.ae), b(c.bs, c.be);
        EXPECT_EQ(spansOverlap(a, b), c.overlap) << c.as << "-" << c.ae << " / " << c.bs << "-" << c.be;
    }
}

// A ruler 745 px wide (W = 600) at (0, 50) under the root.
class TimeSliderTest : public TimelineFixture, public GUI::Observer
{
public:
    void SetUp() override
    {
        TimelineFixture::SetUp();
        slider = new Game::TimeSlider(pixelBounds(0, 50, 745, 20), nullptr);
        root->addChild(slider);
        slider->addObserver(this);
    }

    // Every notified event id is recorded in order, so `count` can check how many of each arrived.
    void update(GUI::Observable&, int event, void*) override { events.push_back(event); }

    int count(int event) const { return int(std::count(events.begin(), events.end(), event)); }

    Game::TimeSlider* slider = nullptr;
    std::vector<int> events;
};

TEST_F(TimeSliderTest, TheNeedleStandsOnTheCurrentTime)
{
    // The axis is 145 px narrower than the ruler; the needle positions below put its origin 125 px
    // in, and its left edge 5 px before the time's point.
    EXPECT_EQ(slider->getAxisWidth(), 600.0f);
    slider->setTime(30.0f);
    EXPECT_EQ(slider->getNeedle()->getX(), 125.0f + 300.0f - 5.0f);
    slider->setStartTime(20.0f);
    // With the view now starting at 20, time 30 lies (30 − 20) / 60 × 600 = 100 px along.
    EXPECT_EQ(slider->getNeedle()->getX(), 125.0f + 100.0f - 5.0f);
    EXPECT_EQ(count(Game::EVENT_TIME_PAST_END), 0);
    // 80.5 is past the view end, 20 + 60 = 80, and raises the past-end event once.
    slider->setTime(80.5f);
    EXPECT_EQ(count(Game::EVENT_TIME_PAST_END), 1);
    EXPECT_EQ(slider->getNeedle()->getCursor(), GUI::Cursor::shared(GUI::CURSOR_HAND));
}

TEST_F(TimeSliderTest, DraggingTheNeedleToTheFarRightSelectsExactlyTheViewEnd)
{
    slider->setStartTime(10.0f);
    slider->setTime(10.0f);
    // The needle's left edge is at 120; grab it at its middle.
    controller->onMouseMove(125, 60);
    ASSERT_EQ(controller->getHoveredWidget(), slider->getNeedle());
    controller->onMouseDown(0);
    // Pixel 425 is 300 px along the axis: 10 + 300 / 600 × 60 = 40 s. The selected event fires
    // during the drag, not only on release.
    controller->onMouseMove(425, 60);
    EXPECT_FLOAT_EQ(slider->getTime(), 40.0f);
    EXPECT_EQ(count(Game::EVENT_TIME_SELECTED), 1);
    // 790 is beyond the axis end at 725, so the time clamps to the view end, 70.
    controller->onMouseMove(790, 60);
    EXPECT_EQ(slider->getTime(), 70.0f);
    EXPECT_EQ(slider->getNeedle()->getX(), 125.0f + 600.0f - 5.0f);
    controller->onMouseUp(0);
    EXPECT_FALSE(slider->getNeedle()->isDragging());
    // The release sends one more selected event.
    EXPECT_EQ(count(Game::EVENT_TIME_SELECTED), 2);
}

TEST_F(TimeSliderTest, AClickOnTheRulerSelectsTheTimeUnderIt)
{
    // Pixel 275 is 150 px along the axis, 150 / 600 × 60 = 15 s; y 55 lies on the ruler, which
    // spans 50 to 70.
    controller->onMouseMove(275, 55);
    controller->onMouseDown(0);
    controller->onMouseUp(0);
    EXPECT_FLOAT_EQ(slider->getTime(), 15.0f);
    EXPECT_EQ(count(Game::EVENT_TIME_SELECTED), 1);
}

TEST_F(TimeSliderTest, ASliderNarrowerThanItsMarginsNeverYieldsATimeOutsideTheView)
{
    // At 100 px the width is less than the 145 px of margins, so the axis width is negative, and
    // clicks and conversions all read the view start, 5.
    slider->setWidth(GUI::Pixels(100));
    slider->setStartTime(5.0f);
    controller->onMouseMove(60, 55);
    controller->onMouseDown(0);
    controller->onMouseUp(0);
    EXPECT_EQ(slider->getTime(), 5.0f);
    EXPECT_EQ(slider->xToTime(1000.0f), 5.0f);
    EXPECT_FALSE(std::isnan(slider->getNeedle()->getX()));
}

}  // namespace
}  // namespace Zelk3D::TestSupport
