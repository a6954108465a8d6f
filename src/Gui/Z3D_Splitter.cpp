// Splitter layout, bar hit test (5 pixels either side of the split line), dragging and drawing.
#include "Gui/Z3D_Splitter.h"

#include "Common/Serialization/Z3D_Serialization.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiCursor.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_Renderer2D.h"
#include "Gui/Z3D_WidgetTypes.h"

#include <algorithm>
#include <cmath>

namespace Zelk3D::GUI {

namespace {

// This colour is used for the frame and for the bar when it is not being dragged.
const GColor4<float> BLACK{0.0f, 0.0f, 0.0f, 1.0f};
// A press counts as on the bar when it lies strictly within 5 pixels of the split line. Example: a
// split at 100 takes pointers from just above 95 up to just below 105.
constexpr float BAR_REACH = 5.0f;

}  // namespace

Splitter::Splitter(const Bounds& bounds, float position, float minimum, float maximum) : Widget(bounds)
{
    // The range is set first so setPosition clamps into it. setPosition's onLayout runs from the
    // base constructor, so the subclass layout does not run here, and there are no panes yet
    // anyway.
    setRange(minimum, maximum);
    setPosition(position);
}

void Splitter::writeSplit(Serializer& out)
{
    Widget::serialize(out);
    out.attribute("Position", m_position);
    out.attribute("Minimum", m_minimum);
    out.attribute("Maximum", m_maximum);
}

void Splitter::readSplit(Deserializer& in)
{
    Widget::deserialize(in);
    float position = m_position;
    float minimum = m_minimum;
    float maximum = m_maximum;
    // The values are read into locals and applied through setRange and setPosition, so the [0, 1]
    // clamp and the position clamp also apply to stored data.
    in.attribute("Position", position);
    in.attribute("Minimum", minimum);
    in.attribute("Maximum", maximum);
    setRange(minimum, maximum);
    setPosition(position);
}

void HSplitter::deserialize(Deserializer& in)
{
    readSplit(in);
    // Panes that are already set are kept. With fewer than two children, nothing is assigned and
    // no layout runs.
    if (!m_top && !m_bottom && getChildCount() >= 2) {
        m_top = getChild(0);
        m_bottom = getChild(1);
        onLayout();
    }
}

void VSplitter::deserialize(Deserializer& in)
{
    readSplit(in);
    if (!m_left && !m_right && getChildCount() >= 2) {
        m_left = getChild(0);
        m_right = getChild(1);
        onLayout();
    }
}

void Splitter::setRange(float minimum, float maximum)
{
    // Each end is clamped on its own, so a minimum above the maximum is stored as given.
    m_minimum = std::clamp(minimum, 0.0f, 1.0f);
    m_maximum = std::clamp(maximum, 0.0f, 1.0f);
}

void Splitter::setPosition(float position)
{
    // Not std::clamp: a range stored upside down must yield the maximum, not be undefined.
    m_position = std::min(std::max(position, m_minimum), m_maximum);
    onLayout();
}

bool Splitter::pressAt(bool onBar)
{
    // A press off the bar still returns true; only m_dragging tells whether a drag is under way.
    m_dragging = onBar;
    return true;
}

void Splitter::moveOver(bool onBar, int barCursor, float position)
{
    setCursor(Cursor::shared(onBar ? barCursor : CURSOR_ARROW));
    // The position is the raw pointer fraction, and setPosition clamps it into the range.
    if (m_dragging) {
        setPosition(position);
    }
}

void Splitter::drawFrame(float x, float y, float depth)
{
    getRenderer()->drawOutline(x, y, depth, getWidth(), getHeight(), Outline(BLACK, OUTLINE_CONTINUOUS));
}

// --- HSplitter -------------------------------------------------------------------------------------

HSplitter::HSplitter(const Bounds& bounds, float position, float minimum, float maximum)
    : Splitter(bounds, position, minimum, maximum)
{
    Margins margins = getMargins();
    margins.top = Pixels(2);
    margins.bottom = Pixels(2);
    setMargins(margins);
}

int HSplitter::getTypeId() const
{
    return WIDGET_HSPLITTER;
}

void HSplitter::onLayout()
{
    const float cw = getClientWidth();
    const float ch = getClientHeight();
    // Example: client height 200, position 0.25 and 2-pixel margins give a top pane 48 high, and a
    // bottom pane at y 52 that is 148 high.
    const float split = ch * m_position;
    if (m_top) {
        m_top->setBounds(Pixels(0), Pixels(0), Pixels(cw), Pixels(std::max(0.0f, split - getBottomMargin())));
    }
    if (m_bottom) {
        m_bottom->setBounds(Pixels(0), Pixels(getTopMargin() + split), Pixels(cw),
                            Pixels(std::max(ch * (1.0f - m_position) - getTopMargin(), 0.0f)));
    }
}

bool HSplitter::barHit(const MouseEvent& event) const
{
    // The pointer is compared in client units against the split line.
    return std::fabs(event.y - getClientHeight() * m_position) < BAR_REACH;
}

void HSplitter::onMouseMove(MouseEvent& event)
{
    // Example: y 60 over a client height of 200 gives 0.3.
    moveOver(barHit(event), CURSOR_SIZENS, event.y / getClientHeight());
}

bool HSplitter::onMouseDown(MouseEvent& event)
{
    return pressAt(barHit(event));
}

void HSplitter::draw(float x, float y, float depth)
{
    drawFrame(x, y, depth);
    const GColor4<float> bar = m_dragging ? getStyle()->getSelectedColor() : BLACK;
    // The bar is drawn in widget coordinates, so the top margin is added, and it sits 10 depth
    // units above the frame.
    const float b = y + getTopMargin() + getClientHeight() * m_position;
    getRenderer()->drawLine(x + getLeftMargin(), b, depth + 10.0f, x + getWidth() - getRightMargin(), b, bar);
}

// --- VSplitter -------------------------------------------------------------------------------------

VSplitter::VSplitter(const Bounds& bounds, float position, float minimum, float maximum)
    : Splitter(bounds, position, minimum, maximum)
{
    Margins margins = getMargins();
    margins.left = Pixels(2);
    margins.right = Pixels(2);
    setMargins(margins);
}

int VSplitter::getTypeId() const
{
    return WIDGET_VSPLITTER;
}

void VSplitter::onLayout()
{
    const float cw = getClientWidth();
    const float ch = getClientHeight();
    // Example: client width 200, position 0.5 and 2-pixel margins give a left pane 98 wide, and a
    // right pane at x 102 that is 96 wide, since both margins are taken from the right pane.
    const float split = cw * m_position;
    if (m_left) {
        m_left->setBounds(Pixels(0), Pixels(0), Pixels(std::max(0.0f, split - getRightMargin())), Pixels(ch));
    }
    if (m_right) {
        m_right->setBounds(Pixels(getLeftMargin() + split), Pixels(0),
                           Pixels(std::max(0.0f, cw * (1.0f - m_position) - getLeftMargin() - getRightMargin())),
                           Pixels(ch));
    }
}

bool VSplitter::barHit(const MouseEvent& event) const
{
    return std::fabs(event.x - getClientWidth() * m_position) < BAR_REACH;
}

void VSplitter::onMouseMove(MouseEvent& event)
{
    // Example: x 50 over a client width of 200 gives 0.25.
    moveOver(barHit(event), CURSOR_SIZEWE, event.x / getClientWidth());
}

bool VSplitter::onMouseDown(MouseEvent& event)
{
    return pressAt(barHit(event));
}

void VSplitter::draw(float x, float y, float depth)
{
    drawFrame(x, y, depth);
    const GColor4<float> bar = m_dragging ? getStyle()->getSelectedColor() : BLACK;
    const float b = x + getLeftMargin() + getClientWidth() * m_position;
    getRenderer()->drawLine(b, y + getTopMargin(), depth + 10.0f, b, y + getHeight() - getBottomMargin(), bar);
}

}  // namespace Zelk3D::GUI
