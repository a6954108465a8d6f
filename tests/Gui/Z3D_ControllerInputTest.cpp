// Input scripts through the controller's entry points, with the engine timer and the hint timer
// on clocks the test sets: capture, Tab walks, double clicks, key repeat, shortcuts, hints,
// context menus and switched-off input.
#include "Base/Z3D_KeyCodes.h"
#include "Gui/Z3D_ContextMenu.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_GuiTestSupport.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_Hint.h"

namespace Zelk3D::TestSupport {
namespace {

using namespace Zelk3D::GUI;

// Fixture helpers that feed the controller the same raw calls a platform layer would. Keys become
// bare InputEvent values, a click is a press plus a release, and a frame is stamped with a chosen
// engine time.
class ControllerInput : public GuiFixture
{
protected:
    // Only the type and the key are set. The journal still shows Shift and Ctrl as m1 and m2 and
    // 'Q' under Shift, so modifiers and typed characters come from the controller's own held-key
    // state, not from the event.
    void key(InputEventType type, KeyCode code)
    {
        InputEvent event;
        event.type = type;
        event.key = code;
        controller->onInput(event);
    }
    void press(KeyCode code) { key(InputEventType::KEYDOWN, code); }
    void release(KeyCode code) { key(InputEventType::KEYUP, code); }
    // There is no move between down and up, so both go to whatever widget the last onMouseMove
    // left under the pointer. In these tests button 0 is the left button and 2 the right.
    void click(int button = 0)
    {
        controller->onMouseDown(button);
        controller->onMouseUp(button);
    }
    // The clock is set before update() so the key-repeat step measures held time against this
    // exact value.
    void frameAt(float seconds)
    {
        engineClock.setTime(seconds);
        controller->update();
    }
};

// update() draws through the renderer; the input tests only need its key-repeat step, which
// runs after drawing, so they drive repeats through a tree that draws nothing.
TEST_F(ControllerInput, CapturedPressFollowsTheMouseOutsideThenLeavesOnRelease)
{
    // The journal reports widget-local coordinates, so the move to (20,20) over a, which sits at
    // (10,10), reads as "a move 10,10".
    RecordingWidget* a = add(root, "a", 10, 10, 50, 50);
    RecordingWidget* b = add(root, "b", 100, 10, 50, 50);
    // With capture, a keeps getting moves marked held wherever the pointer goes, still in its own
    // coordinates: (300,300) arrives as 290,290.
    a->captures = true;
    controller->onMouseMove(20, 20);
    controller->onMouseDown(0);
    controller->onMouseMove(120, 20);  // over b, captured by a
    controller->onMouseMove(300, 300);
    controller->onMouseMove(110, 15);
    // The release ends the capture. Only then does a leave, and b, under (110,15), becomes the
    // mouse target and gets its enter.
    controller->onMouseUp(0);
    EXPECT_EQ(journal, (Journal{"a enter", "a move 10,10", "a down 10,10 held", "a move 110,10 held",
                                "a move 290,290 held", "a move 100,5 held", "a up 100,5", "a leave", "b enter"}));
    EXPECT_EQ(controller->getMouseTarget(), b);
    (void)b;
}

TEST_F(ControllerInput, UncapturedPressSendsMovesOnlyWhileOverTheTarget)
{
    RecordingWidget* a = add(root, "a", 10, 10, 50, 50);
    add(root, "b", 100, 10, 50, 50);
    controller->onMouseMove(20, 20);
    // Without capture, moving onto b only makes a leave. Moving back onto a enters it again, and
    // the move is still marked held because the button is down.
    controller->onMouseDown(0);
    controller->onMouseMove(120, 20);
    controller->onMouseMove(25, 20);
    controller->onMouseUp(0);
    // Over b the target leaves (b is not the target, so it gets no enter); back over a it enters.
    EXPECT_EQ(journal, (Journal{"a enter", "a move 10,10", "a down 10,10 held", "a leave", "a enter",
                                "a move 15,10 held", "a up 15,10"}));
    EXPECT_EQ(controller->getMouseTarget(), a);
}

// The trailing true makes a widget focusable. The ring holds only focusable tab stops: plain is
// not focusable and off has its tab stop cleared, so the ring is a, c.
TEST_F(ControllerInput, TabWalksTheRingOverFocusableTabStops)
{
    RecordingWidget* a = add(root, "a", 0, 0, 10, 10, true);
    add(root, "plain", 0, 0, 10, 10, false);
    RecordingWidget* off = add(root, "off", 0, 0, 10, 10, true);
    off->setTabStop(false);
    RecordingWidget* c = add(root, "c", 0, 0, 10, 10, true);
    c->setEnabled(false);  // Tab does not consult Enabled

    struct Step
    {
        KeyCode key;
        bool shift;
        Widget* focus;
    };
    // Starting from no focus, Tab reaches a, then c, then wraps to a. Shift+Tab walks backwards:
    // from a to c, then on to a.
    const std::vector<Step> steps = {
        {KEY_TAB, false, a}, {KEY_TAB, false, c}, {KEY_TAB, false, a}, {KEY_TAB, true, c}, {KEY_TAB, true, a},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Shift is pressed before Tab and released after it, so the modifier is held while Tab is
        // handled.
        if (steps[i].shift) press(KEY_LSHIFT);
        press(steps[i].key);
        if (steps[i].shift) release(KEY_LSHIFT);
        EXPECT_EQ(controller->getFocusWidget(), steps[i].focus) << "step " << i;
        EXPECT_TRUE(steps[i].focus->isFocused());
    }
    // The old focus was cleared without onFocusLost; the new one got the Tab key itself.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a blur"), 0);
    EXPECT_EQ(journal.front(), "a focus");
    // The Tab keydown reaches the newly focused widget with repeat count 0 (r0) and no modifiers
    // (m0).
    EXPECT_EQ(journal.at(1), "a keydown 102 '0' r0 m0");
}

TEST_F(ControllerInput, TabWithNothingFocusableLeavesTheFocusEmpty)
{
    // When no widget is focusable, Tab leaves the focus empty rather than falling back to a plain
    // widget.
    add(root, "plain", 0, 0, 10, 10, false);
    press(KEY_TAB);
    EXPECT_EQ(controller->getFocusWidget(), nullptr);
}

TEST_F(ControllerInput, DoubleClicksComeFromTwoReleasesWithinTheInterval)
{
    struct Case
    {
        float second;
        bool doubleClick;
    };
    // Second clicks 0.15 s after the first count as a double click; at 0.25 s they do not. The
    // interval therefore lies between those two values.
    for (const Case& c : {Case{0.15f, true}, Case{0.25f, false}}) {
        journal.clear();
        // Each case rebuilds the fixture, so the second case has no earlier release to pair with.
        // The journal is cleared first so its expectation starts empty.
        SetUp();
        add(root, "a", 0, 0, 50, 50);
        controller->onMouseMove(5, 5);
        engineClock.setTime(10.0f);
        click();
        engineClock.setTime(10.0f + c.second);
        // The double needs no matching buttons: a left click followed by button 2 still yields "a
        // double", appended after the second up.
        click(2);  // any button
        Journal expected = {"a enter", "a move 5,5", "a down 5,5 held", "a up 5,5", "a down 5,5 held", "a up 5,5"};
        if (c.doubleClick) expected.push_back("a double");
        EXPECT_EQ(journal, expected) << c.second;
        TearDown();
    }
}

TEST_F(ControllerInput, HeldKeysRepeatFasterUntilReleased)
{
    RecordingWidget* a = add(root, "a", 0, 0, 10, 10, true);
    a->setFocus();
    root->setVisible(false);  // frames draw nothing
    journal.clear();
    engineClock.setTime(1.0f);
    press(KEY_A);
    // The key goes down at 1.0 s and the gaps before each repeat shrink. The first repeat fires at
    // 1.21 but not at 1.19; the second at 1.32 (0.11 later) but not at 1.30; the third at 1.39
    // (0.07 later) but not at 1.38.
    const std::vector<std::pair<float, bool>> frames = {
        {1.1f, false}, {1.19f, false}, {1.21f, true}, {1.30f, false}, {1.32f, true}, {1.38f, false}, {1.39f, true},
    };
    int repeats = 0;
    for (const auto& [time, repeat] : frames) {
        const std::size_t before = journal.size();
        frameAt(time);
        // Each frame adds at most one keydown, however much time has passed, and its r count rises
        // by one per repeat.
        EXPECT_EQ(journal.size() - before, repeat ? 1u : 0u) << time;
        if (repeat) {
            ++repeats;
            EXPECT_EQ(journal.back(), "a keydown 10 'a' r" + std::to_string(repeats) + " m0");
        }
    }
    release(KEY_A);
    EXPECT_EQ(journal.back(), "a keyup 10 m0");
    // The release removes the key from the held set, so the later frame at 5.0 s adds nothing
    // after the keyup.
    EXPECT_TRUE(controller->getHeldKeys().empty());
    frameAt(5.0f);
    EXPECT_EQ(journal.back(), "a keyup 10 m0");
}

TEST_F(ControllerInput, ShiftTypesUpperCaseAndCtrlDispatchesShortcuts)
{
    RecordingWidget* focus = add(root, "focus", 0, 0, 10, 10, true);
    RecordingWidget* s1 = add(root, "s1", 0, 0, 10, 10);
    RecordingWidget* s2 = add(root, "s2", 0, 0, 10, 10);
    RecordingWidget* other = add(root, "other", 0, 0, 10, 10);
    s1->setShortcut('q');
    s2->setShortcut('q');
    other->setShortcut('w');
    focus->setFocus();
    journal.clear();
    press(KEY_LSHIFT);
    press(KEY_Q);
    release(KEY_Q);
    release(KEY_LSHIFT);
    press(KEY_RCONTROL);
    press(KEY_Q);
    // Shift+Q types 'Q' with m1. Shift's own keyup already shows m0, so a modifier is cleared at
    // its release. With Ctrl, every widget whose shortcut is 'q' activates, in order, before the
    // focused widget gets the keydown. The 'w' shortcut stays silent.
    EXPECT_EQ(journal, (Journal{"focus keydown 58 '0' r0 m1", "focus keydown 85 'Q' r0 m1", "focus keyup 85 m1",
                                "focus keyup 58 m0", "focus keydown 88 '0' r0 m2", "s1 activate", "s2 activate",
                                "focus keydown 85 'q' r0 m2"}));
}

TEST_F(ControllerInput, DisabledInputIgnoresEverythingButKeyReleasesStillEndHolds)
{
    RecordingWidget* a = add(root, "a", 0, 0, 50, 50, true);
    a->setFocus();
    root->setVisible(false);
    engineClock.setTime(1.0f);
    press(KEY_LSHIFT);
    press(KEY_A);
    journal.clear();
    // While input is off, moves, clicks, the wheel and key presses reach no widget. Key releases
    // still take A and Shift out of the held state.
    controller->setEnabled(false);
    controller->onMouseMove(5, 5);
    click();
    controller->onMouseWheel(5, 5, 1);
    press(KEY_B);
    release(KEY_A);
    release(KEY_LSHIFT);
    EXPECT_TRUE(journal.empty());
    controller->setEnabled(true);
    frameAt(3.0f);
    // After input is switched back on, a frame two seconds later produces no repeat, and the
    // modifiers are 0. The releases sent while input was off were therefore applied.
    EXPECT_TRUE(journal.empty());  // the released key does not repeat
    EXPECT_EQ(controller->getModifiers(), 0);
}

TEST_F(ControllerInput, HintShowsAfterTheMouseRestsAndStaysInsideTheRoot)
{
    RecordingWidget* a = add(root, "a", 0, 0, 800, 600);
    a->setHint("tip");
    Hint* hint = a->getHint();
    hint->setSize(Pixels(100), Pixels(20));
    root->setVisible(false);

    struct Case
    {
        int x, y;
        float hintX, hintY;
    };
    // Normally the hint sits 10 px right of and 15 px below the pointer. When pushed left it lands
    // at 690 in both cases, its right edge 10 px inside the 800 px root. When pushed up it sits 25
    // px above the pointer at y 590 and 15 px above at y 570.
    const std::vector<Case> cases = {
        {100, 100, 110, 115},
        {750, 100, 750 - 60, 115},   // pushed left by the overflow (60)
        {790, 100, 790 - 100, 115},
        {100, 590, 110, 590 - 25},   // pushed up
        {100, 570, 110, 570 - 15},   // at least 15 up
    };
    for (const Case& c : cases) {
        // The move away and back puts the last move exactly on the case's point and hides any hint
        // left from the case before.
        controller->onMouseMove(c.x, c.y);
        controller->onMouseMove(c.x, c.y + 1);
        controller->onMouseMove(c.x, c.y);
        EXPECT_EQ(hint->getX(), c.hintX) << c.x << "," << c.y;
        EXPECT_EQ(hint->getY(), c.hintY) << c.x << "," << c.y;
        EXPECT_FALSE(hint->isVisible());
        // At 0.5 on the hint clock the hint is still hidden; at 0.51 it shows. The rest must pass
        // 0.5 on that clock each time.
        hintClock->setTime(0.5f);
        controller->update();
        EXPECT_FALSE(hint->isVisible());
        hintClock->setTime(0.51f);
        controller->update();
        EXPECT_TRUE(hint->isVisible());
    }
}

// Writes the menu's announcements.
struct MenuListener : Observer
{
    void update(Observable&, int event, void*) override
    {
        // Any other event is written as "?", so an unexpected notification makes the comparison
        // fail visibly.
        events.push_back(event == EVENT_MENU_ITEM_CHOSEN ? "chosen" : event == EVENT_MENU_CLOSED ? "closed" : "?");
    }
    Journal events;
};

TEST_F(ControllerInput, RightReleaseShowsTheMenuAndTheNextReleaseHidesIt)
{
    RecordingWidget* owner = add(root, "owner", 100, 100, 200, 200, true);
    ContextMenu* menu = owner->createContextMenu(EMPTY_BOUNDS, false);
    menu->addItem("first");
    menu->addItem("second", nullptr, true, false);
    owner->setContextMenu(menu);
    // A created menu starts hidden and disabled until something shows it.
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(menu->isEnabled());

    controller->onMouseMove(150, 160);
    click(0);
    EXPECT_FALSE(menu->isVisible());  // left releases show nothing
    // A right release shows the menu at the pointer in its owner's coordinates: (150,160) minus
    // the owner's (100,100) gives (50,60). The menu also takes the focus and becomes the
    // controller's open menu.
    click(2);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->getX(), 50.0f);
    EXPECT_EQ(menu->getY(), 60.0f);
    EXPECT_EQ(controller->getFocusWidget(), menu);
    EXPECT_EQ(controller->getOpenContextMenu(), menu);

