// Widget geometry, layout, tree, focus ring, hit testing, coordinates and two-pass drawing.
#include "Gui/Z3D_Widget.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Core/Z3D_RenderContextBase.h"
#include "Gui/Z3D_ContextMenu.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiException.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_Hint.h"
#include "Gui/Z3D_Renderer2D.h"
#include "Gui/Z3D_SelectionManager.h"

#include <algorithm>
#include <cassert>

namespace Zelk3D::GUI {

// Bounds with an owner only; the pixel cache is not computed here.
Bounds::Bounds(Widget* owner) : owner(owner) {}

// Cached at once; with no owner yet, only each dimension's pixel part counts.
Bounds::Bounds(const Dimension& x, const Dimension& y, const Dimension& width, const Dimension& height,
               Alignment alignment, Widget* owner)
    : owner(owner), x(x), y(y), width(width), height(height), alignment(alignment)
{
    recompute();
}

// The size that percentages scale against, the parent's client width or height; false without
// owner or parent, and then the pixel part stands alone.
bool Bounds::parentSize(bool horizontal, float& size) const
{
    // An unattached widget is its own parent: its percentages refer to its own client area.
    if (!owner) return false;
    const Widget* parent = owner->getParent();
    if (!parent) return false;
    size = horizontal ? parent->getClientWidth() : parent->getClientHeight();
    return true;
}

const Bounds EMPTY_BOUNDS;
// Origin 0 and 100 percent each way: fills the parent's client area.
const Bounds FULL_BOUNDS(Dimension(0.0f, 0.0f), Dimension(0.0f, 0.0f), Dimension(0.0f, 100.0f), Dimension(0.0f, 100.0f));

namespace {

// Tells whether the value differed, by exact comparison; the setters lay out again only on a
// change.
bool store(float& cached, float value)
{
    if (cached == value) return false;
    cached = value;
    return true;
}

}  // namespace

// Pixel part plus a share of the parent's client width: Dimension(-16, 100) in a parent 200 wide
// caches 184.
bool Bounds::recomputeX()
{
    float size = 0.0f;
    return store(pixelX, parentSize(true, size) ? x.valueFor(size) : x.pixels);
}

// As recomputeX, against the parent's client height.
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

// A new widget is its own parent and a ring of one; owner is set before recompute so parentSize
// can reach the widget.
Widget::Widget(const Bounds& bounds) : m_bounds(bounds), m_next(this), m_previous(this), m_parent(this)
{
    m_bounds.owner = this;
    m_bounds.recompute();
}

// A copy stands alone: its parent and ring links are null, not itself, and it has no children or
// observers; until it is added, only pixel parts count.
Widget::Widget(const Widget& other)
    : Observable(),
      m_bounds(other.m_bounds),
      m_margins(other.m_margins),
      m_next(nullptr),
      m_previous(nullptr),
      m_parent(nullptr),
      m_tabStop(other.m_tabStop),
      m_style(other.m_style),
      m_font(other.m_font),
      m_enabled(other.m_enabled),
      m_visible(other.m_visible),
      m_opaque(other.m_opaque),
      m_opacity(other.m_opacity),
      m_contextMenu(other.m_contextMenu),
      m_topmost(other.m_topmost)
{
    m_bounds.owner = this;
    m_bounds.recompute();
}

// A plain Widget copy, even for a subclass that does not override this.
Widget* Widget::clone() const
{
    return new Widget(*this);
}

Widget::~Widget()
{
    // Children may be deleted by others while this loop runs (a child's destructor leaves our
    // list): take the list first.
    std::vector<Widget*> children;
    children.swap(m_children);
    // The hint is one of the children deleted below.
    m_hint = nullptr;
    for (Widget* child : children) {
        delete child;
    }
    // Neighbours in the ring close up around this widget.
    unlinkFromRing();
    // A widget that is its own parent has no sibling list to leave; the parent also drops its hint
    // pointer if it named this widget.
    if (m_parent && m_parent != this) {
        std::vector<Widget*>& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        if (m_parent->m_hint == this) m_parent->m_hint = nullptr;
    }
    // Skipped once no controller exists.
    if (Controller* controller = Controller::existingInstance()) {
        controller->forgetWidget(this);
    }
    // Only widgets counted in some selection group are looked up there.
    if (m_selectionGroups > 0) {
        SelectionManager::forgetWidget(this);
    }
}

// Takes the child out of any ring and splices it in after anchor: ring A, B with C linked after A
// gives A, C, B. An anchor with no next link counts as a ring of one.
void Widget::linkAfter(Widget* anchor, Widget* child)
{
    child->unlinkFromRing();
    Widget* after = anchor->m_next ? anchor->m_next : anchor;
    child->m_previous = anchor;
    child->m_next = after;
    anchor->m_next = child;
    after->m_previous = child;
}

// Joins the neighbours to each other, skipping the null links of a copy; the widget ends as a ring
// of one.
void Widget::unlinkFromRing()
{
    if (m_previous && m_previous != this) m_previous->m_next = m_next;
    if (m_next && m_next != this) m_next->m_previous = m_previous;
    m_next = this;
    m_previous = this;
}

Widget* Widget::addChild(Widget* child)
{
    enforce(child != nullptr, "Child is NULL");
    // Parent first, so recompute resolves percentages against the new parent.
    child->m_parent = this;
    child->m_bounds.recompute();
    // After the last child, or after the parent for the first one, so the ring runs parent, then
    // children in adding order.
    linkAfter(m_children.empty() ? this : m_children.back(), child);
    m_children.push_back(child);
    // The child is laid out before onChildAdded sees it.
    child->updateLayout();
    onChildAdded(child);
    return child;
}

Widget* Widget::insertChild(int position, Widget* child)
{
    enforce(child != nullptr, "Child is NULL");
    // Checked before the child is touched, so a refused child stays as it was.
    enforce(position >= 0 && position < getChildCount(), "Widget position out-of-range");
    child->m_parent = this;
    child->m_bounds.recompute();
    // In the list the child goes before the one now at position; in the ring it follows that one.
    linkAfter(m_children[static_cast<std::size_t>(position)], child);
    m_children.insert(m_children.begin() + position, child);
    child->updateLayout();
    onChildAdded(child);
    return child;
}

// Only the list entry goes; the parent pointer and ring links stay for the caller to change.
void Widget::removeChild(int index)
{
    assert(index >= 0 && size_t(index) < m_children.size());
    m_children.erase(m_children.begin() + index);
}

Widget* Widget::getChild(int index) const
{
    assert(index >= 0 && size_t(index) < m_children.size());
    return m_children[static_cast<std::size_t>(index)];
}

// -1 when the widget is not a direct child.
int Widget::indexOfChild(const Widget* child) const
{
    const auto it = std::find(m_children.begin(), m_children.end(), child);
    return it == m_children.end() ? -1 : static_cast<int>(it - m_children.begin());
}

// Sets the pointer and the cached bounds only; no child list changes.
void Widget::setParent(Widget* parent)
{
    m_parent = parent;
    m_bounds.recompute();
}

Widget* Widget::createWidget(const Bounds& bounds)
{
    return addChild(getController()->createWidget(bounds));
}

ContextMenu* Widget::createContextMenu(const Bounds& bounds, bool flag)
{
    ContextMenu* menu = getController()->createContextMenu(bounds, flag);
    addChild(menu);
    return menu;
}

namespace {

// Margins hold pixels; the percentage part is not read.
float marginPixels(const Dimension& d)
{
    assert(d.inPixels());
    return d.pixels;
}

}  // namespace

float Widget::getLeftMargin() const { return marginPixels(m_margins.left); }
float Widget::getTopMargin() const { return marginPixels(m_margins.top); }
float Widget::getRightMargin() const { return marginPixels(m_margins.right); }
float Widget::getBottomMargin() const { return marginPixels(m_margins.bottom); }

// Lays out only when the cached pixel value changed: the same x set twice lays out once.
void Widget::setX(const Dimension& x)
{
    m_bounds.x = x;
    if (m_bounds.recomputeX()) updateLayout();
}

void Widget::setY(const Dimension& y)
{
    m_bounds.y = y;
    if (m_bounds.recomputeY()) updateLayout();
}

void Widget::setWidth(const Dimension& width)
{
    m_bounds.width = width;
    if (m_bounds.recomputeWidth()) updateLayout();
}

void Widget::setHeight(const Dimension& height)
{
    m_bounds.height = height;
    if (m_bounds.recomputeHeight()) updateLayout();
}

void Widget::setPosition(const Dimension& x, const Dimension& y)
{
    m_bounds.x = x;
    m_bounds.y = y;
    // Kept in variables so both recompute; a short-circuiting || would skip y once x had changed.
    const bool changedX = m_bounds.recomputeX();
    const bool changedY = m_bounds.recomputeY();
    if (changedX || changedY) updateLayout();
}

void Widget::setSize(const Dimension& width, const Dimension& height)
{
    m_bounds.width = width;
    m_bounds.height = height;
    const bool changedWidth = m_bounds.recomputeWidth();
    const bool changedHeight = m_bounds.recomputeHeight();
    if (changedWidth || changedHeight) updateLayout();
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

void Widget::setBounds(const Bounds& bounds)
{
    // The alignment gets no layout of its own: recompute looks only at the four dimensions.
    m_bounds.alignment = bounds.alignment;
    setBounds(bounds.x, bounds.y, bounds.width, bounds.height);
}

void Widget::updateLayout()
{
    ++m_layoutCount;
    // Own layout first, so the loop below sees children it moved or resized.
    onLayout();
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        Widget* child = m_children[i];
        // Only children whose cached bounds changed lay out again; unchanged subtrees are skipped.
        if (child->m_bounds.recompute()) {
            child->updateLayout();
        }
    }
    // Observers hear of it after the whole subtree is done.
    notify(EVENT_LAYOUT_CHANGED, nullptr);
}

void Widget::show()
{
    m_visible = true;
    onShow();
}

void Widget::hide()
{
    m_visible = false;
    onHide();
}

void Widget::setVisible(bool visible)
{
    // The hook runs even when visibility does not change.
    m_visible = visible;
    if (visible) {
        onShow();
    } else {
        onHide();
    }
}

void Widget::setOpacity(float opacity)
{
    // 1.5 becomes 1, -0.2 becomes 0.
    m_opacity = std::clamp(opacity, 0.0f, 1.0f);
}

WidgetStyle* Widget::getStyle() const
{
    // Without its own style a widget uses the controller's.
    return m_style ? m_style : getController()->getStyle();
}

void Widget::setStyle(WidgetStyle* style, bool recursive)
{
    m_style = style;
    if (recursive) {
        for (Widget* child : m_children) {
            child->setStyle(style, true);
        }
    }
}

void Widget::applyFont() const
{
    // The widget's own font, or else its style's, becomes the renderer's font.
    Font* font = m_font ? m_font : getStyle()->getFont();
    getRenderer()->setFont(font);
}

void Widget::setHint(const std::string& text)
{
    // An existing hint only changes its text.
    if (m_hint) {
        m_hint->setText(text);
        return;
    }
    attachHint(getController()->createHint(text));
}

void Widget::attachHint(Hint* hint)
{
    if (m_hint) {
        // Out of the children first, so the list never holds a deleted widget.
        const int index = indexOfChild(m_hint);
        if (index >= 0) removeChild(index);
        Hint* old = m_hint;
        m_hint = nullptr;
        delete old;
    }
    // As a child, the hint is deleted with the widget's other children.
    m_hint = hint;
    addChild(hint);
}

void Widget::setShortcut(char c)
{
    // Registered with the controller whenever the previous shortcut was 0, as on the first call.
    if (m_shortcut == 0) {
        getController()->addShortcutWidget(this);
    }
    m_shortcut = c;
}

bool Widget::setFocus()
{
    // The controller makes the change of focus.
    if (!isFocusable() || !isShown()) return false;
    getController()->setFocusWidget(this);
    return true;
}

bool Widget::killFocus()
{
    // False and no onFocusLost when not focused.
    if (!m_focused) return false;
    m_focused = false;
    onFocusLost();
    return true;
}

GVector2<float> Widget::pointToParent(const GVector2<float>& p) const
{
    enforce(m_parent != nullptr, "Widget not connected to parent, asking for pointToParent");
    // Adds this widget's position and the parent's left and top margins: (3, 4) in a widget at
    // (10, 20) with 5-pixel parent margins gives (18, 29).
    return GVector2<float>(p.x + getX() + m_parent->getLeftMargin(), p.y + getY() + m_parent->getTopMargin());
}

GVector2<float> Widget::pointToRoot(const GVector2<float>& p) const
{
    // The recursion ends at the controller's root.
    if (this == getRoot()) return p;
    // A widget that was never attached is its own parent: there is no way up to the root.
    enforce(m_parent != this, "Widget not connected to parent, asking for pointToParent");
    const GVector2<float> inParent = pointToParent(p);
    return m_parent->pointToRoot(inParent);
}

GVector2<float> Widget::pointFromChild(const GVector2<float>& p, const Widget* child) const
{
    // Undoes the child's pointToParent.
    return GVector2<float>(p.x - child->getX() - getLeftMargin(), p.y - child->getY() - getTopMargin());
}

GVector2<float> Widget::pointToWidget(const GVector2<float>& p, const Widget* other) const
{
    // Both go to root coordinates; the difference places the point relative to the other widget's
    // top-left corner.
    const GVector2<float> mine = pointToRoot(p);
    const GVector2<float> origin = other->pointToRoot(GVector2<float>(0.0f, 0.0f));
    return GVector2<float>(mine.x - origin.x, mine.y - origin.y);
}

bool Widget::isShown() const
{
    // As in hit testing, the top of the tree (the controller's root) is not tested itself.
    for (const Widget* w = this; w->m_parent && w->m_parent != w; w = w->m_parent) {
        // A hidden widget fails unless isScrolledOut holds; a parent that draws no children fails
        // it too.
        if (!w->m_visible && !w->isScrolledOut()) return false;
        if (!w->m_parent->m_drawChildren) return false;
    }
    return true;
}

bool Widget::containsPoint(float x, float y) const
{
    // x and y are in the parent's client coordinates; the test is half-open, so a widget at x 10
    // and 20 wide takes 10 but not 30.
    const float dx = x - getX();
    const float dy = y - getY();
    return m_visible && dx >= 0.0f && dx < getWidth() && dy >= 0.0f && dy < getHeight();
}

void Widget::onMouseWheel(MouseEvent& event, int delta)
{
    // Passed up until a widget that is its own parent, where the wheel stops.
    if (m_parent && m_parent != this) {
        m_parent->onMouseWheel(event, delta);
    }
}

Widget* Widget::findWidgetAt(float x, float y, float& localX, float& localY)
{
    // Into this widget's client coordinates.
    const float px = x - getX() - getLeftMargin();
    const float py = y - getY() - getTopMargin();
    // What is not drawn takes no click: a closed group box keeps its children, unseen.
    for (auto it = m_children.rbegin(); m_drawChildren && it != m_children.rend(); ++it) {
        Widget* child = *it;
        // Ghost children let clicks through; the reverse order makes the last drawn, topmost child
        // win.
        if (!child->m_ghost && child->containsPoint(px, py)) {
            return child->findWidgetAt(px, py, localX, localY);
        }
    }
    localX = px - getLeftMargin();
    localY = py - getTopMargin();
    return this;
}

void Widget::render(int pass, float x, float y, float depth, float depthRange)
{
    if (!m_visible) return;
    // Child i gets depth + (i + 1) × step and step as its own range: range 100 with three children
    // gives step 25, children at +25, +50 and +75.
    const float step = depthRange / static_cast<float>(m_children.size() + 1);
    const float left = getLeftMargin();
    const float top = getTopMargin();
    const float cx = x + getX() + left;
    const float cy = y + getY() + top;
    if (m_focused) {
        // Drawn in both passes, just above the widget's depth.
        getRenderer()->drawOutline(cx, cy, depth + 1.0f, getClientWidth(), getClientHeight(),
                                   Outline(getStyle()->getSelectedColor(), OUTLINE_STIPPLED));
    }
    if (RenderContextBase* context = getRenderContext()) {
        // Depth is written only in pass 1.
        context->setDepthWriteEnabled(pass == 1);
    }
    // In both passes, so that what a scrolled list holds never shows outside it, whichever pass
    // draws it; the widget's own frame lies outside its client area and is clipped with it.
    Renderer2D* renderer = m_clipChildren ? getRenderer() : nullptr;
    if (renderer) renderer->pushClipRect(cx, cy, getClientWidth(), getClientHeight());
    // Opaque widgets draw themselves in pass 1, the rest in the other pass.
    if (m_opaque == (pass == 1)) {
        // The raised depth also carries to the children and the overlay drawn in this pass.
        if (m_topmost) depth += 3000.0f;
        draw(cx - left, cy - top, depth);
    }
    if (m_drawChildren) {
        // Indexed: a widget may add or remove children while drawing.
        for (std::size_t i = 0; i < m_children.size(); ++i) {
            m_children[i]->render(pass, cx, cy, depth + static_cast<float>(i + 1) * step, step);
        }
    }
    if (renderer) renderer->popClipRect();
    // After the pop and in both passes, so the overlay is not clipped to this widget's client
    // area.
    drawOverlay(cx + left, cy + top, depth);
}

}  // namespace Zelk3D::GUI
