// List boxes, text items and combo boxes through the controller's entry points: row and pixel
// scrolling, which rows show, removing and restacking rows, click selection, the combo box's
// choice, the list box's own parts in a copy, and rows deleted by their caller after removal.
#include "Base/Z3D_Exceptions.h"
#include "Base/Z3D_KeyCodes.h"
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_ComboBox.h"
#include "Gui/Z3D_EditBox.h"
#include "Gui/Z3D_EventRecorder.h"
#include "Gui/Z3D_GuiTestSupport.h"
#include "Gui/Z3D_ListBox.h"
#include "Gui/Z3D_SelectionManager.h"
#include "Gui/Z3D_Slider.h"
#include "Gui/Z3D_WidgetTypes.h"

namespace Zelk3D::TestSupport {
namespace {

using namespace Zelk3D::GUI;
using Events = std::vector<std::string>;

class ListBoxes : public GuiFixture
{
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        loadDefaultFont();
    }
    // A list box at (0, 0) whose client area is 100 x 40.
    ListBox* makeList(bool scrollable, int rows)
    {
        ListBox* list = root->createListBox(pixelBounds(0, 0, 102, 42), scrollable);
        for (int i = 0; i < rows; ++i) list->addItem("row " + std::to_string(i));
        return list;
    }
    void clickAt(int x, int y)
    {
        controller->onMouseMove(x, y);
        controller->onMouseDown(0);
        controller->onMouseUp(0);
        engineClock.setTime(engineClock.getTime() + 1.0f);
    }
    void key(InputEventType type, KeyCode code)
    {
        InputEvent event;
        event.type = type;
        event.key = code;
        controller->onInput(event);
    }
    static std::string shown(const ListBox* list)
    {
        std::string s;
        for (int i = 0; i < list->itemCount(); ++i) s += list->getRow(i)->isVisible() ? 'x' : '.';
        return s;
    }
};

TEST_F(ListBoxes, RowModeScrollsByWholeRowsAndEndsWithTheLastRowAtTheBottom)
{
    struct Case
    {
        int rows;
        float value;
        float maximum, panelY;
        const char* shown;
    };
    const Case cases[] = {
        {3, 0, 1, 0, "xxx"},    // the third row (30 to 45) is cut at 40
        {3, 1, 1, -5, "xxx"},   // at the maximum the last row ends at the bottom, the first is cut
        {5, 0, 3, 0, "xxx.."},
        {5, 1, 3, -15, ".xxx."},
        {5, 3, 3, -35, "..xxx"},
        {2, 0, 0, 0, "xx"},
        {0, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        ListBox* list = makeList(false, c.rows);
        list->getScrollBar()->setPosition(c.value);
        EXPECT_EQ(list->getScrollBar()->getMaximum(), c.maximum) << c.rows;
        EXPECT_EQ(list->getRowPanel()->getY(), c.panelY) << c.rows << " rows at " << c.value;
        EXPECT_EQ(shown(list), c.shown) << c.rows << " rows at " << c.value;
        root->removeChild(root->getChildCount() - 1);
        delete list;
    }
}

TEST_F(ListBoxes, PixelModeScrollsByPixelsAndShowsRowsTouchingTheClientArea)
{
    struct Case
    {
        float value;
        const char* shown;
    };
    ListBox* list = makeList(true, 5);
    EXPECT_EQ(list->getScrollBar()->getMaximum(), 35.0f);
    // The thumb stands for the visible 40 pixels.
    EXPECT_EQ(list->getScrollBar()->getRelativeSlack(), 40);
    // A row is shown unless it ends above the top or starts below the bottom.
    for (const Case& c : {Case{0, "xxx.."}, Case{14, "xxxx."}, Case{15, "xxxx."}, Case{16, ".xxx."},
                          Case{20, ".xxxx"}, Case{35, "..xxx"}, Case{90, "..xxx"}}) {
        list->getScrollBar()->setPosition(c.value);
        EXPECT_EQ(list->getRowPanel()->getY(), -std::min(c.value, 35.0f));
        EXPECT_EQ(shown(list), c.shown) << c.value;
    }
}

TEST_F(ListBoxes, RemovingARowDetachesItAndMovesTheOthersUp)
{
    ListBox* list = makeList(false, 3);
    ListBoxItem* first = list->getRow(0);
    Widget* firstItem = list->getItem(0);
    list->selectItem(0);
    ASSERT_EQ(list->selected(), firstItem);
    EventRecorder listEvents;
    list->addObserver(&listEvents);
    list->removeItem(0);
    EXPECT_EQ(list->itemCount(), 2);
    EXPECT_EQ(list->getRow(0)->getY(), 0.0f);
    EXPECT_EQ(list->getRow(1)->getY(), 15.0f);
    EXPECT_EQ(list->getRowPanel()->getHeight(), 30.0f);
    EXPECT_EQ(list->getScrollBar()->getMaximum(), 0.0f);
    // Out of the selection through the manager: the row's own deselect is not called.
    EXPECT_EQ(list->selected(), nullptr);
    EXPECT_TRUE(static_cast<TextItem*>(firstItem)->isSelected());
    EXPECT_EQ(listEvents.events, (Events{"list selection"}));
    // Detached, not deleted: its own parent, no longer a member of the selection.
    EXPECT_EQ(first->getParent(), first);
    EXPECT_FALSE(firstItem->inSelectionGroup());
    delete first;

    list->clear();
    EXPECT_EQ(list->itemCount(), 0);
    EXPECT_EQ(list->getScrollBar()->getMaximum(), 0.0f);
}

TEST_F(ListBoxes, ClicksToggleRowsAndTheSelectionManagerKeepsOne)
{
    ListBox* list = makeList(false, 3);
    EventRecorder listEvents;
    EventRecorder itemEvents;
    list->addObserver(&listEvents);
    list->getItem(1)->addObserver(&itemEvents);
    // Rows start at screen y 1 (the border); row 1 covers 16 to 30.
    clickAt(20, 5);
    EXPECT_EQ(list->getSelectedIndex(), 0);
    clickAt(20, 20);
    EXPECT_EQ(list->getSelectedIndex(), 1);
    EXPECT_FALSE(static_cast<TextItem*>(list->getItem(0))->isSelected());
    EXPECT_EQ(list->getSelectionManager()->getSelectedCount(), 1);
    clickAt(20, 20);
    EXPECT_EQ(list->getSelectedIndex(), -1);
    EXPECT_EQ(list->selected(), nullptr);
    EXPECT_EQ(itemEvents.events, (Events{"item clicked", "selected", "item clicked", "deselected"}));
    // The manager announces a change after every notice of its members, the clicks included:
    // click (1) and selection (2) of row 0; click (3), row 0's deselection (4) and row 1's
    // selection (5); click (6) and deselection (7) of row 1.
    EXPECT_EQ(listEvents.events, Events(7, "list selection"));

    // More than one selected when allowed.
    list->setMaxSelected(2);
    list->selectItem(0);
    list->selectItem(2);
    EXPECT_EQ(list->getSelectedIndex(0), 0);
    EXPECT_EQ(list->getSelectedIndex(1), 2);

    // Items a caller registered the list box with are forwarded with the event they sent.
    struct ItemEvents : Observer
    {
        void update(Observable&, int event, void* data) override
        {
            if (event != EVENT_LIST_ITEM_EVENT) return;
            const auto* record = static_cast<const ListItemEvent*>(data);
            seen.push_back({record->item, recordedEventName(record->event)});
        }
        std::vector<std::pair<Widget*, std::string>> seen;
    } forwarded;
    list->addObserver(&forwarded);
    list->getItem(1)->addObserver(list);
    ASSERT_TRUE(list->getItem(1)->setFocus());
    key(InputEventType::KEYDOWN, KEY_A);
    ASSERT_EQ(forwarded.seen.size(), 1u);
    EXPECT_EQ(forwarded.seen[0].first, list->getItem(1));
    EXPECT_EQ(forwarded.seen[0].second, "item key");
}

TEST_F(ListBoxes, ARowFollowsItsItemsSizeAndTheRowsBelowMove)
{
    ListBox* list = makeList(true, 3);
    list->getItem(1)->setHeight(Pixels(40));
    EXPECT_EQ(list->getRow(1)->getHeight(), 40.0f);
    EXPECT_EQ(list->getRow(2)->getY(), 55.0f);
    EXPECT_EQ(list->getRowPanel()->getHeight(), 70.0f);
    EXPECT_EQ(list->getScrollBar()->getMaximum(), 30.0f);
    // A widget row keeps the widget's size.
    Widget* plain = new Widget(pixelBounds(0, 0, 50, 25));
    ListBoxItem* row = list->addItem(plain);
    EXPECT_EQ(row->getY(), 70.0f);
    EXPECT_EQ(row->getHeight(), 25.0f);
    EXPECT_EQ(row->getWidth(), 100.0f - 16.0f);
}

TEST_F(ListBoxes, ACopyHasPartsOfItsOwn)
{
    ListBox* list = makeList(true, 3);
    list->setMaxSelected(3);
    std::unique_ptr<Widget> copy(list->clone());
    auto* copied = dynamic_cast<ListBox*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied->getScrollBar(), list->getScrollBar());
    EXPECT_EQ(copied->getScrollBar()->getParent(), copied);
    EXPECT_NE(copied->getSelectionManager(), list->getSelectionManager());
    EXPECT_EQ(copied->getMaxSelected(), 3);
    EXPECT_TRUE(copied->isScrollable());
    EXPECT_EQ(copied->itemCount(), 0);
    EXPECT_EQ(list->getScrollBar()->getParent(), list);
    // Deleting the copy leaves the source whole (its scroll bar still scrolls it).
    copy.reset();
    list->getScrollBar()->setPosition(5);
    EXPECT_EQ(list->getRowPanel()->getY(), -5.0f);
}

TEST_F(ListBoxes, DeletingAListWithASelectedRowAndRowsDeletedAfterRemoval)
{
    ListBox* list = makeList(false, 4);
    list->selectItem(3);
    // Removed rows deleted by their caller, one of them selected and focused.
    list->selectItem(1);
    ASSERT_TRUE(list->getItem(1)->setFocus());
    ListBoxItem* second = list->getRow(1);
    ListBoxItem* first = list->getRow(0);
    list->removeItem(1);
    list->removeItem(0);
    delete second;
    delete first;
    EXPECT_EQ(controller->getFocusWidget(), nullptr);
    clickAt(20, 5);
    clickAt(20, 20);
    key(InputEventType::KEYDOWN, KEY_TAB);
    key(InputEventType::KEYDOWN, KEY_DELETE);
    key(InputEventType::KEYUP, KEY_DELETE);
    key(InputEventType::KEYDOWN, KEY_TAB);
    EXPECT_EQ(list->itemCount(), 2);
    // The list goes with a row still selected: its manager goes first.
    list->selectItem(1);
    root->removeChild(root->indexOfChild(list));
    delete list;
}

class Chooser : public Widget
{
public:
    Chooser() : Widget(Bounds(Pixels(0), Pixels(0), Pixels(50), Pixels(15))) {}
    void select() override { notify(EVENT_SELECTED); }
};

TEST_F(ListBoxes, AComboChoiceSetsTheTextAndClosesTheList)
{
    ComboBox* combo = root->createComboBox(pixelBounds(10, 10, 100, 80));
    combo->addItem("alpha");
    combo->addItem("beta");
    EventRecorder events;
    combo->addObserver(&events);
    EXPECT_FALSE(combo->getListBox()->isVisible());
    EXPECT_TRUE(combo->getListBox()->isTopmost());
    EXPECT_FALSE(combo->getEditBox()->isEnabled());
    // The button is the 15 x 15 square at the right end of the first row.
    clickAt(102, 17);
    EXPECT_TRUE(combo->getListBox()->isVisible());
    // The list starts at y 25 (its border at 25, rows from 26); "beta" is the second row.
    clickAt(40, 45);
    EXPECT_EQ(combo->getEditBox()->getText(), "beta");
    EXPECT_FALSE(combo->getListBox()->isVisible());
    EXPECT_EQ(combo->getSelectedIndex(), 1);
    EXPECT_EQ(events.events, (Events{"combo selection"}));
    // The button closes an open list without a choice.
    clickAt(102, 17);
    clickAt(102, 17);
    EXPECT_FALSE(combo->getListBox()->isVisible());
    combo->selectItem(0);
    EXPECT_EQ(combo->getEditBox()->getText(), "alpha");

    // A selected row that is no label.
    combo->getListBox()->addItem(new Chooser);
    try {
        combo->selectItem(2);
        ADD_FAILURE() << "no failure";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(), std::string("Enforcement 'label' failed with message 'Unknown listbox item' in file "
                                           "'src/Gui/Z3D_ComboBox.cpp'"));
    }
}

TEST_F(ListBoxes, TypeTableRows)
{
    ListBox* list = makeList(false, 0);
    EXPECT_STREQ(list->getTypeName(), "ListBox");
    EXPECT_EQ(list->getTypeId(), WIDGET_LISTBOX);
    TextItem* item = list->addItem("x");
    EXPECT_STREQ(item->getTypeName(), "Label");
    EXPECT_EQ(item->getTypeId(), WIDGET_LABEL);
    EXPECT_STREQ(list->getRow(0)->getTypeName(), "ListBoxItem");
    EXPECT_EQ(list->getRow(0)->getTypeId(), 0);
    ComboBox* combo = root->createComboBox(pixelBounds(0, 0, 10, 10));
    EXPECT_EQ(combo->getTypeId(), WIDGET_COMBOBOX);
    std::unique_ptr<Widget> built(controller->createByType(WIDGET_LISTBOX));
    ASSERT_NE(dynamic_cast<ListBox*>(built.get()), nullptr);
    EXPECT_FALSE(static_cast<ListBox*>(built.get())->isScrollable());
}

}  // namespace
}  // namespace Zelk3D::TestSupport
