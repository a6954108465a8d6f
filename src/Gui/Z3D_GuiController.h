// The GUI controller: the toolkit's process-wide singleton that owns the root widget and the 2D
// renderer, draws the tree each frame, routes the window's mouse messages and the input
// manager's keys to the right widget, keeps and cycles the keyboard focus, repeats held keys,
// shows hints and context menus, dispatches Ctrl shortcuts and makes widgets by type.
#pragma once

#include "Base/Z3D_InputEvent.h"
#include "Gui/Z3D_Widget.h"

#include <memory>
#include <string>
#include <vector>

namespace Zelk3D {
class TimerBase;
}

namespace Zelk3D::GUI {

class ComboBox;
class ContextMenu;
class Cursor;
class HSlider;
class HSpinner;
class HSplitter;
class ListBox;
class TreeList;
class VSlider;
class VSpinner;
class VSplitter;
class Hint;
class Renderer2D;
class WidgetStyle;
class Panel;
class GroupBox;
class Label;
class EditBox;
class RadioGroup;
class RadioButton;
class CheckBox;
class Button;
class ButtonGroup;
class TabControl;

// A key held down: the time of its press or last repeat, its code and its repeat count.
struct HeldKey
{
    float time = 0.0f;
    int key = 0;
    int repeatCount = 0;
};

class Controller final : public InputHandler
{
public:
    // Made on first use with the default style; registers with the engine's input manager
    // when there is one.
    static Controller* instance();
    // The controller if one exists, without making one.
    static Controller* existingInstance();
    // Deletes the controller, its widget tree and its 2D renderer; the next instance() makes
    // a new one.
    static void destroyInstance();

    ~Controller();
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    Widget* getRoot() const;
    Renderer2D* getRenderer2D() const { return m_renderer.get(); }
    WidgetStyle* getStyle() const { return m_style; }
    void setStyle(WidgetStyle* style) { m_style = style; }
    Cursor* getDefaultCursor() const { return m_defaultCursor; }

    // While false every mouse entry point and onInput return at once (key releases still
    // clear their held key and modifier bit).
    void setEnabled(bool enabled) { m_inputEnabled = enabled; }
    bool isEnabled() const { return m_inputEnabled; }

    // The frame: hints, both drawing passes with a flush each, key repeat.
    void update();

    // The window's mouse messages, in client pixels; buttons 0 left, 2 right.
    void onMouseMove(int x, int y);
    void onMouseDown(int button);
    void onMouseUp(int button);
    // Steps go to the focused widget: one notch away from the user is -1.
    void onMouseWheel(int x, int y, int steps);

    // Keys: modifiers, Tab cycling, Ctrl shortcuts, then the focus widget.
    void onInput(const InputEvent& event) override;
    using InputHandler::update;

    void setFocusWidget(Widget* widget);
    Widget* getFocusWidget() const { return m_focusWidget; }
    Widget* getHoveredWidget() const { return m_hoveredWidget; }
    Widget* getMouseTarget() const { return m_mouseTarget; }
    ContextMenu* getOpenContextMenu() const { return m_openMenu; }
    float getMouseX() const { return m_mouseX; }
    float getMouseY() const { return m_mouseY; }
    int getModifiers() const { return m_modifiers; }
    const std::vector<HeldKey>& getHeldKeys() const { return m_heldKeys; }

    void focusNext();
    void focusPrevious();

    void addShortcutWidget(Widget* widget);
    // activate on every listed widget with that shortcut that is shown, in list order.
    void dispatchShortcut(char c);

    // Makes the widget the hovered one (and the mouse target while no button is held).
    void updateHover(Widget* widget);
    // Hit test at the last position; nothing while the mouse is captured.
    void refreshHover();

    // Drops every pointer to a widget that is being destroyed.
    void forgetWidget(Widget* widget);

    // Shown menus take the mouse first, wherever they lie: a menu may spill out of the widget
    // that holds it, where the walk down the tree would never reach it.
    void addPopup(ContextMenu* menu);
    void removePopup(ContextMenu* menu);
    // The widget under a point of the root's frame and the point in its local frame.
    Widget* hitTest(float x, float y, float& localX, float& localY);

