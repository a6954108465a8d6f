// The widget base of the GUI toolkit: geometry in pixels and percentages of the parent's client
// area, client margins, the owned children, the focus ring, hit testing, two-pass drawing and the
// hooks the controller calls.
#pragma once

#include "Common/Math/Z3D_Vector.h"
#include "Gui/Z3D_Observer.h"

#include <string>
#include <vector>

namespace Zelk3D {
class Deserializer;
class Font;
class Serializer;
}

namespace Zelk3D::GUI {

class Button;
class ButtonGroup;
class CheckBox;
class ComboBox;
class ContextMenu;
class Cursor;
class EditBox;
class GroupBox;
class HSlider;
class HSpinner;
class HSplitter;
class Hint;
class Label;
class ListBox;
class Panel;
class RadioButton;
class RadioGroup;
class TabControl;
class TreeList;
class VSlider;
class VSpinner;
class VSplitter;
class Widget;
class WidgetStyle;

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
    // A copy of the height Dimension, for children sized like their parent's row.
    Dimension getHeightDimension() const { return height; }

    // Re-owned copies keep every value, the cached ones included.
    Widget* owner = nullptr;
    Dimension x, y, width, height;
    Alignment alignment = ALIGNMENT_TOPLEFT;
    float pixelX = 0.0f, pixelY = 0.0f, pixelWidth = 0.0f, pixelHeight = 0.0f;

private:
    // The owner's parent's client width or height; none while the owner is unattached.
    bool parentSize(bool horizontal, float& size) const;
};

// All zero, no owner; and the whole of the parent's client area.
extern const Bounds EMPTY_BOUNDS;
extern const Bounds FULL_BOUNDS;

// A widget's client margins; they must be in pixels when read.
struct Margins
{
    Margins() = default;
    explicit Margins(const Dimension& d) : left(d), top(d), right(d), bottom(d) {}
    Dimension left, top, right, bottom;
};

// The mouse position in the widget's local frame and whether a button is held.
struct MouseEvent
{
    float x = 0.0f;
    float y = 0.0f;
    int buttonDown = 0;
    int reserved = 0;
};

// A key as widgets receive it: modifier bits (0 Shift, 1 Ctrl, 2 Alt), the typed character (0 for
// none), the engine key code and the repeat count (0 for the real press).
struct KeyEvent
{
    int modifiers = 0;
    int character = 0;
    int keyCode = 0;
    int repeatCount = 0;
};

enum ModifierBit { MODIFIER_SHIFT = 1, MODIFIER_CTRL = 2, MODIFIER_ALT = 4 };

class Widget : public Observable
{
public:
    explicit Widget(const Bounds& bounds);
    // Deletes the children in order; then leaves the focus ring, its parent's child list and
    // every pointer the controller and selection managers keep to it.
    ~Widget() override;
    Widget& operator=(const Widget&) = delete;

    const char* getTypeName() const override { return "Widget"; }

    // Child factories: the controller's factory of the same name, then addChild.
    Widget* createWidget(const Bounds& bounds);
    ContextMenu* createContextMenu(const Bounds& bounds, bool flag);
    virtual Panel* createPanel(const Bounds& bounds, int edgeStyle, int borderWidth);
    virtual GroupBox* createGroupBox(const Bounds& bounds, const std::string& caption);
    virtual Label* createLabel(const Bounds& bounds, const std::string& caption, int textAlignment,
                               bool transparent);
    virtual EditBox* createEditBox(const Bounds& bounds, const std::string& text);
    virtual RadioGroup* createRadioGroup(const Bounds& bounds, const std::string& caption);
    virtual RadioButton* createRadioButton(const Bounds& bounds, const std::string& caption, bool checked,
                                           int textSide);
    virtual CheckBox* createCheckBox(const Bounds& bounds, const std::string& caption, bool checked, int textSide);
    virtual Button* createButton(const Bounds& bounds, const std::string& caption);
    virtual ButtonGroup* createButtonGroup(const Bounds& bounds);
    virtual TabControl* createTabControl(const Bounds& bounds);
    virtual HSpinner* createHSpinner(const Bounds& bounds);
    virtual VSpinner* createVSpinner(const Bounds& bounds);
    virtual HSlider* createHSlider(const Bounds& bounds, float minimum, float maximum, float position,
                                   float increment);
    virtual VSlider* createVSlider(const Bounds& bounds, float minimum, float maximum, float position,
                                   float increment);
    virtual HSplitter* createHSplitter(const Bounds& bounds, float position, float minimum, float maximum);
    virtual VSplitter* createVSplitter(const Bounds& bounds, float position, float minimum, float maximum);
    virtual ComboBox* createComboBox(const Bounds& bounds);
    virtual ListBox* createListBox(const Bounds& bounds, bool scrollable);
    virtual TreeList* createTreeList(const Bounds& bounds);

