// Tree lists through the controller's entry points: the item structure, the expand button,
// size reports travelling up, removal by Delete and the root-removal rule, scrolling with the
// show and hide passes, selection, and removed items deleted by their caller.
#include "Base/Z3D_Exceptions.h"
#include "Base/Z3D_KeyCodes.h"
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_EventRecorder.h"
#include "Gui/Z3D_GuiTestSupport.h"
#include "Gui/Z3D_Hint.h"
#include "Gui/Z3D_ListBox.h"
#include "Gui/Z3D_Slider.h"
#include "Gui/Z3D_TreeList.h"
#include "Gui/Z3D_WidgetTypes.h"

namespace Zelk3D::TestSupport {
namespace {

using namespace Zelk3D::GUI;
using Events = std::vector<std::string>;

class TreeLists : public GuiFixture
{
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        loadDefaultFont();
        tree = root->createTreeList(pixelBounds(0, 0, 200, 40));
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
    static std::string hint(const TreeItem* item) { return item->getButton()->getHint()->getText(); }

    TreeList* tree = nullptr;
};

TEST_F(TreeLists, ItemsStartCollapsedAndThePlusButtonExpandsThem)
{
    TreeItem* top = tree->createRoot("root", true);
    EventRecorder events;
    top->addObserver(&events);
    TreeItem* items[] = {top->addItem("a", true), top->addItem("b", true), top->addItem("c", true)};
    EXPECT_EQ(top->getHeight(), 15.0f);
    EXPECT_TRUE(top->getButton()->isVisible());
    EXPECT_EQ(top->getButton()->getCaption(), "+");
    EXPECT_EQ(hint(top), "Expand node");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i]->getY(), 15.0f * (i + 1));
        EXPECT_EQ(items[i]->getX(), 15.0f);
        EXPECT_FALSE(items[i]->isVisible());
        EXPECT_FALSE(items[i]->getButton()->isVisible());
        EXPECT_EQ(items[i]->getLabel()->getX(), 18.0f);
    }
    EXPECT_EQ(events.events, (Events{"added", "added", "added"}));
    events.events.clear();

    // A click brings pressed, clicked and released: three toggles leave it expanded.
    clickAt(7, 7);
    EXPECT_FALSE(top->isCollapsed());
    EXPECT_EQ(top->getHeight(), 60.0f);
    EXPECT_TRUE(items[0]->isVisible());
    EXPECT_TRUE(items[1]->isVisible());
    // The third starts at 45, below the 40-pixel client area: the hide pass takes it out.
    EXPECT_FALSE(items[2]->isVisible());
    EXPECT_EQ(top->getButton()->getCaption(), "-");
    EXPECT_EQ(hint(top), "Collapse node");
    EXPECT_EQ(events.events, (Events{"expanded", "collapsed", "expanded"}));
    // The scroll range follows the root: 60 in 40.
    EXPECT_EQ(tree->getScrollBar()->getMaximum(), 20.0f);

    // A press released off the button toggles twice.
    controller->onMouseMove(7, 7);
    controller->onMouseDown(0);
    controller->onMouseMove(100, 100);
    controller->onMouseUp(0);
    EXPECT_FALSE(top->isCollapsed());
}

TEST_F(TreeLists, SizeChangesTravelUpTheChain)
{
    TreeItem* top = tree->createRoot("root", true);
    TreeItem* a = top->addItem("a", true);
    TreeItem* b = top->addItem("b", true);
    a->addItem("a1", true);
    a->addItem("a2", true);
    top->setCollapsed(false);
    EXPECT_EQ(top->getHeight(), 45.0f);
    EventRecorder events;
    top->addObserver(&events);
    a->setCollapsed(false);
    EXPECT_EQ(a->getHeight(), 45.0f);
    EXPECT_EQ(b->getY(), 60.0f);
    EXPECT_EQ(top->getHeight(), 75.0f);
    EXPECT_EQ(events.events, (Events{"expanded"}));
    EXPECT_EQ(tree->getScrollBar()->getMaximum(), 35.0f);
    // Adding below an expanded item grows the chain too.
    a->addItem("a3", true);
    EXPECT_EQ(top->getHeight(), 90.0f);
    EXPECT_EQ(b->getY(), 75.0f);
    EXPECT_EQ(tree->getScrollBar()->getMaximum(), 50.0f);
}

