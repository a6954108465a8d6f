// Text items, row wrappers and the list box: adding, removing and restacking rows, the scroll
// range and position in pixel and row mode, and which rows are shown.
#include "Gui/Z3D_ListBox.h"

#include "Common/Math/Z3D_Math.h"
#include "Gui/Z3D_ClipArea.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_SelectionManager.h"
#include "Gui/Z3D_Slider.h"
#include "Gui/Z3D_WidgetLook.h"
#include "Gui/Z3D_WidgetTypes.h"

#include <algorithm>
#include <cassert>

namespace Zelk3D::GUI {

namespace {

const char* const SKIN = "windowsa.png";
// Width of the scroll bar, which onLayout places against the right client edge.
constexpr float SCROLL_BAR_WIDTH = 16.0f;
// Height of rows made by addItem(text), and the pixels one wheel step scrolls in pixel mode.
constexpr float TEXT_ROW_HEIGHT = 15.0f;

// Takes a widget out of its parent's child list for good: it becomes its own parent again, so
// that nothing it does later reaches the old parent.
void detach(Widget* parent, int index)
{
    Widget* child = parent->getChild(index);
    parent->removeChild(index);
    child->setParent(child);
}

}  // namespace

// --- Text item ---------------------------------------------------------------------------------------

TextItem::TextItem(const Bounds& bounds, const std::string& caption)
    : Label(bounds, caption, ALIGNMENT_LEFTCENTER, true)
{
    // Clears the label's ghost flag so the item receives the mouse. The background is the selected
    // colour, seen only while the item is not transparent.
    setGhost(false);
    setBackgroundColor(getStyle()->getSelectedColor());
}

TextItem::~TextItem() = default;

void TextItem::onMouseUp(MouseEvent&)
{
    // A release counts only while the pointer is over the item.
    if (!m_hovered) return;
    // Observers hear of the click before the selection toggles.
    notify(EVENT_ITEM_CLICKED);
    if (m_selected) {
        deselect();
    } else {
        select();
    }
}

void TextItem::onDoubleClick(MouseEvent&)
{
    notify(EVENT_ITEM_DOUBLE_CLICKED);
}

void TextItem::onKeyDown(KeyEvent& event)
{
    // Observers get a copy, so changes they make to it do not reach the caller's event.
    KeyEvent copy = event;
    notify(EVENT_ITEM_KEY_DOWN, &copy);
}

void TextItem::select()
{
    // The item becomes opaque in the selected colours, and the flag is set before EVENT_SELECTED
    // so observers already see it.
    setTransparent(false);
    setTextColor(getStyle()->getSelectedFontColor());
    m_selected = true;
    notify(EVENT_SELECTED);
}

void TextItem::deselect()
{
    setTransparent(true);
    setTextColor(getStyle()->getFontColor());
    m_selected = false;
    notify(EVENT_DESELECTED);
}

// --- Row wrapper -------------------------------------------------------------------------------------

ListBoxItem::ListBoxItem(float y, const Dimension& width, float height, bool visible)
    : Widget(Bounds(Pixels(0), Pixels(y), width, Pixels(height)))
{
    // Rows start hidden; updateVisibility shows those inside the view.
    setVisible(visible);
}

ListBoxItem::~ListBoxItem() = default;

void ListBoxItem::onChildAdded(Widget* child)
{
    // The item fills the whole row, placed at the row's origin.
    child->setBounds(Pixels(0), Pixels(0), Pixels(getWidth()), Pixels(getHeight()));
}

void ListBoxItem::onLayout()
{
    if (getChildCount() > 0) {
        getChild(0)->setSize(Pixels(getWidth()), Pixels(getHeight()));
    }
}

void ListBoxItem::update(Observable& sender, int event, void*)
{
    // Only layout changes of the wrapped item matter. Its height becomes the row's height, and a
    // changed width becomes a fixed pixel width.
    if (event != EVENT_LAYOUT_CHANGED) return;
    const Widget& item = static_cast<const Widget&>(sender);
    // A row that only changed its height keeps following the list's width.
    const Dimension width = item.getWidth() == getWidth() ? getBounds().width : Dimension(Pixels(item.getWidth()));
    setSize(width, Pixels(item.getHeight()));
}

// --- List box ----------------------------------------------------------------------------------------

ListBox::ListBox(const Bounds& bounds, bool scrollable) : Widget(bounds), m_scrollable(scrollable)
{
    setMargins(Margins(Pixels(1)));
    build();
}

ListBox::ListBox(const ListBox& other)
    : Widget(other), Observer(), m_skin(other.m_skin), m_scrollable(other.m_scrollable)
{
    // The copy builds its own scroll bar, panel and selection manager, and takes only the source's
    // selection limit.
    build();
    m_selection->setMaximum(other.m_selection->getMaximum());
}

void ListBox::build()
{
    setClipChildren(true);
    Controller* controller = getController();
    m_scrollBar = static_cast<VSlider*>(
        controller->createVSlider(Bounds(Pixels(0), Pixels(0), Pixels(16), Pixels(17)), 0.0f, 0.0f, 0.0f, 1.0f));
    m_panel = addChild(controller->createWidget(Bounds(Pixels(0), Pixels(0), Percent(100), Pixels(0))));
    m_scrollBar->setHasBorder(false);
    m_scrollBar->setRelative(true);
    addChild(m_scrollBar);
    m_scrollBar->addObserver(this);
    // Lays out the bar before any row exists. m_selection is not made yet, and nothing onLayout
    // reaches uses it.
    onLayout();
    m_selection = new SelectionManager;
    // The list observes both the bar and the manager, and update tells them apart by sender.
    m_selection->addObserver(this);
    markInnerParts();
}

ListBox::~ListBox()
{
    // Before the rows: the manager lowers the group count of the rows still selected.
    delete m_selection;
    m_selection = nullptr;
}

int ListBox::getTypeId() const
{
    return WIDGET_LISTBOX;
}

Widget* ListBox::clone() const
{
    return new ListBox(*this);
}

int ListBox::itemCount() const
{
    // Zero until build has made the panel.
    return m_panel ? m_panel->getChildCount() : 0;
}

ListBoxItem* ListBox::getRow(int index) const
{
    return static_cast<ListBoxItem*>(m_panel->getChild(index));
}

Widget* ListBox::getItem(int index) const
{
    return getRow(index)->getChild(0);
}

float ListBox::rowBottom(int index) const
{
    const Widget* row = m_panel->getChild(index);
    return row->getY() + row->getHeight();
}

ListBoxItem* ListBox::addItem(Widget* item)
{
    const int count = itemCount();
    // The new row starts where the last one ends, e.g. rows ending at 30 put it at y 30.
    const float y = count > 0 ? rowBottom(count - 1) : 0.0f;
    auto* row = new ListBoxItem(y, Dimension(-SCROLL_BAR_WIDTH, 100.0f), item->getHeight(), false);
    row->addChild(item);
    row->addObserver(this);
    // m_arranging keeps layout events raised while the row is inserted from restacking the whole
    // list.
    m_arranging = true;
    m_panel->addChild(row);
    m_arranging = false;
    // The row follows its item, and a resized row then makes the list restack.
    item->addObserver(row);
    m_selection->add(item);
    // count is the old count, so rowBottom(count) is the new row's bottom. For example, three
    // 15-pixel rows give a 45-pixel panel.
    m_panel->setSize(Percent(100), Pixels(rowBottom(count)));
    updateScrollRange();
    updateVisibility();
    return row;
}

TextItem* ListBox::addItem(const std::string& text)
{
    auto* item = new TextItem(Bounds(Pixels(0), Pixels(0), Percent(100), Pixels(TEXT_ROW_HEIGHT)), text);
    addItem(static_cast<Widget*>(item));
    return item;
}

void ListBox::removeItem(int index)
{
    assert(0 <= index && index < itemCount());
    Widget* row = getRow(index);
    // The manager's own removal: the item leaves the selection without its deselect being called.
    m_selection->remove(getItem(index));
    // Rows after the removed one move up, each to its predecessor's bottom, while m_arranging
    // stops their layout events from restacking.
    m_arranging = true;
    detach(m_panel, index);
    row->removeObserver(this);
    for (int i = index; i < itemCount(); ++i) {
        getRow(i)->setPosition(Pixels(0), Pixels(i > 0 ? rowBottom(i - 1) : 0.0f));
    }
    m_arranging = false;
    const int count = itemCount();
    // An empty list leaves the panel as tall as the client area instead of zero.
    m_panel->setSize(Pixels(m_panel->getWidth()), Pixels(count > 0 ? rowBottom(count - 1) : getClientHeight()));
    updateScrollRange();
    updateVisibility();
}

void ListBox::clear()
{
    if (itemCount() == 0) return;
    // Going from last to first keeps each remaining index naming the row it named when the loop
    // began.
    for (int i = itemCount() - 1; i >= 0; --i) {
        Widget* row = getRow(i);
        m_selection->remove(getItem(i));
        detach(m_panel, i);
        row->removeObserver(this);
    }
    updateScrollRange();
    updateVisibility();
}

void ListBox::selectItem(int itemNr)
{
    assert(0 <= itemNr && itemNr < itemCount());
    getItem(itemNr)->select();
}

Widget* ListBox::selected(int n) const
{
    return m_selection->getSelected(n);
}

int ListBox::getSelectedIndex(int n) const
{
    // Returns -1 when there is no n-th selection or the widget is no longer among the items. The
    // search runs from the last row.
    const Widget* widget = selected(n);
    if (!widget) return -1;
    for (int i = itemCount() - 1; i >= 0; --i) {
        if (getItem(i) == widget) return i;
    }
    return -1;
}

void ListBox::setMaxSelected(int maximum)
{
    m_selection->setMaximum(maximum);
}

int ListBox::getMaxSelected() const
{
    return m_selection->getMaximum();
}

void ListBox::onMouseWheel(MouseEvent& event, int steps)
{
    const float before = m_scrollBar->getPosition();
    // One wheel step moves 15 pixels in pixel mode or one row in row mode, so 3 steps move 45
    // pixels or 3 rows.
    m_scrollBar->setPosition(before + static_cast<float>(steps) * (m_scrollable ? TEXT_ROW_HEIGHT : 1.0f));
    // An unchanged position means the bar did not take the scroll, so the wheel falls through to
    // Widget's handler.
    if (m_scrollBar->getPosition() == before) {
        Widget::onMouseWheel(event, steps);
    }
}

void ListBox::deserialize(Deserializer& in)
{
    Widget::deserialize(in);
    // Loaded bounds or margins may change the client size, so the bar and rows are laid out again.
    onLayout();
}

void ListBox::onLayout()
{
    // Does nothing until build has made the scroll bar.
    if (!m_scrollBar) return;
    const float cw = getClientWidth();
    const float ch = getClientHeight();
    if (m_scrollable) {
        // In pixel mode the bar's relative slack is the client height truncated to whole pixels,
        // never below 0.
        m_scrollBar->setRelativeSlack(std::max(0, static_cast<int>(truncate(ch))));
    }
    // The bar spans the full client height at the right edge, e.g. a 200-wide client puts it at x
    // 184.
    m_scrollBar->setBounds(Pixels(cw - SCROLL_BAR_WIDTH), Pixels(0), Pixels(SCROLL_BAR_WIDTH), Pixels(ch));
    updateScrollRange();
    updateVisibility();
}

void ListBox::updateScrollRange()
{
    const float ch = getClientHeight();
    const int count = itemCount();
    float maximum = 0.0f;
    if (m_scrollable) {
        // In pixel mode the range is the content height past the view, e.g. 300 pixels of rows in
        // a 100-pixel view give 0 to 200.
        maximum = std::max(0.0f, (count > 0 ? rowBottom(count - 1) : 0.0f) - ch);
    } else {
        // The first row of the longest tail of rows that fits.
        int n = count - 1;
        float sum = 0.0f;
        // Take ten 15-pixel rows and a 50-pixel view: the sums 15, 30, 45 and 60 stop at n 5.
        // Since 60 exceeds 50, the maximum is 5 + 1 + 1 = 7, the first of the last three rows. If
        // all rows fit, n ends at -1 and the maximum is 0.
        while (n >= 0 && sum <= ch) {
            sum += m_panel->getChild(n)->getHeight();
            --n;
        }
        maximum = static_cast<float>(n + 1 + (sum > ch ? 1 : 0));
    }
    m_scrollBar->setMaximum(maximum);
    // Applies the bar's position to the panel as if the bar had moved, so a new range takes effect
    // at once.
    update(*m_scrollBar, EVENT_VALUE_CHANGED, nullptr);
}

void ListBox::applyScrollPosition()
{
    const float p = m_scrollBar->getPosition();
    const float m = m_scrollBar->getMaximum();
    float y = 0.0f;
    if (m_scrollable) {
        y = 0.0f - p;  // never -0 at the top
    } else if (p == 0.0f || p != m) {
        const int index = static_cast<int>(p);
        y = (index < 0 || index >= itemCount()) ? 0.0f : -m_panel->getChild(index)->getY();
    } else {
        // At the end the last row ends at the bottom.
        y = getClientHeight() - m_panel->getHeight();
    }
    m_panel->setPosition(Pixels(0), Pixels(y));
    updateVisibility();
}

void ListBox::updateVisibility()
{
    const int count = itemCount();
    const float ch = getClientHeight();
    const float panelY = m_panel->getY();
    if (m_scrollable) {
        for (int i = 0; i < count; ++i) {
            Widget* row = m_panel->getChild(i);
            // In pixel mode, a row is shown when any part of it lies between 0 and the client
            // height after the panel's offset.
            const bool above = row->getY() + row->getHeight() + panelY < 0.0f;
            const bool below = panelY + row->getY() > ch;
            row->setVisible(!above && !below);
        }
        return;
    }
    int first = static_cast<int>(m_scrollBar->getPosition());
    // A bottom-aligned panel can leave row p starting below the top, e.g. panel at -100 with row 7
    // at 105. The partly visible row before it is then shown too.
    if (0 < first && first < count && -panelY < m_panel->getChild(first)->getY()) {
        --first;
    }
    int i = 0;
    for (; i < first && i < count; ++i) {
        m_panel->getChild(i)->setVisible(false);
    }
    // Rows stay shown while their top lies above the view's bottom, and the rest are hidden.
    for (; i < count && panelY + m_panel->getChild(i)->getY() < ch; ++i) {
        m_panel->getChild(i)->setVisible(true);
    }
    for (; i < count; ++i) {
        m_panel->getChild(i)->setVisible(false);
    }
}

void ListBox::restack()
{
    // Packs rows top to bottom with no gaps and sizes the panel to their total. m_arranging keeps
    // the moves from starting another restack.
    m_arranging = true;
    float y = 0.0f;
    for (int i = 0; i < itemCount(); ++i) {
        Widget* row = m_panel->getChild(i);
        row->setPosition(Pixels(0), Pixels(y));
        y += row->getHeight();
    }
    m_panel->setHeight(Pixels(y));
    m_arranging = false;
    updateScrollRange();
    updateVisibility();
}

void ListBox::update(Observable& sender, int event, void* data)
{
    (void)data;
    if (&sender == m_scrollBar) {
        if (event == EVENT_VALUE_CHANGED) applyScrollPosition();
        return;
    }
    // Changes from the selection manager are passed on as the list's own event.
    if (&sender == static_cast<Observable*>(m_selection)) {
        if (event == EVENT_SELECTION_CHANGED) notify(EVENT_LIST_SELECTION_CHANGED);
        return;
    }
    // A row of this list reports a size change of its item, and restack runs only outside the
    // list's own arranging.
    auto* row = dynamic_cast<ListBoxItem*>(&sender);
    if (row && row->getParent() == m_panel) {
        if (event == EVENT_LAYOUT_CHANGED && !m_arranging) restack();
        return;
    }
    // An item that a caller registered the list box with.
    ListItemEvent record{dynamic_cast<Widget*>(&sender), event};
    // The record lives on the stack, so observers may use the pointer only during this call.
    notify(EVENT_LIST_ITEM_EVENT, &record);
}

void ListBox::draw(float x, float y, float depth)
{
    drawClipAreaFrame(*this, skinTexture(m_skin, SKIN), x, y, depth);
}

}  // namespace Zelk3D::GUI
