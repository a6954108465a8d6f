// The GUI controller: the toolkit's process-wide singleton that owns the root widget, routes the
// window's mouse messages to the widget under the mouse (or the one holding the capture) and
// keeps the keyboard focus. It is also an input handler of the engine's input manager.
#pragma once

#include "Base/Z3D_InputEvent.h"
#include "Gui/Z3D_Widget.h"

namespace Zelk3D::GUI {

class Cursor;

class Controller final : public InputHandler
{
public:
    // Made on first use; registers with the engine's input manager when there is one.
    static Controller* instance();
    // Deletes the controller and its widget tree; the next instance() makes a new one.
    static void destroyInstance();

    // Leaves the input manager and deletes the root (and so the whole tree).
    ~Controller();
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    Widget* getRoot() const;
    Cursor* getDefaultCursor() const { return m_defaultCursor; }

    // While false every mouse entry point returns at once.
    void setEnabled(bool enabled) { m_inputEnabled = enabled; }
    bool isEnabled() const { return m_inputEnabled; }

    // The window's mouse messages, in client pixels; buttons 0 left, 2 right.
    void onMouseMove(int x, int y);
    void onMouseDown(int button);
    void onMouseUp(int button);
    // Steps go to the focused widget: one notch away from the user is -1.
    void onMouseWheel(int x, int y, int steps);

    // Keys are not routed to widgets yet.
    void onInput(const InputEvent& event) override;

    void setFocusWidget(Widget* widget);
    Widget* getFocusWidget() const { return m_focusWidget; }
    Widget* getHoveredWidget() const { return m_hoveredWidget; }
    Widget* getMouseTarget() const { return m_mouseTarget; }
    float getMouseX() const { return m_mouseX; }
    float getMouseY() const { return m_mouseY; }

    // Makes the widget the hovered one (and the mouse target while no button is held).
    void updateHover(Widget* widget);

private:
    Controller();
    void applyCursor(Cursor* cursor);

    bool m_mouseDown = false;
    bool m_captured = false;
    Widget* m_hoveredWidget = nullptr;
    Widget* m_mouseTarget = nullptr;
    Widget* m_root = nullptr;
    Widget* m_focusWidget = nullptr;
    float m_mouseX = -1.0f;
    float m_mouseY = -1.0f;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    int m_lastMoveX = 123456;
    int m_lastMoveY = 123456;
    MouseEvent m_pressEvent;
    Cursor* m_defaultCursor = nullptr;
    bool m_inputEnabled = true;
    bool m_registered = false;
};

// The controller singleton and its root widget.
Controller* getController();
Widget* getRoot();

}  // namespace Zelk3D::GUI
