// Check boxes, radio buttons, radio groups and button groups driven through the controller:
// toggling by mouse and Space, caption presses in selection groups, the even spacing of radio
// groups with their one checked button, and mutually exclusive toggle buttons.
#include "Base/Z3D_KeyCodes.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_ButtonGroup.h"
#include "Gui/Z3D_CheckBox.h"
#include "Gui/Z3D_GuiCursor.h"
#include "Gui/Z3D_Label.h"
#include "Gui/Z3D_RadioButton.h"
#include "Gui/Z3D_RadioGroup.h"
#include "Gui/Z3D_SelectionManager.h"
#include "Gui/Z3D_WidgetEventJournal.h"

#include <sstream>

namespace Zelk3D::TestSupport {
namespace {

using namespace GUI;
using Lines = std::vector<std::string>;

// Each check box test starts from an unchecked box at (100, 100) captioned "Shadows" with its text
// on the left, resized to 100 by 13 and journaled as "box".
class CheckBoxTest : public WidgetFixture
{
public:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        box = root->createCheckBox(pixelBounds(100, 100, 1, 1), "Shadows", false, SIDE_LEFT);
        // No font is loaded here: AutoSize left the glyph alone; give the caption room.
        box->setSize(Pixels(100), Pixels(13));
        events.watch(box, "box");
    }

