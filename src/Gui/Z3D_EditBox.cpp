// Edit box caret, window, keys, mouse selection and drawing.
#include "Gui/Z3D_EditBox.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_KeyCodes.h"
#include "Base/Z3D_TimerBase.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Common/Text/Z3D_Font.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiCursor.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_Renderer2D.h"
#include "Gui/Z3D_WidgetLook.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Zelk3D::GUI {

namespace {

// Word characters run from '0' to 'z': digits, letters and the few signs between them ('_').
bool isWordCharacter(char c)
{
    // In ASCII this range also takes ':' to '@' and '[' to '`', so Ctrl+arrows and double-click
    // treat them as word characters, while space, ',', '-' and '.' (below '0') and '{' (above 'z')
    // end a word.
    return c >= '0' && c <= 'z';
}

bool isControlCharacter(char c)
{
    // Reading the byte as unsigned keeps bytes above 127 from turning negative and counting as
    // control characters; only codes 0 to 31 and DEL (127) are refused.
    const auto code = static_cast<unsigned char>(c);
    return code < 32 || code == 127;
}

const GColor4<float> BLACK(0.0f, 0.0f, 0.0f, 1.0f);

// Whether the keyboard focus lies on the box or on a part of it (a number field's spinner).
bool holdsFocus(const Widget& box)
{
    const Controller* controller = Controller::existingInstance();
    for (const Widget* w = controller ? controller->getFocusWidget() : nullptr; w; w = w->getParent()) {
        if (w == &box) return true;
        // A widget that is its own parent would make the walk loop forever, so it ends the walk.
        if (w->getParent() == w) break;
    }
    return false;
}

}  // namespace

EditBox::EditBox(const Bounds& bounds, const std::string& text) : Widget(bounds)
{
    setMargins(Margins(Pixels(0)));
    setCursor(Cursor::shared(CURSOR_IBEAM));
    setText(text);
}

EditBox::~EditBox() = default;

void EditBox::serialize(Serializer& out)
{
    Widget::serialize(out);
    out.attribute("Text", m_text);
}

void EditBox::deserialize(Deserializer& in)
{
    Widget::deserialize(in);
    in.attribute("Text", m_text);
    // The caret stays where it was as far as the text read allows.
    m_caretPos = std::min(m_caretPos, static_cast<int>(m_text.length()));
    // An anchor past the end of the text read clears the selection instead of being clamped.
    if (m_selPos > static_cast<int>(m_text.length())) m_selPos = -1;
    fitWindow();
}

void EditBox::onLayout()
{
    fitWindow();
}

void EditBox::fitWindow()
{
    const int length = static_cast<int>(m_text.length());
    const float width = getWidth();
    // The text read may be shorter than before, so the offset is first brought inside it.
    m_textOffset = std::clamp(m_textOffset, 0, length);
    if (m_caretPos < m_textOffset) m_textOffset = std::max(0, m_caretPos - 4);
    // Example: 20 characters of 10 pixels each in a 100-pixel box with offset 0 and caret 15; 10
    // characters fit, the caret lies past 0+10, end becomes min(19, 20) = 19, 10 characters fit
    // back from 19, and the window becomes 9 to 19.
    m_textSize = fitForward(m_textOffset, width);
    if (m_caretPos > m_textOffset + m_textSize) {
        const int end = std::min(m_caretPos + 4, length);
        m_textSize = fitBackward(end, width);
        m_textOffset = end - m_textSize;
    } else if (m_textOffset + m_textSize == length) {
        // Room left after the end: bring back what scrolled out on the left.
        const int size = fitBackward(length, width);
        if (size > m_textSize) {
            m_textSize = size;
            m_textOffset = length - size;
        }
    }
}

// Adds character widths from index i until the sum passes w; the character that would cross the
// edge is not counted. A negative i starts at 0, and with no font every width is 0, so every
// remaining character counts.
int EditBox::fitForward(int i, float w) const
{
    const Font* font = textFont(*this);
    const int length = static_cast<int>(m_text.length());
    int count = 0;
    float sum = 0.0f;
    for (int j = std::max(i, 0); j < length; ++j) {
        sum += font ? font->getCharWidth(m_text[static_cast<std::size_t>(j)]) : 0.0f;
        if (sum > w) break;
        ++count;
    }
    return count;
}

// Walks back from index e-1, with e clamped to the text length, adding widths until w is passed;
// the count is the characters just before e.
int EditBox::fitBackward(int e, float w) const
{
    const Font* font = textFont(*this);
    int count = 0;
    float sum = 0.0f;
    for (int j = std::min(e, static_cast<int>(m_text.length())) - 1; j >= 0; --j) {
        sum += font ? font->getCharWidth(m_text[static_cast<std::size_t>(j)]) : 0.0f;
        if (sum > w) break;
        ++count;
    }
    return count;
}

