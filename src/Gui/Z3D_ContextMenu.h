// The pop-up menu: a hidden widget with a list of text items, some checkable, some opening a
// sub menu; shown at the mouse on a right-button release over its owner, it takes the focus,
// follows the mouse or the arrow keys and announces the picked item to its observers.
#pragma once

#include "Common/Math/Z3D_Bounds.h"
#include "Common/Math/Z3D_Color.h"
#include "Gui/Z3D_Widget.h"

#include <memory>
#include <string>
#include <vector>

namespace Zelk3D::GUI {

class ContextMenu;

class ContextMenuItem
{
public:
    ContextMenuItem(const std::string& name, ContextMenu* subMenu, bool checkable, bool checked)
        : m_name(name), m_checkable(checkable), m_checked(checked), m_subMenu(subMenu)
    {
    }

    const std::string& getName() const { return m_name; }
    bool isCheckable() const { return m_checkable; }
    bool isChecked() const { return m_checked; }
    ContextMenu* getSubMenu() const { return m_subMenu; }
    void toggle() { m_checked = !m_checked; }

    // The name, the sub-menu arrow and the check glyph of one row whose bottom edge is rowY.
    void draw(float x, float rowY, float depth, float width, float rowHeight, float inset,
              const GColor4<float>& color) const;

private:
    friend class ContextMenu;
    std::string m_name;
    bool m_checkable;
    bool m_checked;
    ContextMenu* m_subMenu;  // not owned
};

class ContextMenu : public Widget, public Observer
{
public:
    // Hidden, disabled and drawn in the transparent pass until shown.
    ContextMenu(const Bounds& bounds, bool flag);
    ~ContextMenu() override;

    const char* getTypeName() const override { return "ContextMenu"; }
    int getTypeId() const override { return 1; }
    bool isFocusable() const override { return true; }

    ContextMenuItem* addItem(const std::string& name, ContextMenu* subMenu = nullptr, bool checkable = false,
                             bool checked = false);
    ContextMenuItem* appendItem(const ContextMenuItem& item);
    int optionCount() const { return static_cast<int>(m_items.size()); }
    ContextMenuItem* getItem(int index) const;
    int getSelectedIndex() const { return m_chosen; }
    ContextMenuItem* getSelectedItem() const;
    int getHighlightedIndex() const { return m_highlighted; }
    // The highlighted row opens a sub menu and that sub menu is shown.
    bool isShowingSubMenu() const;
    bool getFlag() const { return m_flag; }

    // Grows (never shrinks) to the widest item plus 40 and the rows plus 3.
    void resizeToItems();
    // The highlighted row's pick: plain items toggle (when checkable), announce and close.
    void choose();
    // Shows the menu with its top-left corner at (x, y) of its parent's client frame (the
    // pointer) where it fits on the screen; where it does not, it opens to the left of or above
    // that point, or is pushed back onto the screen.
    void popUp(float x, float y);

    // Row geometry from the style font's height.
    float getRowHeight() const;
    // Where a checkable item's box is drawn, in the menu's own pixels: in the icon strip, centred
    // on the item's row.
    Rect getCheckRect(int index) const;

    void show() override;
    void hide() override;
    void onShow() override;
    void onHide() override;
    void onMouseMove(MouseEvent& event) override;
    bool onMouseDown(MouseEvent&) override { return true; }
    void onMouseUp(MouseEvent& event) override;
    void onKeyDown(KeyEvent& event) override;
    void draw(float x, float y, float depth) override;
    void deserialize(Deserializer& in) override;
    void update(Observable& sender, int event, void* data) override;

private:
    float fontHeight() const;
    void focusParent();
    // Places the highlighted row's sub menu beside that row and shows it.
    void showSubMenu(ContextMenu* sub);
    // Beside the highlighted row, on its right where it fits on the screen, else on its left.
    void placeSubMenu(ContextMenu* sub);
    // Moves the menu to (x, y) of its parent's client frame, or on each axis to the fallback when
    // only that fits on the screen, or as close to (x, y) as fits.
    void placeOnScreen(float x, float y, float fallbackX, float fallbackY);

    std::vector<std::unique_ptr<ContextMenuItem>> m_items;
    int m_highlighted = -1;
    int m_chosen = -1;
    bool m_flag;
};

}  // namespace Zelk3D::GUI