    virtual int getTypeId() const { return 0; }
    virtual void serialize(Serializer& out);
    virtual void deserialize(Deserializer& in);
    virtual void show();
    virtual void hide();
    // Visible and the point (in the parent's client frame) inside the widget's rectangle.
    virtual bool containsPoint(float x, float y) const;
    // The deepest widget under the point (given in the parent's client frame), skipping ghost
    // children, with the point in its local frame; the widget itself when no child holds it.
    // Children that are not drawn (DrawChildren cleared) are not hit either.
    virtual Widget* findWidgetAt(float x, float y, float& localX, float& localY);
    // Widgets that take keyboard input say so; only they accept the focus.
    virtual bool isFocusable() const { return false; }
    // A detached copy: geometry, margins, look and flags, no children, links or hint.
    virtual Widget* clone() const;
    // Ctrl shortcuts call it.
    virtual void activate() {}
    virtual void onChildAdded(Widget*) {}
    virtual void onLayout() {}
    virtual void onMouseMove(MouseEvent&) {}
    // True captures the mouse until the button is released.
    virtual bool onMouseDown(MouseEvent&) { return false; }
    virtual void onMouseUp(MouseEvent&) {}
    virtual void onDoubleClick(MouseEvent&) {}
    // Passed on to the parent, so the wheel over a focused row reaches the list that scrolls it.
    virtual void onMouseWheel(MouseEvent& event, int delta);
    virtual void onMouseEnter() {}
    virtual void onMouseLeave() {}
    virtual void onKeyUp(KeyEvent&) {}
    virtual void onKeyDown(KeyEvent&) {}
    virtual void onFocusGained() {}
    virtual void onFocusLost() {}
    virtual void onShow() {}
    virtual void onHide() {}
    // The widget's own painting at its outer top-left corner; and painting after the children.
    virtual void draw(float /*x*/, float /*y*/, float /*depth*/) {}
    virtual void drawOverlay(float /*x*/, float /*y*/, float /*depth*/) {}
    virtual void select() {}
    virtual void deselect() {}

    // --- Tree ---
    // Takes ownership and links the child into the focus ring behind the last child. Throws
    // Exception("Child is NULL") for null.
    Widget* addChild(Widget* child);
    // As addChild, at 0 <= position < child count ("Widget position out-of-range" otherwise; the
    // child is then left as it was).
    Widget* insertChild(int position, Widget* child);
    // Drops the entry only: the widget lives on, keeps its parent and its ring links, and the
    // caller owns it.
    void removeChild(int index);
    int getChildCount() const { return static_cast<int>(m_children.size()); }
    Widget* getChild(int index) const;
    int indexOfChild(const Widget* child) const;
    // The widget itself while it is not attached; null for a clone.
    Widget* getParent() const { return m_parent; }
    void setParent(Widget* parent);
    Widget* getNextInRing() const { return m_next; }
    Widget* getPreviousInRing() const { return m_previous; }

    // --- Geometry ---
    float getX() const { return m_bounds.pixelX; }
    float getY() const { return m_bounds.pixelY; }
    float getWidth() const { return m_bounds.pixelWidth; }
    float getHeight() const { return m_bounds.pixelHeight; }
    float getLeftMargin() const;
    float getTopMargin() const;
    float getRightMargin() const;
    float getBottomMargin() const;
    float getClientWidth() const { return getWidth() - getLeftMargin() - getRightMargin(); }
    float getClientHeight() const { return getHeight() - getTopMargin() - getBottomMargin(); }
    const Bounds& getBounds() const { return m_bounds; }
    const Margins& getMargins() const { return m_margins; }
    // Client margins take effect for the children at the next layout.
    void setMargins(const Margins& margins) { m_margins = margins; }

    // Each stores its Dimensions and lays the widget out again when a pixel value changed.
    void setX(const Dimension& x);
    void setY(const Dimension& y);
    void setWidth(const Dimension& width);
    void setHeight(const Dimension& height);
    void setPosition(const Dimension& x, const Dimension& y);
    void setSize(const Dimension& width, const Dimension& height);
    void setBounds(const Dimension& x, const Dimension& y, const Dimension& width, const Dimension& height);
    void setBounds(const Bounds& bounds);
    // onLayout, then each child whose pixel values changed, then EVENT_LAYOUT_CHANGED.
    void updateLayout();
    // How many times the widget was laid out.
    int getLayoutCount() const { return m_layoutCount; }

