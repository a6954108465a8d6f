// Context menu rows, picking, keys, sub menus and drawing.
#include "Gui/Z3D_ContextMenu.h"

#include "Common/Text/Z3D_Font.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_Renderer2D.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace Zelk3D::GUI {

namespace {

// Menus lie in front of the whole tree and of Topmost widgets.
constexpr float BACKGROUND_DEPTH = 5800.0f;
constexpr float ITEM_DEPTH = 6000.0f;

// The skin cells: the sub-menu arrow and the two check-box frames. The texture manager caches
// the pictures by name, so a region is a look-up, and no texture outlives its manager.
TextureRegion arrowRegion()
{
    return TextureRegion("windowsa.png", 3.0f, 7.0f, 4.0f, 7.0f);
}

constexpr float CHECK_SIZE = 13.0f;

TextureRegion checkRegion()
{
    return TextureRegion("windowsb.png", 0.0f, 0.0f, CHECK_SIZE, CHECK_SIZE);
}

// The check box's bottom edge in a row whose bottom edge is rowY: the box is centred on the row
// (a row is 1.5 font heights, taller than the box), so it lines up with the item's name and stays
// inside the menu on the last row.
float checkBottom(float rowY, float rowHeight)
{
    return rowY - std::max(0.0f, (rowHeight - CHECK_SIZE) / 2.0f);
}

// One axis of a menu's place, in the root's frame: where it was wanted when it fits on the
// screen, else the fallback when that fits, else as close to the wanted place as fits.
float fitOnScreen(float wanted, float fallback, float size, float screen)
{
    if (wanted >= 0.0f && wanted + size <= screen) return wanted;
    if (fallback >= 0.0f && fallback + size <= screen) return fallback;
    return std::max(0.0f, std::min(wanted, screen - size));
}

// The origin of the widget's parent's client frame in the root's frame; false when the widget
// hangs in no tree under the root.
bool parentOrigin(const Widget& widget, float& x, float& y)
{
    x = 0.0f;
    y = 0.0f;
    const Widget* root = getRoot();
    for (const Widget* w = &widget; w != root;) {
        const Widget* parent = w->getParent();
        if (!parent || parent == w) return false;
        if (w != &widget) {
            x += w->getX();
            y += w->getY();
        }
        x += parent->getLeftMargin();
        y += parent->getTopMargin();
        w = parent;
    }
    return true;
}

}  // namespace

void ContextMenuItem::draw(float x, float rowY, float depth, float width, float rowHeight, float inset,
                           const GColor4<float>& color) const
{
    Renderer2D* renderer = getRenderer();
    renderer->drawText(x, rowY - inset, depth, ALIGNMENT_TOPLEFT, m_name, color);
    if (m_subMenu) {
        arrowRegion().draw(x + width - 10.0f, rowY - inset, depth, 0, ALIGNMENT_TOPLEFT);
    }
    if (m_checkable) {
        checkRegion().draw(x - 5.0f, checkBottom(rowY, rowHeight), depth - 10.0f, m_checked ? 1 : 0,
                           ALIGNMENT_TOPRIGHT);
    }
}

ContextMenu::ContextMenu(const Bounds& bounds, bool flag) : Widget(bounds), m_flag(flag)
{
    // Disabled first, so hiding it here hands no focus away.
    setEnabled(false);
    setOpaque(false);
    setVisible(false);
}

ContextMenu::~ContextMenu()
{
    for (const auto& item : m_items) {
        if (item->m_subMenu) item->m_subMenu->removeObserver(this);
    }
}

ContextMenuItem* ContextMenu::addItem(const std::string& name, ContextMenu* subMenu, bool checkable, bool checked)
{
    ContextMenuItem* item = appendItem(ContextMenuItem(name, subMenu, checkable, checked));
    if (subMenu) {
        subMenu->addObserver(this);
    }
    resizeToItems();
    m_highlighted = 0;
    return item;
}

ContextMenuItem* ContextMenu::appendItem(const ContextMenuItem& item)
{
    m_items.emplace_back(new ContextMenuItem(item));
    return m_items.back().get();
}

ContextMenuItem* ContextMenu::getItem(int index) const
{
    assert(0 <= index && index < optionCount());
    return m_items[static_cast<std::size_t>(index)].get();
}

