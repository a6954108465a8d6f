// Slider value, thumb geometry and input. The track runs between the two end buttons, each a
// square of the slider's thickness T; the thumb's length L shows the visible share when the
// slider is relative, and its offset maps the value linearly onto the room that is left.
#include "Gui/Z3D_Slider.h"

#include "Base/Z3D_KeyCodes.h"
#include "Common/Math/Z3D_Math.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiException.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_Renderer2D.h"
#include "Gui/Z3D_WidgetLook.h"
#include "Gui/Z3D_WidgetTypes.h"

#include <algorithm>

namespace Zelk3D::GUI {

namespace {

// Texture name shared by the thumb, the track and the end-button glyphs; every draw passes it to
// skinTexture together with the member pointer the texture is kept in.
const char* const SKIN = "windowsa.png";
// Opaque white tint, used only when the track is drawn without a border.
const GColor4<float> WHITE{1.0f, 1.0f, 1.0f, 1.0f};

// The two halves of the arrow diamond at (0, 7): left and right, top and bottom.
const Rect LEFT_ARROW{0, 7, 4, 7};
// Left covers columns 0–3 and right covers columns 3–6, so the two halves share column 3 of the
// 7-pixel-wide cell.
const Rect RIGHT_ARROW{3, 7, 4, 7};
// Up covers rows 7–10 and down covers rows 10–13, so the two halves share row 10.
const Rect UP_ARROW{0, 7, 7, 4};
const Rect DOWN_ARROW{0, 10, 7, 4};

// A frame of 1 pixel around the client area, or none.
void setAllMargins(Widget& widget, float pixels)
{
    // extent() and thickness() read the client size, so changing the margins changes every button
    // and thumb computation; setHasBorder lays the slider out again after calling this.
    widget.setMargins(Margins(Pixels(pixels)));
}

}  // namespace

// --- Thumb -------------------------------------------------------------------------------------------

SlidingButton::SlidingButton(const Bounds& bounds) : Widget(bounds) {}

SlidingButton::~SlidingButton() = default;

// Stores where inside the thumb the press landed, and keeps it until release so the same point
// stays under the pointer while dragging. Example: thumb at x 40 and press at 47 give a grab
// offset of 7, so a later move to 60 reports 53. Returning true marks the press as handled.
bool SlidingButton::onMouseDown(MouseEvent& event)
{
    m_dragging = true;
    m_grabX = event.x - getX();
    m_grabY = event.y - getY();
    return true;
}

void SlidingButton::onMouseMove(MouseEvent& event)
{
    // Hover moves report nothing; the flag is set on press and cleared on mouse up.
    if (!m_dragging) return;
    // The controller keeps the press-time offset while captured, so the event is in the thumb's
    // frame as it was at the press: less the grab offset, the new top-left in the slider.
    MouseEvent moved{event.x - m_grabX, event.y - m_grabY, event.buttonDown, 0};
    // The event lives on the stack, so observers may use the pointer only during this call;
    // Slider::react reads the coordinates at once.
    notify(EVENT_THUMB_DRAGGED, &moved);
}

void SlidingButton::draw(float x, float y, float depth)
{
    // The thumb looks the same whether it is dragged or hovered; the hover flag plays no part in
    // drawing.
    getRenderer()->drawBorderedTexture(x, y, depth, getWidth(), getHeight(), 2, 2, 2, 2, 0, 0, 7, 7,
                                       skinTexture(m_skin, SKIN), &getStyle()->getBoxStyle(1), false);
}

// --- Slider ------------------------------------------------------------------------------------------

Slider::Slider(const Bounds& bounds, float minimum, float maximum, float position, float increment)
    : Widget(bounds), m_minimum(minimum), m_maximum(maximum), m_value(position), m_increment(increment)
{
    // The thumb has zero size until onLayout or a setPosition call places it. setPosition is pure
    // virtual in Slider, so this constructor cannot place it.
    m_thumb = new SlidingButton(Bounds(Pixels(0), Pixels(0), Pixels(0), Pixels(0)));
    // The margins are set before any child exists, so every later layout measures the client area
    // one pixel in from the edges.
    setAllMargins(*this, 1.0f);
    addChild(m_thumb);
    // The slider observes its own thumb so that EVENT_THUMB_DRAGGED arrives through update and
    // react.
    m_thumb->addObserver(this);
}

Slider::~Slider() = default;

void Slider::makeButtons(const Bounds& decrease, const Rect& decreaseGlyph, const Bounds& increase,
                         const Rect& increaseGlyph)
{
    // The buttons come from the controller, so the axis constructors need a controller that is
    // already reachable when they call this.
    m_decrease = getController()->createButton(decrease, "");
    addChild(m_decrease);
    // Each button is observed; react tells the two clicks apart only by the sender's address.
    m_decrease->addObserver(this);
    m_increase = getController()->createButton(increase, "");
    addChild(m_increase);
    m_increase->addObserver(this);
    m_decrease->getImage().set(SKIN, decreaseGlyph);
    m_increase->getImage().set(SKIN, increaseGlyph);
}

void Slider::serialize(Serializer& out)
{
    // The keys must match deserialize one for one. Neither the relative slack nor the axis is
    // written; the axis follows from the class.
    Widget::serialize(out);
    out.attribute("Min", m_minimum);
    out.attribute("Max", m_maximum);
    out.attribute("Pos", m_value);
    out.attribute("Increment", m_increment);
    out.attribute("Relative", m_relative);
    out.attribute("HasButtons", m_hasButtons);
    out.attribute("HasTicks", m_hasTicks);
    out.attribute("HasBorder", m_hasBorder);
}

void Slider::deserialize(Deserializer& in)
{
    // Values go straight into the members, so no range check like setRange's runs, and HasBorder
    // is stored without the margin change setHasBorder makes.
    Widget::deserialize(in);
    in.attribute("Min", m_minimum);
    in.attribute("Max", m_maximum);
    in.attribute("Pos", m_value);
    in.attribute("Increment", m_increment);
    in.attribute("Relative", m_relative);
    in.attribute("HasButtons", m_hasButtons);
    in.attribute("HasTicks", m_hasTicks);
    in.attribute("HasBorder", m_hasBorder);
    // The slack is not part of the layout: it stays as the owner set it, so the thumb keeps
    // its length. The thumb shows the value read.
    setPosition(m_value);
}

void Slider::onMouseWheel(MouseEvent&, int steps)
{
    // Each step moves the value by one increment, and positive steps raise it. Example: steps −2,
    // increment 5 and value 30 give 20, which setPosition then clamps.
    setPosition(static_cast<float>(steps) * m_increment + m_value);
}

void Slider::draw(float x, float y, float depth)
{
    Renderer2D* renderer = getRenderer();
    const SharedPtr<Texture>& skin = skinTexture(m_skin, SKIN);
    if (m_hasBorder) {
        // Box style 6 is used for a horizontal slider and 7 for a vertical one.
        BoxStyle& box = getStyle()->getBoxStyle(getTypeId() == WIDGET_HSLIDER ? 6 : 7);
        renderer->drawBorderedTexture(x, y, depth, getWidth(), getHeight(), 1, 1, 1, 1, 7, 7, 5, 5, skin, &box, false);
    } else {
        renderer->drawTexture(x, y, depth, getWidth(), getHeight(), GVector2<float>(8, 8), GVector2<float>(10, 10),
                              WHITE, skin);
    }
}

void Slider::setRange(float minimum, float maximum)
{
    // enforce fails before any member changes, so a rejected range leaves the slider untouched. An
    // equal minimum and maximum is accepted.
    enforce(minimum <= maximum, "Invalid range");
    m_minimum = minimum;
    m_maximum = maximum;
    // The layout ends in setPosition, which clamps the current value into the new range and moves
    // the thumb.
    onLayout();
}

void Slider::setMinimum(float minimum)
{
    // Only the current maximum is checked: with range 0–10, setMinimum(20) fails, so setRange is
    // the way to move both ends at once.
    enforce(minimum <= m_maximum, "Invalid minimum");
    m_minimum = minimum;
    onLayout();
}

void Slider::setMaximum(float maximum)
{
    // Only the current minimum is checked; the layout then clamps the value as in setRange.
    enforce(m_minimum <= maximum, "Invalid maximum");
    m_maximum = maximum;
    onLayout();
}

void Slider::setRelative(bool relative)
{
    m_relative = relative;
    // Placing the thumb again recomputes its length for the new mode.
    setPosition(m_value);
}

void Slider::setRelativeSlack(int slack)
{
    enforce(slack >= 0, "relative slack must be at least 0");
    // The new slack shows only at the next setPosition or layout; until then the thumb keeps its
    // old length.
    m_relativeSlack = slack;
}

void Slider::setHasBorder(bool border)
{
    // An unchanged setting skips the margin change and the layout.
    if (border == m_hasBorder) return;
    m_hasBorder = border;
    setAllMargins(*this, border ? 1.0f : 0.0f);
    onLayout();
}

float Slider::getThumbLength() const
{
    // m_horizontal selects the axis here, while applyPosition takes the axis as a parameter; the
    // two agree only because HSlider sets the flag.
    const float e = extent(m_horizontal);
    const float t = thickness(m_horizontal);
    float length = t;
    if (m_relative) {
        const float slack = static_cast<float>(m_relativeSlack);
        // The track is the extent less both button squares, and the thumb gets slack/(range +
        // slack) of it but never less than a square. Example: extent 200, thickness 20, range 0–80
        // and slack 20 give 160·20/100 = 32.
        length = std::max(t, (e - 2.0f * t) / (m_maximum - m_minimum + slack) * slack);
    }
    return truncate(length);
}

void Slider::placeButtons(float e, float t, bool horizontal)
{
    if (m_decrease) {
        // The decrease button is a t×t square at the start of the track.
        m_decrease->setBounds(Pixels(0), Pixels(0), Pixels(t), Pixels(t));
    }
    if (m_increase) {
        if (horizontal) {
            // Example: extent 200 and thickness 20 put the increase square at x 180. This replaces
            // the bounds the axis constructors gave the buttons.
            m_increase->setBounds(Pixels(e - t), Pixels(0), Pixels(t), Pixels(t));
        } else {
            m_increase->setBounds(Pixels(0), Pixels(e - t), Pixels(t), Pixels(t));
        }
    }
}

void Slider::onAxisLayout(bool horizontal)
{
    placeButtons(extent(horizontal), thickness(horizontal), horizontal);
    // The buttons are placed first, then the value is clamped again and the thumb resized from the
    // current client size.
    setPosition(m_value);
}

void Slider::applyPosition(float value, bool horizontal)
{
    const float old = m_value;
    // The value is clamped to [minimum, maximum].
    m_value = std::min(std::max(value, m_minimum), m_maximum);
    if (m_value != old) {
        // The notification fires only on a real change, so re-placing the thumb after a layout is
        // silent. It also fires before the thumb moves, so handlers still see the old thumb
        // placement.
        notify(EVENT_VALUE_CHANGED);
    }
    const float e = extent(horizontal);
    const float t = thickness(horizontal);
    const float length = getThumbLength();
    float offset = t;
    // An empty range would divide by zero, so the thumb then stays right after the decrease
    // square.
    if (m_maximum != m_minimum) {
        // The value maps linearly onto the room left after both squares and the thumb. Example:
        // extent 200, t 20, length 32, range 0–80 and value 40 give 20 + round(128/80·40) = 84.
        offset = t + roundToInt((e - 2.0f * t - length) / (m_maximum - m_minimum) * (m_value - m_minimum));
    }
    if (horizontal) {
        m_thumb->setBounds(Pixels(offset), Pixels(0), Pixels(length), Pixels(t));
    } else {
        m_thumb->setBounds(Pixels(0), Pixels(offset), Pixels(t), Pixels(length));
    }
}

bool Slider::pageAt(const MouseEvent& event, bool horizontal)
{
    const float thumbAt = horizontal ? m_thumb->getX() : m_thumb->getY();
    const float pressAt = horizontal ? event.x : event.y;
    const float page = (m_maximum - m_minimum) / 10.0f;
    // A press before the thumb's leading edge lowers the value by a tenth of the range, and any
    // other press raises it. Example: range 0–80, value 40 and a press before the thumb give 32.
    setPosition(thumbAt > pressAt ? m_value - page : m_value + page);
    // The press is reported as not handled.
    return false;
}

void Slider::react(Observable& sender, int event, void* data, bool horizontal)
{
    if (event == EVENT_BUTTON_CLICKED && &sender == m_decrease) {
        // Step events fire before the value moves, so they come ahead of EVENT_VALUE_CHANGED. At
        // either end of the range the step event still fires even though the clamped value stays
        // the same.
        notify(EVENT_SLIDER_DECREMENT);
        setPosition(m_value - m_increment);
    } else if (event == EVENT_BUTTON_CLICKED && &sender == m_increase) {
        notify(EVENT_SLIDER_INCREMENT);
        setPosition(m_value + m_increment);
    } else if (event == EVENT_THUMB_DRAGGED && &sender == m_thumb && data) {
        const MouseEvent& moved = *static_cast<const MouseEvent*>(data);
        const float t = thickness(horizontal);
        const float room = extent(horizontal) - 2.0f * t - getThumbLength();
        // A thumb that fills its track has no room to move: the value stays (and 0 / 0 is not
        // taken).
        if (room <= 0.0f) return;
        const float p = horizontal ? moved.x : moved.y;
        // This reverses applyPosition's mapping. Example: t 20, room 128, range 0–80 and a
        // reported edge of 84 give 64·80/128 = 40. The unrounded value is then snapped to whole
        // pixels by applyPosition.
        setPosition((p - t) * (m_maximum - m_minimum) / room + m_minimum);
    }
}

// --- Axes --------------------------------------------------------------------------------------------

HSlider::HSlider(const Bounds& bounds, float minimum, float maximum, float position, float increment)
    : Slider(bounds, minimum, maximum, position, increment)
{
    // Setting this makes getThumbLength measure along x; VSlider keeps the default false.
    m_horizontal = true;
    // Example: height 18 gives 16×16 buttons inset one pixel, at x 1 and at width − 17, until the
    // first layout moves them.
    const float side = getHeight() - 2.0f;
    makeButtons(Bounds(Pixels(1), Pixels(1), Pixels(side), Pixels(side)), LEFT_ARROW,
                Bounds(Pixels(getWidth() - 1.0f - side), Pixels(1), Pixels(side), Pixels(side)), RIGHT_ARROW);
    markInnerParts();
}

int HSlider::getTypeId() const
{
    return WIDGET_HSLIDER;
}

void HSlider::onKeyUp(KeyEvent& event)
{
    // Left lowers and right raises by one increment; every other key is ignored.
    if (event.keyCode == KEY_LEFT) {
        setPosition(m_value - m_increment);
    } else if (event.keyCode == KEY_RIGHT) {
        setPosition(m_value + m_increment);
    }
}

VSlider::VSlider(const Bounds& bounds, float minimum, float maximum, float position, float increment)
    : Slider(bounds, minimum, maximum, position, increment)
{
    // The up glyph goes on the decrease button at the top, so the value grows downward, as the
    // thumb's y offset does.
    const float side = getWidth() - 2.0f;
    makeButtons(Bounds(Pixels(1), Pixels(1), Pixels(side), Pixels(side)), UP_ARROW,
                Bounds(Pixels(1), Pixels(getHeight() - 1.0f - side), Pixels(side), Pixels(side)), DOWN_ARROW);
    markInnerParts();
}

int VSlider::getTypeId() const
{
    return WIDGET_VSLIDER;
}

void VSlider::onKeyUp(KeyEvent& event)
{
    if (event.keyCode == KEY_UP) {
        // Up lowers and down raises, matching the decrease button at the top.
        setPosition(m_value - m_increment);
    } else if (event.keyCode == KEY_DOWN) {
        setPosition(m_value + m_increment);
    }
}

}  // namespace Zelk3D::GUI