int EditBox::indexAt(float x) const
{
    // Counts only whole characters that fit before x. With 10-pixel characters, x = 25 gives 2 and
    // lands before the third visible character, though the pointer is inside it; a negative x
    // gives the window's first index.
    return m_textOffset + fitForward(m_textOffset, x);
}

void EditBox::eraseRange(int from, int to)
{
    const int length = static_cast<int>(m_text.length());
    // Both ends are clamped, so callers may pass ranges that go past the text; 'to' is at least
    // 'from', so the count never goes negative.
    from = std::clamp(from, 0, length);
    to = std::clamp(to, from, length);
    m_text.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
}

void EditBox::setText(const std::string& text)
{
    m_text = text;
    setCaretPos(static_cast<int>(m_text.length()));
}

void EditBox::setCaretPos(int pos)
{
    const int length = static_cast<int>(m_text.length());
    const float width = getWidth();
    pos = std::clamp(pos, 0, length);
    // Moving left scrolls only when the caret leaves the window, which then starts four characters
    // before it; moving right past the window makes it end four characters after the caret; any
    // other move keeps the offset and refits the count.
    if (pos < m_caretPos) {
        if (pos < m_textOffset) {
            m_textOffset = std::max(0, pos - 4);
            m_textSize = fitForward(m_textOffset, width);
            assert(m_textOffset + m_textSize <= int(m_text.length()));
        }
    } else if (pos > m_textOffset + m_textSize) {
        const int end = std::clamp(pos + 4, 0, length);
        m_textSize = fitBackward(end, width);
        m_textOffset = end - m_textSize;
    } else {
        // After the text shrinks the offset may sit at or past its end, so the window starts again
        // at 0.
        if (length <= m_textOffset) m_textOffset = 0;
        m_textSize = fitForward(m_textOffset, width);
    }
    // The window is refitted on every call; the move event is sent only when the index changes.
    if (pos != m_caretPos) {
        m_caretPos = pos;
        notify(EVENT_CARET_MOVED, nullptr);
    }
}

void EditBox::setSelectionPos(int anchor)
{
    if (anchor == m_selPos) return;
    m_selPos = anchor;
    notify(EVENT_SELECTION_MOVED, nullptr);
}

void EditBox::insertCharacter(char c)
{
    // The length check applies only to typing; setText and deserialize take text of any length.
    if (static_cast<int>(m_text.length()) >= MAX_LENGTH || isControlCharacter(c) || !acceptCharacter(c)) return;
    m_text.insert(m_text.begin() + m_caretPos, c);
    setCaretPos(m_caretPos + 1);
    notify(EVENT_CHARACTER_INSERTED, nullptr);
}

