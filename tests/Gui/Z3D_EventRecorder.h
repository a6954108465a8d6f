// An observer for the toolkit's tests that writes down each notification it receives, by the
// event's name, so sequences read as text.
#pragma once

#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_Observer.h"

#include <string>
#include <utility>
#include <vector>

namespace Zelk3D::TestSupport {

// Compares each table entry's value with the event and returns the first match, so a value shared
// by two ids gets the earlier name. Unlisted ids come back as "event" followed by the number.
inline std::string recordedEventName(int event)
{
    using namespace Zelk3D::GUI;
    const std::pair<const int*, const char*> names[] = {
        {&EVENT_BUTTON_PRESSED, "pressed"},
        {&EVENT_BUTTON_CLICKED, "clicked"},
        {&EVENT_BUTTON_RELEASED, "released"},
        {&EVENT_SPINNER_UP, "up"},
        {&EVENT_SPINNER_DOWN, "down"},
        {&EVENT_VALUE_CHANGED, "value"},
        {&EVENT_SLIDER_INCREMENT, "increment"},
        {&EVENT_SLIDER_DECREMENT, "decrement"},
        {&EVENT_SELECTED, "selected"},
        {&EVENT_DESELECTED, "deselected"},
        {&EVENT_LAYOUT_CHANGED, "layout"},
        {&EVENT_COMBO_SELECTION_CHANGED, "combo selection"},
        {&EVENT_LIST_SELECTION_CHANGED, "list selection"},
        {&EVENT_LIST_ITEM_EVENT, "list item"},
        {&EVENT_SELECTION_CHANGED, "selection"},
        {&EVENT_THUMB_DRAGGED, "thumb dragged"},
        {&EVENT_ITEM_CLICKED, "item clicked"},
        {&EVENT_ITEM_DOUBLE_CLICKED, "item double clicked"},
        {&EVENT_ITEM_KEY_DOWN, "item key"},
        {&EVENT_TREE_ITEM_EXPANDED, "expanded"},
        {&EVENT_TREE_ITEM_COLLAPSED, "collapsed"},
        {&EVENT_TREE_ITEM_ADDED, "added"},
        {&EVENT_TREE_ITEM_REMOVING, "removing"},
        {&EVENT_TREE_ITEM_REMOVED, "removed"},
        {&EVENT_TREE_ITEM_CLICKED, "tree item clicked"},
        {&EVENT_TREE_ITEM_DOUBLE_CLICKED, "tree item double clicked"},
        {&EVENT_TREE_SELECTION_CHANGED, "tree selection"},
        {&EVENT_TREE_ROOT_REMOVING, "root removing"},
        {&EVENT_TREE_ROOT_REMOVED, "root removed"},
    };
    for (const auto& [id, name] : names) {
        if (*id == event) return name;
    }
    return "event " + std::to_string(event);
}

// Appends each notification's name, in arrival order, to the public events list for tests to
// compare. Layout notices are dropped unless the recorder was built with true.
class EventRecorder : public GUI::Observer
{
public:
    // Layout notices are many and rarely the point: left out unless asked for.
    explicit EventRecorder(bool withLayout = false) : m_withLayout(withLayout) {}

    // Only the event id is used. The source and the data pointer are ignored, so recordings from
    // different widgets cannot be told apart.
    void update(GUI::Observable&, int event, void*) override
    {
        if (!m_withLayout && event == GUI::EVENT_LAYOUT_CHANGED) return;
        events.push_back(recordedEventName(event));
    }

    std::vector<std::string> events;

private:
    bool m_withLayout;
};

}  // namespace Zelk3D::TestSupport