    // The clock moves well past the double-click interval, so this click does not pair with the
    // earlier ones. A release away from the menu then hides it.
    engineClock.setTime(5.0f);
    controller->onMouseMove(400, 400);
    click(0);
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(ControllerInput, MenuKeysWalkTheRowsAndReturnPicks)
{
    RecordingWidget* owner = add(root, "owner", 0, 0, 200, 200, true);
    ContextMenu* menu = owner->createContextMenu(EMPTY_BOUNDS, false);
    ContextMenu* sub = owner->createContextMenu(EMPTY_BOUNDS, false);
    sub->addItem("inner");
    menu->addItem("plain");
    menu->addItem("check", nullptr, true, false);
    menu->addItem("more", sub);
    MenuListener listener;
    menu->addObserver(&listener);
    menu->show();
    EXPECT_EQ(menu->getHighlightedIndex(), 0);

    struct Step
    {
        KeyCode key;
        int highlighted;
    };
    // After show, the highlight is on row 0. Up wraps to the last row (2), Down wraps back to 0,
    // and Down again reaches 1.
    for (const Step& step : {Step{KEY_UP, 2}, Step{KEY_DOWN, 0}, Step{KEY_DOWN, 1}}) {
        press(step.key);
        release(step.key);
        EXPECT_EQ(menu->getHighlightedIndex(), step.highlighted);
    }
    // Return on row 1 checks it, selects it, announces "chosen" then "closed", hides the menu and
    // hands the focus back to its owner.
    press(KEY_RETURN);
    EXPECT_TRUE(menu->getItem(1)->isChecked());
    EXPECT_EQ(menu->getSelectedIndex(), 1);
    EXPECT_EQ(listener.events, (Journal{"chosen", "closed"}));
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(controller->getFocusWidget(), owner);

    // A row with a sub menu keeps the menu open and still announces closing; Right opens the
    // sub menu, and a pick there closes both.
    listener.events.clear();
    menu->show();
    // Down moves from where show left the highlight onto row 2, the row holding the sub menu.
    press(KEY_DOWN);
    EXPECT_EQ(menu->getHighlightedIndex(), 2);
    press(KEY_RETURN);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(listener.events, (Journal{"closed"}));
    press(KEY_RIGHT);
    EXPECT_TRUE(sub->isVisible());
    EXPECT_EQ(controller->getFocusWidget(), sub);
    press(KEY_RETURN);
    EXPECT_FALSE(sub->isVisible());
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(controller->getFocusWidget(), owner);
    // Left closes a menu and announces it.
    listener.events.clear();
    menu->show();
    // Left on a top-level menu closes it and announces "closed", with no "chosen".
    press(KEY_LEFT);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(listener.events, (Journal{"closed"}));
    menu->removeObserver(&listener);
}

TEST_F(ControllerInput, MenuRowsFromThePointerRoundDown)
{
    loadDefaultFont();
    RecordingWidget* owner = add(root, "owner", 0, 0, 400, 400, true);
    ContextMenu* menu = owner->createContextMenu(EMPTY_BOUNDS, false);
    menu->addItem("a");
    menu->addItem("b");
    menu->show();
    const float row = menu->getRowHeight();
    ASSERT_GT(row, 0.0f);
    struct Case
    {
        float y;
        int row;
    };
    // Rows start 2 px down, and row i covers 2 + i·row up to 2 + (i+1)·row. Above y 2 the index is
    // -1, and 2 + row gives 1. The index is not capped at the item count: 2 + 5·row gives 5 with
    // only two items.
    for (const Case& c : {Case{0.0f, -1}, Case{1.9f, -1}, Case{2.0f, 0}, Case{2.0f + row - 0.1f, 0},
                          Case{2.0f + row, 1}, Case{2.0f + 5 * row, 5}}) {
        MouseEvent event{5.0f, c.y, 0, 0};
        menu->onMouseMove(event);
        EXPECT_EQ(menu->getHighlightedIndex(), c.row) << c.y;
    }
    MenuListener listener;
    menu->addObserver(&listener);
    MouseEvent above{5.0f, 0.0f, 0, 0};
    menu->onMouseMove(above);
    // Releasing where no row is highlighted closes the menu with "closed" only, and the selection
    // stays -1.
    menu->onMouseUp(above);
    EXPECT_EQ(listener.events, (Journal{"closed"}));
    EXPECT_EQ(menu->getSelectedIndex(), -1);
    menu->removeObserver(&listener);
}

TEST_F(ControllerInput, MenuWithoutAFontHeightHasNoRows)
{
    Font unloaded("nothing", 16);
    WidgetStyle style(GColor4<float>(), &unloaded, GColor4<float>(), GColor4<float>(), GColor4<float>());
    ContextMenu* menu = root->createContextMenu(EMPTY_BOUNDS, false);
    menu->setStyle(&style);
    menu->addItem("a");
    menu->show();
    // A font that was never loaded gives a zero row height. Later pointer moves then land on no
    // row, leaving the highlight at -1.
    ASSERT_EQ(menu->getRowHeight(), 0.0f);
    MouseEvent event{5.0f, 10.0f, 0, 0};
    menu->onMouseMove(event);
    EXPECT_EQ(menu->getHighlightedIndex(), -1);
    delete menu;
}

TEST_F(ControllerInput, MenuGrowsToItsItemsAndNeverShrinks)
{
    loadDefaultFont();
    ContextMenu* menu = root->createContextMenu(EMPTY_BOUNDS, false);
    menu->addItem("x");
    const float narrow = menu->getWidth();
    const float rows1 = menu->getHeight();
    menu->addItem("a considerably longer item text");
    EXPECT_GT(menu->getWidth(), narrow);
    EXPECT_GT(menu->getHeight(), rows1);
    const float wide = menu->getWidth();
    // resizeToItems after the items are in keeps the width that addItem already grew to.
    menu->resizeToItems();
    EXPECT_EQ(menu->getWidth(), wide);
}

}  // namespace
}  // namespace Zelk3D::TestSupport