TEST_F(TreeLists, DeleteOnALabelRemovesTheItem)
{
    TreeItem* top = tree->createRoot("root", true);
    TreeItem* a = top->addItem("a", true);
    TreeItem* b = top->addItem("b", true);
    TreeItem* leaf = a->addItem("leaf", true);
    top->setCollapsed(false);
    a->setCollapsed(false);
    EventRecorder events;
    a->addObserver(&events);
    ASSERT_TRUE(leaf->getLabel()->setFocus());
    key(InputEventType::KEYDOWN, KEY_DELETE);
    key(InputEventType::KEYUP, KEY_DELETE);
    EXPECT_EQ(a->getSubItemCount(), 0);
    EXPECT_FALSE(a->getButton()->isVisible());
    EXPECT_TRUE(a->isCollapsed());
    EXPECT_EQ(a->getHeight(), 15.0f);
    EXPECT_EQ(b->getY(), 30.0f);
    EXPECT_EQ(top->getHeight(), 45.0f);
    EXPECT_EQ(events.events, (Events{"removing", "removed"}));
    EXPECT_EQ(leaf->getParent(), leaf);
    delete leaf;

    // An item that is not in the tree changes nothing.
    TreeItem stranger(pixelBounds(0, 0, 10, 15), tree, "x", true);
    tree->removeItem(&stranger);
    EXPECT_EQ(top->getSubItemCount(), 2);
}

TEST_F(TreeLists, TheRootGoesOnlyWhileRootRemovalIsOn)
{
    TreeItem* top = tree->createRoot("root", true);
    EventRecorder events;
    tree->addObserver(&events);
    tree->setRootRemovable(false);
    ASSERT_TRUE(top->getLabel()->setFocus());
    key(InputEventType::KEYDOWN, KEY_DELETE);
    key(InputEventType::KEYUP, KEY_DELETE);
    EXPECT_EQ(tree->getRoot(), top);
    EXPECT_TRUE(events.events.empty());
    tree->setRootRemovable(true);
    key(InputEventType::KEYDOWN, KEY_DELETE);
    key(InputEventType::KEYUP, KEY_DELETE);
    EXPECT_TRUE(tree->isEmpty());
    EXPECT_EQ(events.events, (Events{"root removing", "root removed"}));
    EXPECT_EQ(top->getParent(), top);
    delete top;

    TreeItem* second = tree->createRoot("again", true);
    try {
        tree->createRoot("third", true);
        ADD_FAILURE() << "no failure";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(), std::string("Enforcement '!m_root' failed with message 'Root is already created' in "
                                           "file 'src/Gui/Z3D_TreeList.cpp'"));
    }
    EXPECT_EQ(tree->getRoot(), second);
    // deleteRoot sends nothing.
    events.events.clear();
    tree->deleteRoot();
    EXPECT_TRUE(tree->isEmpty());
    EXPECT_TRUE(events.events.empty());
    delete second;
}

TEST_F(TreeLists, ScrollingHidesRowsOutsideTheClientArea)
{
    // root 15 + a (expanded: 15 + a1 + a2) + b + c + d = 105 pixels in a client height of 40.
    TreeItem* top = tree->createRoot("root", true);
    TreeItem* a = top->addItem("a", true);
    TreeItem* a1 = a->addItem("a1", true);
    TreeItem* a2 = a->addItem("a2", true);
    TreeItem* b = top->addItem("b", true);
    top->addItem("c", true);
    TreeItem* d = top->addItem("d", true);
    top->setCollapsed(false);
    a->setCollapsed(false);
    ASSERT_EQ(top->getHeight(), 105.0f);
    EXPECT_EQ(tree->getScrollBar()->getMaximum(), 65.0f);

    tree->getScrollBar()->setPosition(50);
    EXPECT_EQ(top->getY(), -50.0f);
    EXPECT_TRUE(top->isVisible());
    EXPECT_FALSE(top->getLabel()->isVisible());
    // a's own row (-35 to -20) is above the top: label and button go, the item stays.
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(a->getLabel()->isVisible());
    EXPECT_FALSE(a->getButton()->isVisible());
    // a1 ends above the top (-5); a2 (-5 to 10) is cut but shown with its label.
    EXPECT_FALSE(a1->isVisible());
    EXPECT_TRUE(a2->isVisible());
    EXPECT_TRUE(a2->getLabel()->isVisible());
    EXPECT_TRUE(b->isVisible());
    // d starts at 40, the bottom edge: still shown.
    EXPECT_TRUE(d->isVisible());

    tree->getScrollBar()->setPosition(0);
    EXPECT_TRUE(top->getLabel()->isVisible());
    EXPECT_TRUE(a->getLabel()->isVisible());
    EXPECT_TRUE(a->getButton()->isVisible());
    EXPECT_TRUE(a1->isVisible());
    EXPECT_FALSE(a2->isVisible());
    EXPECT_FALSE(b->isVisible());
    EXPECT_FALSE(d->isVisible());
}

