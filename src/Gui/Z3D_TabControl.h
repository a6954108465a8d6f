// A notebook: rows of tab buttons over a sunken client frame, one page shown at a time. Pages,
// buttons, the tab control and its selection manager switch pages through their events.
#pragma once

#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_Observer.h"
#include "Gui/Z3D_Panel.h"

#include <memory>
#include <string>
#include <vector>

namespace Zelk3D::GUI {

class SelectionManager;

// A page of a tab control: a plain widget with 5-pixel margins that starts hidden.
class TabPage : public Widget
{
public:
    explicit TabPage(const Bounds& bounds);
    ~TabPage() override;
    // Only announces EVENT_SELECTED: the page's tab button answers by selecting itself.
    void select() override;
};

// The toggle button that shows its page while selected.
class TabButton : public Button, public Observer
{
public:
    TabButton(const Bounds& bounds, const std::string& caption, Widget* page);
    ~TabButton() override;

    // A release always ends selected, also outside the button.
    void onMouseUp(MouseEvent& event) override;
    // Shows the page, announces EVENT_SELECTED, then goes down (announcing it again).
    void select() override;
    // Hides the page, then goes up.
    void deselect() override;
    // Its page's EVENT_SELECTED selects the button.
    void update(Observable& sender, int event, void* data) override;

    Widget* getPage() const { return m_page; }

private:
    Widget* m_page;
};

class TabControl : public Panel, public Observer
{
public:
    explicit TabControl(const Bounds& bounds);
    ~TabControl() override;

    const char* getTypeName() const override { return "TabControl"; }
    int getTypeId() const override { return 19; }
    // Tab controls are not written to or read from layouts.
    void serialize(Serializer& out) override;
    void deserialize(Deserializer& in) override;
    bool isFocusable() const override { return true; }
    // Lays the visible buttons out in rows that wrap at the client width and puts the client
    // panel and every page below the last row.
    void onLayout() override;
    // Every EVENT_SELECTED of a tab button becomes an EVENT_TAB_CHANGED.
    void update(Observable& sender, int event, void* data) override;

    // A new page with its button; the first tab is selected at once.
    Widget* addTab(const std::string& caption);
    // Hide or show the button of the page (the page keeps its visibility), then lay out.
    void hidePage(Widget* page);
    void showPage(Widget* page);
    // The page of the oldest selected button; null when none is selected.
    Widget* getActivePage() const;
    int getTabCount() const { return static_cast<int>(m_tabButtons.size()); }
    Widget* getPage(int index) const;
    TabButton* getTabButton(int index) const;
    Panel* getClientPanel() const { return m_clientPanel; }

private:
    std::vector<TabButton*> m_tabButtons;
    Panel* m_clientPanel = nullptr;
    std::unique_ptr<SelectionManager> m_selection;
};

}  // namespace Zelk3D::GUI
