// Buttons driven through the controller: clicks, presses that leave, toggling, Space and Return
// with and without modifiers, shortcuts; and the label that lets the mouse through.
#include "Base/Z3D_KeyCodes.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_GuiCursor.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_Label.h"
#include "Gui/Z3D_WidgetEventJournal.h"
#include "Gui/Z3D_WidgetTypes.h"

#include <fstream>

namespace Zelk3D::TestSupport {
namespace {

using namespace GUI;
using Lines = std::vector<std::string>;

// Each test in this group starts from a button at (100, 100), 80 by 20, captioned "OK", whose
// events are journaled as "button <EVENT>" lines.
class ButtonTest : public WidgetFixture
{
public:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        // The button covers root x 100 to 180 and y 100 to 120, so the tests' (110, 110) falls
        // inside it and (300, 300) outside.
        button = root->createButton(pixelBounds(100, 100, 80, 20), "OK");
        events.watch(button, "button");
    }

    Button* button = nullptr;
};

TEST_F(ButtonTest, ClickIsPressAndReleaseOverTheButton)
{
    // The hand cursor is already set before any input reaches the button.
    EXPECT_EQ(button->getCursor(), Cursor::shared(CURSOR_HAND));
    click(110, 110);
    // The click is announced between the press and the release, not after the release.
    EXPECT_EQ(events.take(), (Lines{"button BUTTON_PRESSED", "button BUTTON_CLICKED", "button BUTTON_RELEASED"}));
    EXPECT_FALSE(button->isPressed());
    EXPECT_FALSE(button->isDown());
    // The press gave it the focus.
    EXPECT_TRUE(button->isFocused());
}

TEST_F(ButtonTest, PressMovedOffAndReleasedIsNoClickAndKeepsTheToggleState)
{
    // The same aborted gesture runs on a plain and a toggleable button; for the toggle, isDown
    // staying false shows the release away from the button flipped nothing.
    for (bool toggleable : {false, true}) {
        SCOPED_TRACE(toggleable);
        button->setToggleable(toggleable);
        moveTo(110, 110);
        press();
        EXPECT_TRUE(button->isPressed());
        // Moving to (300, 300) leaves the 80 by 20 rectangle, so the hover ends while the press is
        // still held.
        moveTo(300, 300);
        EXPECT_FALSE(button->isHovered());
        release();
        // There is no BUTTON_CLICKED and, for the toggle, no SELECTED: a release away from the
        // button only ends the press.
        EXPECT_EQ(events.take(), (Lines{"button BUTTON_PRESSED", "button BUTTON_RELEASED"}));
        EXPECT_FALSE(button->isDown());
    }
}

TEST_F(ButtonTest, ToggleButtonGoesDownAndUpOnClicks)
{
    button->setToggleable(true);
    // On a toggle button the first click puts SELECTED and the second DESELECTED ahead of
    // BUTTON_CLICKED, so the state has changed before the click is announced.
    click(110, 110);
    EXPECT_TRUE(button->isDown());
    EXPECT_EQ(events.take(), (Lines{"button BUTTON_PRESSED", "button SELECTED", "button BUTTON_CLICKED",
                                    "button BUTTON_RELEASED"}));
    click(110, 110);
    EXPECT_FALSE(button->isDown());
    EXPECT_EQ(events.take(), (Lines{"button BUTTON_PRESSED", "button DESELECTED", "button BUTTON_CLICKED",
                                    "button BUTTON_RELEASED"}));
}

// One row of the key table: the key stroked, a modifier held around it, and whether the stroke
// should click.
struct KeyCase
{
    KeyCode key;
    KeyCode modifier;  // KEY_UNKNOWN for none
    bool clicks;
};

TEST_F(ButtonTest, SpaceAndReturnClickOnlyWithoutModifiers)
{
    // Only bare Space and Return click; with either Control, with Shift, or for a key such as A
    // there are just the key-down and key-up events.
    const KeyCase cases[] = {
        {KEY_SPACE, KEY_UNKNOWN, true},  {KEY_RETURN, KEY_UNKNOWN, true},  {KEY_SPACE, KEY_LCONTROL, false},
        {KEY_RETURN, KEY_RCONTROL, false}, {KEY_SPACE, KEY_LSHIFT, false}, {KEY_A, KEY_UNKNOWN, false},
    };
    button->setToggleable(true);
    // The button needs the focus for the key strokes to reach it.
    button->setFocus();
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " with " + std::to_string(c.modifier));
        // The modifier goes down before the key and up after it, so it is held for the whole
        // stroke.
        if (c.modifier != KEY_UNKNOWN) keyDown(c.modifier);
        // Drops the lines the modifier's key-down produced, so that only the stroke's own events
        // are compared.
        events.take();
        keyDown(c.key);
        // isKeyPressed is read between keyDown and keyUp, while the key is still held.
        EXPECT_EQ(button->isKeyPressed(), c.clicks);
        keyUp(c.key);
        if (c.clicks) {
            EXPECT_EQ(events.take(), (Lines{"button BUTTON_KEY_DOWN", "button BUTTON_CLICKED", "button BUTTON_KEY_UP"}));
        } else {
            EXPECT_EQ(events.take(), (Lines{"button BUTTON_KEY_DOWN", "button BUTTON_KEY_UP"}));
        }
        if (c.modifier != KEY_UNKNOWN) keyUp(c.modifier);
        // Key clicks never toggle.
        EXPECT_FALSE(button->isDown());
    }
}