TEST_F(TreeLists, ClickingLabelsSelectsOneItemAndAgainDeselects)
{
    TreeItem* top = tree->createRoot("root", true);
    TreeItem* a = top->addItem("alpha", true);
    top->addItem("beta", true);
    top->setCollapsed(false);
    EventRecorder treeEvents;
    EventRecorder itemEvents;
    tree->addObserver(&treeEvents);
    a->addObserver(&itemEvents);
    // alpha's label starts at screen x 33 (15 + 18), y 15.
    clickAt(36, 22);
    EXPECT_EQ(tree->getSelectedItem(), a);
    clickAt(21, 7);
    EXPECT_EQ(tree->getSelectedItem(), top);
    EXPECT_FALSE(static_cast<TextItem*>(a->getLabel())->isSelected());
    clickAt(21, 7);
    EXPECT_EQ(tree->getSelectedItem(), nullptr);
    // Every notice that reaches the selection manager: alpha clicked and selected (1, 2); root
    // clicked (3) and selected, which deselects alpha, whose label and then the item announce it
    // (4 to 6); root clicked and deselected (7, 8).
    EXPECT_EQ(treeEvents.events, Events(8, "tree selection"));
    // The item's deselect takes the label's look away and then announces itself (the label's
    // own notice is forwarded first).
    EXPECT_EQ(itemEvents.events, (Events{"tree item clicked", "selected", "deselected", "deselected"}));
}

TEST_F(TreeLists, RemovedItemsDeletedByTheirCallerLeaveNothingBehind)
{
    TreeItem* top = tree->createRoot("root", true);
    TreeItem* a = top->addItem("alpha", true);
    TreeItem* b = top->addItem("beta", true);
    a->addItem("inner", true);
    top->setCollapsed(false);
    a->setCollapsed(false);
    clickAt(36, 22);
    ASSERT_EQ(tree->getSelectedItem(), a);
    ASSERT_EQ(controller->getFocusWidget(), a->getLabel());
    key(InputEventType::KEYDOWN, KEY_DELETE);
    key(InputEventType::KEYUP, KEY_DELETE);
    // Detached with its subtree, and still selected.
    EXPECT_EQ(top->getSubItemCount(), 1);
    EXPECT_EQ(b->getY(), 15.0f);
    EXPECT_EQ(tree->getSelectedItem(), a);
    delete a;
    EXPECT_EQ(tree->getSelectedItem(), nullptr);
    EXPECT_EQ(controller->getFocusWidget(), nullptr);
    // (The controller ignores a move to where the mouse already is.)
    clickAt(37, 23);
    EXPECT_EQ(tree->getSelectedItem(), b);
    key(InputEventType::KEYDOWN, KEY_TAB);
    key(InputEventType::KEYDOWN, KEY_SPACE);
    key(InputEventType::KEYUP, KEY_SPACE);
    key(InputEventType::KEYDOWN, KEY_TAB);
    clickAt(7, 7);
    // The tree goes with an item still selected: its manager goes first.
    root->removeChild(root->indexOfChild(tree));
    delete tree;
    tree = nullptr;
}

TEST_F(TreeLists, TypeTableRows)
{
    EXPECT_STREQ(tree->getTypeName(), "TreeList");
    EXPECT_EQ(tree->getTypeId(), WIDGET_TREELIST);
    EXPECT_TRUE(tree->isFocusable());
    TreeItem* top = tree->createRoot("root", true);
    EXPECT_STREQ(top->getTypeName(), "Widget");
    EXPECT_EQ(top->getTypeId(), 0);
    top->setCaption("renamed");
    EXPECT_EQ(top->getCaption(), "renamed");
}

}  // namespace
}  // namespace Zelk3D::TestSupport
