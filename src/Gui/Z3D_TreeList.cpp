// Tree items (expanding, collapsing, adding, removing, restacking, passing size changes up) and
// the tree list (root, removal rules, scroll range and the show and hide passes that keep only
// rows near the client area visible).
#include "Gui/Z3D_TreeList.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_KeyCodes.h"
#include "Common/Math/Z3D_Math.h"
#include "Common/Text/Z3D_Font.h"
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_ClipArea.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_ListBox.h"
#include "Gui/Z3D_Renderer2D.h"
#include "Gui/Z3D_SelectionManager.h"
#include "Gui/Z3D_Slider.h"
#include "Gui/Z3D_WidgetLook.h"
#include "Gui/Z3D_WidgetTypes.h"

#include <algorithm>
#include <cassert>

namespace Zelk3D::GUI {

namespace {

// Height of one item row, the indent of each level and the scroll distance of one wheel step.
constexpr float ROW = 15.0f;
constexpr float SCROLL_BAR_WIDTH = 16.0f;
const GColor4<float> BLACK{0.0f, 0.0f, 0.0f, 1.0f};

// Takes the child out of the parent's list and makes it its own parent, as a never-attached widget
// is; asserts the child is there.
void detach(Widget* parent, Widget* child)
{
    const int index = parent->indexOfChild(child);
    assert(0 <= index);
    parent->removeChild(index);
    child->setParent(child);
}

}  // namespace

// --- Tree item ---------------------------------------------------------------------------------------

TreeItem::TreeItem(const Bounds& bounds, TreeList* owner, const std::string& caption, bool)
    : Widget(bounds), m_owner(owner)
{
    // The label starts right of the 15-pixel expand button and is exactly as wide as the caption
    // in the style's font.
    const float width = getStyle()->getFont()->getTextWidth(caption);
    m_label = new TextItem(Bounds(Pixels(18), Pixels(0), Pixels(width), Pixels(ROW)), caption);
    addChild(m_label);
    m_label->addObserver(this);
    m_button = createButton(Bounds(Pixels(0), Pixels(0), Pixels(ROW), Pixels(ROW)), "");
    m_button->setVisible(false);
    // Gives the button its first caption and hint and the item a one-row height; nothing observes
    // the item yet, so the collapse notice reaches no one.
    setCollapsed(true);
    m_button->addObserver(this);
}

TreeItem::~TreeItem() = default;

TreeItem* TreeItem::getSubItem(int index) const
{
    assert(0 <= index && index < int(m_subItems.size()));
    return m_subItems[static_cast<std::size_t>(index)];
}

// A collapsed sub-item counts one row. Example: sub-items of 15, 45 and 15 pixels give 75.
float TreeItem::subItemsHeight() const
{
    float sum = 0.0f;
    for (const TreeItem* sub : m_subItems) sum += sub->getHeight();
    return sum;
}

// The notice reaches the parent item, which restacks and passes it up to the tree list and its
// scroll range. Example: expanding an item whose two sub-items are collapsed gives 15 + 30 = 45
// pixels.
void TreeItem::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    m_button->setCaption(collapsed ? "+" : "-");
    m_button->setHint(collapsed ? "Expand node" : "Collapse node");
    for (TreeItem* sub : m_subItems) sub->setVisible(!collapsed);
    setHeight(Pixels(collapsed ? ROW : ROW + subItemsHeight()));
    notify(collapsed ? EVENT_TREE_ITEM_COLLAPSED : EVENT_TREE_ITEM_EXPANDED);
}

void TreeItem::setCaption(const std::string& caption)
{
    m_label->setCaption(caption, ALIGNMENT_LEFTCENTER);
}

std::string TreeItem::getCaption() const
{
    return m_label->getCaption();
}

void TreeItem::setImage(const TextureRegion& image)
{
    m_label->setImage(image);
}

const TextureRegion& TreeItem::getImage() const
{
    return m_label->getImage();
}

TreeItem* TreeItem::addItem(const std::string& caption, bool collapsed)
{
    // Indented one row and placed below the current sub-items: after sub-items of 15 and 45 pixels
    // it starts at y 75.
    auto* item = new TreeItem(Bounds(Pixels(ROW), Pixels(ROW + subItemsHeight()), Percent(100), Pixels(ROW)), m_owner,
                              caption, collapsed);
    item->setVisible(!m_collapsed);
    item->addObserver(this);
    if (!m_collapsed) {
        setHeight(Pixels(getHeight() + item->getHeight()));
    }
    m_subItems.push_back(item);
    m_button->setVisible(true);
    addChild(item);
    notify(EVENT_TREE_ITEM_ADDED);
    // An item of a detached subtree has no owner, and its new sub-items join no selection manager.
    if (m_owner) {
        m_owner->getSelectionManager()->add(item);
    }
    return item;
}

bool TreeItem::removeSubItem(TreeItem* item)
{
    for (std::size_t i = 0; i < m_subItems.size(); ++i) {
        if (m_subItems[i] == item) {
            removeAt(i);
            return true;
        }
        if (m_subItems[i]->removeSubItem(item)) {
            return true;
        }
    }
    return false;
}

