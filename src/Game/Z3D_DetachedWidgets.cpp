// Freeing the rows and tree items the panels take out (see Z3D_DetachedWidgets.h).
#include "Game/Z3D_DetachedWidgets.h"

#include "Gui/Z3D_ListBox.h"

#include <algorithm>

namespace Zelk3D::Game {

void deleteDetached(GUI::Widget* widget)
{
    if (!widget) return;
    GUI::Widget* parent = widget->getParent();
    // One that was put back into a tree belongs to it again.
    if (parent && parent != widget && parent->indexOfChild(widget) >= 0) return;
    // A detached widget may still name its old parent: it must not reach back into it when freed.
    widget->setParent(widget);
    delete widget;
}

void clearAndDelete(GUI::ListBox& list)
{
    std::vector<GUI::Widget*> rows;
    for (int i = 0; i < list.itemCount(); ++i) rows.push_back(list.getRow(i));
    list.clear();
    for (GUI::Widget* row : rows) deleteDetached(row);
}

void removeAndDelete(GUI::ListBox& list, int index)
{
    GUI::Widget* row = list.getRow(index);
    list.removeItem(index);
    deleteDetached(row);
}

void DetachedWidgets::keep(GUI::Widget* widget)
{
    if (widget && std::find(m_widgets.begin(), m_widgets.end(), widget) == m_widgets.end()) {
        m_widgets.push_back(widget);
    }
}

void DetachedWidgets::freeAll()
{
    std::vector<GUI::Widget*> widgets;
    widgets.swap(m_widgets);
    for (GUI::Widget* widget : widgets) deleteDetached(widget);
}

}  // namespace Zelk3D::Game
