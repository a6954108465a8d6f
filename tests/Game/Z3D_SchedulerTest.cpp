// The schedulers driven through the controller's mouse and key entry points on the timeline
// page: creating, moving, resizing with beat snapping, overlap resolution, deleting, locked rows
// and a failing create at the action boundary.
#include "Game/Z3D_TimelinePageFixture.h"

#include "Base/Z3D_KeyCodes.h"
#include "Game/Z3D_InterpolationEdit.h"
#include "Game/Z3D_TimeAxis.h"
#include "Game/Z3D_ValueEdits.h"
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_CheckBox.h"
#include "Gui/Z3D_ContextMenu.h"
#include "Gui/Z3D_EditBox.h"
#include "Gui/Z3D_GuiCursor.h"
#include "Gui/Z3D_Slider.h"
#include "Support/TestFolder.h"
#include "zds/ZDS_Param.h"

#include <fstream>
#include <sstream>

namespace Zelk3D::TestSupport {
namespace {

class SchedulerTest : public PageFixture
{
public:
    void SetUp() override
    {
        PageFixture::SetUp();
        layer = manager->createLayer("Back");
    }

    EffectEvent* event(int i) const { return layer->getEvent(i); }

    EffectLayer* layer = nullptr;
};

TEST_F(SchedulerTest, AFreeClickCreatesHalfASecondFromTheClick)
{
    buildPage();
    selectEffect(tunnel());
    const float x = xOf(strip(0), 10.0f);
    const float t = timeAt(strip(0), x);
    click(x, yOf(strip(0)));
    ASSERT_EQ(layer->getNumEvents(), 1);
    EXPECT_EQ(event(0)->getEffect(), &tunnel());
    EXPECT_FLOAT_EQ(event(0)->getStartTime(), t);
    EXPECT_FLOAT_EQ(event(0)->getStopTime(), t + 0.5f);
    // The new event is the selected one.
    EXPECT_EQ(strip(0)->getSelectedItem(), event(0));
}

TEST_F(SchedulerTest, AClickJustBeforeTheNextItemCreatesTheHalfSecondBeforeTheClick)
{
    buildPage();
    const float x = xOf(strip(0), 10.0f);
    const float t = timeAt(strip(0), x);
    layer->addEvent(&flare(), t + 0.3f, t + 3.0f);
    selectEffect(flare());
    click(x, yOf(strip(0)));
    ASSERT_EQ(layer->getNumEvents(), 2);
    EXPECT_FLOAT_EQ(event(1)->getStartTime(), t - 0.5f);
    EXPECT_FLOAT_EQ(event(1)->getStopTime(), t);
}

TEST_F(SchedulerTest, NoEffectSelectedCreatesNothing)
{
    buildPage();
    click(xOf(strip(0), 10.0f), yOf(strip(0)));
    EXPECT_EQ(layer->getNumEvents(), 0);
    EXPECT_FALSE(strip(0)->isPressed());
}

TEST_F(SchedulerTest, AnItemDroppedOntoItsNeighbourLandsRightAfterIt)
{
    layer->addEvent(&flare(), 0.0f, 2.0f);
    layer->addEvent(&tunnel(), 5.0f, 8.0f);
    buildPage();
    drag(xOf(strip(0), 1.0f), yOf(strip(0)), xOf(strip(0), 5.0f), yOf(strip(0)));
    EXPECT_FLOAT_EQ(event(0)->getStartTime(), 8.0f);
    EXPECT_NEAR(event(0)->getStopTime(), 10.0f, 1e-4f);
    EXPECT_EQ(event(1)->getStartTime(), 5.0f);
}

// A moved item keeps its length: at time 0 the move stops as a whole.
TEST_F(SchedulerTest, DraggingPastTimeZeroStopsTheItemAtZero)
{
    layer->addEvent(&flare(), 2.0f, 4.0f);
    buildPage();
    Game::Scheduler* s = strip(0);
    const float x0 = xOf(s, 3.0f);
    const float x1 = xOf(s, 0.0f) - 40.0f;  // left of the strip: the axis reads 0
    press(x0, yOf(s));
    moveTo(x1, yOf(s));
    EXPECT_EQ(event(0)->getStartTime(), 0.0f);
    EXPECT_EQ(event(0)->getStopTime(), 2.0f);
    release(x1, yOf(s));
    EXPECT_EQ(event(0)->getStartTime(), 0.0f);
    EXPECT_EQ(event(0)->getStopTime(), 2.0f);
}

// At 120 BPM a snapped edge or a snapped new item takes the beat that keeps it off its
// neighbour: 10.0 would reach into the item before (stopping at 10.1), 13.5 into the one after
// (starting at 13.4).
TEST_F(SchedulerTest, SnappingNeverMakesAnOverlap)
{
    layer->addEvent(&flare(), 8.0f, 10.1f);
    layer->addEvent(&tunnel(), 11.0f, 12.0f);
    layer->addEvent(&flare(), 13.4f, 14.5f);
    buildPage();
    click(page->getSecsButton()->pointToRoot({1, 1}).x, page->getSecsButton()->pointToRoot({1, 1}).y);
    page->getBpmField()->setText("120");
    page->getSnapBox()->setChecked(true);
    const GVector2<float> zoom = page->getZoomButton()->pointToRoot({5, 5});
    click(zoom.x, zoom.y);
    ASSERT_EQ(slider->getSpan(), 15.0f);
    Game::Scheduler* s = strip(0);

    // The start edge of [11, 12] dragged onto the item before: its limit is 10.1.
    click(xOf(s, 11.5f), yOf(s));
    ASSERT_EQ(s->getSelectedItem(), event(1));
    press(xOf(s, 11.0f) - 1.0f, yOf(s));
    ASSERT_TRUE(s->isResizingStart());
    moveTo(xOf(s, 9.0f), yOf(s));
    release(xOf(s, 9.0f), yOf(s));
    EXPECT_FLOAT_EQ(event(1)->getStartTime(), 10.5f);
    EXPECT_EQ(event(1)->getStopTime(), 12.0f);

    // A click half a second before the item at 13.4 makes a new item; its snapped ends stay
    // between the items around it.
    selectEffect(tunnel());
    click(xOf(s, 12.9f), yOf(s));
    ASSERT_EQ(layer->getNumEvents(), 4);
    EXPECT_FLOAT_EQ(event(3)->getStartTime(), 12.5f);
    EXPECT_FLOAT_EQ(event(3)->getStopTime(), 13.0f);

    for (int i = 0; i < layer->getNumEvents(); ++i) {
        for (int j = i + 1; j < layer->getNumEvents(); ++j) {
            EXPECT_FALSE(Game::spansOverlap(*event(i), *event(j))) << i << " " << j;
        }
    }
}

TEST_F(SchedulerTest, ResizedEdgesSnapToTheBeatAt120Bpm)
{
    layer->addEvent(&flare(), 8.0f, 9.0f);
    buildPage();
    click(page->getSecsButton()->pointToRoot({1, 1}).x, page->getSecsButton()->pointToRoot({1, 1}).y);
    ASSERT_TRUE(page->isBpmMode());
    page->getBpmField()->setText("120");
    page->getSnapBox()->setChecked(true);
    ASSERT_EQ(page->getBPM(), 120.0f);
    // Zoomed in to 15 s, so a pixel is a few hundredths of a second.
    const GVector2<float> zoom = page->getZoomButton()->pointToRoot({5, 5});
    click(zoom.x, zoom.y);
    ASSERT_EQ(slider->getSpan(), 15.0f);
    Game::Scheduler* s = strip(0);
    click(xOf(s, 8.5f), yOf(s));
    ASSERT_EQ(s->getSelectedItem(), event(0));

    struct Case
    {
        float dropAt, expected;
    };
    for (const Case& c : {Case{10.2f, 10.0f}, Case{10.3f, 10.5f}}) {
        press(xOf(s, event(0)->getStopTime()) + 1.0f, yOf(s));
        ASSERT_TRUE(s->isResizingStop());
        moveTo(xOf(s, c.dropAt), yOf(s));
        release(xOf(s, c.dropAt), yOf(s));
        EXPECT_FLOAT_EQ(event(0)->getStopTime(), c.expected) << c.dropAt;
        EXPECT_EQ(event(0)->getStartTime(), 8.0f);
    }
}

// At 50 BPM a beat lasts 1.2 s: a stop edge pulled down to its half-second limit snaps onto the
// start's beat, and the item keeps one beat instead of shrinking to nothing.
TEST_F(SchedulerTest, SnappedEndsThatCoincideKeepOneBeat)
{
    layer->addEvent(&flare(), 9.6f, 12.0f);
    buildPage();
    page->getBpmField()->setText("50");
    page->getSnapBox()->setChecked(true);
    Game::Scheduler* s = strip(0);
    click(xOf(s, 11.0f), yOf(s));
    press(xOf(s, 12.0f) + 1.0f, yOf(s));
    ASSERT_TRUE(s->isResizingStop());
    moveTo(xOf(s, 5.0f), yOf(s));
    EXPECT_FLOAT_EQ(event(0)->getStopTime(), 10.1f);
    release(xOf(s, 5.0f), yOf(s));
    EXPECT_FLOAT_EQ(event(0)->getStartTime(), 9.6f);
    EXPECT_FLOAT_EQ(event(0)->getStopTime(), 10.8f);
}

TEST_F(SchedulerTest, DeleteKeyAndMenuRemoveTheSelectedEvent)
{
    layer->addEvent(&flare(), 1.0f, 3.0f);
    layer->addEvent(&tunnel(), 5.0f, 7.0f);
    buildPage();
    Game::Scheduler* s = strip(0);
    // Nothing selected: Delete does nothing.
    click(xOf(s, 4.0f), yOf(s));
    key(KEY_DELETE);
    EXPECT_EQ(layer->getNumEvents(), 2);

    click(xOf(s, 2.0f), yOf(s));
    ASSERT_EQ(controller->getFocusWidget(), s);
    key(KEY_DELETE);
    ASSERT_EQ(layer->getNumEvents(), 1);
    EXPECT_EQ(event(0)->getEffect(), &tunnel());
    EXPECT_EQ(s->getSelectedItem(), nullptr);

    // A right click selects the item under the mouse and opens the strip's menu on it.
    click(xOf(s, 6.0f), yOf(s), 2);
    GUI::ContextMenu* menu = s->getContextMenu();
    ASSERT_TRUE(menu->isVisible());
    ASSERT_EQ(s->getSelectedItem(), event(0));
    // The open menu has the focus: the keys pick "Delete".
    for (int i = 0; i < menu->optionCount() && menu->getHighlightedIndex() != 0; ++i) {
        key(KEY_DOWN);
    }
    ASSERT_EQ(menu->getHighlightedIndex(), 0);
    key(KEY_RETURN);
    EXPECT_EQ(layer->getNumEvents(), 0);
}

TEST_F(SchedulerTest, ALockedRowIgnoresTheMouseAndShowsTheArrow)
{
    layer->addEvent(&flare(), 1.0f, 3.0f);
    buildPage();
    selectEffect(flare());
    Game::LayerEdit* row = page->getRow(0);
    const GVector2<float> lock = row->getLockBox()->pointToRoot({5, 5});
    click(lock.x, lock.y);
    ASSERT_TRUE(row->isLocked());
    Game::Scheduler* s = strip(0);
    drag(xOf(s, 2.0f), yOf(s), xOf(s, 20.0f), yOf(s));
    click(xOf(s, 30.0f), yOf(s));
    EXPECT_EQ(layer->getNumEvents(), 1);
    EXPECT_EQ(event(0)->getStartTime(), 1.0f);
    EXPECT_EQ(s->getSelectedItem(), nullptr);
    EXPECT_EQ(s->getCursor(), GUI::Cursor::shared(GUI::CURSOR_ARROW));
    EXPECT_FALSE(row->getNameField()->isEnabled());
}

TEST_F(SchedulerTest, TheCursorShowsTheEdgesOfTheSelectedItem)
{
    layer->addEvent(&flare(), 10.0f, 20.0f);
    buildPage();
    Game::Scheduler* s = strip(0);
    click(xOf(s, 15.0f), yOf(s));
    moveTo(xOf(s, 10.0f) - 3.0f, yOf(s));
    EXPECT_EQ(s->getCursor(), GUI::Cursor::shared(GUI::CURSOR_SIZEWE));
    moveTo(xOf(s, 15.0f), yOf(s));
    EXPECT_EQ(s->getCursor(), GUI::Cursor::shared(GUI::CURSOR_ARROW));
    moveTo(xOf(s, 20.0f) + 4.0f, yOf(s));
    EXPECT_EQ(s->getCursor(), GUI::Cursor::shared(GUI::CURSOR_SIZEWE));
}

// Dragged past the end of the range onto the last item, an item keeps its length: there is no
// room after that item, so it lands right before it.
TEST_F(SchedulerTest, AnItemDroppedOnTheLastItemAtTheRangesEndLandsBeforeIt)
{
    layer->addEvent(&flare(), 295.0f, 300.0f);
    layer->addEvent(&tunnel(), 250.0f, 251.0f);
    buildPage();
    page->getScrollBar()->setPosition(25.0f);
    ASSERT_EQ(slider->getStartTime(), 250.0f);
    Game::Scheduler* s = strip(0);
    drag(xOf(s, 250.5f), yOf(s), 790.0f, yOf(s));
    EXPECT_EQ(event(1)->getStartTime(), 294.0f);
    EXPECT_EQ(event(1)->getStopTime(), 295.0f);
    EXPECT_EQ(event(0)->getStartTime(), 295.0f);
    EXPECT_FALSE(s->isPressed());
}

// Opens the first row's sub-layers and selects its event, so that its parameters are listed.
class SubLayerTest : public SchedulerTest
{
public:
    void SetUp() override
    {
        SchedulerTest::SetUp();
        layer->addEvent(&flare(), 2.0f, 12.0f);
        subLayer = layer->createSubLayer("Motion");
        buildPage();
        const GVector2<float> toggle = page->getRow(0)->getSubLayerButton()->pointToRoot({5, 5});
        click(toggle.x, toggle.y);
        subRow = page->getRow(0)->getSubLayerEdit(0);
        ASSERT_TRUE(static_cast<GUI::Widget*>(subRow)->isVisible());
    }

