// Widget geometry, layout, tree, hit testing and focus.
#include "Gui/Z3D_Widget.h"

#include "Base/Z3D_Enforce.h"
#include "Gui/Z3D_GuiController.h"

namespace Zelk3D::GUI {

Bounds::Bounds(Widget* owner) : owner(owner) {}

Bounds::Bounds(const Dimension& x, const Dimension& y, const Dimension& width, const Dimension& height,
               Alignment alignment, Widget* owner)
    : owner(owner), x(x), y(y), width(width), height(height), alignment(alignment)
{
    recompute();
}

bool Bounds::parentSize(bool horizontal, float& size) const
{
    if (!owner) return false;
    const Widget* parent = owner->getParent();
    if (!parent || parent == owner) return false;
    size = horizontal ? parent->getClientWidth() : parent->getClientHeight();
    return true;
}

namespace {

bool store(float& cached, float value)
{
    if (cached == value) return false;
    cached = value;
    return true;
}

}  // namespace

bool Bounds::recomputeX()
{
    float size = 0.0f;
    return store(pixelX, parentSize(true, size) ? x.valueFor(size) : x.pixels);
}

bool Bounds::recomputeY()
{
    float size = 0.0f;
    return store(pixelY, parentSize(false, size) ? y.valueFor(size) : y.pixels);
}

bool Bounds::recomputeWidth()
{
    float size = 0.0f;
    return store(pixelWidth, parentSize(true, size) ? width.valueFor(size) : width.pixels);
}

bool Bounds::recomputeHeight()
{
    float size = 0.0f;
    return store(pixelHeight, parentSize(false, size) ? height.valueFor(size) : height.pixels);
}

bool Bounds::recompute()
{
    // Every step runs: each stores its own value.
    const bool changedX = recomputeX();
    const bool changedY = recomputeY();
    const bool changedWidth = recomputeWidth();
    const bool changedHeight = recomputeHeight();
    return changedX || changedY || changedWidth || changedHeight;
}

Widget::Widget(const Bounds& bounds) : m_bounds(bounds), m_parent(this)
{
    m_bounds.owner = this;
    m_bounds.recompute();
}

Widget::~Widget()
{
    for (Widget* child : m_children) {
        delete child;
    }
}

Widget* Widget::addChild(Widget* child)
{
    Z3D_ENFORCE(child, "Child is NULL");
    child->m_parent = this;
    child->m_bounds.recompute();
    m_children.push_back(child);
    child->updateLayout();
    return child;
}

void Widget::setBounds(const Dimension& x, const Dimension& y, const Dimension& width, const Dimension& height)
{
    m_bounds.x = x;
    m_bounds.y = y;
    m_bounds.width = width;
    m_bounds.height = height;
    if (m_bounds.recompute()) {
        updateLayout();
    }
}

void Widget::updateLayout()
{
    ++m_layoutCount;
    onLayout();
    for (Widget* child : m_children) {
        if (child->m_bounds.recompute()) {
            child->updateLayout();
        }
    }
}

bool Widget::containsPoint(float x, float y) const
{
    const float dx = x - getX();
    const float dy = y - getY();
    return m_visible && dx >= 0.0f && dx < getWidth() && dy >= 0.0f && dy < getHeight();
}

Widget* Widget::findWidgetAt(float x, float y, float& localX, float& localY)
{
    const float px = x - getX();
    const float py = y - getY();
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        Widget* child = *it;
        if (!child->m_ghost && child->containsPoint(px, py)) {
            return child->findWidgetAt(px, py, localX, localY);
        }
    }
    localX = px;
    localY = py;
    return this;
}

bool Widget::setFocus()
{
    if (!isFocusable()) return false;
    getController()->setFocusWidget(this);
    return true;
}

bool Widget::killFocus()
{
    if (!m_focused) return false;
    m_focused = false;
    onFocusLost();
    return true;
}

}  // namespace Zelk3D::GUI
