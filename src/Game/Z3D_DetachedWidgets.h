// Rows and tree items the editor's panels take out of their lists. The toolkit only detaches
// them and leaves them to the caller, so the panels free them here: at once where nothing on the
// call stack can still use them, or later (at the panel's next frame) where the removal runs
// inside the removed widget's own handler.
#pragma once

#include <vector>

namespace Zelk3D::GUI {
class ListBox;
class Widget;
}

namespace Zelk3D::Game {

// Deletes a widget that no longer hangs in its parent's child list; one that does is left alone.
void deleteDetached(GUI::Widget* widget);
// ListBox::clear, then deletes the rows it detached.
void clearAndDelete(GUI::ListBox& list);
// ListBox::removeItem, then deletes the row it detached.
void removeAndDelete(GUI::ListBox& list, int index);

// Widgets taken out during a notification, freed at a point where none of them is running.
class DetachedWidgets
{
public:
    DetachedWidgets() = default;
    DetachedWidgets(const DetachedWidgets&) = delete;
    DetachedWidgets& operator=(const DetachedWidgets&) = delete;
    ~DetachedWidgets() { freeAll(); }

    // Kept once, however often it is given.
    void keep(GUI::Widget* widget);
    void freeAll();
    int count() const { return static_cast<int>(m_widgets.size()); }

private:
    std::vector<GUI::Widget*> m_widgets;
};

}  // namespace Zelk3D::Game