void EditBox::onKeyDown(KeyEvent& event)
{
    // Sent for every key before any handling, including keys that change nothing.
    notify(EVENT_EDIT_KEY_DOWN, nullptr);
    const int key = event.keyCode;
    const bool ctrl = (event.modifiers & MODIFIER_CTRL) != 0;
    const bool shift = (event.modifiers & MODIFIER_SHIFT) != 0;
    const int length = static_cast<int>(m_text.length());

    switch (key) {
    case KEY_LSHIFT:
    case KEY_RSHIFT:
        // Pressing Shift drops the anchor at the caret; while Shift is held, the check at the end
        // of this method leaves the anchor in place, so arrows, Home and End extend the selection
        // from it.
        if (!hasSelection()) setSelectionPos(m_caretPos);
        return;
    case KEY_BACK:
        if (!m_readOnly) {
            if (hasSelection()) {
                eraseRange(std::min(m_selPos, m_caretPos), std::max(m_selPos, m_caretPos));
                // After [min, max) is erased, a caret to the right of the anchor moves back to the
                // anchor; otherwise it already sits at the start of the erased range.
                if (m_selPos < m_caretPos) setCaretPos(m_selPos);
                notify(EVENT_TEXT_CHANGED, nullptr);
            } else if (m_caretPos > 0) {
                eraseRange(m_caretPos - 1, m_caretPos);
                setCaretPos(m_caretPos - 1);
                notify(EVENT_TEXT_CHANGED, nullptr);
            }
        }
        // The selection is cleared even in a read-only field.
        setSelectionPos(-1);
        break;
    case KEY_DELETE:
        if (!m_readOnly) {
            if (hasSelection()) {
                // The caret quietly takes the smaller index, the anchor the larger.
                if (m_caretPos > m_selPos) std::swap(m_caretPos, m_selPos);
                assert(m_selPos >= 0);
                assert(m_caretPos >= 0);
                assert(m_selPos - m_caretPos <= int(m_text.length()));
                eraseRange(m_caretPos, m_selPos);
                notify(EVENT_TEXT_CHANGED, nullptr);
            } else if (m_caretPos < length) {
                eraseRange(m_caretPos, m_caretPos + 1);
                notify(EVENT_TEXT_CHANGED, nullptr);
            }
            // The caret index is swapped or kept without going through setCaretPos, so this call
            // clamps it to the shorter text and refits the window.
            setCaretPos(m_caretPos);
            setSelectionPos(-1);
        }
        break;
    case KEY_LEFT:
        if (m_caretPos != 0) {
            int pos = m_caretPos - 1;
            if (ctrl) {
                // Ctrl+Left skips spaces and then word characters. From "ab cd" with the caret at
                // 5 it goes to 3; from "ab " at 3 it skips the space to 2 and then "ab" to 0.
                pos = m_caretPos;
                while (pos > 0 && m_text[static_cast<std::size_t>(pos - 1)] == ' ') --pos;
                while (pos > 0 && isWordCharacter(m_text[static_cast<std::size_t>(pos - 1)])) --pos;
            }
            setCaretPos(pos);
        }
        break;
    case KEY_RIGHT:
        if (m_caretPos < length) {
            int pos = m_caretPos + 1;
            if (ctrl) {
                // Ctrl+Right skips spaces and then word characters, ending behind the next word.
                pos = m_caretPos;
                while (pos < length && m_text[static_cast<std::size_t>(pos)] == ' ') ++pos;
                while (pos < length && isWordCharacter(m_text[static_cast<std::size_t>(pos)])) ++pos;
            }
            setCaretPos(pos);
        }
        break;
    case KEY_HOME:
        setCaretPos(0);
        // Any caret above 0 moving to 0 sets the offset to max(0, -4) = 0.
        assert(m_textOffset == 0);
        break;
    case KEY_END:
        setCaretPos(length);
        break;
    case KEY_TAB:
        // Tab drops the selection and sends the caret to the end.
        setSelectionPos(-1);
        setCaretPos(length);
        break;
    default:
        // Ctrl and Alt chords are commands (shortcuts), not typing.
        if (event.character != 0 && !m_readOnly && !ctrl && !(event.modifiers & MODIFIER_ALT)) {
            if (hasSelection()) {
                const int from = std::min(m_selPos, m_caretPos);
                eraseRange(from, std::max(m_selPos, m_caretPos));
                // Typing over a selection replaces it: the range is erased and the caret goes to
                // its start before the character goes in.
                setCaretPos(from);
                setSelectionPos(-1);
            }
            insertCharacter(static_cast<char>(event.character));
            // Also when the character was refused or the text was full.
            notify(EVENT_TEXT_CHANGED, nullptr);
        }
        break;
    }

    // Without Shift, erasing and moving keys end any selection; Tab cleared it above, and other
    // keys leave it alone.
    if (!shift && (key == KEY_BACK || key == KEY_DELETE || key == KEY_END || key == KEY_HOME || key == KEY_LEFT ||
                   key == KEY_RIGHT)) {
        setSelectionPos(-1);
    }
}

bool EditBox::onMouseDown(MouseEvent& event)
{
    // The anchor and the caret start at the same index; dragging moves only the caret, so the
    // anchor keeps the drag's start.
    const int index = indexAt(event.x);
    setSelectionPos(index);
    setCaretPos(index);
    m_dragging = true;
    return true;
}

void EditBox::onMouseMove(MouseEvent& event)
{
    if (!m_dragging) return;
    int target;
    if (event.x < 0.0f) {
        // The target is one character before the window, and setCaretPos sets the offset four
        // characters further back; with offset 10 the window starts at 5.
        target = m_textOffset - 1;
    } else if (event.x > getWidth()) {
        // Held beyond the field, each move scrolls one character on.
        target = m_textOffset + m_textSize + 1;
    } else {
        target = indexAt(event.x);
    }
    setCaretPos(target);
}

void EditBox::onMouseUp(MouseEvent&)
{
    m_dragging = false;
    // A click without a drag leaves the caret on the anchor, an empty selection, so the anchor is
    // cleared.
    if (m_caretPos == m_selPos) setSelectionPos(-1);
}

void EditBox::onDoubleClick(MouseEvent&)
{
    const int length = static_cast<int>(m_text.length());
    // Scans left and right from the caret through word characters; the caret ends behind the word
    // and the anchor at its start. In "foo bar" with the caret at 5 this selects 4 to 7 ("bar");
    // on a non-word character both scans stop at once and nothing is selected.
    int from = m_caretPos;
    while (from > 0 && isWordCharacter(m_text[static_cast<std::size_t>(from - 1)])) --from;
    int to = m_caretPos;
    while (to < length && isWordCharacter(m_text[static_cast<std::size_t>(to)])) ++to;
    setCaretPos(to);
    if (from != to) setSelectionPos(from);
}