    // --- Flags and attachments ---
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isVisible() const { return m_visible; }
    // Calls onShow or onHide, also when the value does not change.
    void setVisible(bool visible);
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }
    float getOpacity() const { return m_opacity; }
    void setOpacity(float opacity);
    bool isGhost() const { return m_ghost; }
    void setGhost(bool ghost) { m_ghost = ghost; }
    bool getDrawChildren() const { return m_drawChildren; }
    void setDrawChildren(bool draw) { m_drawChildren = draw; }
    // Shown: the widget and every widget above it visible (or only scrolled out of their list),
    // and none above it keeping its children undrawn (a closed group box); the top of the tree
    // is not tested itself. Only shown widgets take the focus, the keys and the wheel.
    bool isShown() const;
    // A list's row hidden because it lies outside the list's view: its controls keep the focus
    // (the wheel that scrolled it away goes on through them).
    virtual bool isScrolledOut() const { return false; }
    // Children drawn only inside the client area (list boxes and tree lists scroll their rows).
    bool getClipChildren() const { return m_clipChildren; }
    void setClipChildren(bool clip) { m_clipChildren = clip; }
    bool isTopmost() const { return m_topmost; }
    void setTopmost(bool topmost) { m_topmost = topmost; }
    bool isTabStop() const { return m_tabStop; }
    void setTabStop(bool tabStop) { m_tabStop = tabStop; }
    bool isFocused() const { return m_focused; }
    ContextMenu* getContextMenu() const { return m_contextMenu; }
    void setContextMenu(ContextMenu* menu) { m_contextMenu = menu; }
    // The cursor applied while the mouse is over the widget; null for none. Not owned.
    Cursor* getCursor() const { return m_cursor; }
    void setCursor(Cursor* cursor) { m_cursor = cursor; }
    // The widget's own style, else the controller's default. Styles are not owned.
    WidgetStyle* getStyle() const;
    void setStyle(WidgetStyle* style, bool recursive = false);
    Font* getFont() const { return m_font; }
    void setFont(Font* font) { m_font = font; }
    // The widget's font, else its style's, becomes the 2D renderer's text font.
    void applyFont() const;
    // Sets the text of the hint, making one first when there is none.
    void setHint(const std::string& text);
    // Takes the hint as a child (an earlier one is taken out and deleted).
    void attachHint(Hint* hint);
    Hint* getHint() const { return m_hint; }
    // Registers the widget with the controller's shortcut list the first time.
    void setShortcut(char c);
    char getShortcut() const { return m_shortcut; }

    // --- Focus and selection groups ---
    // Gives the widget the controller's focus; false (and nothing changes) when it is not
    // focusable or not shown.
    bool setFocus();
    // Clears the focus flag and calls onFocusLost; false when the widget had no focus.
    bool killFocus();
    void changeSelectionGroupCount(bool add) { m_selectionGroups += add ? 1 : -1; }
    bool inSelectionGroup() const { return m_selectionGroups > 0; }

    // --- Coordinates ---
    GVector2<float> pointToParent(const GVector2<float>& p) const;
    GVector2<float> pointToRoot(const GVector2<float>& p) const;
    GVector2<float> pointFromChild(const GVector2<float>& p, const Widget* child) const;
    GVector2<float> pointToWidget(const GVector2<float>& p, const Widget* other) const;

    // Draws the subtree: pass 1 the opaque widgets, pass 0 the others; x and y are the parent's
    // client origin on the screen. A widget that clips its children clips itself and them to its
    // client area in both passes.
    void render(int pass, float x, float y, float depth, float depthRange);

protected:
    // Composites call this at the end of construction: the children made so far are their inner
    // parts.
    void markInnerParts() { m_innerParts = getChildCount(); }

    // The base copy of clone.
    Widget(const Widget& other);

private:
    friend class Controller;

    // Links the child into the ring directly behind the given widget.
    void linkAfter(Widget* anchor, Widget* child);
    void unlinkFromRing();

    Bounds m_bounds;
    Margins m_margins;
    std::vector<Widget*> m_children;
    Widget* m_next;
    Widget* m_previous;
    Widget* m_parent;
    bool m_tabStop = true;
    char m_shortcut = 0;
    WidgetStyle* m_style = nullptr;
    Font* m_font = nullptr;
    bool m_enabled = true;
    bool m_visible = true;
    bool m_opaque = true;
    float m_opacity = 1.0f;
    bool m_focused = false;
    bool m_ghost = false;
    // The first children, made by the widget's constructor: a layout's elements for them are
    // read into them, not added as new children.
    int m_innerParts = 0;
    bool m_drawChildren = true;
    bool m_clipChildren = false;
    int m_selectionGroups = 0;
    Cursor* m_cursor = nullptr;
    ContextMenu* m_contextMenu = nullptr;
    Hint* m_hint = nullptr;
    bool m_topmost = false;
    int m_layoutCount = 0;
};

}  // namespace Zelk3D::GUI
