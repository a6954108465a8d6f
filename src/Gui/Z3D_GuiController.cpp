// The controller singleton and its mouse routing.
#include "Gui/Z3D_GuiController.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_InputManagerBase.h"
#include "Gui/Z3D_GuiCursor.h"

#include <cassert>

namespace Zelk3D::GUI {
namespace {

Controller* g_instance = nullptr;

}  // namespace

Controller* Controller::instance()
{
    if (!g_instance) {
        g_instance = new Controller();
    }
    return g_instance;
}

void Controller::destroyInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

Controller::Controller()
{
    m_root = new Widget(Bounds(Dimension(), Dimension(), Dimension(), Dimension()));
    m_defaultCursor = Cursor::shared(CURSOR_ARROW);
    if (InputManagerBase* input = getInputManager()) {
        input->addInputHandler(this);
        m_registered = true;
    }
}

Controller::~Controller()
{
    // The input manager may outlive the controller: leave its handler list first.
    if (m_registered) {
        if (InputManagerBase* input = getInputManager()) {
            input->removeInputHandler(this);
        }
    }
    delete m_root;
}

Widget* Controller::getRoot() const
{
    assert(m_root != 0);
    return m_root;
}

void Controller::applyCursor(Cursor* cursor)
{
    if (cursor) cursor->apply();
}

void Controller::onMouseMove(int x, int y)
{
    if (!m_inputEnabled || (x == m_lastMoveX && y == m_lastMoveY)) {
        return;
    }
    m_lastMoveX = x;
    m_lastMoveY = y;
    m_mouseX = static_cast<float>(x) - m_root->getX();
    m_mouseY = static_cast<float>(y) - m_root->getY();

    if (m_mouseTarget) {
        applyCursor(m_mouseTarget->getCursor());
    }
    if (!m_mouseDown) {
        float localX = 0.0f, localY = 0.0f;
        Widget* widget = m_root->findWidgetAt(m_mouseX, m_mouseY, localX, localY);
        updateHover(widget);
        m_offsetX = m_mouseX - localX;
        m_offsetY = m_mouseY - localY;
        if (m_mouseTarget && m_mouseTarget->isEnabled()) {
            MouseEvent event{m_mouseX - m_offsetX, m_mouseY - m_offsetY, 0, 0};
            m_mouseTarget->onMouseMove(event);
        }
    } else if (!m_captured) {
        float localX = 0.0f, localY = 0.0f;
        updateHover(m_root->findWidgetAt(m_mouseX, m_mouseY, localX, localY));
        if (m_mouseTarget == m_hoveredWidget && m_mouseTarget && m_mouseTarget->isEnabled()) {
            MouseEvent event{m_mouseX - m_offsetX, m_mouseY - m_offsetY, 1, 0};
            m_mouseTarget->onMouseMove(event);
        }
    } else if (m_mouseTarget && m_mouseTarget->isEnabled()) {
        MouseEvent event{m_mouseX - m_offsetX, m_mouseY - m_offsetY, 1, 0};
        m_mouseTarget->onMouseMove(event);
    }
}

void Controller::updateHover(Widget* widget)
{
    if (widget == m_hoveredWidget) return;
    if (m_mouseTarget && m_mouseTarget == m_hoveredWidget && m_mouseTarget->isEnabled()) {
        m_mouseTarget->onMouseLeave();
        applyCursor(m_defaultCursor);
    }
    m_hoveredWidget = widget;
    if (!m_mouseDown) {
        m_mouseTarget = widget;
    }
    if (m_mouseTarget == widget && widget && widget->isEnabled()) {
        applyCursor(widget->getCursor());
        widget->onMouseEnter();
    }
}

void Controller::onMouseDown(int)
{
    if (!m_inputEnabled) return;
    m_mouseDown = true;
    m_pressEvent = MouseEvent{m_mouseX - m_offsetX, m_mouseY - m_offsetY, 1, 0};
    if (m_mouseTarget && m_mouseTarget->isEnabled()) {
        if (!m_mouseTarget->isFocused()) {
            m_mouseTarget->setFocus();
        }
        m_captured = m_mouseTarget->onMouseDown(m_pressEvent);
    }
}

void Controller::onMouseUp(int)
{
    if (!m_inputEnabled) return;
    m_mouseDown = false;
    if (m_mouseTarget && m_mouseTarget->isEnabled()) {
        MouseEvent event{m_mouseX - m_offsetX, m_mouseY - m_offsetY, 0, 0};
        m_mouseTarget->onMouseUp(event);
    }
    if (m_captured) {
        m_captured = false;
        if (m_hoveredWidget != m_mouseTarget && m_mouseTarget && m_mouseTarget->isEnabled()) {
            m_mouseTarget->onMouseLeave();
        }
    }
    if (m_hoveredWidget != m_mouseTarget) {
        m_mouseTarget = m_hoveredWidget;
        float localX = 0.0f, localY = 0.0f;
        m_root->findWidgetAt(m_mouseX, m_mouseY, localX, localY);
        m_offsetX = m_mouseX - localX;
        m_offsetY = m_mouseY - localY;
        if (m_mouseTarget && m_mouseTarget->isEnabled()) {
            m_mouseTarget->onMouseEnter();
        }
    }
}

void Controller::onMouseWheel(int x, int y, int steps)
{
    if (!m_inputEnabled || !m_focusWidget) return;
    MouseEvent event{static_cast<float>(x), static_cast<float>(y), m_mouseDown ? 1 : 0, 0};
    m_focusWidget->onMouseWheel(event, steps);
}

void Controller::onInput(const InputEvent&) {}

void Controller::setFocusWidget(Widget* widget)
{
    if (m_focusWidget) {
        m_focusWidget->killFocus();
    }
    m_focusWidget = widget;
    if (widget) {
        widget->m_focused = true;
        widget->onFocusGained();
    }
}

Controller* getController()
{
    return Controller::instance();
}

Widget* getRoot()
{
    return Controller::instance()->getRoot();
}

}  // namespace Zelk3D::GUI