ContextMenuItem* ContextMenu::getSelectedItem() const
{
    return m_chosen >= 0 && m_chosen < optionCount() ? m_items[static_cast<std::size_t>(m_chosen)].get() : nullptr;
}

float ContextMenu::fontHeight() const
{
    Font* font = getStyle()->getFont();
    return font ? font->getHeight() : 0.0f;
}

float ContextMenu::getRowHeight() const
{
    return 1.5f * fontHeight();
}

Rect ContextMenu::getCheckRect(int index) const
{
    const float rowHeight = getRowHeight();
    const float rowY = 2.0f + static_cast<float>(index + 1) * rowHeight;
    // As drawn: the item's x is 22, the box's right edge 5 pixels left of it.
    return Rect(22.0f - 5.0f - CHECK_SIZE, checkBottom(rowY, rowHeight) - CHECK_SIZE, CHECK_SIZE, CHECK_SIZE);
}

void ContextMenu::resizeToItems()
{
    Font* font = getStyle()->getFont();
    float width = getWidth();
    for (const auto& item : m_items) {
        const float textWidth = font ? font->getTextWidth(item->getName()) : 0.0f;
        width = std::max(width, textWidth + 40.0f);
    }
    const float height = std::max(getHeight(), static_cast<float>(m_items.size()) * getRowHeight() + 3.0f);
    setSize(Pixels(width), Pixels(height));
}

void ContextMenu::show()
{
    setVisible(true);
}

void ContextMenu::hide()
{
    setVisible(false);
    for (const auto& item : m_items) {
        if (item->m_subMenu) item->m_subMenu->hide();
    }
}

void ContextMenu::onShow()
{
    setEnabled(true);
    getController()->addPopup(this);
    getController()->setFocusWidget(this);
}

bool ContextMenu::isShowingSubMenu() const
{
    if (m_highlighted < 0 || m_highlighted >= optionCount()) return false;
    const ContextMenu* sub = m_items[static_cast<std::size_t>(m_highlighted)]->m_subMenu;
    return sub && sub->isVisible();
}

void ContextMenu::placeOnScreen(float x, float y, float fallbackX, float fallbackY)
{
    float originX = 0.0f, originY = 0.0f;
    if (parentOrigin(*this, originX, originY)) {
        const Widget* root = getRoot();
        x = fitOnScreen(originX + x, originX + fallbackX, getWidth(), root->getWidth()) - originX;
        y = fitOnScreen(originY + y, originY + fallbackY, getHeight(), root->getHeight()) - originY;
    }
    setPosition(Pixels(x), Pixels(y));
}

void ContextMenu::popUp(float x, float y)
{
    placeOnScreen(x, y, x - getWidth(), y - getHeight());
    show();
}

void ContextMenu::placeSubMenu(ContextMenu* sub)
{
    // Sub menus are the menu's siblings: they share its parent's frame.
    const float rowTop = getY() + static_cast<float>(m_highlighted) * getRowHeight();
    sub->placeOnScreen(getX() + getWidth(), rowTop, getX() - sub->getWidth(),
                       rowTop + getRowHeight() - sub->getHeight());
}

void ContextMenu::showSubMenu(ContextMenu* sub)
{
    // Placed here and not only when drawn, so the mouse finds it before the next frame.
    placeSubMenu(sub);
    sub->show();
}

void ContextMenu::focusParent()
{
    Widget* parent = getParent();
    getController()->setFocusWidget(parent && parent != this ? parent : nullptr);
}

void ContextMenu::onHide()
{
    if (Controller* controller = Controller::existingInstance()) controller->removePopup(this);
    if (isEnabled()) {
        focusParent();
        setEnabled(false);
    }
}

void ContextMenu::onMouseMove(MouseEvent& event)
{
    if (!isVisible()) return;
    getController()->setFocusWidget(this);
    const float rowHeight = getRowHeight();
    // Rounded down, so a pointer above the first row names no row; no rows without a font height.
    // Clamped before the conversion, so a pointer however far away gives a row index.
    const float row = rowHeight > 0.0f ? std::floor((event.y - 2.0f) / rowHeight) : -1.0f;
    m_highlighted = static_cast<int>(std::clamp(row, -1.0f, 1.0e9f));
    for (const auto& item : m_items) {
        if (item->m_subMenu) item->m_subMenu->hide();
    }
    if (m_highlighted >= 0 && m_highlighted < optionCount()) {
        if (ContextMenu* sub = m_items[static_cast<std::size_t>(m_highlighted)]->m_subMenu) {
            showSubMenu(sub);
        }
    }
}

