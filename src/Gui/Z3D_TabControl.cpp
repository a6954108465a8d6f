// Tab pages, tab buttons and the tab control's rows and switching.
#include "Gui/Z3D_TabControl.h"

#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_SelectionManager.h"
#include "Gui/Z3D_WidgetLook.h"

#include <cassert>
#include <cmath>

namespace Zelk3D::GUI {

namespace {

constexpr float ROW_HEIGHT = 15.0f;
constexpr float TAB_WIDTH = 60.0f;
// Room on either side of a caption: the button's 2-pixel bevel and a little air.
constexpr float CAPTION_PADDING = 5.0f;

// Below the tab rows: the full client width and the rest of the height.
Bounds belowRows(float top)
{
    return Bounds(Pixels(0), Pixels(top), Percent(100), Dimension(-top, 100.0f));
}

}  // namespace

TabPage::TabPage(const Bounds& bounds) : Widget(bounds)
{
    setMargins(Margins(Pixels(5)));
    setVisible(false);
}

TabPage::~TabPage() = default;

void TabPage::select()
{
    notify(EVENT_SELECTED, nullptr);
}

TabButton::TabButton(const Bounds& bounds, const std::string& caption, Widget* page)
    : Button(bounds, caption), m_page(page)
{
}

TabButton::~TabButton() = default;

void TabButton::onMouseUp(MouseEvent& event)
{
    Button::onMouseUp(event);
    select();
}

void TabButton::select()
{
    m_page->setVisible(true);
    notify(EVENT_SELECTED, nullptr);
    Button::select();
}

void TabButton::deselect()
{
    m_page->setVisible(false);
    Button::deselect();
}

void TabButton::update(Observable& sender, int event, void*)
{
    if (&sender == m_page && event == EVENT_SELECTED) {
        select();
    }
}

TabControl::TabControl(const Bounds& bounds)
    : Panel(bounds, EDGE_SUNKEN, 1), m_selection(std::make_unique<SelectionManager>())
{
    m_clientPanel = createPanel(belowRows(ROW_HEIGHT), EDGE_SUNKEN, 2);
    markInnerParts();
}

TabControl::~TabControl()
{
    // The manager goes before the buttons it observes.
    m_selection.reset();
}

void TabControl::serialize(Serializer& out)
{
    Panel::serialize(out);
}

void TabControl::deserialize(Deserializer& in)
{
    Panel::deserialize(in);
}

Widget* TabControl::addTab(const std::string& caption)
{
    auto* page = new TabPage(belowRows(ROW_HEIGHT));
    addChild(page);
    float x = 0.0f;
    for (const TabButton* other : m_tabButtons) x += other->getWidth();
    auto* button = new TabButton(Bounds(Pixels(x), Pixels(0), Pixels(TAB_WIDTH), Pixels(ROW_HEIGHT)), caption, page);
    // A caption wider than a standard tab widens its own button, so that it is read whole.
    const float captionWidth = std::ceil(textWidth(*button, caption)) + 2.0f * CAPTION_PADDING;
    if (captionWidth > TAB_WIDTH) button->setWidth(Pixels(captionWidth));
    button->setToggleable(true);
    button->addObserver(this);
    page->addObserver(button);
    addChild(button);
    m_selection->add(button);
    if (m_tabButtons.empty()) {
        button->select();
    }
    m_tabButtons.push_back(button);
    onLayout();
    return page;
}

void TabControl::hidePage(Widget* page)
{
    for (TabButton* button : m_tabButtons) {
        if (button->getPage() == page) {
            button->hide();
            break;
        }
    }
    onLayout();
}

void TabControl::showPage(Widget* page)
{
    for (TabButton* button : m_tabButtons) {
        if (button->getPage() == page) {
            button->show();
            break;
        }
    }
    onLayout();
}

Widget* TabControl::getActivePage() const
{
    Widget* selected = m_selection->getSelected(0);
    return selected ? static_cast<TabButton*>(selected)->getPage() : nullptr;
}

Widget* TabControl::getPage(int index) const
{
    return getTabButton(index)->getPage();
}

TabButton* TabControl::getTabButton(int index) const
{
    assert(0 <= index && index < int(m_tabButtons.size()));
    return m_tabButtons[static_cast<std::size_t>(index)];
}

void TabControl::onLayout()
{
    if (!m_clientPanel) return;
    const float clientWidth = getClientWidth();
    float x = 0.0f;
    float y = 0.0f;
    for (TabButton* button : m_tabButtons) {
        if (!button->isVisible()) continue;
        const float w = button->getWidth();
        if (x + w < clientWidth) {
            button->setPosition(Pixels(x), Pixels(y));
        } else {
            // Wraps: a button narrower than the row starts the next row; a wider one takes the
            // current row's start and pushes the rows after it down.
            x = 0.0f;
            if (w < clientWidth) {
                y += ROW_HEIGHT;
                button->setPosition(Pixels(0), Pixels(y));
            } else {
                button->setPosition(Pixels(0), Pixels(y));
                y += ROW_HEIGHT;
            }
        }
        x += w;
    }
    y += ROW_HEIGHT;
    const Bounds below = belowRows(y);
    m_clientPanel->setBounds(below);
    for (TabButton* button : m_tabButtons) {
        button->getPage()->setBounds(below);
    }
}

void TabControl::update(Observable&, int event, void*)
{
    if (event == EVENT_SELECTED) {
        notify(EVENT_TAB_CHANGED, nullptr);
    }
}

}  // namespace Zelk3D::GUI
