// Selection bookkeeping and its announcements.
#include "Gui/Z3D_SelectionManager.h"

#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_Widget.h"

#include <algorithm>

namespace Zelk3D::GUI {

namespace {

// Every living manager, so a destroyed widget can leave their lists.
std::vector<SelectionManager*>& liveManagers()
{
    // A function-local static, so the registry exists on first use by any manager's constructor or
    // destructor; every manager in the program shares this one list.
    static std::vector<SelectionManager*> managers;
    return managers;
}

}  // namespace

SelectionManager::SelectionManager()
{
    liveManagers().push_back(this);
}

SelectionManager::~SelectionManager()
{
    auto& managers = liveManagers();
    // The manager leaves the registry first, so forgetWidget never reaches it from here on.
    managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
    for (Widget* widget : m_selected) {
        // Only widgets still in the selection are lowered here, not every widget ever passed to
        // add.
        widget->changeSelectionGroupCount(false);
    }
}

void SelectionManager::forgetWidget(Widget* widget)
{
    for (SelectionManager* manager : liveManagers()) {
        // drop sends no notification, unlike update.
        manager->drop(widget);
    }
}

void SelectionManager::drop(Widget* widget)
{
    m_selected.erase(std::remove(m_selected.begin(), m_selected.end(), widget), m_selected.end());
}

void SelectionManager::add(Widget* widget)
{
    widget->addObserver(this);
    widget->changeSelectionGroupCount(true);
}

void SelectionManager::remove(Widget* widget)
{
    update(*widget, EVENT_DESELECTED, nullptr);
    widget->removeObserver(this);
    widget->changeSelectionGroupCount(false);
}

bool SelectionManager::isSelected(const Widget* widget) const
{
    return std::find(m_selected.begin(), m_selected.end(), widget) != m_selected.end();
}

Widget* SelectionManager::getSelected(int index) const
{
    return index >= 0 && index < getSelectedCount() ? m_selected[static_cast<std::size_t>(index)] : nullptr;
}

void SelectionManager::setMaximum(int n)
{
    m_maximum = n;
    // The oldest leaves the list before deselect is called, so the list is already right whatever
    // deselect triggers. The empty check ends the loop when n is negative.
    while (getSelectedCount() > m_maximum && !m_selected.empty()) {
        Widget* oldest = m_selected.front();
        m_selected.erase(m_selected.begin());
        oldest->deselect();
    }
}

void SelectionManager::update(Observable& sender, int event, void*)
{
    // Members are widgets: the manager observes nothing else.
    Widget* widget = static_cast<Widget*>(&sender);
    if (event == EVENT_SELECTED) {
        // Dropping first moves a reselected widget to the newest place instead of listing it
        // twice: with maximum 2 and [A,B], selecting C gives [A,B,C], then A is removed and
        // deselected, leaving [B,C].
        drop(widget);
        m_selected.push_back(widget);
        if (getSelectedCount() > m_maximum) {
            Widget* oldest = m_selected.front();
            m_selected.erase(m_selected.begin());
            oldest->deselect();
        }
    } else if (event == EVENT_DESELECTED) {
        drop(widget);
    }
    // Sent for every event, even one that changed nothing.
    notify(EVENT_SELECTION_CHANGED, nullptr);
}

}  // namespace Zelk3D::GUI
