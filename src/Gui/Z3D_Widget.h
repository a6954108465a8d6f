// The widget base of the GUI toolkit: geometry in pixels and percentages of the parent's client
// area, the owned children, hit testing and the mouse and focus hooks the controller calls.
#pragma once

#include <vector>

namespace Zelk3D::GUI {

class Cursor;
class Widget;

// One coordinate or length: pixels plus a percentage of a reference length.
struct Dimension
{
    Dimension() = default;
    Dimension(float pixels, float percentage) : pixels(pixels), percentage(percentage) {}
    // The value goes into one part, 0 into the other.
    Dimension(float value, bool isPercentage)
        : pixels(isPercentage ? 0.0f : value), percentage(isPercentage ? value : 0.0f) {}

    // pixels + reference * percentage * 0.01
    float valueFor(float reference) const { return pixels + reference * percentage * 0.01f; }
    // True when the percentage is not greater than 1.1920929e-7 (negative ones count as pixels).
    bool inPixels() const { return percentage <= 1.1920929e-7f; }

    bool operator==(const Dimension& other) const { return pixels == other.pixels && percentage == other.percentage; }
    bool operator!=(const Dimension& other) const { return !(*this == other); }

    float pixels = 0.0f;
    float percentage = 0.0f;
};

struct Pixels : Dimension
{
    explicit Pixels(float p) : Dimension(p, 0.0f) {}
};

struct Percent : Dimension
{
    explicit Percent(float p) : Dimension(0.0f, p) {}
};

enum Alignment {
    ALIGNMENT_TOPLEFT, ALIGNMENT_TOPCENTER, ALIGNMENT_TOPRIGHT, ALIGNMENT_LEFTCENTER, ALIGNMENT_CENTER,
    ALIGNMENT_RIGHTCENTER, ALIGNMENT_BOTTOMLEFT, ALIGNMENT_BOTTOMCENTER, ALIGNMENT_BOTTOMRIGHT,
};

// A widget's geometry: the four Dimensions and the pixel values computed from them against the
// owner's parent's client size. Only the top-left alignment is laid out.
class Bounds
{
public:
    explicit Bounds(Widget* owner = nullptr);
    Bounds(const Dimension& x, const Dimension& y, const Dimension& width, const Dimension& height,
           Alignment alignment = ALIGNMENT_TOPLEFT, Widget* owner = nullptr);

    // Recomputes the four pixel values in the order x, y, width, height; true when any changed.
    bool recompute();
    bool recomputeX();
    bool recomputeY();
    bool recomputeWidth();
    bool recomputeHeight();

    Widget* owner = nullptr;
    Dimension x, y, width, height;
    Alignment alignment = ALIGNMENT_TOPLEFT;
    float pixelX = 0.0f, pixelY = 0.0f, pixelWidth = 0.0f, pixelHeight = 0.0f;

private:
    // The owner's parent's client width or height; none while the owner is unattached.
    bool parentSize(bool horizontal, float& size) const;
};

// The mouse position in the widget's local frame and whether a button is held.
struct MouseEvent
{
    float x = 0.0f;
    float y = 0.0f;
    int buttonDown = 0;
    int reserved = 0;
};

class Widget
{
public:
    explicit Widget(const Bounds& bounds);
    // Deletes the children in order.
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    virtual const char* getTypeName() const { return "Widget"; }

    // Takes ownership: sets the child's parent, computes its bounds, appends it and lays it
    // out. Throws for a null child.
    Widget* addChild(Widget* child);
    int getChildCount() const { return static_cast<int>(m_children.size()); }
    Widget* getChild(int index) const { return m_children.at(static_cast<std::size_t>(index)); }
    // The widget itself while it is not attached.
    Widget* getParent() const { return m_parent; }

    float getX() const { return m_bounds.pixelX; }
    float getY() const { return m_bounds.pixelY; }
    float getWidth() const { return m_bounds.pixelWidth; }
    float getHeight() const { return m_bounds.pixelHeight; }
    float getClientWidth() const { return getWidth(); }
    float getClientHeight() const { return getHeight(); }
    const Bounds& getBounds() const { return m_bounds; }

    // Stores the Dimensions and lays the widget out again when a pixel value changed.
    void setBounds(const Dimension& x, const Dimension& y, const Dimension& width, const Dimension& height);
    // The widget's own arrangement (onLayout), then each child whose pixel values changed.
    void updateLayout();
    // How many times the widget was laid out.
    int getLayoutCount() const { return m_layoutCount; }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool isGhost() const { return m_ghost; }
    void setGhost(bool ghost) { m_ghost = ghost; }
    bool isFocused() const { return m_focused; }

    // The cursor applied while the mouse is over the widget; null for none. Not owned.
    Cursor* getCursor() const { return m_cursor; }
    void setCursor(Cursor* cursor) { m_cursor = cursor; }

    // Visible and the point (in the parent's client frame) inside the widget's rectangle.
    virtual bool containsPoint(float x, float y) const;
    // The deepest visible, non-ghost widget under the point (given in the parent's client
    // frame), with the point in its local frame; the widget itself when no child holds it.
    virtual Widget* findWidgetAt(float x, float y, float& localX, float& localY);

    // Widgets that take keyboard input say so; only they accept the focus.
    virtual bool isFocusable() const { return false; }
    // Gives the widget the controller's focus; false (and nothing changes) when it is not
    // focusable.
    bool setFocus();
    // Clears the focus flag and calls onFocusLost; false when the widget had no focus.
    bool killFocus();

    virtual void onLayout() {}
    virtual void onMouseMove(MouseEvent&) {}
    // True captures the mouse until the button is released.
    virtual bool onMouseDown(MouseEvent&) { return false; }
    virtual void onMouseUp(MouseEvent&) {}
    virtual void onMouseWheel(MouseEvent&, int /*delta*/) {}
    virtual void onMouseEnter() {}
    virtual void onMouseLeave() {}
    virtual void onFocusGained() {}
    virtual void onFocusLost() {}

private:
    friend class Controller;

    Bounds m_bounds;
    std::vector<Widget*> m_children;
    Widget* m_parent;
    bool m_enabled = true;
    bool m_visible = true;
    bool m_ghost = false;
    bool m_focused = false;
    Cursor* m_cursor = nullptr;
    int m_layoutCount = 0;
};

}  // namespace Zelk3D::GUI
