// Edit boxes driven through the controller's key and mouse entry points: every editing key with
// Shift and Ctrl, read-only fields, the length limit, refused control characters, the scrolling
// window, drag and double-click selection and the I-beam cursor.
#include "Base/Z3D_KeyCodes.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Common/Text/Z3D_Font.h"
#include "Gui/Z3D_EditBox.h"
#include "Gui/Z3D_GuiCursor.h"
#include "Gui/Z3D_WidgetEventJournal.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

namespace Zelk3D::TestSupport {
namespace {

using namespace GUI;
using Lines = std::vector<std::string>;

// Fixture with one focused edit box at (100,100), 20 px high, whose events are journalled under
// the name "edit".
class EditBoxTest : public WidgetFixture
{
public:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        loadDefaultFont();
        font = getFontManager().getDefaultFont();
        // Positions later in the file are multiples of this width and the test texts are digits.
        // The tests therefore rely on all the default font's digits having this width.
        digit = font->getCharWidth('0');
        ASSERT_GT(digit, 0.0f);
        // Ten digits fit, the eleventh does not.
        box = root->createEditBox(pixelBounds(100, 100, std::floor(digit * 10.5f), 20), "");
        events.watch(box, "edit");
        box->setFocus();
    }

    // setText leaves the caret after the text, and -1 clears the selection anchor. Draining the
    // events makes each test see only what its own keys cause.
    void start(const std::string& text)
    {
        box->setText(text);
        box->setSelectionPos(-1);
        events.take();
    }

    // Screen x of a local x inside the box.
    int screenX(float localX) const { return int(100 + localX); }

    Font* font = nullptr;
    float digit = 0.0f;
    EditBox* box = nullptr;
};

TEST_F(EditBoxTest, StartsWithTheCaretBehindTheTextAndTheIBeam)
{
    EditBox* other = root->createEditBox(pixelBounds(0, 0, 200, 20), "abc");
    EXPECT_EQ(other->getCaretPos(), 3);
    EXPECT_FALSE(other->hasSelection());
    EXPECT_EQ(other->getCursor(), Cursor::shared(CURSOR_IBEAM));
    EXPECT_TRUE(other->isFocusable());
}

TEST_F(EditBoxTest, BackspaceAtTheStartOnlyAnnouncesTheKey)
{
    start("abc");
    stroke(KEY_HOME);
    events.take();
    stroke(KEY_BACK);
    EXPECT_EQ(box->getText(), "abc");
    // Backspace with the caret at 0 erases nothing. Only the key itself is announced, with no
    // TEXT_CHANGED.
    EXPECT_EQ(events.take(), (Lines{"edit EDIT_KEY_DOWN"}));
}

TEST_F(EditBoxTest, ShiftAloneThenBackspaceErasesTheEmptySelection)
{
    start("abc");
    stroke(KEY_LSHIFT);
    // Shift alone drops the selection anchor at the caret, 3, which makes an empty selection.
    EXPECT_EQ(box->getSelectionPos(), 3);
    EXPECT_EQ(events.take(), (Lines{"edit EDIT_KEY_DOWN", "edit SELECTION_MOVED"}));
    stroke(KEY_BACK);
    EXPECT_EQ(box->getText(), "abc");
    EXPECT_EQ(box->getCaretPos(), 3);
    EXPECT_FALSE(box->hasSelection());
    // Erasing that empty selection keeps the text and the caret. It still announces TEXT_CHANGED
    // and SELECTION_MOVED, and the anchor is gone afterwards.
    EXPECT_EQ(events.take(), (Lines{"edit EDIT_KEY_DOWN", "edit TEXT_CHANGED", "edit SELECTION_MOVED"}));
}

TEST_F(EditBoxTest, CtrlArrowsJumpOverWords)
{
    struct Case
    {
        KeyCode key;
        int from;
        int to;
    };
    // In "abc def", Ctrl+Right goes to the end of the current or next word (0 to 3, 3 to 7).
    // Ctrl+Left goes to the start of a word (7 to 4, 4 to 0, and 5 to 4). At either end of the
    // text the caret stays put.
    const Case cases[] = {{KEY_RIGHT, 0, 3}, {KEY_RIGHT, 3, 7}, {KEY_LEFT, 7, 4}, {KEY_LEFT, 4, 0},
                          {KEY_RIGHT, 7, 7}, {KEY_LEFT, 0, 0},  {KEY_LEFT, 5, 4}};
    start("abc def");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        box->setCaretPos(c.from);
        chord(KEY_LCONTROL, c.key);
        EXPECT_EQ(box->getCaretPos(), c.to);
        EXPECT_EQ(box->getText(), "abc def");
    }
}

