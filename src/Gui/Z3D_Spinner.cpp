// Spinner buttons, their layout and the two events they turn into.
#include "Gui/Z3D_Spinner.h"

#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_Renderer2D.h"
#include "Gui/Z3D_WidgetLook.h"
#include "Gui/Z3D_WidgetTypes.h"

namespace Zelk3D::GUI {

namespace {

// This is the same skin name the sliders use.
const char* const SKIN = "windowsa.png";

}  // namespace

Spinner::Spinner(const Bounds& bounds) : Widget(bounds) {}

Spinner::~Spinner() = default;

Button* Spinner::makeButton(float glyphX, float glyphY, float glyphWidth, float glyphHeight)
{
    // The button has zero bounds until the subclass's onLayout places it.
    Button* button = createButton(Bounds(Pixels(0), Pixels(0), Pixels(0), Pixels(0)), "");
    button->getImage().set(SKIN, glyphX, glyphY, glyphWidth, glyphHeight);
    button->addObserver(this);
    return button;
}

// Events other than clicks, and clicks from any other sender, are ignored. The spinner only
// announces and holds no value.
void Spinner::update(Observable& sender, int event, void*)
{
    if (event != EVENT_BUTTON_CLICKED) return;
    if (&sender == m_up) {
        notify(EVENT_SPINNER_UP);
    } else if (&sender == m_down) {
        notify(EVENT_SPINNER_DOWN);
    }
}

void Spinner::draw(float x, float y, float depth)
{
    getRenderer()->drawBorderedTexture(x, y, depth, getWidth(), getHeight(), 1, 1, 1, 1, 7, 7, 5, 5,
                                       skinTexture(m_skin, SKIN), &getStyle()->getBoxStyle(6), false);
}

HSpinner::HSpinner(const Bounds& bounds) : Spinner(bounds)
{
    // Down gets the left glyph and sits on the left half.
    m_down = makeButton(0, 7, 4, 7);
    m_up = makeButton(3, 7, 4, 7);
    // The layout runs once both buttons exist; onLayout still checks each pointer.
    onLayout();
    markInnerParts();
}

int HSpinner::getTypeId() const
{
    return WIDGET_HSPINNER;
}

void HSpinner::onLayout()
{
    const float cw = getClientWidth();
    const float ch = getClientHeight();
    // Example: a 20×10 client area puts down at x 1 and up at x 10, each 9 wide and 8 high.
    if (m_up) m_up->setBounds(Pixels(cw * 0.5f), Pixels(1), Pixels(cw * 0.5f - 1.0f), Pixels(ch - 2.0f));
    if (m_down) m_down->setBounds(Pixels(1), Pixels(1), Pixels(cw * 0.5f - 1.0f), Pixels(ch - 2.0f));
}

VSpinner::VSpinner(const Bounds& bounds) : Spinner(bounds)
{
    m_up = makeButton(0, 7, 7, 4);
    m_down = makeButton(0, 10, 7, 4);
    onLayout();
    markInnerParts();
}

int VSpinner::getTypeId() const
{
    return WIDGET_VSPINNER;
}

void VSpinner::onLayout()
{
    const float cw = getClientWidth();
    const float ch = getClientHeight();
    // Example: a 10×20 client area puts up at y 1 and down at y 10, each 8 wide and 9 high.
    if (m_up) m_up->setBounds(Pixels(1), Pixels(1), Pixels(cw - 2.0f), Pixels(ch * 0.5f - 1.0f));
    if (m_down) m_down->setBounds(Pixels(1), Pixels(ch * 0.5f), Pixels(cw - 2.0f), Pixels(ch * 0.5f - 1.0f));
}

}  // namespace Zelk3D::GUI
