// List boxes: rows in a framed area clipped to its client rectangle, with a VSlider scroll bar
// that scrolls by pixels or by whole rows. Each row widget sits in a ListBoxItem wrapper that
// follows its size; a selection manager keeps the selection. TextItem is the standard row: a
// label that highlights itself when selected and reports clicks, double clicks and keys.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Gui/Z3D_Label.h"

#include <string>

namespace Zelk3D {
class Texture;
}

namespace Zelk3D::GUI {

class SelectionManager;
class VSlider;

class TextItem : public Label
{
public:
    TextItem(const Bounds& bounds, const std::string& caption);
    ~TextItem() override;

    bool isFocusable() const override { return true; }
    bool onMouseDown(MouseEvent&) override { return false; }
    // A click toggles the row.
    void onMouseUp(MouseEvent& event) override;
    void onDoubleClick(MouseEvent& event) override;
    void onMouseEnter() override { m_hovered = true; }
    void onMouseLeave() override { m_hovered = false; }
    // EVENT_ITEM_KEY_DOWN with a pointer to a copy of the key, valid during the call.
    void onKeyDown(KeyEvent& event) override;
    void select() override;
    void deselect() override;

    bool isSelected() const { return m_selected; }

private:
    bool m_hovered = false;
    bool m_selected = false;
};

// A row: holds one widget and keeps its own size equal to the widget's.
class ListBoxItem : public Widget, public Observer
{
public:
    ListBoxItem(float y, const Dimension& width, float height, bool visible);
    ~ListBoxItem() override;

    const char* getTypeName() const override { return "ListBoxItem"; }
    // The list shows and hides its rows only as they scroll into and out of view.
    bool isScrolledOut() const override { return !isVisible(); }
    void onChildAdded(Widget* child) override;
    void onLayout() override;
    void update(Observable& sender, int event, void* data) override;
};

// What EVENT_LIST_ITEM_EVENT carries: the item and the event it sent.
struct ListItemEvent
{
    Widget* item;
    int event;
};

class ListBox : public Widget, public Observer
{
public:
    // Scrollable list boxes scroll by pixels, the others by whole rows.
    ListBox(const Bounds& bounds, bool scrollable);
    // Deletes the selection manager before the rows go.
    ~ListBox() override;

    const char* getTypeName() const override { return "ListBox"; }
    int getTypeId() const override;
    bool isFocusable() const override { return true; }
    // The widget part, the skin and the mode, with a scroll bar, row panel and selection manager
    // of its own; no rows.
    Widget* clone() const override;
    void onChildAdded(Widget*) override {}
    // Scrolls a row (pixel lists a text row's height) per step; at either end the wheel goes
    // on to the parent.
    void onMouseWheel(MouseEvent& event, int steps) override;
    // The widget's keys with the scroll bar and row panel, then the layout again (reading the
    // scroll bar resets its slack).
    void deserialize(Deserializer& in) override;
    void onLayout() override;
    void draw(float x, float y, float depth) override;
    void update(Observable& sender, int event, void* data) override;

    // Appends a row for the widget; returns its wrapper.
    ListBoxItem* addItem(Widget* item);
    // Appends a 15-pixel text row; returns the text item.
    TextItem* addItem(const std::string& text);
    // Takes the row out (detached, not deleted) and moves the rows below it up.
    void removeItem(int index);
    // Takes every row out, last first.
    void clear();
    int itemCount() const;
    Widget* getItem(int index) const;
    ListBoxItem* getRow(int index) const;
    void selectItem(int itemNr);
    // The n-th selected widget, oldest first; null past the end.
    Widget* selected(int n = 0) const;
    // Its row index; -1 when none is selected or it is no row of this list.
    int getSelectedIndex(int n = 0) const;
    void setMaxSelected(int maximum);
    int getMaxSelected() const;
    bool isScrollable() const { return m_scrollable; }

    VSlider* getScrollBar() const { return m_scrollBar; }
    Widget* getRowPanel() const { return m_panel; }
    SelectionManager* getSelectionManager() const { return m_selection; }

private:
    ListBox(const ListBox& other);
    void build();
    void updateScrollRange();
    void applyScrollPosition();
    void updateVisibility();
    void restack();
    float rowBottom(int index) const;

    VSlider* m_scrollBar = nullptr;
    SharedPtr<Texture> m_skin;
    SelectionManager* m_selection = nullptr;
    bool m_scrollable;
    Widget* m_panel = nullptr;
    // Set while the list moves its own rows, whose layout notices would otherwise restack the
    // list once per moved row.
    bool m_arranging = false;
};

}  // namespace Zelk3D::GUI
