// Tree lists: a hierarchy of TreeItems in a framed area clipped to its client rectangle, with a
// VSlider scroll bar. An item is a 15-pixel row (expand button and text item) followed, while it
// is expanded, by its sub-items indented 15 pixels; size changes travel up the chain of items
// to the tree list, which updates its scroll range.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Gui/Z3D_Widget.h"

#include <string>
#include <vector>

namespace Zelk3D {
class Texture;
}

namespace Zelk3D::GUI {

class Button;
class SelectionManager;
class TextItem;
class TextureRegion;
class TreeList;
class VSlider;

class TreeItem : public Widget, public Observer
{
public:
    // Every new item starts collapsed, whatever the flag.
    TreeItem(const Bounds& bounds, TreeList* owner, const std::string& caption, bool collapsed);
    ~TreeItem() override;

    void draw(float x, float y, float depth) override;
    // An item is selected only through a click on its label.
    void select() override {}
    void deselect() override;
    void update(Observable& sender, int event, void* data) override;

    TreeItem* addItem(const std::string& caption, bool collapsed);
    // Finds the item anywhere below this one and takes it out of its parent item (detached, not
    // deleted); false when it is not there.
    bool removeSubItem(TreeItem* item);
    void setCollapsed(bool collapsed);
    bool isCollapsed() const { return m_collapsed; }
    int getSubItemCount() const { return static_cast<int>(m_subItems.size()); }
    TreeItem* getSubItem(int index) const;
    void setCaption(const std::string& caption);
    std::string getCaption() const;
    void setImage(const TextureRegion& image);
    const TextureRegion& getImage() const;

    TreeList* getOwner() const { return m_owner; }
    TextItem* getLabel() const { return m_label; }
    Button* getButton() const { return m_button; }

private:
    friend class TreeList;
    void removeAt(std::size_t index);
    void restack();
    void recomputeHeight();
    float subItemsHeight() const;
    // A detached subtree no longer belongs to any tree list.
    void forgetOwner();

    TreeList* m_owner;
    TextItem* m_label = nullptr;
    Button* m_button = nullptr;
    bool m_collapsed = true;
    std::vector<TreeItem*> m_subItems;
};

class TreeList : public Widget, public Observer
{
public:
    explicit TreeList(const Bounds& bounds);
    // Deletes the selection manager before the items go.
    ~TreeList() override;

    const char* getTypeName() const override { return "TreeList"; }
    int getTypeId() const override;
    bool isFocusable() const override { return true; }
    // Not supported: null.
    Widget* clone() const override;
    // Scrolls a row (pixel lists a text row's height) per step; at either end the wheel goes
    // on to the parent.
    void onMouseWheel(MouseEvent& event, int steps) override;
    // The widget's keys with the scroll bar and row panel, then the layout again (reading the
    // scroll bar resets its slack).
    void deserialize(Deserializer& in) override;
    void onLayout() override;
    void draw(float x, float y, float depth) override;
    void update(Observable& sender, int event, void* data) override;

    // GeneralException "Root is already created" while there is a root.
    TreeItem* createRoot(const std::string& caption, bool collapsed);
    // Forgets the root (detached, not deleted); no event.
    void deleteRoot();
    TreeItem* getRoot() const { return m_root; }
    bool isEmpty() const { return m_root == nullptr; }
    // The root only while root removal is allowed; other items from their parent item.
    void removeItem(TreeItem* item);
    void setRootRemovable(bool removable) { m_rootRemovable = removable; }
    bool isRootRemovable() const { return m_rootRemovable; }
    TreeItem* getSelectedItem() const;

    VSlider* getScrollBar() const { return m_scrollBar; }
    SelectionManager* getSelectionManager() const { return m_selection; }

private:
    void detachRoot();
    void updateScrollRange();
    void showPass(TreeItem* item);
    void hidePass(TreeItem* item, float offset, float clientHeight);

    bool m_rootRemovable = true;
    SelectionManager* m_selection = nullptr;
    TreeItem* m_root = nullptr;
    VSlider* m_scrollBar = nullptr;
    SharedPtr<Texture> m_skin;
};

}  // namespace Zelk3D::GUI
