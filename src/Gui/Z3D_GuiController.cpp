// The controller singleton: frame, mouse and key routing, focus ring walks, key repeat, hints,
// context menus, shortcuts, factories and layouts.
#include "Gui/Z3D_GuiController.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_InputManagerBase.h"
#include "Base/Z3D_KeyCodes.h"
#include "Base/Z3D_TimerBase.h"
#include "Common/Core/Z3D_AtomicFile.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_ButtonGroup.h"
#include "Gui/Z3D_TreeList.h"
#include "Gui/Z3D_ComboBox.h"
#include "Gui/Z3D_Splitter.h"
#include "Gui/Z3D_Spinner.h"
#include "Gui/Z3D_EditBox.h"
#include "Gui/Z3D_CheckBox.h"
#include "Gui/Z3D_ContextMenu.h"
#include "Gui/Z3D_GroupBox.h"
#include "Gui/Z3D_GuiCursor.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_Hint.h"
#include "Gui/Z3D_Label.h"
#include "Gui/Z3D_Panel.h"
#include "Gui/Z3D_RadioButton.h"
#include "Gui/Z3D_RadioGroup.h"
#include "Gui/Z3D_ListBox.h"
#include "Gui/Z3D_Renderer2D.h"
#include "Gui/Z3D_Slider.h"
#include "Gui/Z3D_TabControl.h"
#include "Gui/Z3D_WidgetTypes.h"

#include <algorithm>
#include <cassert>
#include <fstream>