void TreeItem::removeAt(std::size_t index)
{
    TreeItem* item = m_subItems[index];
    notify(EVENT_TREE_ITEM_REMOVING, item);
    m_subItems.erase(m_subItems.begin() + static_cast<std::ptrdiff_t>(index));
    detach(this, item);
    // Detached for good: its later changes reach neither this item nor the tree list.
    item->removeObserver(this);
    item->forgetOwner();
    // With no sub-item left the button goes and the item counts as collapsed, so its height falls
    // back to one row.
    if (m_subItems.empty()) {
        m_button->setVisible(false);
        m_collapsed = true;
    }
    // Later sub-items move up over the gap before the height is fitted.
    restack();
    recomputeHeight();
    notify(EVENT_TREE_ITEM_REMOVED);
}

void TreeItem::forgetOwner()
{
    m_owner = nullptr;
    for (TreeItem* sub : m_subItems) sub->forgetOwner();
}

// Stacks sub-items from under the item's own row, keeping each indent: heights 15, 45 and 15 give
// y 15, 30 and 75.
void TreeItem::restack()
{
    float y = ROW;
    for (TreeItem* sub : m_subItems) {
        sub->setPosition(sub->getBounds().x, Pixels(y));
        y += sub->getHeight();
    }
}

void TreeItem::recomputeHeight()
{
    setHeight(Pixels(m_collapsed ? ROW : ROW + subItemsHeight()));
}

void TreeItem::deselect()
{
    m_label->deselect();
    notify(EVENT_DESELECTED);
}

void TreeItem::update(Observable& sender, int event, void* data)
{
    if (&sender == m_button) {
        // Every notice of the button toggles: a click brings three (pressed, clicked, released).
        setCollapsed(!m_collapsed);
        return;
    }
    // Delete removes the item through its tree list; clicks become tree-item events; selection
    // notices pass on under their own id.
    if (&sender == m_label) {
        if (event == EVENT_ITEM_KEY_DOWN) {
            const auto* key = static_cast<const KeyEvent*>(data);
            if (key && key->keyCode == KEY_DELETE && m_owner) {
                m_owner->removeItem(this);
            }
        } else if (event == EVENT_ITEM_CLICKED) {
            notify(EVENT_TREE_ITEM_CLICKED);
        } else if (event == EVENT_ITEM_DOUBLE_CLICKED) {
            notify(EVENT_TREE_ITEM_DOUBLE_CLICKED);
        } else if (event == EVENT_SELECTED || event == EVENT_DESELECTED) {
            notify(event);
        }
        return;
    }
    // Only sub-items are left as senders; their layout notices are not handled, and only the
    // structural events restack this item, fit its height and pass up a level.
    if (event == EVENT_TREE_ITEM_ADDED || event == EVENT_TREE_ITEM_REMOVED || event == EVENT_TREE_ITEM_COLLAPSED ||
        event == EVENT_TREE_ITEM_EXPANDED) {
        restack();
        recomputeHeight();
        notify(event);
    }
}

// The connector runs down at x + 7 from below the item's own row to 7 pixels above its bottom,
// then right to the indent: at height 45, from y + 15 to y + 38, then from x + 7 to x + 15.
void TreeItem::draw(float x, float y, float depth)
{
    if (m_collapsed) return;
    Renderer2D* renderer = getRenderer();
    const float bottom = y + getHeight() - 7.0f;
    renderer->drawLine(x + 7.0f, y + ROW, depth, x + 7.0f, bottom, BLACK);
    renderer->drawLine(x + 7.0f, bottom, depth, x + ROW, bottom, BLACK);
}

// --- Tree list ---------------------------------------------------------------------------------------

TreeList::TreeList(const Bounds& bounds) : Widget(bounds), m_selection(new SelectionManager)
{
    // Placed for real by onLayout, on the right edge at the full client height.
    m_scrollBar = static_cast<VSlider*>(getController()->createVSlider(
        Bounds(Pixels(0), Pixels(0), Pixels(16), Pixels(17)), 0.0f, 0.0f, 0.0f, 1.0f));
    m_selection->addObserver(this);
    setClipChildren(true);
    m_scrollBar->setHasBorder(false);
    m_scrollBar->setRelative(true);
    addChild(m_scrollBar);
    m_scrollBar->addObserver(this);
    markInnerParts();
}

TreeList::~TreeList()
{
    // Before the items: the manager lowers the group count of the items still selected.
    delete m_selection;
    m_selection = nullptr;
}

int TreeList::getTypeId() const
{
    return WIDGET_TREELIST;
}

Widget* TreeList::clone() const
{
    assert(false);
    return nullptr;
}

TreeItem* TreeList::createRoot(const std::string& caption, bool collapsed)
{
    assert(!m_root);
    Z3D_ENFORCE(!m_root, "Root is already created");
    // Full client width less the scroll bar: 184 pixels in a client area 200 wide.
    m_root = new TreeItem(Bounds(Pixels(0), Pixels(0), Dimension(-SCROLL_BAR_WIDTH, 100.0f), Pixels(ROW)), this,
                          caption, collapsed);
    m_root->addObserver(this);
    m_selection->add(m_root);
    addChild(m_root);
    return m_root;
}

