// Mouse and keys through the controller where a widget reaches beyond its owner or its own
// rectangle: menus that spill out of the widget holding them, sub menus opened by a click, the
// wheel over a focused row, Ctrl shortcuts on toggle buttons, and edit boxes sized after they
// were made.
#include "Base/Z3D_KeyCodes.h"
#include "Common/Text/Z3D_Font.h"
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_ContextMenu.h"
#include "Gui/Z3D_EditBox.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_ListBox.h"
#include "Gui/Z3D_Slider.h"
#include "Gui/Z3D_TreeList.h"
#include "Gui/Z3D_WidgetEventJournal.h"

#include <cmath>

namespace Zelk3D::TestSupport {
namespace {

using namespace Zelk3D::GUI;

class PopupAndWheel : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        loadDefaultFont();
    }
    // The screen point of a menu row's middle, 30 px in from the menu's left edge.
    GVector2<float> rowPoint(const ContextMenu& menu, int row) const
    {
        return menu.pointToRoot({30.0f, 2.0f + (static_cast<float>(row) + 0.5f) * menu.getRowHeight()});
    }
    void clickAt(const GVector2<float>& p) { click(int(std::round(p.x)), int(std::round(p.y))); }
};

struct MenuEvents : Observer
{
    void update(Observable&, int event, void*) override
    {
        if (event == EVENT_MENU_ITEM_CHOSEN) seen.push_back("chosen");
        if (event == EVENT_MENU_CLOSED) seen.push_back("closed");
    }
    std::vector<std::string> seen;
};

TEST_F(PopupAndWheel, EveryRowOfAMenuSpillingOutOfItsOwnerTakesClicks)
{
    // A strip 20 px high: the menu opened on it hangs far below and to the right of it.
    RecordingWidget* strip = add(root, "strip", 600, 100, 150, 20, true);
    ContextMenu* menu = strip->createContextMenu(EMPTY_BOUNDS, false);
    const char* names[] = {"Cut", "Copy", "Paste", "A long row that reaches past the strip", "Delete"};
    for (const char* name : names) menu->addItem(name);
    strip->setContextMenu(menu);
    MenuEvents events;
    menu->addObserver(&events);

    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        moveTo(700, 110);
        press(2);
        release(2);
        ASSERT_TRUE(menu->isVisible());
        const GVector2<float> at = rowPoint(*menu, row);
        if (row > 0) {
            ASSERT_GT(at.y, 120.0f);  // below the strip
        }
        events.seen.clear();
        clickAt(at);
        EXPECT_EQ(menu->getSelectedIndex(), row);
        EXPECT_EQ(events.seen, (std::vector<std::string>{"chosen", "closed"}));
        EXPECT_FALSE(menu->isVisible());
    }
    // Beside the menu a click reaches what lies there and closes the menu.
    RecordingWidget* below = add(root, "below", 0, 300, 800, 300);
    moveTo(700, 110);
    press(2);
    release(2);
    journal.clear();
    click(20, 400);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(controller->getMouseTarget(), below);
    menu->removeObserver(&events);
}

// A menu opens with its top-left corner at the pointer where it fits on the 800 x 600 screen;
// past the right or bottom edge it opens to the left of or above the pointer, and its sub menu
// opens on the menu's left where the right has no room, and upwards where the bottom has none.
TEST_F(PopupAndWheel, MenusAndSubMenusNearTheEdgesOpenAwayFromThemOnTheScreen)
{
    RecordingWidget* owner = add(root, "owner", 0, 0, 800, 600, true);
    ContextMenu* menu = owner->createContextMenu(EMPTY_BOUNDS, false);
    ContextMenu* sub = owner->createContextMenu(EMPTY_BOUNDS, false);
    for (const char* name : {"One", "Two", "Three", "Four", "Five", "Six"}) sub->addItem(name);
    menu->addItem("Plain");
    menu->addItem("More", sub);
    owner->setContextMenu(menu);
    const float w = menu->getWidth(), h = menu->getHeight();
    struct Case
    {
        int x, y;
        float menuX, menuY;  // where the menu's top-left corner lies
    };
    const Case cases[] = {
        {100, 100, 100, 100},
        {790, 100, 790 - w, 100},
        {100, 590, 100, 590 - h},
        {799, 599, 799 - w, 599 - h},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        moveTo(c.x, c.y);
        press(2);
        release(2);
        ASSERT_TRUE(menu->isVisible());
        EXPECT_EQ(menu->getX(), c.menuX);
        EXPECT_EQ(menu->getY(), c.menuY);
        moveTo(int(rowPoint(*menu, 1).x), int(rowPoint(*menu, 1).y));
        ASSERT_TRUE(sub->isVisible());
        const bool roomRight = menu->getX() + w + sub->getWidth() <= 800.0f;
        EXPECT_EQ(sub->getX(), roomRight ? menu->getX() + w : menu->getX() - sub->getWidth());
        // Below the bottom edge its last row lines up with the row that opened it.
        const float rowTop = menu->getY() + menu->getRowHeight();
        const bool roomBelow = rowTop + sub->getHeight() <= 600.0f;
        EXPECT_EQ(sub->getY(), roomBelow ? rowTop : rowTop + menu->getRowHeight() - sub->getHeight());
        clickAt(rowPoint(*sub, 0));
        EXPECT_FALSE(menu->isVisible());
    }
}