TEST_F(EditBoxTest, ShiftLeftTwiceThenTypingReplacesTheSelection)
{
    start("hello");
    keyDown(KEY_LSHIFT);
    stroke(KEY_LEFT);
    stroke(KEY_LEFT);
    keyUp(KEY_LSHIFT);
    // The anchor stays where Shift was first used (5) while the caret moves two places left.
    EXPECT_EQ(box->getSelectionPos(), 5);
    EXPECT_EQ(box->getCaretPos(), 3);
    events.take();
    stroke(KEY_X);
    EXPECT_EQ(box->getText(), "helx");
    EXPECT_EQ(box->getCaretPos(), 4);
    EXPECT_FALSE(box->hasSelection());
    // Replacing "lo" with x yields one TEXT_CHANGED. The erase reports SELECTION_MOVED, and the
    // insert reports CARET_MOVED then CHARACTER_INSERTED.
    EXPECT_EQ(events.take(), (Lines{"edit EDIT_KEY_DOWN", "edit SELECTION_MOVED", "edit CARET_MOVED",
                                    "edit CHARACTER_INSERTED", "edit TEXT_CHANGED"}));
}

TEST_F(EditBoxTest, ArrowsWithoutShiftDropTheSelection)
{
    start("hello");
    keyDown(KEY_LSHIFT);
    stroke(KEY_LEFT);
    keyUp(KEY_LSHIFT);
    ASSERT_TRUE(box->hasSelection());
    stroke(KEY_LEFT);
    EXPECT_FALSE(box->hasSelection());
    // Without Shift the selection is dropped and the caret steps one place from where it was (4 to
    // 3), not to an edge of the selection.
    EXPECT_EQ(box->getCaretPos(), 3);
}

TEST_F(EditBoxTest, DeleteErasesTheSelectionFromEitherSide)
{
    start("abcdef");
    box->setCaretPos(1);
    box->setSelectionPos(4);
    stroke(KEY_DELETE);
    EXPECT_EQ(box->getText(), "aef");
    EXPECT_EQ(box->getCaretPos(), 1);
    EXPECT_FALSE(box->hasSelection());

    start("abcdef");
    box->setSelectionPos(1);
    box->setCaretPos(4);
    stroke(KEY_DELETE);
    // Either way round, Delete erases positions 1 to 4 and leaves the caret at the lower end, 1.
    EXPECT_EQ(box->getText(), "aef");
    EXPECT_EQ(box->getCaretPos(), 1);

    start("abc");
    box->setCaretPos(1);
    stroke(KEY_DELETE);
    EXPECT_EQ(box->getText(), "ac");
    stroke(KEY_END);
    events.take();
    stroke(KEY_DELETE);
    EXPECT_EQ(box->getText(), "ac");
    // Without a selection, Delete erases the character after the caret. At the end of the text it
    // erases nothing and announces only the key.
    EXPECT_EQ(events.take(), (Lines{"edit EDIT_KEY_DOWN"}));
}

