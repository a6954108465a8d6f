// Radio button presses, keys, sizing, drawing and XML.
#include "Gui/Z3D_RadioButton.h"

#include "Common/Serialization/Z3D_Serialization.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiCursor.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_WidgetLook.h"
#include "Gui/Z3D_WidgetTypes.h"

#include <algorithm>

namespace Zelk3D::GUI {

namespace {

// The glyph strip: eight 12 x 12 frames on the skin's second row, at y 16.
constexpr float GLYPH = 12.0f;

}  // namespace

RadioButton::RadioButton(const Bounds& bounds, const std::string& caption, int textSide, bool checked)
    : Widget(bounds), m_checked(checked), m_textSide(textSide)
{
    setCursor(Cursor::shared(CURSOR_HAND));
    // m_autoSize is still at its default of true here, so this call replaces the size given in the
    // bounds with one measured from the caption.
    setCaption(caption);
}

// The hover, press and key flags are not copied; they start false from their initializers.
RadioButton::RadioButton(const RadioButton& other)
    : Widget(other),
      m_region(other.m_region),
      m_autoSize(other.m_autoSize),
      m_checked(other.m_checked),
      m_textSide(other.m_textSide),
      m_caption(other.m_caption)
{
    setCursor(Cursor::shared(CURSOR_HAND));
}

RadioButton::~RadioButton() = default;

Widget* RadioButton::clone() const
{
    return new RadioButton(*this);
}

void RadioButton::setCaption(const std::string& caption)
{
    m_caption = caption;
    // Example: a caption 40 pixels wide in a 12-pixel font gives 56 x 16, since 16 pixels are kept
    // for the glyph in each direction.
    if (m_autoSize) {
        applyFont();
        setSize(Pixels(textWidth(*this, caption) + 16.0f), Pixels(std::max(fontHeight(*this), 16.0f)));
    }
}

void RadioButton::serialize(Serializer& out)
{
    Widget::serialize(out);
    out.attribute("AutoSize", m_autoSize);
    out.attribute("Checked", m_checked);
    out.attribute("Align", sideToString(m_textSide));
    out.attribute("Caption", m_caption);
}

void RadioButton::deserialize(Deserializer& in)
{
    Widget::deserialize(in);
    // Each attribute that is absent keeps its current value. The caption is written directly
    // rather than through setCaption, so an auto-sized button is not measured again here.
    in.attribute("AutoSize", m_autoSize);
    in.attribute("Checked", m_checked);
    std::string side;
    if (in.attribute("Align", side)) m_textSide = sideFromString(side);
    in.attribute("Caption", m_caption);
}

GVector2<float> RadioButton::getGlyphOffset() const
{
    // Example: for a caption 40 pixels wide, SIDE_TOP puts the glyph at x 12 (40 / 2 - 8) and
    // SIDE_RIGHT puts it at x 40.
    const float tw = textWidth(*this, m_caption);
    switch (m_textSide) {
    case SIDE_RIGHT: return GVector2<float>(tw, 0);
    case SIDE_TOP: return GVector2<float>(tw / 2 - 8, fontHeight(*this));
    case SIDE_BOTTOM: return GVector2<float>(tw / 2 - 8, 0);
    default: return GVector2<float>(0, 0);
    }
}

GVector2<float> RadioButton::getCaptionOffset() const
{
    switch (m_textSide) {
    case SIDE_RIGHT:
    case SIDE_TOP: return GVector2<float>(0, 0);
    case SIDE_BOTTOM: return GVector2<float>(0, 16);
    // SIDE_LEFT and any other value put the glyph at 0 and move the caption 16 pixels right to
    // clear it.
    default: return GVector2<float>(16, 0);
    }
}

int RadioButton::getFrame() const
{
    // The frame adds three bits. Bit 1 means checked. Bit 2 means pushed in: Space is held, or the
    // mouse is held over the button. Bit 4 means hot: hovered or held. Example: checked, held and
    // hovered gives 1 + 2 + 4 = 7. If the pointer is dragged off while still held, it gives 1 + 4
    // = 5.
    return (m_checked ? 1 : 0) + (m_keyPressed || (m_pressed && m_hovered) ? 2 : 0) + (m_hovered || m_pressed ? 4 : 0);
}

bool RadioButton::onMouseDown(MouseEvent&)
{
    m_pressed = true;
    notify(EVENT_RADIO_PRESSED, nullptr);
    return false;
}

void RadioButton::onMouseUp(MouseEvent&)
{
    m_pressed = false;
    // The state flips only when the mouse is released over the button, so dragging off cancels the
    // toggle. EVENT_RADIO_RELEASED is still sent.
    if (m_hovered) {
        m_checked = !m_checked;
        notify(EVENT_RADIO_TOGGLED, nullptr);
    }
    notify(EVENT_RADIO_RELEASED, nullptr);
}

void RadioButton::onMouseEnter()
{
    m_hovered = true;
}

void RadioButton::onMouseLeave()
{
    m_hovered = false;
}

void RadioButton::onKeyDown(KeyEvent& event)
{
    // Only Space arms a toggle, but every key sends EVENT_RADIO_KEY_DOWN.
    if (event.character == ' ') m_keyPressed = true;
    notify(EVENT_RADIO_KEY_DOWN, nullptr);
}

void RadioButton::onKeyUp(KeyEvent&)
{
    // Once Space has armed the button, the next key-up of any key toggles it and clears the arm.
    if (m_keyPressed) {
        m_checked = !m_checked;
        notify(EVENT_RADIO_TOGGLED, nullptr);
    }
    m_keyPressed = false;
    notify(EVENT_RADIO_KEY_UP, nullptr);
}

void RadioButton::draw(float x, float y, float depth)
{
    applyFont();
    // The glyph strip is loaded on the first draw and kept after that.
    if (m_region.isEmpty()) {
        m_region.set("windowsb.png", 0.0f, 16.0f, GLYPH, GLYPH);
    }
    const GVector2<float> caption = getCaptionOffset();
    const GVector2<float> glyph = getGlyphOffset();
    // Caption and glyph are both anchored at their bottom-left corner, shifted by the offsets for
    // the current text side.
    getRenderer()->drawText(x + caption.x, y + caption.y, depth, ALIGNMENT_BOTTOMLEFT, m_caption,
                            getStyle()->getFontColor());
    m_region.draw(x + glyph.x, y + glyph.y, depth, getFrame(), ALIGNMENT_BOTTOMLEFT);
}

}  // namespace Zelk3D::GUI
