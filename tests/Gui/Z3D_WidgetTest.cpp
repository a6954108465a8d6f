// The widget base: layout with margins and percentages, the children and the focus ring,
// coordinates, hit testing, clones, hints and what a destroyed widget leaves behind.
#include "Gui/Z3D_ContextMenu.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_GuiException.h"
#include "Gui/Z3D_GuiTestSupport.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_Hint.h"
#include "Gui/Z3D_SelectionManager.h"

#include <memory>

namespace Zelk3D::TestSupport {
namespace {

using namespace Zelk3D::GUI;

// Counts the layout events of one widget.
struct LayoutCounter : Observer
{
    // Only EVENT_LAYOUT_CHANGED raises the count; any other notification the widget sends is
    // ignored, so the steps below compare layout announcements alone.
    void update(Observable&, int event, void*) override
    {
        if (event == EVENT_LAYOUT_CHANGED) ++count;
    }
    int count = 0;
};

// Follows the next or previous links from start and records each widget until the walk is back at
// start. The cap of 100 entries ends the loop if the ring never closes, so a broken ring fails a
// comparison instead of hanging the test.
std::vector<Widget*> ringFrom(Widget* start, bool forward = true)
{
    std::vector<Widget*> ring;
    Widget* w = start;
    do {
        ring.push_back(w);
        w = forward ? w->getNextInRing() : w->getPreviousInRing();
    } while (w != start && ring.size() < 100);
    return ring;
}

// Returns the message of a GUI::Exception thrown by the action, or "no exception" when it returns
// normally, so a missing throw shows up as a text mismatch in EXPECT_EQ. Exceptions of any other
// type are not caught here.
std::string expectGuiFailure(const std::function<void()>& action)
{
    try {
        action();
    } catch (const GUI::Exception& e) {
        return e.getMessage();
    }
    return "no exception";
}

using WidgetTest = GuiFixture;

// With margins 4/16/4/8 on a 100x100 parent, the full-bounds child gets 100-4-4 = 92 by 100-16-8 =
// 76.
TEST_F(WidgetTest, MarginsGiveTheChildrenTheirReferenceArea)
{
    Widget* parent = root->createWidget(pixelBounds(0, 0, 100, 100));
    Margins margins;
    margins.left = Pixels(4);
    margins.top = Pixels(16);
    margins.right = Pixels(4);
    margins.bottom = Pixels(8);
    parent->setMargins(margins);
    Widget* child = parent->createWidget(FULL_BOUNDS);
    EXPECT_EQ(child->getWidth(), 92.0f);
    EXPECT_EQ(child->getHeight(), 76.0f);

    // Percent children follow their parent's resize.
    Widget* half = parent->createWidget(Bounds(Percent(50), Percent(25), Percent(50), Percent(50)));
    // After the resize the reference area is 208-8 = 200 by 124-24 = 100. The full child follows
    // it, and the percent child lands at x 50% of 200 = 100, y 25% of 100 = 25, with width 50% of
    // 200 = 100.
    parent->setSize(Pixels(208), Pixels(124));
    EXPECT_EQ(child->getWidth(), 200.0f);
    EXPECT_EQ(child->getHeight(), 100.0f);
    EXPECT_EQ(half->getX(), 100.0f);
    EXPECT_EQ(half->getY(), 25.0f);
    EXPECT_EQ(half->getWidth(), 100.0f);
}

TEST_F(WidgetTest, OnlyChangedPixelValuesLayOutAgainAndAnnounceIt)
{
    Widget* parent = root->createWidget(pixelBounds(0, 0, 200, 100));
    Widget* child = parent->createWidget(Bounds(Pixels(0), Pixels(0), Percent(50), Pixels(10)));
    LayoutCounter parentEvents, childEvents;
    parent->addObserver(&parentEvents);
    child->addObserver(&childEvents);

    struct Step
    {
        const char* name;
        std::function<void()> change;
        int parentEvents;
        int childEvents;
    };
    // The child's width is 50% of 200 = 100, so the first three steps leave every pixel value as
    // it was and expect no event. A parent height change announces only the parent, because the
    // child's height is a fixed 10 pixels. Widening the parent to 300 gives the child 150 and one
    // event each; the following setWidth(Percent(50)) yields 150 again and adds nothing. Moving
    // the parent does not announce the child.
    const std::vector<Step> steps = {
        {"the same pixels again", [&] { parent->setWidth(Pixels(200)); }, 0, 0},
        {"a percentage giving the same pixels", [&] { child->setWidth(Percent(50)); }, 0, 0},
        {"pixels for the percentage's value", [&] { child->setWidth(Pixels(100)); }, 0, 0},
        {"the parent's height only", [&] { parent->setHeight(Pixels(50)); }, 1, 0},
        {"the parent's width", [&] { parent->setWidth(Pixels(300)); child->setWidth(Percent(50)); }, 1, 1},
        {"a new position", [&] { parent->setPosition(Pixels(5), Pixels(6)); }, 1, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Both counters are reset before each step, so every expectation counts only the events of
        // its own step.
        parentEvents.count = childEvents.count = 0;
        step.change();
        EXPECT_EQ(parentEvents.count, step.parentEvents);
        EXPECT_EQ(childEvents.count, step.childEvents);
    }
    // The counters are locals of this test, so they are removed before they go out of scope and
    // the widgets keep no pointer to them.
    parent->removeObserver(&parentEvents);
    child->removeObserver(&childEvents);
}

TEST_F(WidgetTest, InsertChildPlacesAndLinksOrRefusesWithoutTouchingTheChild)
{
    Widget* parent = root->createWidget(pixelBounds(0, 0, 100, 100));
    Widget* a = parent->createWidget(pixelBounds(0, 0, 10, 10));
    Widget* b = parent->createWidget(pixelBounds(0, 0, 10, 10));
    // The parent is 100 pixels wide with no margins, so the inserted widget's 100% width resolves
    // to 100.
    Widget* inserted = parent->insertChild(0, new Widget(Bounds(Pixels(0), Pixels(0), Percent(100), Pixels(5))));
    ASSERT_EQ(parent->getChildCount(), 3);
    EXPECT_EQ(parent->getChild(0), inserted);
    EXPECT_EQ(parent->getChild(1), a);
    EXPECT_EQ(parent->getChild(2), b);
    EXPECT_EQ(inserted->getWidth(), 100.0f);
    // Linked behind the child that held the position.
    EXPECT_EQ(a->getNextInRing(), inserted);

    // Every insertion of this widget is refused, so it stays with its unique_ptr. Position 3
    // equals the child count and is refused just like -1.
    auto stranger = std::make_unique<Widget>(pixelBounds(0, 0, 10, 10));
    EXPECT_EQ(expectGuiFailure([&] { parent->insertChild(3, stranger.get()); }), "Widget position out-of-range");
    EXPECT_EQ(expectGuiFailure([&] { parent->insertChild(-1, stranger.get()); }), "Widget position out-of-range");
    // A refused insertion leaves the widget as it was: it is its own parent and its ring link
    // points back to itself.
    EXPECT_EQ(stranger->getParent(), stranger.get());
    EXPECT_EQ(stranger->getNextInRing(), stranger.get());
    EXPECT_EQ(parent->getChildCount(), 3);

    // A null child is refused by both addChild and insertChild, each with the same message.
    EXPECT_EQ(expectGuiFailure([&] { parent->addChild(nullptr); }), "Child is NULL");
    EXPECT_EQ(expectGuiFailure([&] { parent->insertChild(0, nullptr); }), "Child is NULL");
}

TEST_F(WidgetTest, FocusRingLinksEachChildBehindItsParentsLastChild)
{
    Widget* a = root->createWidget(pixelBounds(0, 0, 10, 10));
    Widget* a1 = a->createWidget(pixelBounds(0, 0, 10, 10));
    Widget* b = root->createWidget(pixelBounds(0, 0, 10, 10));
    Widget* a2 = a->createWidget(pixelBounds(0, 0, 10, 10));
    // b went behind a (ahead of a1), a2 behind a1.
    EXPECT_EQ(ringFrom(root), (std::vector<Widget*>{root, a, b, a1, a2}));
    // Walking backwards gives exactly the reverse order, so the previous links agree with the next
    // links.
    EXPECT_EQ(ringFrom(root, false), (std::vector<Widget*>{root, a2, a1, b, a}));

    // A removed child stays linked and keeps its parent; a deleted one leaves the ring.
    a->removeChild(0);
    // removeChild only takes a1 out of the child list; it keeps a as its parent and stays in the
    // ring, which still holds five widgets.
    EXPECT_EQ(a1->getParent(), a);
    EXPECT_EQ(ringFrom(root).size(), 5u);
    // Deleting a1 is what unlinks it from the ring.
    delete a1;
    EXPECT_EQ(ringFrom(root), (std::vector<Widget*>{root, a, b, a2}));
    // b was a direct child of root, so deleting it also drops root's child count to 1.
    delete b;
    EXPECT_EQ(ringFrom(root), (std::vector<Widget*>{root, a, a2}));
    EXPECT_EQ(root->getChildCount(), 1);
}

TEST_F(WidgetTest, PointConversionsFollowPositionsAndMargins)
{
    Widget* panel = root->createWidget(pixelBounds(10, 20, 200, 100));
    Margins margins(Pixels(3));
    panel->setMargins(margins);
    Widget* child = panel->createWidget(pixelBounds(5, 6, 50, 50));
    // The point (1,2) gains the child's position (5,6), the panel's margin 3 and the panel's
    // position (10,20), giving (19,31).
    const GVector2<float> inRoot = child->pointToRoot(GVector2<float>(1, 2));
    EXPECT_EQ(inRoot.x, 1 + 5 + 3 + 10.0f);
    EXPECT_EQ(inRoot.y, 2 + 6 + 3 + 20.0f);
    // pointFromChild takes off the child's position and the panel's margin: (20-5-3, 30-6-3) =
    // (12,21).
    const GVector2<float> back = panel->pointFromChild(GVector2<float>(20, 30), child);
    EXPECT_EQ(back.x, 20 - 5 - 3.0f);
    EXPECT_EQ(back.y, 30 - 6 - 3.0f);
    // Converting into the panel adds only the child's position and the panel's margin, 5+3 and
    // 6+3, and not the panel's own position.
    const GVector2<float> between = child->pointToWidget(GVector2<float>(0, 0), panel);
    EXPECT_EQ(between.x, 8.0f);
    EXPECT_EQ(between.y, 9.0f);

    // A widget that was never attached has no way to the root.
    Widget loose(pixelBounds(0, 0, 10, 10));
    EXPECT_EQ(expectGuiFailure([&] { loose.pointToRoot(GVector2<float>(0, 0)); }),
              "Widget not connected to parent, asking for pointToParent");
    // A clone has no parent, as the clone test checks, so pointToParent fails on it with the same
    // message.
    std::unique_ptr<Widget> copy(child->clone());
    EXPECT_EQ(expectGuiFailure([&] { copy->pointToParent(GVector2<float>(0, 0)); }),
              "Widget not connected to parent, asking for pointToParent");
}

TEST_F(WidgetTest, HitTestingSkipsGhostsAndHiddenWidgetsAndTakesTheLaterSibling)
{
    Widget* early = add(root, "early", 0, 0, 100, 100);
    Widget* late = add(root, "late", 50, 50, 100, 100);
    Widget* ghost = add(root, "ghost", 0, 0, 30, 30);
    ghost->setGhost(true);
    // The ghost's child also covers (10,10), yet that point resolves to early, so nothing inside
    // the skipped ghost is hit.
    Widget* underGhostChild = add(ghost, "ghostchild", 0, 0, 10, 10);
    (void)underGhostChild;
    Margins margins(Pixels(0));
    margins.left = Pixels(4);
    margins.top = Pixels(2);
    late->setMargins(margins);

    struct Case
    {
        float x, y;
        Widget* expected;
        float localX, localY;
    };
    // Worked case: late sits at (50,50), so (60,60) is (10,10) inside it, and taking off 2*4 and
    // 2*2 gives (2,6). A point outside every child resolves to root and keeps its coordinates.
    const std::vector<Case> cases = {
        {10, 10, early, 10, 10},   // under the ghost
        {60, 60, late, 10 - 8, 10 - 4},  // twice the margins come off the local point
        {120, 120, late, 70 - 8, 70 - 4},
        {300, 300, root, 300, 300},
    };
    for (const Case& c : cases) {
        // The outputs start at -1 so that a call that never writes them shows up as a mismatch.
        float lx = -1, ly = -1;
        EXPECT_EQ(root->findWidgetAt(c.x, c.y, lx, ly), c.expected) << c.x << "," << c.y;
        EXPECT_EQ(lx, c.localX);
        EXPECT_EQ(ly, c.localY);
    }
    late->hide();
    float lx = 0, ly = 0;
    // With late hidden, the overlapping point falls through to the earlier sibling.
    EXPECT_EQ(root->findWidgetAt(60, 60, lx, ly), early);
}

TEST_F(WidgetTest, CloneCopiesTheLookButNoLinks)
{
    Widget* original = root->createWidget(pixelBounds(1, 2, 30, 40));
    original->createWidget(pixelBounds(0, 0, 1, 1));
    original->setTopmost(true);
    // An opacity of 3 is set here, and the copy reports 1.
    original->setOpacity(3.0f);
    original->setGhost(true);
    original->setTabStop(false);
    original->setHint("tip");
    // The copy keeps the size, position, topmost flag and tab-stop flag. It reports no ghost flag,
    // and it has no children, no hint, no parent and no ring link.
    std::unique_ptr<Widget> copy(original->clone());
    EXPECT_EQ(copy->getWidth(), 30.0f);
    EXPECT_EQ(copy->getX(), 1.0f);
    EXPECT_TRUE(copy->isTopmost());
    EXPECT_EQ(copy->getOpacity(), 1.0f);
    EXPECT_FALSE(copy->isGhost());
    EXPECT_FALSE(copy->isTabStop());
    EXPECT_EQ(copy->getChildCount(), 0);
    EXPECT_EQ(copy->getHint(), nullptr);
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_EQ(copy->getNextInRing(), nullptr);
}

TEST_F(WidgetTest, HintIsAChildAndASecondHintReplacesTheFirst)
{
    // The hint's style must have a font, asserted below, because the hint width is measured from
    // the text.
    loadDefaultFont();
    Widget* owner = root->createWidget(pixelBounds(0, 0, 100, 20));
    owner->setHint("first");
    Hint* hint = owner->getHint();
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->isVisible());
    EXPECT_EQ(owner->indexOfChild(hint), 0);
    // setHint makes a hidden Hint as the owner's first child. A second setHint reuses that same
    // object and only changes its text.
    const float width = hint->getWidth();
    owner->setHint("a much longer text than before");
    EXPECT_EQ(owner->getHint(), hint);
    EXPECT_EQ(hint->getText(), "a much longer text than before");
    // The box grows with the text, so the text stays inside it.
    const Font* font = hint->getStyle()->getFont();
    ASSERT_NE(font, nullptr);
    // The width is recomputed from the new text: font width plus 2 pixels.
    EXPECT_EQ(hint->getWidth(), font->getTextWidth("a much longer text than before") + 2.0f);
    EXPECT_GT(hint->getWidth(), width);

    // attachHint replaces the existing hint, so the owner still has exactly one child and the hint
    // text is the new one.
    owner->attachHint(new Hint("other"));
    EXPECT_EQ(owner->getChildCount(), 1);
    EXPECT_EQ(owner->getHint()->getText(), "other");
}

// Deleting widgets that the controller, a selection or the shortcut list point at, then driving
// the mouse, the keys and Tab: nothing touches the freed widgets.
TEST_F(WidgetTest, DeletedWidgetsAreForgottenEverywhere)
{
    struct Case
    {
        const char* name;
        std::function<void(GuiFixture&, RecordingWidget*)> arrange;
    };
    // Each case gives the controller, the shortcut list or an open menu a reference to w before
    // its panel is deleted.
    const std::vector<Case> cases = {
        {"focused", [](GuiFixture&, RecordingWidget* w) { w->setFocus(); }},
        {"hovered", [](GuiFixture& f, RecordingWidget*) { f.controller->onMouseMove(15, 15); }},
        {"captured",
         [](GuiFixture& f, RecordingWidget* w) {
             w->captures = true;
             f.controller->onMouseMove(15, 15);
             f.controller->onMouseDown(0);
         }},
        {"with a shortcut", [](GuiFixture&, RecordingWidget* w) { w->setShortcut('q'); }},
        {"with an open menu",
         [](GuiFixture& f, RecordingWidget* w) {
             ContextMenu* menu = w->createContextMenu(EMPTY_BOUNDS, false);
             menu->addItem("one");
             w->setContextMenu(menu);
             f.controller->onMouseMove(15, 15);
             // Mouse button 2 is pressed and released over w while w has a context menu; after the
             // deletion the controller must report no open menu.
             f.controller->onMouseDown(2);
             f.controller->onMouseUp(2);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case starts from a fresh controller and root and is torn down at the end of the
        // loop, so no state carries from one case into the next.
        SetUp();
        Widget* panel = root->createWidget(pixelBounds(0, 0, 100, 100));
        RecordingWidget* w = add(panel, "w", 10, 10, 20, 20, true);
        SelectionManager selection;
        selection.add(w);
        // Calling update directly with EVENT_SELECTED records w as selected without w announcing
        // it.
        selection.update(*w, EVENT_SELECTED, nullptr);
        test.arrange(*this, w);
        // Deleting the panel is the only step that removes w. The checks below expect focus, the
        // open menu and the selection to have let go of it.
        delete panel;
        EXPECT_EQ(controller->getFocusWidget(), nullptr);
        EXPECT_EQ(controller->getOpenContextMenu(), nullptr);
        EXPECT_EQ(selection.getSelectedCount(), 0);
        // The mouse moves over and away from w's old spot, a button is released, Control+Q (w's
        // shortcut key), Tab and the wheel follow, so every input path runs after the deletion.
        controller->onMouseMove(16, 16);
        controller->onMouseMove(300, 300);
        controller->onMouseUp(0);
        InputEvent key;
        key.type = InputEventType::KEYDOWN;
        key.key = KEY_LCONTROL;
        controller->onInput(key);
        key.key = KEY_Q;
        controller->onInput(key);
        key.key = KEY_TAB;
        controller->onInput(key);
        controller->onMouseWheel(1, 1, -1);
        EXPECT_EQ(root->getChildCount(), 0);
        TearDown();
    }
}

TEST_F(WidgetTest, SetFocusOnANonFocusableWidgetChangesNothing)
{
    RecordingWidget* focusable = add(root, "f", 0, 0, 10, 10, true);
    RecordingWidget* plain = add(root, "p", 0, 0, 10, 10, false);
    // setFocus reports whether it took the focus. The refused call leaves the focus on the first
    // widget, and the journal records only that one focus.
    EXPECT_TRUE(focusable->setFocus());
    EXPECT_FALSE(plain->setFocus());
    EXPECT_EQ(controller->getFocusWidget(), focusable);
    EXPECT_TRUE(focusable->isFocused());
    EXPECT_FALSE(plain->isFocused());
    EXPECT_EQ(journal, (Journal{"f focus"}));
}

}  // namespace
}  // namespace Zelk3D::TestSupport
