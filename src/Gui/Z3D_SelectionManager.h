// The selection of a group of selectable widgets: it observes its members, keeps the selected
// ones oldest first, deselects the oldest past a maximum and announces every change.
#pragma once

#include "Gui/Z3D_Observer.h"

#include <vector>

namespace Zelk3D::GUI {

class Widget;

class SelectionManager : public Observable, public Observer
{
public:
    SelectionManager();
    // Lowers the group count of every widget still selected.
    ~SelectionManager() override;

    // Observes the widget and raises its group count.
    void add(Widget* widget);
    // As if the widget had announced its deselection; then stops observing it and lowers its
    // group count.
    void remove(Widget* widget);

    bool isSelected(const Widget* widget) const;
    int getSelectedCount() const { return static_cast<int>(m_selected.size()); }
    // Oldest first; null past the end.
    Widget* getSelected(int index) const;
    // Deselects the oldest while more than n are selected.
    void setMaximum(int n);
    int getMaximum() const { return m_maximum; }

    void update(Observable& sender, int event, void* data) override;

    // A widget being destroyed leaves the selection of every manager, quietly.
    static void forgetWidget(Widget* widget);

private:
    void drop(Widget* widget);

    int m_maximum = 1;
    std::vector<Widget*> m_selected;
};

}  // namespace Zelk3D::GUI
