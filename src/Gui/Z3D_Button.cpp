// Button clicks, keys, toggling and drawing.
#include "Gui/Z3D_Button.h"

#include "Base/Z3D_KeyCodes.h"
#include "Common/Math/Z3D_Math.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiCursor.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_WidgetLook.h"

namespace Zelk3D::GUI {

// Apart from the caption, the button starts with its member defaults: not toggleable, up, not
// pressed or hovered, with the hand cursor.
Button::Button(const Bounds& bounds, const std::string& caption) : Widget(bounds), m_caption(caption)
{
    setCursor(Cursor::shared(CURSOR_HAND));
}

// Only the caption, skin, image and toggle mode are copied; the pressed, hovered, key and down
// flags take their member defaults.
Button::Button(const Button& other)
    : Widget(other), m_caption(other.m_caption), m_skin(other.m_skin), m_image(other.m_image),
      m_toggleable(other.m_toggleable)
{
    setCursor(Cursor::shared(CURSOR_HAND));
}

Button::~Button() = default;

Widget* Button::clone() const
{
    return new Button(*this);
}

// Of the button's own state only the caption goes out, so toggle mode and image are not kept by
// this pair of methods.
void Button::serialize(Serializer& out)
{
    Widget::serialize(out);
    out.attribute("Caption", m_caption);
}

void Button::deserialize(Deserializer& in)
{
    Widget::deserialize(in);
    in.attribute("Caption", m_caption);
}

void Button::activate()
{
    // A shortcut is a click: a toggle button changes state as under the mouse, so what
    // follows the click reads the new state.
    if (m_toggleable) {
        // m_down picks the direction: a down button goes up with EVENT_DESELECTED, an up one goes
        // down with EVENT_SELECTED.
        if (m_down) {
            deselect();
        } else {
            select();
        }
    }
    notify(EVENT_BUTTON_CLICKED, nullptr);
}

bool Button::onMouseDown(MouseEvent&)
{
    // m_pressed stays set while the pointer is away, so the pushed look returns if the pointer
    // comes back before release.
    m_pressed = true;
    notify(EVENT_BUTTON_PRESSED, nullptr);
    return false;
}

void Button::onMouseUp(MouseEvent&)
{
    m_pressed = false;
    // Releasing off the button cancels the click; the order is selection event,
    // EVENT_BUTTON_CLICKED, then EVENT_BUTTON_RELEASED, and the release is always sent.
    if (m_hovered) {
        if (m_toggleable) {
            if (m_down) {
                deselect();
            } else {
                select();
            }
        }
        notify(EVENT_BUTTON_CLICKED, nullptr);
    }
    notify(EVENT_BUTTON_RELEASED, nullptr);
}

void Button::onMouseEnter()
{
    m_hovered = true;
}

void Button::onMouseLeave()
{
    m_hovered = false;
}

void Button::onKeyDown(KeyEvent& event)
{
    // Shift+Space, for example, arms nothing, but every key down still sends
    // EVENT_BUTTON_KEY_DOWN.
    if ((event.keyCode == KEY_SPACE || event.keyCode == KEY_RETURN) && event.modifiers == 0) {
        m_keyPressed = true;
    }
    notify(EVENT_BUTTON_KEY_DOWN, nullptr);
}

void Button::onKeyUp(KeyEvent&)
{
    // Key clicks never toggle.
    if (m_keyPressed) {
        // Once armed, the next key release of any key clicks.
        m_keyPressed = false;
        notify(EVENT_BUTTON_CLICKED, nullptr);
    }
    notify(EVENT_BUTTON_KEY_UP, nullptr);
}

void Button::select()
{
    m_down = true;
    notify(EVENT_SELECTED, nullptr);
}

void Button::deselect()
{
    m_down = false;
    notify(EVENT_DESELECTED, nullptr);
}

void Button::draw(float x, float y, float depth)
{
    const float w = getWidth();
    const float h = getHeight();
    // Example: a 100 x 30 button at (10, 20) held down draws the image centred at (62, 33) and the
    // caption at y 32.
    const bool pushed = m_down || m_keyPressed || (m_pressed && m_hovered);
    // The pushed look: the second frame cell, the contents moved 2 px right and up.
    const float cell = pushed ? 7.0f : 0.0f;
    const float shift = pushed ? 2.0f : 0.0f;
    WidgetStyle* style = getStyle();
    applyFont();
    m_image.draw(x + w / 2 + shift, y + h / 2 - shift, depth, 0, ALIGNMENT_CENTER);
    Renderer2D* renderer = getRenderer();
    renderer->drawText(roundToInt(x + w / 2 + shift), roundToInt(y + h / 2 - shift - 1), depth, ALIGNMENT_CENTER,
                       m_caption, style->getFontColor());
    // The skin frame comes last: 2 px borders cut from a 7 x 7 cell whose x is the chosen cell.
    renderer->drawBorderedTexture(x, y, depth, w, h, 2, 2, 2, 2, cell, 0, 7, 7, skinTexture(m_skin, "windowsa.png"),
                                  &style->getBoxStyle(0), false);
}

}  // namespace Zelk3D::GUI