TEST_F(EditBoxTest, ReadOnlyFieldsMoveTheCaretButKeepTheText)
{
    start("abc");
    box->setReadOnly(true);
    for (KeyCode key : {KEY_X, KEY_BACK, KEY_DELETE, KEY_SPACE}) {
        stroke(key);
    }
    box->setCaretPos(1);
    stroke(KEY_DELETE);
    stroke(KEY_BACK);
    EXPECT_EQ(box->getText(), "abc");
    stroke(KEY_LEFT);
    EXPECT_EQ(box->getCaretPos(), 0);
    keyDown(KEY_LSHIFT);
    stroke(KEY_END);
    keyUp(KEY_LSHIFT);
    // In a read-only field, Shift+End still selects: the anchor is 0 and the caret is 3.
    EXPECT_EQ(box->getSelectionPos(), 0);
    EXPECT_EQ(box->getCaretPos(), 3);
    for (const std::string& line : events.take()) {
        EXPECT_NE(line, "edit TEXT_CHANGED");
    }
}

TEST_F(EditBoxTest, TypingStopsAt256CharactersButStillAnnouncesAChange)
{
    start(std::string(255, '1'));
    stroke(KEY_A);
    EXPECT_EQ(box->getText().size(), 256u);
    events.take();
    stroke(KEY_B);
    EXPECT_EQ(box->getText().size(), 256u);
    EXPECT_EQ(box->getText().back(), 'a');
    // The 257th character is refused, yet TEXT_CHANGED still fires, with no CARET_MOVED or
    // CHARACTER_INSERTED.
    EXPECT_EQ(events.take(), (Lines{"edit EDIT_KEY_DOWN", "edit TEXT_CHANGED"}));
}

TEST_F(EditBoxTest, ReturnAndOtherControlCharactersAreRefused)
{
    start("name");
    stroke(KEY_RETURN);
    EXPECT_EQ(box->getText(), "name");
    // Return through the key path is refused but announces TEXT_CHANGED. The direct
    // insertCharacter calls below refuse control characters without any event.
    EXPECT_EQ(events.take(), (Lines{"edit EDIT_KEY_DOWN", "edit TEXT_CHANGED"}));
    for (char c : {'\n', '\r', '\t', '\x1b', '\x7f', '\0'}) {
        box->insertCharacter(c);
    }
    EXPECT_EQ(box->getText(), "name");
    EXPECT_TRUE(events.take().empty());
    box->insertCharacter('~');
    EXPECT_EQ(box->getText(), "name~");
}

// Only digits: fields derived from the edit box filter through the hook.
class DigitBox : public EditBox
{
public:
    using EditBox::EditBox;
    // Returning false refuses the character. Per the test below, the key is still announced along
    // with TEXT_CHANGED, but the caret does not move.
    bool acceptCharacter(char c) override { return c >= '0' && c <= '9'; }
};

TEST_F(EditBoxTest, RefusedCharactersStillAnnounceATextChange)
{
    // addChild hands back the added widget as a base pointer, and the cast restores the DigitBox
    // type.
    auto* digits = static_cast<DigitBox*>(root->addChild(new DigitBox(pixelBounds(0, 0, 100, 20), "1")));
    events.watch(digits, "digits");
    digits->setFocus();
    events.take();
    stroke(KEY_A);
    stroke(KEY_2);
    EXPECT_EQ(digits->getText(), "12");
    EXPECT_EQ(events.take(), (Lines{"digits EDIT_KEY_DOWN", "digits TEXT_CHANGED", "digits EDIT_KEY_DOWN",
                                    "digits CARET_MOVED", "digits CHARACTER_INSERTED", "digits TEXT_CHANGED"}));
}