void ContextMenu::onMouseUp(MouseEvent&)
{
    choose();
}

void ContextMenu::choose()
{
    if (m_highlighted >= 0 && m_highlighted < optionCount()) {
        m_chosen = m_highlighted;
        ContextMenuItem& item = *m_items[static_cast<std::size_t>(m_chosen)];
        if (!item.m_subMenu) {
            if (item.isCheckable()) item.toggle();
            notify(EVENT_MENU_ITEM_CHOSEN, nullptr);
            hide();
        }
    }
    notify(EVENT_MENU_CLOSED, nullptr);
}

void ContextMenu::onKeyDown(KeyEvent& event)
{
    const int count = optionCount();
    switch (event.keyCode) {
    case 24:  // Down
        if (count > 0) m_highlighted = m_highlighted + 1 >= count ? 0 : m_highlighted + 1;
        break;
    case 104:  // Up
        if (count > 0) m_highlighted = m_highlighted - 1 < 0 ? count - 1 : m_highlighted - 1;
        break;
    case 89:  // Return
        choose();
        break;
    case 90:  // Right
        if (m_highlighted >= 0 && m_highlighted < count) {
            if (ContextMenu* sub = m_items[static_cast<std::size_t>(m_highlighted)]->m_subMenu) showSubMenu(sub);
        }
        break;
    case 56:  // Left
        hide();
        notify(EVENT_MENU_CLOSED, nullptr);
        break;
    default: break;
    }
}

void ContextMenu::deserialize(Deserializer& in)
{
    Widget::deserialize(in);
    // An empty menu keeps the size it was given.
    if (optionCount() > 0) resizeToItems();
}

void ContextMenu::update(Observable&, int event, void*)
{
    if (!isVisible()) return;
    if (event == EVENT_MENU_ITEM_CHOSEN) {
        hide();
        focusParent();
    } else if (event == EVENT_MENU_CLOSED) {
        getController()->setFocusWidget(this);
    }
}

void ContextMenu::draw(float x, float y, float)
{
    Renderer2D* renderer = getRenderer();
    // A menu reaches out of the list whose row holds it.
    renderer->pushUnclipped();
    WidgetStyle* style = getStyle();
    const float width = getWidth();
    const float height = getHeight();
    renderer->fillGradient(x, y, BACKGROUND_DEPTH, 20.0f, height,
                           Gradient(GColor4<float>(0.5f, 0.5f, 0.5f, 1.0f), style->getColor(), GRADIENT_HORIZONTAL));
    renderer->fillGradient(x + 20.0f, y, BACKGROUND_DEPTH, width - 20.0f, height,
                           Gradient(style->getColor(), GColor4<float>(1.0f, 1.0f, 1.0f, 1.0f), GRADIENT_HORIZONTAL));
    renderer->drawOutline(x, y, BACKGROUND_DEPTH, width, height,
                          Outline(GColor4<float>(0.0f, 0.0f, 0.0f, 1.0f), OUTLINE_CONTINUOUS));
    applyFont();
    const float h = fontHeight();
    const float rowHeight = 1.5f * h;
    const float inset = 0.25f * h;
    for (int i = 0; i < optionCount(); ++i) {
        const float rowY = y + 2.0f + static_cast<float>(i + 1) * rowHeight;
        const GColor4<float>& color = i == m_highlighted ? style->getSelectedFontColor() : style->getFontColor();
        m_items[static_cast<std::size_t>(i)]->draw(x + 22.0f, rowY, ITEM_DEPTH, width - 20.0f, rowHeight, inset, color);
    }
    if (m_highlighted >= 0 && m_highlighted < optionCount()) {
        if (ContextMenu* sub = m_items[static_cast<std::size_t>(m_highlighted)]->m_subMenu) {
            placeSubMenu(sub);
        }
        renderer->fillRect(x + 22.0f, y + 2.0f + static_cast<float>(m_highlighted) * rowHeight, BACKGROUND_DEPTH,
                           width - 22.0f, rowHeight, style->getSelectedColor());
    }
    renderer->popClipRect();
}

}  // namespace Zelk3D::GUI