TEST_F(PopupAndWheel, AClickOnARowWithASubMenuKeepsBothOpenUntilAPickInTheSubMenu)
{
    RecordingWidget* owner = add(root, "owner", 100, 100, 60, 20, true);
    ContextMenu* menu = owner->createContextMenu(EMPTY_BOUNDS, false);
    ContextMenu* sub = owner->createContextMenu(EMPTY_BOUNDS, false);
    sub->addItem("Left");
    sub->addItem("Right");
    menu->addItem("Plain");
    menu->addItem("Views", sub);
    owner->setContextMenu(menu);
    MenuEvents events;
    menu->addObserver(&events);

    moveTo(120, 110);
    press(2);
    release(2);
    ASSERT_TRUE(menu->isVisible());
    clickAt(rowPoint(*menu, 1));
    EXPECT_TRUE(menu->isVisible());
    ASSERT_TRUE(sub->isVisible());
    EXPECT_EQ(events.seen, (std::vector<std::string>{"closed"}));
    // The sub menu opens beside its row, outside the owner as well.
    EXPECT_EQ(sub->getX(), menu->getX() + menu->getWidth());

    clickAt(rowPoint(*sub, 1));
    EXPECT_EQ(sub->getSelectedIndex(), 1);
    EXPECT_FALSE(sub->isVisible());
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(controller->getFocusWidget(), owner);
    EXPECT_EQ(controller->getOpenContextMenu(), nullptr);
    menu->removeObserver(&events);
}

TEST_F(PopupAndWheel, TheWheelOverAFocusedRowScrollsItsListAndGoesOnAtTheEnds)
{
    struct Case
    {
        bool scrollable;
        float step;
    };
    for (const Case& c : {Case{false, 1.0f}, Case{true, 15.0f}}) {
        SCOPED_TRACE(c.scrollable);
        // A list in a slider's place: at the list's ends the wheel goes on to its parent.
        ListBox* list = root->createListBox(pixelBounds(c.scrollable ? 300 : 0, 0, 102, 62), c.scrollable);
        for (int i = 0; i < 20; ++i) list->addItem("row " + std::to_string(i));
        const GVector2<float> first = list->getItem(0)->pointToRoot({5.0f, 5.0f});
        click(int(first.x), int(first.y));
        ASSERT_EQ(controller->getFocusWidget(), list->getItem(0));

        controller->onMouseWheel(5, 5, 2);
        EXPECT_EQ(list->getScrollBar()->getPosition(), 2.0f * c.step);
        controller->onMouseWheel(5, 5, -1);
        EXPECT_EQ(list->getScrollBar()->getPosition(), c.step);
        controller->onMouseWheel(5, 5, -5);
        EXPECT_EQ(list->getScrollBar()->getPosition(), 0.0f);
        controller->onMouseWheel(5, 5, 1000);
        EXPECT_EQ(list->getScrollBar()->getPosition(), list->getScrollBar()->getMaximum());
    }
}

TEST_F(PopupAndWheel, AtItsEndAnInnerListPassesTheWheelToTheListHoldingIt)
{
    ListBox* outer = root->createListBox(pixelBounds(0, 0, 402, 302), true);
    ListBox* inner = outer->getRowPanel()->createListBox(pixelBounds(0, 0, 0, 0), false);
    outer->getRowPanel()->removeChild(outer->getRowPanel()->indexOfChild(inner));
    for (int i = 0; i < 10; ++i) inner->addItem("row " + std::to_string(i));
    outer->addItem(inner);
    outer->addItem(new Widget(pixelBounds(0, 0, 100, 600)));
    inner->setSize(Pixels(102), Pixels(62));
    ASSERT_GT(outer->getScrollBar()->getMaximum(), 0.0f);
    inner->setFocus();
    controller->onMouseWheel(5, 5, 100);
    EXPECT_EQ(inner->getScrollBar()->getPosition(), inner->getScrollBar()->getMaximum());
    EXPECT_EQ(outer->getScrollBar()->getPosition(), 0.0f);
    controller->onMouseWheel(5, 5, 2);
    EXPECT_EQ(outer->getScrollBar()->getPosition(), 30.0f);
}