TEST_F(EditBoxTest, CtrlAndAltChordsTypeNothingWhileTheShortcutStillFires)
{
    RecordingWidget* shortcut = add(root, "save", 0, 0, 10, 10);
    shortcut->setShortcut('s');
    start("show.xml");
    chord(KEY_LCONTROL, KEY_S);
    // With Ctrl held, the S key types nothing into the focused box, while the widget with shortcut
    // 's' still activates.
    EXPECT_EQ(box->getText(), "show.xml");
    EXPECT_NE(std::find(journal.begin(), journal.end(), "save activate"), journal.end());
    chord(KEY_LMENU, KEY_X);
    EXPECT_EQ(box->getText(), "show.xml");
    // Shift still types capitals.
    chord(KEY_LSHIFT, KEY_S);
    EXPECT_EQ(box->getText(), "show.xmlS");
}

TEST_F(EditBoxTest, TheWindowKeepsFourCharactersOfContext)
{
    struct Step
    {
        const char* what;
        KeyCode key;
        int repeat;
        int caret;
        int offset;
    };
    // Thirty digits in a field ten digits wide.
    const Step steps[] = {
        {"End", KEY_END, 1, 30, 20},  {"Home", KEY_HOME, 1, 0, 0},     {"End again", KEY_END, 1, 30, 20},
        {"ten left", KEY_LEFT, 10, 20, 20}, {"past the start", KEY_LEFT, 1, 19, 15},
        {"right inside", KEY_RIGHT, 5, 24, 15}, {"past the end", KEY_RIGHT, 2, 26, 20},
    };
    std::string text;
    for (int i = 0; i < 30; ++i) text += char('0' + i % 10);
    start(text);
    EXPECT_EQ(box->getTextOffset(), 20);
    EXPECT_EQ(box->getTextSize(), 10);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        for (int i = 0; i < s.repeat; ++i) stroke(s.key);
        EXPECT_EQ(box->getCaretPos(), s.caret);
        EXPECT_EQ(box->getTextOffset(), s.offset);
        EXPECT_EQ(box->getTextSize(), 10);
    }
}

TEST_F(EditBoxTest, PressAndDragSelectsFromThePressToThePointer)
{
    start("0123456789");
    moveTo(screenX(digit * 2.5f), 110);
    press();
    // A press inside a character puts the caret before it: 2.5 digit widths gives 2. The same
    // position becomes the anchor, and dragging starts.
    EXPECT_EQ(box->getSelectionPos(), 2);
    EXPECT_EQ(box->getCaretPos(), 2);
    EXPECT_TRUE(box->isDragging());
    moveTo(screenX(digit * 5.5f), 110);
    EXPECT_EQ(box->getCaretPos(), 5);
    // Captured: moves outside the field still drag; left of it the caret steps before the window.
    moveTo(screenX(-20.0f), 300);
    // At offset 0, "before the window" clamps to position 0.
    EXPECT_EQ(box->getCaretPos(), 0);
    moveTo(screenX(digit * 4.5f), 110);
    release();
    EXPECT_FALSE(box->isDragging());
    EXPECT_EQ(box->getSelectionPos(), 2);
    // The release ends the drag but keeps anchor 2 and caret 4.
    EXPECT_EQ(box->getCaretPos(), 4);

    // A click without a drag leaves no selection.
    moveTo(screenX(digit * 7.5f), 110);
    press();
    release();
    EXPECT_EQ(box->getCaretPos(), 7);
    EXPECT_FALSE(box->hasSelection());
}

TEST_F(EditBoxTest, DraggingPastTheRightEdgeMovesTheCaretBeyondTheWindow)
{
    std::string text;
    for (int i = 0; i < 30; ++i) text += char('0' + i % 10);
    start(text);
    stroke(KEY_HOME);
    moveTo(screenX(digit * 1.5f), 110);
    press();
    // Each move past the edge aims one character beyond the window, which then scrolls to
    // keep four characters of context.
    moveTo(screenX(box->getWidth() + 5), 110);
    // The window shows positions 0 to 10, so one beyond is 11. The window scrolls to 5 to 15 so
    // that 11 + 4 fits. The next move aims at 16, and the offset becomes 16 + 4 − 10 = 10.
    EXPECT_EQ(box->getCaretPos(), 11);
    EXPECT_EQ(box->getTextOffset(), 5);
    moveTo(screenX(box->getWidth() + 6), 110);
    EXPECT_EQ(box->getCaretPos(), 16);
    EXPECT_EQ(box->getTextOffset(), 10);
    release();
    EXPECT_EQ(box->getSelectionPos(), 1);
}