    // The hint timer; the controller owns it. Tests install their own clock.
    TimerBase* getHintTimer() const { return m_hintTimer.get(); }
    void setHintTimer(TimerBase* timer);

    // Factories: new, unattached widgets.
    Widget* createWidget(const Bounds& bounds);
    ContextMenu* createContextMenu(const Bounds& bounds, bool flag);
    Hint* createHint(const std::string& text);
    Panel* createPanel(const Bounds& bounds, int edgeStyle, int borderWidth);
    GroupBox* createGroupBox(const Bounds& bounds, const std::string& caption);
    Label* createLabel(const Bounds& bounds, const std::string& caption, int textAlignment, bool transparent);
    EditBox* createEditBox(const Bounds& bounds, const std::string& text);
    RadioGroup* createRadioGroup(const Bounds& bounds, const std::string& caption);
    RadioButton* createRadioButton(const Bounds& bounds, const std::string& caption, bool checked, int textSide);
    CheckBox* createCheckBox(const Bounds& bounds, const std::string& caption, bool checked, int textSide);
    Button* createButton(const Bounds& bounds, const std::string& caption);
    ButtonGroup* createButtonGroup(const Bounds& bounds);
    TabControl* createTabControl(const Bounds& bounds);
    // The widget of a type id; null (after a debug assertion) for ids it cannot build.
    Widget* createByType(int typeId);
    // Spinners, sliders, splitters, list and combo boxes, tree lists.
    HSpinner* createHSpinner(const Bounds& bounds);
    VSpinner* createVSpinner(const Bounds& bounds);
    HSlider* createHSlider(const Bounds& bounds, float minimum, float maximum, float position, float increment);
    VSlider* createVSlider(const Bounds& bounds, float minimum, float maximum, float position, float increment);
    HSplitter* createHSplitter(const Bounds& bounds, float position, float minimum, float maximum);
    VSplitter* createVSplitter(const Bounds& bounds, float position, float minimum, float maximum);
    ComboBox* createComboBox(const Bounds& bounds);
    ListBox* createListBox(const Bounds& bounds, bool scrollable);
    TreeList* createTreeList(const Bounds& bounds);

    // The whole tree as one "Widget" element, and back into the existing root.
    void saveLayout(const std::string& fileName);
    void loadLayout(const std::string& fileName);

private:
    explicit Controller(WidgetStyle* style);
    void applyCursor(Cursor* cursor);
    // The focus widget while it is shown; a focus left inside a page or box that was hidden since
    // is dropped, so keys and the wheel never reach what the user cannot see.
    Widget* shownFocus();
    void walkFocus(bool forward);
    void placeHint();
    float now() const;

    bool m_mouseDown = false;
    bool m_captured = false;
    WidgetStyle* m_style;
    Widget* m_hoveredWidget = nullptr;
    Widget* m_mouseTarget = nullptr;
    Widget* m_root = nullptr;
    Widget* m_focusWidget = nullptr;
    float m_mouseX = -1.0f;
    float m_mouseY = -1.0f;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    int m_modifiers = 0;
    std::vector<HeldKey> m_heldKeys;
    float m_lastReleaseTime = 0.0f;
    MouseEvent m_pressEvent;
    Cursor* m_defaultCursor = nullptr;
    ContextMenu* m_openMenu = nullptr;
    std::unique_ptr<Renderer2D> m_renderer;
    bool m_inputEnabled = true;
    std::unique_ptr<TimerBase> m_hintTimer;
    std::vector<Widget*> m_shortcutWidgets;
    std::vector<ContextMenu*> m_popups;
    bool m_registered = false;
    int m_lastMoveX = 123456;
    int m_lastMoveY = 123456;
};

// The controller singleton, its root widget and its 2D renderer.
Controller* getController();
Widget* getRoot();
Renderer2D* getRenderer();

}  // namespace Zelk3D::GUI