namespace Zelk3D::GUI {
namespace {

// Owning pointer to the singleton: instance() makes it, destroyInstance() deletes and clears it,
// and existingInstance() only reads it.
Controller* g_instance = nullptr;

// Without an engine timer (a window with no engine yet) the controller keeps its own clock.
TimerBase* fallbackClock()
{
    // The clock is made and started on the first call and kept until the program ends. Each call
    // updates it, so getTime returns the current time.
    static std::unique_ptr<TimerBase> clock;
    if (!clock) {
        clock.reset(TimerBase::create());
        clock->start();
    }
    clock->update();
    return clock.get();
}

bool isShift(int key) { return key == KEY_LSHIFT || key == KEY_RSHIFT; }
bool isCtrl(int key) { return key == KEY_LCONTROL || key == KEY_RCONTROL; }
bool isAlt(int key) { return key == KEY_LMENU || key == KEY_RMENU; }

// Returns 0 for any key that is not Shift, Ctrl or Alt. onInput relies on this both to add no bit
// for ordinary keys and to clear nothing when they are released.
int modifierBit(int key)
{
    if (isShift(key)) return MODIFIER_SHIFT;
    if (isCtrl(key)) return MODIFIER_CTRL;
    if (isAlt(key)) return MODIFIER_ALT;
    return 0;
}

}  // namespace

Controller* Controller::instance()
{
    if (!g_instance) {
        g_instance = new Controller(getDefaultStyle());
    }
    return g_instance;
}

Controller* Controller::existingInstance()
{
    return g_instance;
}

void Controller::destroyInstance()
{
    // The pointer is cleared after the delete, so the next instance() builds a new controller
    // instead of returning the freed one.
    delete g_instance;
    g_instance = nullptr;
}

Controller::Controller(WidgetStyle* style) : m_style(style)
{
    m_root = new Widget(Bounds(Dimension(), Dimension(), Dimension(), Dimension()));
    m_defaultCursor = Cursor::shared(CURSOR_ARROW);
    m_renderer.reset(new Renderer2D());
    m_hintTimer.reset(TimerBase::create());
    // Registration is recorded so that the destructor removes the handler only if it was added.
    // Without an input manager, only the mouse methods feed the controller.
    if (InputManagerBase* input = getInputManager()) {
        input->addInputHandler(this);
        m_registered = true;
    }
    m_hintTimer->start();
}

Controller::~Controller()
{
    // The input manager may outlive the controller: leave its handler list first.
    if (m_registered) {
        if (InputManagerBase* input = getInputManager()) {
            input->removeInputHandler(this);
        }
    }
    // The widgets forget themselves here while the tree goes.
    Widget* root = m_root;
    delete root;
    m_root = nullptr;
    m_renderer.reset();
}

Widget* Controller::getRoot() const
{
    assert(m_root != 0);
    return m_root;
}

void Controller::setHintTimer(TimerBase* timer)
{
    m_hintTimer.reset(timer);
}

// Uses the engine timer when getTimer returns one, otherwise the fallback clock. Both key repeat
// and double-click detection measure time against this value.
float Controller::now() const
{
    if (TimerBase* timer = getTimer()) return timer->getTime();
    return fallbackClock()->getTime();
}

void Controller::applyCursor(Cursor* cursor)
{
    if (cursor) cursor->apply();
}

void Controller::forgetWidget(Widget* widget)
{
    if (m_focusWidget == widget) m_focusWidget = nullptr;
    if (m_hoveredWidget == widget) m_hoveredWidget = nullptr;
    // Losing the mouse target also ends a capture, because a capture with no target would route
    // moves to nothing.
    if (m_mouseTarget == widget) {
        m_mouseTarget = nullptr;
        m_captured = false;
    }
    if (m_openMenu == widget) m_openMenu = nullptr;
    // Erase-remove drops every occurrence of the widget, not only the first.
    m_popups.erase(std::remove(m_popups.begin(), m_popups.end(), widget), m_popups.end());
    m_shortcutWidgets.erase(std::remove(m_shortcutWidgets.begin(), m_shortcutWidgets.end(), widget),
                            m_shortcutWidgets.end());
}

void Controller::addPopup(ContextMenu* menu)
{
    // Removing first keeps each menu listed once, and moves a re-shown menu to the end, which is
    // where hitTest looks first.
    removePopup(menu);
    m_popups.push_back(menu);
}

void Controller::removePopup(ContextMenu* menu)
{
    m_popups.erase(std::remove(m_popups.begin(), m_popups.end(), menu), m_popups.end());
}

namespace {

// The outer top-left corner of a widget in the root's frame; false when it is not drawn (it or
// a widget above it hidden, or it hangs in no tree under the root).
bool drawnOrigin(const Widget* widget, const Widget* root, float& x, float& y)
{
    x = 0.0f;
    y = 0.0f;
    // Sums each widget's position plus its parent's client margins, up to the root. Example: a
    // parent at (100, 50) in a root with zero margins, with margins 4 left and 16 top, holding a
    // widget at (10, 5), gives (10 + 4 + 100, 5 + 16 + 50) = (114, 71).
    for (const Widget* w = widget; w != root; w = w->getParent()) {
        const Widget* parent = w->getParent();
        // A null parent, a widget that is its own parent, or a parent that does not list the
        // widget all mean the widget hangs outside the root's tree.
        if (!w->isVisible() || !parent || parent == w || parent->indexOfChild(w) < 0) return false;
        x += w->getX() + parent->getLeftMargin();
        y += w->getY() + parent->getTopMargin();
    }
    return root->isVisible();
}

}  // namespace

Widget* Controller::hitTest(float x, float y, float& localX, float& localY)
{
    // The latest shown lies on top: sub menus open after their menu.
    for (auto it = m_popups.rbegin(); it != m_popups.rend(); ++it) {
        ContextMenu* menu = *it;
        float ox = 0.0f, oy = 0.0f;
        if (!drawnOrigin(menu, m_root, ox, oy)) continue;
        const float dx = x - ox;
        const float dy = y - oy;
        // The point is tested against the menu's outer size, measured from its origin in the root
        // frame.
        if (dx >= 0.0f && dx < menu->getWidth() && dy >= 0.0f && dy < menu->getHeight()) {
            // Turns the point back into the frame in which the menu's own position is measured,
            // just as the tree walk below receives root coordinates.
            return menu->findWidgetAt(x - ox + menu->getX(), y - oy + menu->getY(), localX, localY);
        }
    }
    // No shown menu lies under the point, so the ordinary walk from the root decides.
    return m_root->findWidgetAt(x, y, localX, localY);
}

// --- Frame ---------------------------------------------------------------------------------------

void Controller::update()
{
    m_hintTimer->update();
    // Every mouse move resets the hint timer, so the hovered widget's hint appears only once the
    // pointer has rested for more than 0.5 s.
    if (m_hoveredWidget && m_hintTimer->getTime() > 0.5f) {
        if (Hint* hint = m_hoveredWidget->getHint()) {
            hint->setVisible(true);
        }
    }
    m_renderer->resetClipping();
    if (m_root) {
        // Pass 1 renders the whole tree, then pass 0 does. Each pass is flushed before the next,
        // so the first pass's output is submitted before the second begins.
        m_root->render(1, 0.0f, 0.0f, 0.0f, 3000.0f);
        m_renderer->flush();
        m_root->render(0, 0.0f, 0.0f, 0.0f, 3000.0f);
        m_renderer->flush();
    }
    const float time = now();
    // Indexed: a widget's key handler may press or release keys.
    for (std::size_t i = 0; i < m_heldKeys.size(); ++i) {
        HeldKey& held = m_heldKeys[i];
        const float elapsed = time - held.time;
        // Repeats speed up as the count grows, but never below 0.01 s. The first repeat comes 0.2
        // s after the press, then 0.1, 0.067 and 0.05 s, and from the twentieth repeat on every
        // 0.01 s.
        const float interval = std::max(0.01f, 0.2f / static_cast<float>(held.repeatCount + 1));
        if (interval < elapsed) {
            held.repeatCount += 1;
            held.time = time;
            // The repeat count advances even when no shown widget has focus; in that case the
            // repeat simply goes nowhere.
            if (shownFocus()) {
                KeyEvent event{m_modifiers, keyToChar(held.key, (m_modifiers & MODIFIER_SHIFT) != 0), held.key,
                               held.repeatCount};
                m_focusWidget->onKeyDown(event);
            }
        }
    }
}

// --- Mouse ---------------------------------------------------------------------------------------

void Controller::placeHint()
{
    Hint* hint = m_mouseTarget ? m_mouseTarget->getHint() : nullptr;
    if (!hint) return;
    const float rootWidth = m_root->getWidth();
    const float rootHeight = m_root->getHeight();
    float hx = m_mouseX + 10.0f;
    float hy = m_mouseY + 15.0f;
    // Past the right edge, the hint flips to the left of the pointer by the overflow, or by at
    // least 10. With a root 800 wide, the pointer at 780 and a hint 100 wide, hx 790 overflows by
    // 90 and becomes 690.
    if (hx + hint->getWidth() > rootWidth) {
        hx = m_mouseX - std::max(hx + hint->getWidth() - rootWidth, 10.0f);
    }
    if (hy + hint->getHeight() > rootHeight) {
        hy = m_mouseY - std::max(hy + hint->getHeight() - rootHeight, 15.0f);
    }
    // The position is stored relative to the mouse target's local origin, which m_offsetX and
    // m_offsetY hold in root coordinates.
    hint->setPosition(Pixels(hx - m_offsetX), Pixels(hy - m_offsetY));
    // Each move hides the hint again; update shows it once the hint timer passes 0.5 s.
    hint->setVisible(false);
}

void Controller::onMouseMove(int x, int y)
{
    // Moves to the same position as last time are dropped. The start values of 123456 let the
    // first real move through.
    if (!m_inputEnabled || (x == m_lastMoveX && y == m_lastMoveY)) {
        return;
    }
    m_lastMoveX = x;
    m_lastMoveY = y;
    m_hintTimer->reset();
    // Converts window pixels into root-frame coordinates.
    m_mouseX = static_cast<float>(x) - m_root->getX();
    m_mouseY = static_cast<float>(y) - m_root->getY();

    if (m_mouseTarget) {
        applyCursor(m_mouseTarget->getCursor());
        placeHint();
    }
    if (!m_mouseDown) {
        float localX = 0.0f, localY = 0.0f;
        // With no button held, the pointer is hit-tested, the hover changes and the offsets are
        // recomputed. The move is then sent in the target's local frame, with 0 in the event's
        // third field.
        Widget* widget = hitTest(m_mouseX, m_mouseY, localX, localY);
        updateHover(widget);
        // The offset is the root-frame position of the hit widget's local origin: a pointer at
        // (120, 80) with local (6, 9) gives (114, 71).
        m_offsetX = m_mouseX - localX;
        m_offsetY = m_mouseY - localY;
        if (m_mouseTarget && m_mouseTarget->isEnabled()) {
            MouseEvent event{m_mouseX - m_offsetX, m_mouseY - m_offsetY, 0, 0};
            m_mouseTarget->onMouseMove(event);
        }
    } else if (!m_captured) {
        // With a button held but no capture, the hover follows the pointer while the target stays
        // the pressed widget, since updateHover keeps it while m_mouseDown. Offsets are not
        // refreshed, so the target receives moves only while the pointer is back over it, still in
        // its own frame.
        float localX = 0.0f, localY = 0.0f;
        updateHover(hitTest(m_mouseX, m_mouseY, localX, localY));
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
    // onMouseLeave is sent only to a target that had entered, meaning one that was also the
    // hovered widget.
    if (m_mouseTarget && m_mouseTarget == m_hoveredWidget && m_mouseTarget->isEnabled()) {
        m_mouseTarget->onMouseLeave();
        applyCursor(m_defaultCursor);
    }
    m_hoveredWidget = widget;
    // While a button is held, the target stays the widget that was pressed.
    if (!m_mouseDown) {
        m_mouseTarget = widget;
    }
    if (m_mouseTarget == widget && widget && widget->isEnabled()) {
        applyCursor(widget->getCursor());
        widget->onMouseEnter();
    }
}

void Controller::refreshHover()
{
    if (m_captured) return;
    float localX = 0.0f, localY = 0.0f;
    Widget* widget = hitTest(m_mouseX, m_mouseY, localX, localY);
    updateHover(widget);
    // The offsets follow the new widget only when no held button pins the target.
    if (!m_mouseDown) {
        m_offsetX = m_mouseX - localX;
        m_offsetY = m_mouseY - localY;
    }
}

void Controller::onMouseDown(int)
{
    if (!m_inputEnabled) return;
    // The widget last under the pointer may have been hidden since (its page switched, its box
    // closed): the press goes to what is under the pointer now.
    if (!m_captured && m_mouseTarget && !m_mouseTarget->isShown()) refreshHover();
    m_mouseDown = true;
    // Kept for onDoubleClick, which therefore reports the latest press position rather than the
    // release position.
    m_pressEvent = MouseEvent{m_mouseX - m_offsetX, m_mouseY - m_offsetY, 1, 0};
    if (m_mouseTarget && m_mouseTarget->isEnabled()) {
        if (!m_mouseTarget->isFocused()) {
            // Focus is given before onMouseDown, so the handler already sees its widget as
            // focused.
            m_mouseTarget->setFocus();
        }
        if (m_mouseTarget) {
            MouseEvent event = m_pressEvent;
            // The handler's return value requests capture: true routes every following move to
            // this widget until the release.
            const bool captured = m_mouseTarget->onMouseDown(event);
            // A target deleted by its own handler captures nothing.
            m_captured = captured && m_mouseTarget;
        }
    }
}

void Controller::onMouseUp(int button)
{
    if (!m_inputEnabled) return;
    m_mouseDown = false;
    if (m_mouseTarget && m_mouseTarget->isEnabled()) {
        MouseEvent event{m_mouseX - m_offsetX, m_mouseY - m_offsetY, 0, 0};
        m_mouseTarget->onMouseUp(event);
        // A release on a row that opens a sub menu leaves the menus open, the sub menu shown;
        // any other release hides the open menu.
        const auto* menu = dynamic_cast<const ContextMenu*>(m_mouseTarget);
        const bool keepOpen = menu && m_openMenu && menu->isShowingSubMenu();
        if (m_openMenu && !keepOpen) {
            m_openMenu->hide();
        }
        if (!keepOpen) {
            // On a left release, m_openMenu still names the target's context menu without showing
            // it, so the next release calls hide on it.
            m_openMenu = m_mouseTarget ? m_mouseTarget->getContextMenu() : nullptr;
        }
        if (m_openMenu && !keepOpen && button == 2) {
            // Only button 2 pops the menu up, at the release point in the target's frame.
            m_openMenu->popUp(m_mouseX - m_offsetX, m_mouseY - m_offsetY);
        }
    }
    if (m_captured) {
        m_captured = false;
        // Moves while captured do no hit testing: find what the pointer is over now, so the
        // target leaves and that widget enters.
        float localX = 0.0f, localY = 0.0f;
        m_hoveredWidget = hitTest(m_mouseX, m_mouseY, localX, localY);
        if (m_hoveredWidget != m_mouseTarget && m_mouseTarget && m_mouseTarget->isEnabled()) {
            m_mouseTarget->onMouseLeave();
        }
    }
    // The release may leave the pointer over a different widget. That widget becomes the target,
    // gets offsets from a fresh hit test, and receives onMouseEnter.
    if (m_hoveredWidget != m_mouseTarget) {
        m_mouseTarget = m_hoveredWidget;
        float localX = 0.0f, localY = 0.0f;
        hitTest(m_mouseX, m_mouseY, localX, localY);
        m_offsetX = m_mouseX - localX;
        m_offsetY = m_mouseY - localY;
        if (m_mouseTarget && m_mouseTarget->isEnabled()) {
            m_mouseTarget->onMouseEnter();
        }
    }
    // Any two releases within 0.2 s make a double click, whatever the buttons.
    const float time = now();
    if (time - m_lastReleaseTime < 0.2f && m_mouseTarget) {
        MouseEvent event = m_pressEvent;
        m_mouseTarget->onDoubleClick(event);
    }
    m_lastReleaseTime = time;
}

void Controller::onMouseWheel(int x, int y, int steps)
{
    if (!m_inputEnabled || !shownFocus()) return;
    // The coordinates are passed exactly as the window gave them, not converted into the focus
    // widget's frame.
    MouseEvent event{static_cast<float>(x), static_cast<float>(y), m_mouseDown ? 1 : 0, 0};
    m_focusWidget->onMouseWheel(event, steps);
}

Widget* Controller::shownFocus()
{
    // setFocusWidget(nullptr) also calls killFocus on the widget being dropped.
    if (m_focusWidget && !m_focusWidget->isShown()) setFocusWidget(nullptr);
    return m_focusWidget;
}

// --- Keys ----------------------------------------------------------------------------------------

void Controller::onInput(const InputEvent& event)
{
    const int key = event.key;
    if (event.type == InputEventType::KEYUP) {
        // Releases always end the key's hold, so a key held across a switch of the input does
        // not repeat for ever.
        m_modifiers &= ~modifierBit(key);
        // Only the first held entry for this key is removed.
        const auto held = std::find_if(m_heldKeys.begin(), m_heldKeys.end(),
                                       [key](const HeldKey& h) { return h.key == key; });
        if (held != m_heldKeys.end()) m_heldKeys.erase(held);
        if (!m_inputEnabled) return;
        if (shownFocus()) {
            KeyEvent keyEvent{m_modifiers, 0, key, 0};
            m_focusWidget->onKeyUp(keyEvent);
        }
        return;
    }
    if (!m_inputEnabled || event.type != InputEventType::KEYDOWN) return;

    // Modifiers and Tab are never added to the held list, so they never repeat; every other key
    // repeats from update.
    if (const int bit = modifierBit(key)) {
        m_modifiers |= bit;
    } else if (key == KEY_TAB) {
        if (m_modifiers & MODIFIER_SHIFT) {
            // Tab still reaches onKeyDown below, delivered to the widget the walk has just
            // focused.
            focusPrevious();
        } else {
            focusNext();
        }
    } else {
        m_heldKeys.push_back(HeldKey{now(), key, 0});
    }
    if (m_modifiers & MODIFIER_CTRL) {
        // Shortcuts match the unshifted character, and the key still goes to the focus widget
        // afterwards.
        dispatchShortcut(keyToChar(key, false));
    }
    if (shownFocus()) {
        KeyEvent keyEvent{m_modifiers, keyToChar(key, (m_modifiers & MODIFIER_SHIFT) != 0), key, 0};
        m_focusWidget->onKeyDown(keyEvent);
    }
}

void Controller::setFocusWidget(Widget* widget)
{
    if (m_focusWidget) {
        // This also runs when the same widget is set again, which then receives killFocus followed
        // by onFocusGained.
        m_focusWidget->killFocus();
    }
    m_focusWidget = widget;
    if (widget) {
        widget->m_focused = true;
        widget->onFocusGained();
    }
}

void Controller::walkFocus(bool forward)
{
    // The walk follows the widgets' m_next or m_previous ring, starting from the focus widget, or
    // from the root when nothing has focus.
    Widget* start = m_focusWidget ? m_focusWidget : m_root;
    start->m_focused = false;
    // The walk ends at a null link or on returning to the start, so a ring with no accepting tab
    // stop is walked only once.
    for (Widget* w = forward ? start->m_next : start->m_previous; w && w != start;
         w = forward ? w->m_next : w->m_previous) {
        // setFocus can refuse, in which case the walk moves on to the next tab stop.
        if (w->isTabStop() && w->setFocus()) {
            return;
        }
    }
    // Only a walk that started at the root clears the focus when no widget took it.
    if (start == m_root) {
        m_focusWidget = nullptr;
    }
}

void Controller::focusNext()
{
    walkFocus(true);
}

void Controller::focusPrevious()
{
    walkFocus(false);
}

void Controller::addShortcutWidget(Widget* widget)
{
    m_shortcutWidgets.push_back(widget);
}

void Controller::dispatchShortcut(char c)
{
    // A copy: an activated widget may register or delete widgets.
    const std::vector<Widget*> widgets = m_shortcutWidgets;
    for (Widget* widget : widgets) {
        // Widgets that have left the list since the copy was made, such as ones forgotten while an
        // earlier activate deleted them, are skipped.
        if (std::find(m_shortcutWidgets.begin(), m_shortcutWidgets.end(), widget) == m_shortcutWidgets.end()) {
            continue;
        }
        if (widget->getShortcut() == c && widget->isShown()) {
            widget->activate();
        }
    }
}

// --- Factories and layouts ------------------------------------------------------------------------

Widget* Controller::createWidget(const Bounds& bounds)
{
    return new Widget(bounds);
}

ContextMenu* Controller::createContextMenu(const Bounds& bounds, bool flag)
{
    return new ContextMenu(bounds, flag);
}

Hint* Controller::createHint(const std::string& text)
{
    return new Hint(text);
}

Widget* Controller::createByType(int typeId)
{
    // Every widget is built with zero bounds.
    const Bounds zero{Dimension(), Dimension(), Dimension(), Dimension()};
    switch (typeId) {
    case WIDGET_WIDGET: return createWidget(zero);
    case WIDGET_CONTEXTMENU: return createContextMenu(zero, false);
    case WIDGET_PANEL: return createPanel(zero, EDGE_NONE, 1);
    case WIDGET_GROUPBOX: return createGroupBox(zero, "");
    case WIDGET_LABEL: return createLabel(zero, "", ALIGNMENT_LEFTCENTER, true);
    case WIDGET_RADIOGROUP: return createRadioGroup(zero, "");
    case WIDGET_RADIOBUTTON: return createRadioButton(zero, "", false, SIDE_LEFT);
    case WIDGET_BUTTON: return createButton(zero, "");
    case WIDGET_CHECKBOX: return createCheckBox(zero, "", false, SIDE_LEFT);
    case WIDGET_TABCONTROL: return createTabControl(zero);
    case WIDGET_HSLIDER: return createHSlider(zero, 0.0f, 100.0f, 50.0f, 1.0f);
    case WIDGET_VSLIDER: return createVSlider(zero, 0.0f, 100.0f, 50.0f, 1.0f);
    case WIDGET_LISTBOX: return createListBox(zero, false);
    // Built with empty or middle values, as a layout gives no constructor arguments: what the
    // layout holds is read into them afterwards.
    case WIDGET_EDITBOX: return createEditBox(zero, "");
    case WIDGET_HSPINNER: return createHSpinner(zero);
    case WIDGET_VSPINNER: return createVSpinner(zero);
    case WIDGET_HSPLITTER: return createHSplitter(zero, 0.5f, 0.0f, 1.0f);
    case WIDGET_VSPLITTER: return createVSplitter(zero, 0.5f, 0.0f, 1.0f);
    case WIDGET_COMBOBOX: return createComboBox(zero);
    case WIDGET_TREELIST: return createTreeList(zero);
    case WIDGET_BUTTONGROUP: return createButtonGroup(zero);
    default:
        // Nothing else has a type id of its own; the reader reports the type it was asked for.
        return nullptr;
    }
}

void Controller::saveLayout(const std::string& fileName)
{
    // A layout the writer refuses (too deep, a value that is no number) leaves the old file.
    writeFileAtomically(fileName, [this](std::ostream& file) {
        Serializer out(file);
        out.write("Widget", *getRoot());
        out.flush();
    });
}

void Controller::loadLayout(const std::string& fileName)
{
    // Reads into the existing root rather than building a new one. When the file has no "Widget"
    // element, the tree is left as it was.
    std::ifstream file(fileName);
    Deserializer in(file, fileName);
    if (in.enter("Widget")) {
        getRoot()->deserialize(in);
        in.leave();
    }
}

Controller* getController()
{
    // Each of these helpers creates the controller on first use.
    return Controller::instance();
}

Widget* getRoot()
{
    return Controller::instance()->getRoot();
}

Renderer2D* getRenderer()
{
    return Controller::instance()->getRenderer2D();
}

}  // namespace Zelk3D::GUI