TEST_F(EditBoxTest, DoubleClickSelectsTheWordUnderThePointer)
{
    struct Case
    {
        const char* text;
        int index;  // the character clicked
        int from;
        int to;
    };
    // Word characters include letters and the underscore but not '.' or space. So "foo.bar" splits
    // at the dot, "a_b" is one word, and "a b" gives just "a".
    const Case cases[] = {{"foo.bar", 5, 4, 7}, {"foo.bar", 1, 0, 3}, {"a_b", 1, 0, 3}, {"a b", 0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.index));
        start(c.text);
        const std::string head = std::string(c.text).substr(0, std::size_t(c.index));
        // Aims at the middle of the clicked character: the width of the text before it plus half
        // of its own width.
        const float x = font->getTextWidth(head) + font->getCharWidth(c.text[c.index]) * 0.5f;
        moveTo(screenX(x), 110);
        press();
        controller->onMouseUp(0);
        // The clock advances 0.1 s, within the double-click interval, so the second press and
        // release count as a double click.
        engineClock.setTime(engineClock.getTime() + 0.1f);
        press();
        release();
        EXPECT_EQ(box->getSelectionPos(), c.from);
        EXPECT_EQ(box->getCaretPos(), c.to);
    }
}

TEST_F(EditBoxTest, HoverSwitchesTheDefaultCursorToTheIBeam)
{
    moveTo(110, 110);
    // The controller's default cursor follows the hovered widget: an I-beam over the box at
    // (110,110), the arrow over empty space.
    EXPECT_EQ(controller->getDefaultCursor()->getShape(), CURSOR_IBEAM);
    moveTo(500, 500);
    EXPECT_EQ(controller->getDefaultCursor()->getShape(), CURSOR_ARROW);
}

TEST_F(EditBoxTest, TabIntoTheFieldPutsTheCaretAtTheEndAndLosingFocusDropsTheSelection)
{
    start("abc");
    box->setCaretPos(1);
    box->setSelectionPos(0);
    EditBox* other = root->createEditBox(pixelBounds(0, 0, 100, 20), "other");
    other->setFocus();
    EXPECT_FALSE(box->isFocused());
    // Losing the focus drops the selection. The anchor is then set again while the box is
    // unfocused.
    EXPECT_FALSE(box->hasSelection());
    box->setSelectionPos(0);
    // From the other field the ring leads past the root to the box, which receives the key.
    stroke(KEY_TAB);
    EXPECT_TRUE(box->isFocused());
    // Entering by Tab moves the caret from 1 to the end, 3.
    EXPECT_EQ(box->getCaretPos(), 3);
}

TEST_F(EditBoxTest, XmlCarriesTheTextAndLeavesTheCaret)
{
    start("file.xml");
    std::ostringstream written;
    {
        Serializer out(written);
        out.write("Widget", *box);
        out.flush();
    }
    EXPECT_NE(written.str().find("Text=\"file.xml\""), std::string::npos) << written.str();
    EXPECT_NE(written.str().find("Type=\"EditBox\""), std::string::npos);

    EditBox* other = root->createEditBox(pixelBounds(0, 0, 200, 20), "old");
    std::istringstream text(written.str());
    Deserializer in(text);
    ASSERT_TRUE(in.enter("Widget"));
    other->deserialize(in);
    EXPECT_EQ(other->getText(), "file.xml");
    // Reading sets the text but not the caret: it stays at 3, the end of the old "old" text, not
    // 8.
    EXPECT_EQ(other->getCaretPos(), 3);
}

}  // namespace
}  // namespace Zelk3D::TestSupport