    Game::Scheduler* sub() const { return subRow->getScheduler(); }

    SubLayer* subLayer = nullptr;
    Game::SubLayerEdit* subRow = nullptr;
};

TEST_F(SubLayerTest, CreatingWithoutAParameterCreatesNothingAndTheNextGestureWorks)
{
    selectEffect(flare());
    LogLines log;
    click(xOf(sub(), 5.0f), yOf(sub()));
    EXPECT_EQ(subLayer->getNumInterpolations(), 0);
    EXPECT_EQ(log.countContaining("[ERROR] Exception: Enforcement 'param' failed with message 'No parameter' in file "
                                  "'src/Game/Z3D_Scheduler.cpp'"),
              1);
    EXPECT_FALSE(sub()->isPressed());
    EXPECT_FALSE(sub()->isCreating());

    // Selecting the event lists its effect's parameters; pick "Speed".
    click(xOf(strip(0), 6.0f), yOf(strip(0)));
    ASSERT_EQ(page->getParamList()->getEffect(), &flare());
    page->getParamList()->selectItem(1);
    click(xOf(sub(), 5.0f), yOf(sub()));
    ASSERT_EQ(subLayer->getNumInterpolations(), 1);
    FloatInterpolation* created = subLayer->getInterpolation(0)->asFloat();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->getParam(), flare().findParam("Speed"));
    EXPECT_EQ(created->getStartValue(), 0.0f);
    EXPECT_EQ(created->getStopValue(), 10.0f);
}

TEST_F(SubLayerTest, ASelectedEventBoundsItsSubLayersMoves)
{
    subLayer->addFloatInterpolation(flare().findParam("Glow")->asFloat(), 4.0f, 5.0f, 0.0f, 1.0f);
    click(xOf(strip(0), 6.0f), yOf(strip(0)));
    EXPECT_EQ(sub()->getMinTime(), 2.0f);
    EXPECT_EQ(sub()->getMaxTime(), 12.0f);
    // Dragged past the event's end, the interpolation stops there whole.
    drag(xOf(sub(), 4.5f), yOf(sub()), xOf(sub(), 40.0f), yOf(sub()));
    EXPECT_EQ(subLayer->getInterpolation(0)->getStartTime(), 11.0f);
    EXPECT_EQ(subLayer->getInterpolation(0)->getStopTime(), 12.0f);
}

TEST_F(SubLayerTest, DoubleClickOpensTheInterpolationEditorAndDeletingClosesIt)
{
    subLayer->addVector3Interpolation(flare().findParam("Tint")->asVector3(), 4.0f, 5.0f, Vector3(0, 0, 0),
                                      Vector3(1, 2, 3));
    Game::InterpolationEdit* editor = page->getInterpolationEdit();
    ASSERT_FALSE(editor->isVisible());
    doubleClick(xOf(sub(), 4.5f), yOf(sub()));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->getInterpolation(), subLayer->getInterpolation(0));
    // The interpolation goes: the editor lets go of it and hides.
    key(KEY_DELETE);
    EXPECT_EQ(subLayer->getNumInterpolations(), 0);
    EXPECT_EQ(editor->getInterpolation(), nullptr);
    EXPECT_FALSE(editor->isVisible());
}

}  // namespace
}  // namespace Zelk3D::TestSupport