    CheckBox* box = nullptr;
};

TEST_F(CheckBoxTest, AClickOnTheBoxToggles)
{
    EXPECT_EQ(box->getCursor(), Cursor::shared(CURSOR_HAND));
    // Outside a selection group a click toggles wherever it lands: (150, 105) is over the caption
    // and (105, 105) over the glyph, which the selection group test treats differently.
    click(150, 105);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(events.take(), (Lines{"box CHECKBOX_PRESSED", "box CHECKBOX_TOGGLED", "box CHECKBOX_RELEASED"}));
    click(105, 105);
    EXPECT_FALSE(box->isChecked());
    // A press that leaves before the release toggles nothing.
    moveTo(105, 105);
    press();
    moveTo(400, 400);
    release();
    EXPECT_FALSE(box->isChecked());
    // Only discards the aborted press's events; they are not compared.
    events.take();
}

TEST_F(CheckBoxTest, InASelectionGroupTheCaptionSelectsAndTheGlyphToggles)
{
    // The manager lives on the stack for this test only, so the box is removed from it and
    // deselected at the end, leaving the box as it began.
    SelectionManager manager;
    manager.add(box);
    EXPECT_TRUE(box->inSelectionGroup());
    // In the group, a caption click announces SELECTED before the press and no toggle, so the box
    // stays unchecked.
    click(150, 105);
    EXPECT_TRUE(box->isSelected());
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(events.take(), (Lines{"box SELECTED", "box CHECKBOX_PRESSED", "box CHECKBOX_RELEASED"}));
    EXPECT_TRUE(manager.isSelected(box));

    // A glyph click then toggles as usual and keeps the selection.
    click(105, 105);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(box->isSelected());
    EXPECT_EQ(events.take(), (Lines{"box CHECKBOX_PRESSED", "box CHECKBOX_TOGGLED", "box CHECKBOX_RELEASED"}));

    manager.remove(box);
    box->deselect();
    EXPECT_FALSE(box->isSelected());
}

TEST_F(CheckBoxTest, SpaceAnnouncesASelectionAndTogglesOnRelease)
{
    box->setFocus();
    // Space's key-down announces SELECTED even though the box is in no selection group, yet
    // isSelected stays false; the toggle waits for the key-up.
    keyDown(KEY_SPACE);
    EXPECT_EQ(events.take(), (Lines{"box SELECTED", "box CHECKBOX_KEY_DOWN"}));
    EXPECT_FALSE(box->isSelected());
    keyUp(KEY_SPACE);
    EXPECT_EQ(events.take(), (Lines{"box CHECKBOX_TOGGLED", "box CHECKBOX_KEY_UP"}));
    EXPECT_TRUE(box->isChecked());
    // A stroke of A gives only key-down and key-up, and the check is left as it was.
    stroke(KEY_A);
    EXPECT_EQ(events.take(), (Lines{"box CHECKBOX_KEY_DOWN", "box CHECKBOX_KEY_UP"}));
    EXPECT_TRUE(box->isChecked());
}

// The frames seen are 0 at rest, 4 hovered, 6 hovered and pressed, 5 hovered and checked, and 1
// checked with the mouse away; they fit 1 for checked, 2 for pushed and 4 for hot.
TEST_F(CheckBoxTest, TheFrameFollowsCheckedPushedAndHot)
{
    EXPECT_EQ(box->getFrame(), 0);
    moveTo(105, 105);
    EXPECT_EQ(box->getFrame(), 4);
    press();
    EXPECT_EQ(box->getFrame(), 6);
    release();
    EXPECT_EQ(box->getFrame(), 5);
    moveTo(400, 400);
    EXPECT_EQ(box->getFrame(), 1);
}

TEST_F(WidgetFixture, CheckBoxAndRadioButtonGlyphsFollowTheTextSide)
{
    // The default font is loaded because the expected sizes and offsets are worked out from real
    // text widths and the font height.
    loadDefaultFont();
    Font* font = getFontManager().getDefaultFont();
    const float tw = font->getTextWidth("Caption");
    const float fh = font->getHeight();
    ASSERT_GT(tw, 0.0f);
    struct Case
    {
        int side;
        GVector2<float> checkGlyph, checkCaption, radioGlyph, radioCaption;
    };
    CheckBox* probe = root->createCheckBox(pixelBounds(0, 0, 1, 1), "Caption", false, SIDE_LEFT);
    const float h = probe->getHeight();
    // An auto-sized check box is the caption width plus 17 wide and a radio button plus 16; the
    // height is the larger of the font height and the glyph's 13 or 16 pixels.
    EXPECT_EQ(probe->getWidth(), tw + 17);
    EXPECT_EQ(h, std::max(fh, 13.0f));
    RadioButton* radioProbe = root->createRadioButton(pixelBounds(0, 0, 1, 1), "Caption", false, SIDE_LEFT);
    EXPECT_EQ(radioProbe->getWidth(), tw + 16);
    EXPECT_EQ(radioProbe->getHeight(), std::max(fh, 16.0f));
    // Left puts the glyph at x 0 and the caption after it (17 or 16); right puts the glyph at tw
    // after the caption; top and bottom centre the glyph on the text at tw / 2 - 8. The check
    // glyph is also centred down the box on the left and right sides, e.g. (16 - 13) / 2 = 1.5 for
    // a box 16 high.
    const Case cases[] = {
        {SIDE_LEFT, {0, (h - 13) / 2}, {17, 0}, {0, 0}, {16, 0}},
        {SIDE_RIGHT, {tw, (h - 13) / 2}, {0, 0}, {tw, 0}, {0, 0}},
        {SIDE_TOP, {tw / 2 - 8, fh}, {0, 0}, {tw / 2 - 8, fh}, {0, 0}},
        {SIDE_BOTTOM, {tw / 2 - 8, 0}, {0, 17}, {tw / 2 - 8, 0}, {0, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        CheckBox* check = root->createCheckBox(pixelBounds(0, 0, 1, 1), "Caption", false, c.side);
        RadioButton* radio = root->createRadioButton(pixelBounds(0, 0, 1, 1), "Caption", false, c.side);
        EXPECT_EQ(check->getGlyphOffset().x, c.checkGlyph.x);
        EXPECT_EQ(check->getGlyphOffset().y, c.checkGlyph.y);
        EXPECT_EQ(check->getCaptionOffset().x, c.checkCaption.x);
        EXPECT_EQ(check->getCaptionOffset().y, c.checkCaption.y);
        EXPECT_EQ(radio->getGlyphOffset().x, c.radioGlyph.x);
        EXPECT_EQ(radio->getGlyphOffset().y, c.radioGlyph.y);
        EXPECT_EQ(radio->getCaptionOffset().x, c.radioCaption.x);
        EXPECT_EQ(radio->getCaptionOffset().y, c.radioCaption.y);
    }
}

TEST_F(WidgetFixture, CheckBoxesAndRadioButtonsKeepTheirKeysInLayouts)
{
    // Both widgets are created checked, with their text on the top and the bottom, so the reload
    // shows that the check state and the text side are stored.
    CheckBox* check = root->createCheckBox(pixelBounds(1, 2, 1, 1), "Cast", true, SIDE_TOP);
    RadioButton* radio = root->createRadioButton(pixelBounds(3, 4, 1, 1), "Spot", true, SIDE_BOTTOM);
    (void)check;
    (void)radio;
    controller->saveLayout("layout.xml");
    GUI::Controller::destroyInstance();
    controller = GUI::getController();
    controller->loadLayout("layout.xml");
    Widget* loaded = controller->getRoot();
    ASSERT_EQ(loaded->getChildCount(), 2);
    auto* readCheck = dynamic_cast<CheckBox*>(loaded->getChild(0));
    auto* readRadio = dynamic_cast<RadioButton*>(loaded->getChild(1));
    ASSERT_NE(readCheck, nullptr);
    ASSERT_NE(readRadio, nullptr);
    EXPECT_EQ(readCheck->getCaption(), "Cast");
    EXPECT_TRUE(readCheck->isChecked());
    EXPECT_EQ(readCheck->getTextSide(), SIDE_TOP);
    EXPECT_EQ(readRadio->getCaption(), "Spot");
    EXPECT_TRUE(readRadio->isChecked());
    EXPECT_EQ(readRadio->getTextSide(), SIDE_BOTTOM);
    // Of the position only x is checked: 3, from pixelBounds(3, 4, ...).
    EXPECT_EQ(readRadio->getX(), 3.0f);
}

// Each radio group test starts from a group at (100, 100), 200 by 100, captioned "Kind" and
// journaled as "group".
class RadioGroupTest : public WidgetFixture
{
public:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        group = root->createRadioGroup(pixelBounds(100, 100, 200, 100), "Kind");
        events.watch(group, "group");
    }

    // The centre of a button on the screen: the group's client starts at (104, 116).
    void clickButton(RadioButton* button)
    {
        // The + 8 reaches the middle of a 16-pixel button; e.g. a button at (0, 30) is clicked at
        // (112, 154).
        click(int(104 + button->getX() + 8), int(116 + button->getY() + 8));
    }

    RadioGroup* group = nullptr;
};

TEST_F(RadioGroupTest, ButtonsAreSpacedEvenlyAndTheFirstIsChecked)
{
    RadioButton* buttons[3];
    for (int i = 0; i < 3; ++i) {
        buttons[i] = group->addButton("b" + std::to_string(i));
    }
    // The rows start 5 pixels down and step by 25, so three 16-pixel buttons sit at 5, 30 and 55.
    const float expected[] = {5, 30, 55};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[i]->getHeight(), 16.0f);
        EXPECT_EQ(buttons[i]->getX(), 0.0f);
        EXPECT_EQ(buttons[i]->getY(), expected[i]);
        // The first button added is checked without any click, and adding buttons announces
        // nothing.
        EXPECT_EQ(buttons[i]->isChecked(), i == 0);
        EXPECT_EQ(buttons[i]->getTextSide(), SIDE_LEFT);
    }
    EXPECT_EQ(group->getSelection(), buttons[0]);
    EXPECT_TRUE(events.take().empty());
}