// A second watched button shows that the shortcut reaches only the button it was set on.
TEST_F(ButtonTest, CtrlShortcutClicksTheButton)
{
    Button* other = root->createButton(pixelBounds(0, 0, 10, 10), "Other");
    events.watch(other, "other");
    // The shortcut is given as the character 's' and is matched by KEY_S with Left Control held.
    button->setShortcut('s');
    keyDown(KEY_LCONTROL);
    keyDown(KEY_S);
    // The click comes on the key-down of S, with no press or release events, and the other button
    // records nothing.
    EXPECT_EQ(events.take(), (Lines{"button BUTTON_CLICKED"}));
    keyUp(KEY_S);
    keyUp(KEY_LCONTROL);
    // Releasing both keys adds nothing, so one shortcut stroke gives exactly one click.
    EXPECT_TRUE(events.take().empty());
}

TEST_F(ButtonTest, LabelOverTheButtonLetsTheMouseThrough)
{
    // The label covers the whole button (90 to 190 by 90 to 130) and reports itself a ghost, so
    // the click at (110, 110) still lands on the button beneath it.
    Label* label = root->createLabel(pixelBounds(90, 90, 100, 40), "over", ALIGNMENT_LEFTCENTER, false);
    EXPECT_TRUE(label->isGhost());
    // With no colors set, the label takes its text color from its style's font color and its
    // background from the style's color.
    EXPECT_TRUE(sameColor(label->getTextColor(), label->getStyle()->getFontColor()));
    EXPECT_TRUE(sameColor(label->getBackgroundColor(), label->getStyle()->getColor()));
    click(110, 110);
    EXPECT_EQ(events.take(), (Lines{"button BUTTON_PRESSED", "button BUTTON_CLICKED", "button BUTTON_RELEASED"}));
}

// The fixture's button is the root's child 0 and this label child 1, and the loaded layout must
// keep that order.
TEST_F(ButtonTest, LayoutRoundTripKeepsCaptionsAlignmentsAndTransparency)
{
    root->createLabel(pixelBounds(1, 2, 30, 40), "Name:", ALIGNMENT_BOTTOMRIGHT, false);
    controller->saveLayout("layout.xml");

    // The new controller's root is sized to 800 by 600 before loading, and the file alone refills
    // it.
    GUI::Controller::destroyInstance();
    controller = GUI::getController();
    controller->getRoot()->setBounds(Pixels(0), Pixels(0), Pixels(800), Pixels(600));
    controller->loadLayout("layout.xml");
    Widget* loaded = controller->getRoot();
    ASSERT_EQ(loaded->getChildCount(), 2);
    auto* readButton = dynamic_cast<Button*>(loaded->getChild(0));
    auto* readLabel = dynamic_cast<Label*>(loaded->getChild(1));
    ASSERT_NE(readButton, nullptr);
    ASSERT_NE(readLabel, nullptr);
    EXPECT_EQ(readButton->getCaption(), "OK");
    EXPECT_EQ(readButton->getWidth(), 80.0f);
    EXPECT_EQ(readLabel->getCaption(), "Name:");
    EXPECT_EQ(readLabel->getTextAlign(), ALIGNMENT_BOTTOMRIGHT);
    // The label was created with false as its last argument and reads back not transparent.
    EXPECT_FALSE(readLabel->isTransparent());
    // The position survives too: y 2 from pixelBounds(1, 2, ...).
    EXPECT_EQ(readLabel->getY(), 2.0f);
}

TEST_F(ButtonTest, CreateByTypeBuildsLabelsAndButtons)
{
    // The test owns both created widgets, and unique_ptr deletes them at the end of the test.
    std::unique_ptr<Widget> label(controller->createByType(WIDGET_LABEL));
    std::unique_ptr<Widget> made(controller->createByType(WIDGET_BUTTON));
    ASSERT_NE(dynamic_cast<Label*>(label.get()), nullptr);
    // A label made by type is left-centre aligned and transparent.
    EXPECT_EQ(static_cast<Label*>(label.get())->getTextAlign(), ALIGNMENT_LEFTCENTER);
    EXPECT_TRUE(static_cast<Label*>(label.get())->isTransparent());
    EXPECT_EQ(label->getTypeId(), 4);
    EXPECT_STREQ(label->getTypeName(), "Label");
    ASSERT_NE(dynamic_cast<Button*>(made.get()), nullptr);
    EXPECT_EQ(made->getTypeId(), 8);
    EXPECT_STREQ(made->getTypeName(), "Button");
}

TEST_F(ButtonTest, ClonesAreDetachedCopies)
{
    button->setToggleable(true);
    // The copy keeps the caption and the toggle flag but has no parent, so it stands outside the
    // root's tree and the test deletes it itself.
    std::unique_ptr<Widget> copy(button->clone());
    auto* twin = dynamic_cast<Button*>(copy.get());
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->getCaption(), "OK");
    EXPECT_TRUE(twin->isToggleable());
    EXPECT_EQ(twin->getParent(), nullptr);

    // A label built on the stack with true as its last argument clones with its set text color,
    // its alignment and its ghost flag.
    Label label(pixelBounds(0, 0, 10, 10), "text", ALIGNMENT_CENTER, true);
    label.setTextColor(GColor4<float>(1, 0, 0, 1));
    std::unique_ptr<Widget> labelCopy(label.clone());
    auto* labelTwin = dynamic_cast<Label*>(labelCopy.get());
    ASSERT_NE(labelTwin, nullptr);
    EXPECT_EQ(labelTwin->getCaption(), "text");
    EXPECT_EQ(labelTwin->getTextAlign(), ALIGNMENT_CENTER);
    EXPECT_TRUE(sameColor(labelTwin->getTextColor(), GColor4<float>(1, 0, 0, 1)));
    EXPECT_TRUE(labelTwin->isGhost());
}

}  // namespace
}  // namespace Zelk3D::TestSupport
