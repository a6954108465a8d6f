// Check box presses, keys, selection rows, sizing, drawing and XML.
#include "Gui/Z3D_CheckBox.h"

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

// The glyph strip: eight 13 x 13 frames from the skin's top-left corner.
constexpr float GLYPH = 13.0f;

}  // namespace

// setCaption runs in the body, so with AutoSize on (the default) the caption's size replaces the
// width and height of bounds.
CheckBox::CheckBox(const Bounds& bounds, const std::string& caption, int textSide, bool checked)
    : Widget(bounds), m_textSide(textSide), m_checked(checked)
{
    setCursor(Cursor::shared(CURSOR_HAND));
    setCaption(caption);
}

// The copy keeps checked, selected, side and caption, but starts unpressed and unhovered with no
// armed key.
CheckBox::CheckBox(const CheckBox& other)
    : Widget(other),
      m_textSide(other.m_textSide),
      m_region(other.m_region),
      m_checked(other.m_checked),
      m_caption(other.m_caption),
      m_autoSize(other.m_autoSize),
      m_selected(other.m_selected)
{
    setCursor(Cursor::shared(CURSOR_HAND));
}

CheckBox::~CheckBox() = default;

Widget* CheckBox::clone() const
{
    return new CheckBox(*this);
}

void CheckBox::setCaption(const std::string& caption)
{
    m_caption = caption;
    if (m_autoSize) {
        applyFont();
        // Example: a 50 px caption with a 10 px font gives 67 x 13, the height never below the 13
        // px glyph.
        setSize(Pixels(textWidth(*this, caption) + 17.0f), Pixels(std::max(fontHeight(*this), GLYPH)));
    }
}

void CheckBox::serialize(Serializer& out)
{
    Widget::serialize(out);
    out.attribute("Align", sideToString(m_textSide));
    out.attribute("Checked", m_checked);
    out.attribute("Caption", m_caption);
    out.attribute("AutoSize", m_autoSize);
    out.attribute("Selected", m_selected);
}

void CheckBox::deserialize(Deserializer& in)
{
    Widget::deserialize(in);
    std::string side;
    // Align changes the side only when present; deserialize sets the caption without resizing,
    // even with AutoSize.
    if (in.attribute("Align", side)) m_textSide = sideFromString(side);
    in.attribute("Checked", m_checked);
    in.attribute("Caption", m_caption);
    in.attribute("AutoSize", m_autoSize);
    in.attribute("Selected", m_selected);
}

GVector2<float> CheckBox::getGlyphOffset() const
{
    const float tw = textWidth(*this, m_caption);
    const float h = getHeight();
    switch (m_textSide) {
    // Example: a 40 px caption in a 20 px high box puts the glyph at (40, 3.5); SIDE_LEFT and any
    // unknown side use x 0.
    case SIDE_RIGHT: return GVector2<float>(tw, (h - GLYPH) / 2);
    // Above or below the caption the glyph sits near its middle: a 40 px caption gives x 12.
    case SIDE_TOP: return GVector2<float>(tw / 2 - 8, fontHeight(*this));
    case SIDE_BOTTOM: return GVector2<float>(tw / 2 - 8, 0);
    default: return GVector2<float>(0, (h - GLYPH) / 2);
    }
}

GVector2<float> CheckBox::getCaptionOffset() const
{
    switch (m_textSide) {
    case SIDE_RIGHT:
    case SIDE_TOP: return GVector2<float>(0, 0);
    case SIDE_BOTTOM: return GVector2<float>(0, 17);
    default: return GVector2<float>(17, 0);
    }
}

int CheckBox::getFrame() const
{
    // Bits: 1 checked, 2 pressed over the box, 4 hovered or pressed. Checked and hovered gives 5,
    // a checked press over the box 7, a press dragged off 4 or 5; 2 never appears without 4.
    return (m_checked ? 1 : 0) + (m_pressed && m_hovered ? 2 : 0) + (m_hovered || m_pressed ? 4 : 0);
}

bool CheckBox::onMouseDown(MouseEvent& event)
{
    const GVector2<float> glyph = getGlyphOffset();
    // A half-open test in widget coordinates: the glyph's right and top edges are outside.
    const bool onGlyph =
        glyph.x <= event.x && event.x < glyph.x + GLYPH && glyph.y <= event.y && event.y < glyph.y + GLYPH;
    // In a selection group a press off the glyph only selects the row and arms no toggle;
    // elsewhere every press arms one. EVENT_CHECKBOX_PRESSED follows either way.
    if (inSelectionGroup() && !onGlyph) {
        m_selected = true;
        notify(EVENT_SELECTED, nullptr);
    } else {
        m_pressed = true;
    }
    notify(EVENT_CHECKBOX_PRESSED, nullptr);
    return false;
}

void CheckBox::onMouseUp(MouseEvent&)
{
    // Toggles only when this press armed it and the pointer is still over the box.
    if (m_pressed) {
        m_pressed = false;
        if (m_hovered) {
            m_checked = !m_checked;
            notify(EVENT_CHECKBOX_TOGGLED, nullptr);
        }
    }
    notify(EVENT_CHECKBOX_RELEASED, nullptr);
}

void CheckBox::onMouseEnter()
{
    m_hovered = true;
}

void CheckBox::onMouseLeave()
{
    m_hovered = false;
}

void CheckBox::onKeyDown(KeyEvent& event)
{
    // Space announces a selection but leaves Selected alone.
    if (event.character == ' ') {
        m_keyPressed = true;
        notify(EVENT_SELECTED, nullptr);
    }
    notify(EVENT_CHECKBOX_KEY_DOWN, nullptr);
}

void CheckBox::onKeyUp(KeyEvent&)
{
    if (m_keyPressed) {
        m_keyPressed = false;
        // Once armed, any key release toggles.
        m_checked = !m_checked;
        notify(EVENT_CHECKBOX_TOGGLED, nullptr);
    }
    notify(EVENT_CHECKBOX_KEY_UP, nullptr);
}

void CheckBox::deselect()
{
    m_selected = false;
    notify(EVENT_DESELECTED, nullptr);
}

void CheckBox::draw(float x, float y, float depth)
{
    applyFont();
    // Set on first draw when empty; getFrame picks the cell in the strip.
    if (m_region.isEmpty()) {
        m_region.set("windowsb.png", 0.0f, 0.0f, GLYPH, GLYPH);
    }
    WidgetStyle* style = getStyle();
    const GVector2<float> glyph = getGlyphOffset();
    const GVector2<float> caption = getCaptionOffset();
    m_region.draw(x + glyph.x, y + glyph.y, depth, getFrame(), ALIGNMENT_BOTTOMLEFT);
    Renderer2D* renderer = getRenderer();
    // The selected row gets the selected font colour and a fill over the whole widget at the same
    // depth.
    if (m_selected) {
        renderer->drawText(x + caption.x, y + caption.y, depth, ALIGNMENT_BOTTOMLEFT, m_caption,
                           style->getSelectedFontColor());
        renderer->fillRect(x, y, depth, getWidth(), getHeight(), style->getSelectedColor());
    } else {
        renderer->drawText(x + caption.x, y + caption.y, depth, ALIGNMENT_BOTTOMLEFT, m_caption, style->getFontColor());
    }
}

}  // namespace Zelk3D::GUI