TEST_F(RadioGroupTest, AClickChecksOneButtonAndTheCheckedOneStaysChecked)
{
    RadioButton* a = group->addButton("a");
    RadioButton* b = group->addButton("b");
    events.watch(a, "a");
    events.watch(b, "b");
    clickButton(b);
    EXPECT_TRUE(b->isChecked());
    EXPECT_FALSE(a->isChecked());
    EXPECT_EQ(group->getSelection(), b);
    // The group's RADIO_SELECTION_CHANGED comes between the button's press and its toggle.
    EXPECT_EQ(events.take(), (Lines{"b RADIO_PRESSED", "group RADIO_SELECTION_CHANGED", "b RADIO_TOGGLED",
                                    "b RADIO_RELEASED"}));
    // A click on the button that is already checked still announces a change and a toggle, but it
    // stays checked.
    clickButton(b);
    EXPECT_TRUE(b->isChecked());
    EXPECT_FALSE(a->isChecked());
    EXPECT_EQ(events.take(), (Lines{"b RADIO_PRESSED", "group RADIO_SELECTION_CHANGED", "b RADIO_TOGGLED",
                                    "b RADIO_RELEASED"}));
    // Space on the focused button does the same.
    a->setFocus();
    // A stroke of Space moves the check to a and clears b, with the same group announcement
    // between a's key-down and its toggle.
    stroke(KEY_SPACE);
    EXPECT_TRUE(a->isChecked());
    EXPECT_FALSE(b->isChecked());
    EXPECT_EQ(group->getSelection(), a);
    EXPECT_EQ(events.take(), (Lines{"a RADIO_KEY_DOWN", "group RADIO_SELECTION_CHANGED", "a RADIO_TOGGLED",
                                    "a RADIO_KEY_UP"}));
}