void EditBox::onMouseEnter()
{
    // The controller's shared default cursor is reshaped, not this widget's own cursor.
    getController()->getDefaultCursor()->setShape(CURSOR_IBEAM);
}

void EditBox::onMouseLeave()
{
    getController()->getDefaultCursor()->setShape(CURSOR_ARROW);
}

void EditBox::onFocusLost()
{
    // Losing focus drops only the selection; the caret stays where it was.
    setSelectionPos(-1);
}

void EditBox::draw(float x, float y, float depth)
{
    applyFont();
    const float w = getWidth();
    const float h = getHeight();
    WidgetStyle* style = getStyle();
    Renderer2D* renderer = getRenderer();
    const Font* font = textFont(*this);
    const auto width = [font](const std::string& s) { return font ? font->getTextWidth(s) : 0.0f; };

    // After an erase the window may reach past the text: the piece stops at its end.
    const std::size_t start = std::min(static_cast<std::size_t>(std::max(m_textOffset, 0)), m_text.length());
    const std::string visible = m_text.substr(start, static_cast<std::size_t>(std::max(m_textSize, 0)));
    const int shown = static_cast<int>(visible.length());
    // Both x positions are widths of a prefix of the visible piece, so a caret or anchor outside
    // the window is drawn at the window's edge.
    const float caretX = width(visible.substr(0, static_cast<std::size_t>(std::clamp(m_caretPos - m_textOffset, 0, shown))));
    const float selX = width(visible.substr(0, static_cast<std::size_t>(std::clamp(m_selPos - m_textOffset, 0, m_textSize))));

    renderer->drawOutline(x, y, depth, w, h, Outline(BLACK, OUTLINE_CONTINUOUS));
    renderer->fillRect(x, y, depth, w, h, m_backgroundColor);

    const float textY = y + h * 0.5f;
    // A selection shows only where the user is typing: a number field keeps its stepped digit
    // selected all the time, and a row of such fields would each show one.
    if (!hasSelection() || !holdsFocus(*this)) {
        renderer->drawText(x + 2, textY, depth, ALIGNMENT_LEFTCENTER, visible, style->getFontColor());
    } else {
        // The highlight spans from the smaller of the two x positions to the larger, whichever way
        // the selection was made.
        renderer->fillRect(x + 2 + std::min(caretX, selX), y, depth, std::fabs(caretX - selX), h,
                           style->getSelectedColor());
        // The selection bounds are taken relative to the window and clamped to it, and the text is
        // drawn in three pieces, each starting where the width of the one before it ends.
        const int a = std::clamp(std::min(m_selPos, m_caretPos) - m_textOffset, 0, m_textSize);
        const int b = std::clamp(std::max(m_selPos, m_caretPos) - m_textOffset, 0, m_textSize);
        const auto piece = [&visible](int from, int to) {
            const auto n = visible.length();
            // Clamping to the piece's length keeps substr in range when the window reaches past
            // the text.
            const auto f = std::min(static_cast<std::size_t>(from), n);
            return visible.substr(f, std::min(static_cast<std::size_t>(to - from), n - f));
        };
        const std::string before = piece(0, a);
        const std::string selected = piece(a, b);
        const std::string after = piece(b, m_textSize);
        float penX = x + 2;
        renderer->drawText(penX, textY, depth, ALIGNMENT_LEFTCENTER, before, style->getFontColor());
        penX += width(before);
        renderer->drawText(penX, textY, depth, ALIGNMENT_LEFTCENTER, selected, style->getSelectedFontColor());
        penX += width(selected);
        renderer->drawText(penX, textY, depth, ALIGNMENT_LEFTCENTER, after, style->getFontColor());
    }

    // The caret shows for the first half of each blink.
    const TimerBase* timer = getTimer();
    const double t = timer ? timer->getTime() : 0.0;
    // With the rate of 4, the phase runs 0 to 999 every 0.25 seconds, so the caret shows for 0.125
    // seconds in each; at t = 1.1, 4400 % 1000 = 400, which is below 500, so it shows.
    const auto phase = static_cast<std::int64_t>(t * 1000.0 * m_blinkRate) % 1000;
    if (phase < 500 && isFocused()) {
        // Clamping to the width keeps the caret inside the field.
        renderer->drawOutline(x + 2 + std::min(caretX, w), y, depth, 1, h, Outline(BLACK, OUTLINE_CONTINUOUS));
    }
}

}  // namespace Zelk3D::GUI