TEST_F(PopupAndWheel, TheWheelOverAFocusedTreeRowScrollsTheTree)
{
    TreeList* tree = root->createTreeList(pixelBounds(0, 0, 200, 62));
    TreeItem* top = tree->createRoot("root", false);
    for (int i = 0; i < 12; ++i) top->addItem("node " + std::to_string(i), false);
    top->setCollapsed(false);
    ASSERT_GT(tree->getScrollBar()->getMaximum(), 0.0f);
    const GVector2<float> at = top->getLabel()->pointToRoot({5.0f, 5.0f});
    click(int(at.x), int(at.y));
    ASSERT_EQ(controller->getFocusWidget(), top->getLabel());
    controller->onMouseWheel(5, 5, 2);
    EXPECT_EQ(tree->getScrollBar()->getPosition(), 30.0f);
    EXPECT_EQ(top->getY(), -30.0f);
}

TEST_F(PopupAndWheel, ACtrlShortcutTogglesAToggleButtonBeforeItsClickIsAnnounced)
{
    Button* zoom = root->createButton(pixelBounds(10, 10, 18, 18), "");
    zoom->setToggleable(true);
    zoom->setShortcut('z');
    Button* plain = root->createButton(pixelBounds(40, 10, 18, 18), "");
    plain->setShortcut('p');
    bool downAtClick = false;
    events.watch(zoom, "zoom");
    events.watch(plain, "plain");
    events.onEvent = [&](Observable& sender, int event) {
        if (&sender == zoom && event == EVENT_BUTTON_CLICKED) downAtClick = zoom->isDown();
    };
    chord(KEY_LCONTROL, KEY_Z);
    EXPECT_TRUE(zoom->isDown());
    EXPECT_TRUE(downAtClick);
    EXPECT_EQ(events.take(), (std::vector<std::string>{"zoom SELECTED", "zoom BUTTON_CLICKED"}));
    chord(KEY_LCONTROL, KEY_Z);
    EXPECT_FALSE(zoom->isDown());
    EXPECT_FALSE(downAtClick);
    EXPECT_EQ(events.take(), (std::vector<std::string>{"zoom DESELECTED", "zoom BUTTON_CLICKED"}));
    // A push button is only clicked.
    chord(KEY_LCONTROL, KEY_P);
    EXPECT_FALSE(plain->isDown());
    EXPECT_EQ(events.take(), (std::vector<std::string>{"plain BUTTON_CLICKED"}));
}

TEST_F(PopupAndWheel, AnEditBoxSizedAfterItWasMadeShowsItsText)
{
    Font* font = getFontManager().getDefaultFont();
    const float digit = font->getCharWidth('0');
    ASSERT_GT(digit, 0.0f);
    // Made unattached, so its percentage width is nothing until it joins the panel.
    Widget* panel = root->createWidget(pixelBounds(0, 0, 0, 20));
    auto* name = new EditBox(Bounds(Pixels(0), Pixels(0), Percent(100), Pixels(15)), "0123456789");
    panel->addChild(name);
    EXPECT_EQ(name->getTextSize(), 0);
    struct Case
    {
        float width;
        int offset, size;
    };
    // Wide enough for all, for the last four characters behind the caret, and back.
    for (const Case& c : {Case{digit * 12.0f, 0, 10}, Case{digit * 4.5f, 6, 4}, Case{digit * 10.5f, 0, 10}}) {
        SCOPED_TRACE(c.width);
        panel->setWidth(Pixels(c.width));
        EXPECT_EQ(name->getTextOffset(), c.offset);
        EXPECT_EQ(name->getTextSize(), c.size);
    }
    // A click at its right end puts the caret behind the last digit, and typing goes there.
    click(int(digit * 10.0f + 1.0f), 5);
    EXPECT_EQ(name->getCaretPos(), 10);
    keyDown(KEY_A);
    EXPECT_EQ(name->getText(), "0123456789a");
    // Off the field the shared arrow cursor gets its shape back.
    moveTo(400, 400);
}

}  // namespace
}  // namespace Zelk3D::TestSupport