TEST_F(RadioGroupTest, OtherChildrenArePlacedButNeverChecked)
{
    // The label made in the group before the buttons takes the first row at 5 and pushes a and b
    // to 30 and 55, but it is neither counted as a button nor checked.
    Label* label = group->createLabel(pixelBounds(0, 0, 50, 16), "Pick", ALIGNMENT_LEFTCENTER, true);
    RadioButton* a = group->addButton("a");
    RadioButton* b = group->addButton("b");
    EXPECT_EQ(group->getButtonCount(), 2);
    EXPECT_TRUE(a->isChecked());
    EXPECT_FALSE(b->isChecked());
    EXPECT_EQ(group->getSelection(), a);
    EXPECT_EQ(label->getY(), 5.0f);
    EXPECT_EQ(a->getY(), 30.0f);
    EXPECT_EQ(b->getY(), 55.0f);
}

// Four 16-pixel buttons in an 80-pixel group (56 pixels of client): equal 14-pixel rows, and a
// click on the lowest pixel of each row picks that row's button, not the one below.
TEST_F(WidgetFixture, ButtonsTallerTogetherThanTheGroupShareItsHeight)
{
    // With 56 pixels of client split four ways, the rows are 14 pixels high at 0, 14, 28 and 42,
    // with no 5-pixel lead.
    RadioGroup* group = root->createRadioGroup(pixelBounds(100, 100, 200, 80), "Addressing");
    RadioButton* buttons[4];
    for (int i = 0; i < 4; ++i) buttons[i] = group->addButton("b" + std::to_string(i));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[i]->getY(), 14.0f * float(i));
        EXPECT_EQ(buttons[i]->getHeight(), 14.0f);
    }
    for (int i : {3, 1, 2, 0}) {
        // Each click lands 13 pixels into its 14-pixel row, e.g. row 2 at 116 + 28 + 13 = 157; the
        // shuffled order makes every click change the selection.
        click(104 + 8, int(116 + buttons[i]->getY() + 13));
        EXPECT_EQ(group->getSelection(), buttons[i]) << i;
    }
}

TEST_F(WidgetFixture, AButtonGroupKeepsAtMostOneButtonDown)
{
    // The group at (100, 100), 200 by 20, holds three 50-pixel buttons side by side at root x 100,
    // 150 and 200.
    ButtonGroup* group = root->createButtonGroup(pixelBounds(100, 100, 200, 20));
    EXPECT_STREQ(group->getTypeName(), "ButtonGroup");
    EXPECT_EQ(group->getTypeId(), 20);
    Button* a = group->createButton(pixelBounds(0, 0, 50, 20), "a");
    Button* b = group->createButton(pixelBounds(50, 0, 50, 20), "b");
    // c is built outside the group and handed over with addButton, which makes it toggleable and
    // the group its parent, just as createButton does for a.
    auto* c = new Button(pixelBounds(100, 0, 50, 20), "c");
    group->addButton(c);
    EXPECT_TRUE(a->isToggleable());
    EXPECT_TRUE(c->isToggleable());
    EXPECT_EQ(c->getParent(), group);
    struct Step
    {
        int x;
        bool a, b, c;
    };
    // Each step names the button clicked by its x and which buttons should be down; clicking c a
    // second time raises it, so the group allows none down as well as one.
    const Step steps[] = {{110, true, false, false}, {160, false, true, false}, {210, false, false, true},
                          {210, false, false, false}, {110, true, false, false}};
    for (const Step& s : steps) {
        click(s.x, 110);
        EXPECT_EQ(a->isDown(), s.a) << s.x;
        EXPECT_EQ(b->isDown(), s.b) << s.x;
        EXPECT_EQ(c->isDown(), s.c) << s.x;
    }
}

}  // namespace
}  // namespace Zelk3D::TestSupport
