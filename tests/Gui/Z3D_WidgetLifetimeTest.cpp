// Widgets deleted while the controller, a group or a selection manager still knew them: the
// clicks, keys and Tab strokes that follow touch nothing that was freed (run it under the
// sanitizers to see it).
#include "Base/Z3D_KeyCodes.h"
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_ButtonGroup.h"
#include "Gui/Z3D_CheckBox.h"
#include "Gui/Z3D_EditBox.h"
#include "Gui/Z3D_RadioButton.h"
#include "Gui/Z3D_RadioGroup.h"
#include "Gui/Z3D_SelectionManager.h"
#include "Gui/Z3D_TabControl.h"
#include "Gui/Z3D_WidgetEventJournal.h"

namespace Zelk3D::TestSupport {
namespace {

using namespace GUI;

class WidgetLifetime : public WidgetFixture
{
public:
    // Takes the widget out of its parent and deletes it.
    void destroy(Widget* widget)
    {
        Widget* parent = widget->getParent();
        parent->removeChild(parent->indexOfChild(widget));
        delete widget;
    }

    // Everything the controller routes, over the place where the widget was.
    void pokeAround(int x, int y)
    {
        moveTo(x, y);
        click(x, y);
        moveTo(x + 1, y + 1);
        stroke(KEY_A);
        stroke(KEY_SPACE);
        stroke(KEY_TAB);
        chord(KEY_LSHIFT, KEY_TAB);
        click(x, y);
    }
};

TEST_F(WidgetLifetime, AFocusedHoveredEditBoxInTheMiddleOfADrag)
{
    EditBox* box = root->createEditBox(pixelBounds(100, 100, 100, 20), "text");
    root->createButton(pixelBounds(300, 100, 50, 20), "next");
    moveTo(110, 110);
    press();
    ASSERT_TRUE(box->isFocused());
    ASSERT_EQ(controller->getMouseTarget(), box);
    destroy(box);
    EXPECT_EQ(controller->getFocusWidget(), nullptr);
    release();
    pokeAround(110, 110);
}

TEST_F(WidgetLifetime, ATabControlUnderTheMouse)
{
    TabControl* tabs = root->createTabControl(pixelBounds(100, 100, 200, 100));
    tabs->addTab("one");
    tabs->addTab("two");
    EventJournal journal;
    journal.watch(tabs, "tabs");
    moveTo(170, 105);
    press();
    destroy(tabs);
    release();
    pokeAround(170, 105);
    EXPECT_TRUE(journal.entries.empty());
}

TEST_F(WidgetLifetime, ARadioButtonTakenOutOfItsGroupAndDeleted)
{
    RadioGroup* group = root->createRadioGroup(pixelBounds(100, 100, 200, 100), "group");
    RadioButton* a = group->addButton("a");
    RadioButton* b = group->addButton("b");
    RadioButton* c = group->addButton("c");
    a->setFocus();
    destroy(a);
    destroy(b);
    // The group drops them when the next button toggles.
    click(int(104 + c->getX() + 8), int(116 + c->getY() + 8));
    EXPECT_TRUE(c->isChecked());
    EXPECT_EQ(group->getSelection(), c);
    EXPECT_EQ(group->getButtonCount(), 1);
    pokeAround(110, 130);
}

TEST_F(WidgetLifetime, ADownButtonOfAButtonGroupAndACheckBoxInASelection)
{
    ButtonGroup* group = root->createButtonGroup(pixelBounds(100, 100, 200, 20));
    Button* a = group->createButton(pixelBounds(0, 0, 50, 20), "a");
    Button* b = group->createButton(pixelBounds(50, 0, 50, 20), "b");
    click(110, 110);
    ASSERT_TRUE(a->isDown());
    destroy(a);
    click(160, 110);
    EXPECT_TRUE(b->isDown());

    SelectionManager manager;
    CheckBox* check = root->createCheckBox(pixelBounds(100, 200, 100, 13), "row", false, SIDE_LEFT);
    check->setSize(Pixels(100), Pixels(13));
    manager.add(check);
    click(150, 205);
    ASSERT_TRUE(manager.isSelected(check));
    destroy(check);
    EXPECT_EQ(manager.getSelectedCount(), 0);
    pokeAround(150, 205);
    destroy(group);
    pokeAround(110, 110);
}

}  // namespace
}  // namespace Zelk3D::TestSupport
