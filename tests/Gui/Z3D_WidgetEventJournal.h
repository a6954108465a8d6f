// Tests of the concrete widgets: an observer that writes every event it receives as
// "<sender> <EVENT_NAME>", and helpers that drive the controller like the window and keyboard do.
#pragma once

#include "Common/Math/Z3D_Color.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiTestSupport.h"
#include "Gui/Z3D_Observer.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Zelk3D::TestSupport {

inline bool sameColor(const GColor4<float>& a, const GColor4<float>& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline std::string eventName(int event)
{
    using namespace GUI;
    const std::pair<int, const char*> names[] = {
        {EVENT_RADIO_SELECTION_CHANGED, "RADIO_SELECTION_CHANGED"},
        {EVENT_CHECKBOX_PRESSED, "CHECKBOX_PRESSED"},
        {EVENT_CHECKBOX_TOGGLED, "CHECKBOX_TOGGLED"},
        {EVENT_CHECKBOX_RELEASED, "CHECKBOX_RELEASED"},
        {EVENT_CHECKBOX_KEY_DOWN, "CHECKBOX_KEY_DOWN"},
        {EVENT_CHECKBOX_KEY_UP, "CHECKBOX_KEY_UP"},
        {EVENT_BUTTON_PRESSED, "BUTTON_PRESSED"},
        {EVENT_BUTTON_CLICKED, "BUTTON_CLICKED"},
        {EVENT_BUTTON_RELEASED, "BUTTON_RELEASED"},
        {EVENT_BUTTON_KEY_DOWN, "BUTTON_KEY_DOWN"},
        {EVENT_BUTTON_KEY_UP, "BUTTON_KEY_UP"},
        {EVENT_SELECTED, "SELECTED"},
        {EVENT_DESELECTED, "DESELECTED"},
        {EVENT_LAYOUT_CHANGED, "LAYOUT_CHANGED"},
        {EVENT_SELECTION_CHANGED, "SELECTION_CHANGED"},
        {EVENT_GROUPBOX_RELEASED, "GROUPBOX_RELEASED"},
        {EVENT_GROUPBOX_CAPTION_CLICKED, "GROUPBOX_CAPTION_CLICKED"},
        {EVENT_RADIO_PRESSED, "RADIO_PRESSED"},
        {EVENT_RADIO_TOGGLED, "RADIO_TOGGLED"},
        {EVENT_RADIO_RELEASED, "RADIO_RELEASED"},
        {EVENT_RADIO_KEY_DOWN, "RADIO_KEY_DOWN"},
        {EVENT_RADIO_KEY_UP, "RADIO_KEY_UP"},
        {EVENT_PANEL_LAYOUT, "PANEL_LAYOUT"},
        {EVENT_TAB_CHANGED, "TAB_CHANGED"},
        {EVENT_EDIT_KEY_DOWN, "EDIT_KEY_DOWN"},
        {EVENT_CHARACTER_INSERTED, "CHARACTER_INSERTED"},
        {EVENT_TEXT_CHANGED, "TEXT_CHANGED"},
        {EVENT_CARET_MOVED, "CARET_MOVED"},
        {EVENT_SELECTION_MOVED, "SELECTION_MOVED"},
    };
    for (const auto& entry : names) {
        if (entry.first == event) return entry.second;
    }
    return "event " + std::to_string(event);
}

// Writes "<name> <EVENT>" for every notification of the subjects it watches; layout events are
// left out unless asked for.
class EventJournal : public GUI::Observer
{
public:
    void watch(GUI::Observable* subject, const std::string& name)
    {
        m_names[subject] = name;
        subject->addObserver(this);
    }

    void update(GUI::Observable& sender, int event, void*) override
    {
        if (event == GUI::EVENT_LAYOUT_CHANGED && !withLayout) return;
        const auto found = m_names.find(&sender);
        const std::string name = found == m_names.end() ? "?" : found->second;
        entries.push_back(name + " " + eventName(event));
        if (onEvent) onEvent(sender, event);
    }

    // The entries so far, emptying the journal.
    std::vector<std::string> take()
    {
        std::vector<std::string> result;
        result.swap(entries);
        return result;
    }

    std::vector<std::string> entries;
    bool withLayout = false;
    std::function<void(GUI::Observable&, int)> onEvent;

private:
    std::map<const GUI::Observable*, std::string> m_names;
};

// The controller driven as the window procedure and the input manager drive it.
class WidgetFixture : public GuiFixture
{
public:
    void moveTo(int x, int y) { controller->onMouseMove(x, y); }
    void press(int button = 0) { controller->onMouseDown(button); }
    void release(int button = 0)
    {
        controller->onMouseUp(button);
        // Keep separate clicks from reading as double clicks.
        engineClock.setTime(engineClock.getTime() + 1.0f);
    }
    void click(int x, int y)
    {
        moveTo(x, y);
        press();
        release();
    }
    void key(InputEventType type, KeyCode code)
    {
        InputEvent event;
        event.type = type;
        event.key = code;
        controller->onInput(event);
    }
    void keyDown(KeyCode code) { key(InputEventType::KEYDOWN, code); }
    void keyUp(KeyCode code) { key(InputEventType::KEYUP, code); }
    void stroke(KeyCode code)
    {
        keyDown(code);
        keyUp(code);
    }
    // A key stroke with a modifier held around it.
    void chord(KeyCode modifier, KeyCode code)
    {
        keyDown(modifier);
        stroke(code);
        keyUp(modifier);
    }

    EventJournal events;
};

}  // namespace Zelk3D::TestSupport