// Unhooks the whole subtree from this tree list; the root widget is not deleted.
void TreeList::detachRoot()
{
    assert(getChildCount() > 0);
    TreeItem* root = m_root;
    detach(this, root);
    root->removeObserver(this);
    root->forgetOwner();
    m_root = nullptr;
}

void TreeList::deleteRoot()
{
    if (!m_root) return;
    detachRoot();
}

void TreeList::removeItem(TreeItem* item)
{
    // A null item is ignored; a root that may not go stays and no event is sent.
    if (item && item == m_root) {
        if (!m_rootRemovable) return;
        notify(EVENT_TREE_ROOT_REMOVING);
        detachRoot();
        notify(EVENT_TREE_ROOT_REMOVED);
    } else if (m_root && item) {
        m_root->removeSubItem(item);
    }
}

TreeItem* TreeList::getSelectedItem() const
{
    // Null when nothing is selected or the first selected widget is not a tree item.
    return dynamic_cast<TreeItem*>(m_selection->getSelected(0));
}

void TreeList::updateScrollRange()
{
    // The range is how far the tree is taller than the client area, never below 0: a 300-pixel
    // tree in 100 pixels scrolls 200.
    const float height = m_root ? m_root->getHeight() : 0.0f;
    m_scrollBar->setMaximum(std::max(0.0f, height - getClientHeight()));
    // Runs the scroll handler as if the value had changed, so the root moves and both visibility
    // passes run again.
    update(*m_scrollBar, EVENT_VALUE_CHANGED, nullptr);
}

// Makes visible every row a user could reach; rows under collapsed items stay as setCollapsed left
// them, hidden.
void TreeList::showPass(TreeItem* item)
{
    item->setVisible(true);
    item->m_label->setVisible(true);
    if (!item->m_subItems.empty()) item->m_button->setVisible(true);
    if (item->m_collapsed) return;
    for (TreeItem* sub : item->m_subItems) showPass(sub);
}

// offset is the parent's top in client coordinates. Example, 100 pixels scrolled by 40: the root
// starts at -40 and its row hides; a sub-item at y 15 ends at -10 and hides whole; one at y 30
// spans -10 to 5 and keeps its row.
void TreeList::hidePass(TreeItem* item, float offset, float clientHeight)
{
    const float top = offset + item->getY();
    // Out of view whole: hidden, and its subtree is not visited.
    if (top + item->getHeight() < 0.0f || top > clientHeight) {
        item->setVisible(false);
        return;
    }
    // Only the item's own row is above the top; its sub-items may still show.
    if (top + ROW < 0.0f) {
        item->m_label->setVisible(false);
        item->m_button->setVisible(false);
    }
    for (TreeItem* sub : item->m_subItems) hidePass(sub, top, clientHeight);
}

void TreeList::update(Observable& sender, int event, void*)
{
    if (&sender == m_scrollBar) {
        if (event == EVENT_VALUE_CHANGED && m_root) {
            // Moves the root up by the slider position, shows every reachable row, then hides
            // those out of view.
            m_root->setPosition(Pixels(0), Pixels(-m_scrollBar->getPosition()));
            showPass(m_root);
            hidePass(m_root, 0.0f, getClientHeight());
        }
    } else if (m_root && &sender == m_root) {
        // Structural changes alter the tree's height; the root's layout notices, such as the one
        // from the move above, do not.
        if (event != EVENT_LAYOUT_CHANGED) updateScrollRange();
    } else if (&sender == static_cast<Observable*>(m_selection)) {
        if (event == EVENT_SELECTION_CHANGED) notify(EVENT_TREE_SELECTION_CHANGED);
    }
}

void TreeList::onMouseWheel(MouseEvent& event, int steps)
{
    const float before = m_scrollBar->getPosition();
    m_scrollBar->setPosition(before + static_cast<float>(steps) * ROW);
    // An unmoved position means no further scrolling that way, so the wheel goes on to the parent.
    if (m_scrollBar->getPosition() == before) {
        Widget::onMouseWheel(event, steps);
    }
}

void TreeList::deserialize(Deserializer& in)
{
    Widget::deserialize(in);
    onLayout();
}

void TreeList::onLayout()
{
    if (!m_scrollBar) return;
    const float cw = getClientWidth();
    const float ch = getClientHeight();
    m_scrollBar->setBounds(Pixels(cw - SCROLL_BAR_WIDTH), Pixels(0), Pixels(SCROLL_BAR_WIDTH), Pixels(ch));
    m_scrollBar->setRelativeSlack(std::max(0, static_cast<int>(truncate(ch))));
    updateScrollRange();
    if (m_root) hidePass(m_root, 0.0f, getClientHeight());
}

// Only the frame; the items and the scroll bar draw as clipped children in render.
void TreeList::draw(float x, float y, float depth)
{
    drawClipAreaFrame(*this, skinTexture(m_skin, "windowsa.png"), x, y, depth);
}

}  // namespace Zelk3D::GUI
