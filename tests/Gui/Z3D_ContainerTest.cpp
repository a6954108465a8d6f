// Panels, tab controls and group boxes driven through the controller: tab switching with its
// event sequence, tab rows that wrap and skip hidden buttons, group box caption clicks.
#include "Common/Serialization/Z3D_Serialization.h"
#include "Common/Text/Z3D_Font.h"
#include "Common/Text/Z3D_FontManager.h"
#include "Gui/Z3D_GroupBox.h"
#include "Gui/Z3D_Panel.h"
#include "Gui/Z3D_TabControl.h"
#include "Gui/Z3D_WidgetEventJournal.h"
#include "Gui/Z3D_WidgetTypes.h"

#include <cmath>
#include <sstream>

namespace Zelk3D::TestSupport {
namespace {

using namespace GUI;
using Lines = std::vector<std::string>;

TEST_F(WidgetFixture, PanelsTakeTheirBorderAsMarginsAndAnnounceLayouts)
{
    // A raised panel with a border of 3 gets 3-pixel margins, so a 100-pixel panel has a client 94
    // wide.
    Panel* panel = root->createPanel(pixelBounds(10, 10, 100, 80), EDGE_RAISED, 3);
    EXPECT_EQ(panel->getLeftMargin(), 3.0f);
    EXPECT_EQ(panel->getBottomMargin(), 3.0f);
    EXPECT_EQ(panel->getClientWidth(), 94.0f);
    EXPECT_EQ(panel->getEdgeStyle(), EDGE_RAISED);
    EXPECT_STREQ(panel->getTypeName(), "Panel");
    EXPECT_EQ(panel->getTypeId(), 2);
    // Percent bounds follow the client: 100 % of 94 is 94.
    Widget* child = panel->createWidget(GUI::Bounds(Pixels(0), Pixels(0), Percent(100), Percent(100)));
    EXPECT_EQ(child->getWidth(), 94.0f);
    events.watch(panel, "panel");
    // Widening the panel to 120 announces PANEL_LAYOUT and resizes the percent child to 120 - 6 =
    // 114 while its x stays 0.
    panel->setSize(Pixels(120), Pixels(80));
    EXPECT_EQ(events.take(), (Lines{"panel PANEL_LAYOUT"}));
    // Children keep their own places.
    EXPECT_EQ(child->getX(), 0.0f);
    EXPECT_EQ(child->getWidth(), 114.0f);
}

TEST_F(WidgetFixture, PanelsAndGroupBoxesKeepTheirKeysInLayouts)
{
    // After loading, the panel must be child 0 and the group box child 1, the order they were
    // created in.
    root->createPanel(pixelBounds(1, 2, 50, 60), EDGE_SUNKEN, 2);
    root->createGroupBox(pixelBounds(5, 6, 70, 80), "Lights");
    controller->saveLayout("layout.xml");
    GUI::Controller::destroyInstance();
    controller = GUI::getController();
    controller->getRoot()->setBounds(Pixels(0), Pixels(0), Pixels(800), Pixels(600));
    controller->loadLayout("layout.xml");
    Widget* loaded = controller->getRoot();
    ASSERT_EQ(loaded->getChildCount(), 2);
    auto* panel = dynamic_cast<Panel*>(loaded->getChild(0));
    auto* group = dynamic_cast<GroupBox*>(loaded->getChild(1));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(panel->getEdgeStyle(), EDGE_SUNKEN);
    EXPECT_EQ(panel->getLeftMargin(), 2.0f);
    EXPECT_EQ(group->getCaption(), "Lights");
    // The group box reads back with the 16-pixel top margin the group box tests also check, and
    // with its height of 80.
    EXPECT_EQ(group->getTopMargin(), 16.0f);
    EXPECT_EQ(group->getHeight(), 80.0f);
}

// Each tab test starts from a tab control at (100, 100), 302 by 200, with the pages "One", "Two"
// and "Three" and its events journaled as "tabs".
class TabTest : public WidgetFixture
{
public:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        tabs = root->createTabControl(pixelBounds(100, 100, 302, 200));
        pages[0] = tabs->addTab("One");
        pages[1] = tabs->addTab("Two");
        pages[2] = tabs->addTab("Three");
        events.watch(tabs, "tabs");
        // Each announcement is written with the page the tab control calls active at that moment.
        events.onEvent = [this](Observable&, int event) {
            if (event == EVENT_TAB_CHANGED) events.entries.back() += " " + pageName(tabs->getActivePage());
        };
    }

    // Names a page by its index among the three tabs; "other" is any other widget and "none" is
    // null, which the tab control returns while no page is active.
    std::string pageName(Widget* page) const
    {
        for (int i = 0; i < 3; ++i) {
            if (pages[i] == page) return "page" + std::to_string(i);
        }
        return page ? "other" : "none";
    }

    int visiblePages() const
    {
        int n = 0;
        for (Widget* page : pages) n += page->isVisible() ? 1 : 0;
        return n;
    }

    // The tab buttons lie at x 60 i (within the tab control's 1-pixel frame), 15 pixels high.
    void clickTab(int i) { click(100 + 1 + 60 * i + 30, 100 + 1 + 7); }

    TabControl* tabs = nullptr;
    Widget* pages[3] = {};
};

TEST_F(TabTest, TheFirstTabIsSelectedAtOnce)
{
    EXPECT_EQ(tabs->getTabCount(), 3);
    EXPECT_EQ(tabs->getActivePage(), pages[0]);
    EXPECT_TRUE(pages[0]->isVisible());
    EXPECT_EQ(visiblePages(), 1);
    // The tab buttons are toggle buttons, and the active tab's button is down.
    EXPECT_TRUE(tabs->getTabButton(0)->isDown());
    EXPECT_TRUE(tabs->getTabButton(1)->isToggleable());
    EXPECT_EQ(tabs->getPage(2), pages[2]);
    EXPECT_EQ(pages[1]->getLeftMargin(), 5.0f);
    EXPECT_STREQ(tabs->getTypeName(), "TabControl");
    EXPECT_EQ(tabs->getTypeId(), 19);
    EXPECT_STREQ(tabs->getTabButton(0)->getTypeName(), "Button");
    EXPECT_EQ(tabs->getTabButton(0)->getTypeId(), 8);
    EXPECT_EQ(pages[0]->getTypeId(), 0);
    EXPECT_TRUE(tabs->isFocusable());
}

TEST_F(TabTest, SwitchingAnnouncesSeveralChangesTheFirstWithTheOldPage)
{
    clickTab(1);
    // Going from tab 0 to tab 1 gives four TAB_CHANGED announcements, the first while page0 is
    // still active and the rest with page1.
    EXPECT_EQ(events.take(), (Lines{"tabs TAB_CHANGED page0", "tabs TAB_CHANGED page1", "tabs TAB_CHANGED page1",
                                    "tabs TAB_CHANGED page1"}));
    EXPECT_EQ(tabs->getActivePage(), pages[1]);
    EXPECT_TRUE(pages[1]->isVisible());
    EXPECT_EQ(visiblePages(), 1);
    EXPECT_FALSE(tabs->getTabButton(0)->isDown());
    EXPECT_TRUE(tabs->getTabButton(1)->isDown());
}

TEST_F(TabTest, ClickingTheSelectedTabKeepsIt)
{
    // The click raises the tab first (no page is active then), the release selects it again.
    clickTab(0);
    EXPECT_EQ(events.take(), (Lines{"tabs TAB_CHANGED none", "tabs TAB_CHANGED page0"}));
    EXPECT_EQ(tabs->getActivePage(), pages[0]);
    EXPECT_TRUE(pages[0]->isVisible());
    EXPECT_EQ(visiblePages(), 1);
}

TEST_F(TabTest, AReleaseOutsideATabStillSelectsIt)
{
    // The press is on tab 2 at x 251; a release far outside at (700, 500) still selects that tab.
    moveTo(100 + 1 + 60 * 2 + 30, 108);
    press();
    moveTo(700, 500);
    release();
    EXPECT_EQ(tabs->getActivePage(), pages[2]);
    EXPECT_EQ(visiblePages(), 1);
    EXPECT_FALSE(events.take().empty());
}

TEST_F(TabTest, SelectingAPageSelectsItsTab)
{
    // Selecting the page directly goes through the tab control; its first announcement still
    // carries page0.
    pages[2]->select();
    EXPECT_EQ(tabs->getActivePage(), pages[2]);
    EXPECT_EQ(visiblePages(), 1);
    EXPECT_EQ(events.take().front(), "tabs TAB_CHANGED page0");
}

TEST_F(TabTest, HidingATabButtonKeepsItsPage)
{
    // Hiding a page hides only its tab button; the page stays visible, and the other buttons close
    // up, tab 1 to x 0 and tab 2 to 60.
    tabs->hidePage(pages[0]);
    EXPECT_FALSE(tabs->getTabButton(0)->isVisible());
    EXPECT_TRUE(pages[0]->isVisible());
    EXPECT_EQ(tabs->getTabButton(1)->getX(), 0.0f);
    EXPECT_EQ(tabs->getTabButton(2)->getX(), 60.0f);
    tabs->showPage(pages[0]);
    EXPECT_TRUE(tabs->getTabButton(0)->isVisible());
    EXPECT_EQ(tabs->getTabButton(1)->getX(), 60.0f);
}

TEST_F(WidgetFixture, TabRowsWrapAtTheClientWidth)
{
    struct Case
    {
        const char* what;
        float width;     // of the tab control; its client is 2 pixels narrower
        int tabs;
        int hidden;      // -1 for none
        std::vector<std::pair<float, float>> places;  // of the visible buttons, in order
        float clientTop;
    };
    // Buttons are 60 by 15, and a row wraps once the next button would reach the client's edge,
    // even exactly. With width 152 the client is 150: a third tab would end at 180, so it drops to
    // y 15 and the client starts at 30. With width 122 the second tab would end exactly at 120 and
    // still wraps. Hidden buttons take no place, and with none visible the client still starts at
    // 15.
    const Case cases[] = {
        {"one row", 302, 3, -1, {{0, 0}, {60, 0}, {120, 0}}, 15},
        {"wraps before the full width", 152, 3, -1, {{0, 0}, {60, 0}, {0, 15}}, 30},
        {"exact fit wraps", 122, 2, -1, {{0, 0}, {0, 15}}, 30},
        {"narrower than a tab", 52, 2, -1, {{0, 0}, {0, 15}}, 45},
        {"hidden button skipped", 152, 3, 1, {{0, 0}, {60, 0}}, 15},
        {"the only button hidden", 302, 1, 0, {}, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TabControl* tabs = root->createTabControl(pixelBounds(0, 0, c.width, 200));
        std::vector<Widget*> pages;
        for (int i = 0; i < c.tabs; ++i) pages.push_back(tabs->addTab("T" + std::to_string(i)));
        if (c.hidden >= 0) tabs->hidePage(pages[std::size_t(c.hidden)]);
        std::size_t placed = 0;
        for (int i = 0; i < c.tabs; ++i) {
            TabButton* button = tabs->getTabButton(i);
            if (!button->isVisible()) continue;
            ASSERT_LT(placed, c.places.size());
            EXPECT_EQ(button->getX(), c.places[placed].first) << i;
            EXPECT_EQ(button->getY(), c.places[placed].second) << i;
            ++placed;
        }
        EXPECT_EQ(placed, c.places.size());
        EXPECT_EQ(tabs->getClientPanel()->getY(), c.clientTop);
        // The client panel fills what is left of the 198-pixel inner height below the rows, e.g.
        // 168 when it starts at 30.
        EXPECT_EQ(tabs->getClientPanel()->getHeight(), 198 - c.clientTop);
        for (Widget* page : pages) {
            EXPECT_EQ(page->getY(), c.clientTop);
            EXPECT_EQ(page->getWidth(), c.width - 2);
        }
        // Each case's tab control is taken out of the root and deleted, so the next case starts
        // from an empty root.
        root->removeChild(root->indexOfChild(tabs));
        delete tabs;
    }
}

// A caption wider than a standard tab widens its own button (to the text and 5 pixels either
// side), and the buttons after it follow; short captions keep the 60-pixel tab.
TEST_F(WidgetFixture, ACaptionWiderThanATabWidensItsButton)
{
    loadDefaultFont();
    const Font* font = getFontManager().getDefaultFont();
    const std::string wide = "Addressing modes";
    // The caption plus 5 pixels either side must be wider than a 60-pixel tab, or the test would
    // only cover standard tabs.
    ASSERT_GT(font->getTextWidth(wide) + 10.0f, 60.0f);
    TabControl* tabs = root->createTabControl(pixelBounds(0, 0, 600, 200));
    for (const std::string& caption : {std::string("Maps"), wide, std::string("Coords")}) tabs->addTab(caption);
    // The text width is rounded up before the 10 pixels of padding are added.
    const float wideWidth = std::ceil(font->getTextWidth(wide)) + 10.0f;
    EXPECT_EQ(tabs->getTabButton(0)->getWidth(), 60.0f);
    EXPECT_EQ(tabs->getTabButton(1)->getWidth(), wideWidth);
    EXPECT_EQ(tabs->getTabButton(2)->getWidth(), 60.0f);
    EXPECT_EQ(tabs->getTabButton(1)->getX(), 60.0f);
    EXPECT_EQ(tabs->getTabButton(2)->getX(), 60.0f + wideWidth);
    // The wide tab takes a click anywhere on its caption, also past the first 60 pixels.
    click(int(1 + 60.0f + wideWidth - 4.0f), 1 + 7);
    EXPECT_EQ(tabs->getActivePage(), tabs->getPage(1));
}

class GroupBoxTest : public WidgetFixture
{
public:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        // Each group box test starts from a box at (100, 100), 200 by 100, captioned "Light" and
        // journaled as "group".
        group = root->createGroupBox(pixelBounds(100, 100, 200, 100), "Light");
        events.watch(group, "group");
    }

    GroupBox* group = nullptr;
};

TEST_F(GroupBoxTest, ReleasesOnTheCaptionStripAreCaptionClicks)
{
    struct Case
    {
        int y;  // from the group box's top
        Lines expected;
    };
    // Rows 0 to 14 from the top are the caption strip, inside the 16-pixel top margin; a release
    // at 15 or lower only announces GROUPBOX_RELEASED.
    const Case cases[] = {
        {0, {"group GROUPBOX_CAPTION_CLICKED", "group GROUPBOX_RELEASED"}},
        {14, {"group GROUPBOX_CAPTION_CLICKED", "group GROUPBOX_RELEASED"}},
        {15, {"group GROUPBOX_RELEASED"}},
        {40, {"group GROUPBOX_RELEASED"}},
    };
    EXPECT_EQ(group->getLeftMargin(), 4.0f);
    EXPECT_EQ(group->getTopMargin(), 16.0f);
    EXPECT_EQ(group->getRightMargin(), 4.0f);
    EXPECT_EQ(group->getBottomMargin(), 8.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        click(150, 100 + c.y);
        EXPECT_EQ(events.take(), c.expected);
    }
}

TEST_F(GroupBoxTest, AReleaseAfterLeavingAnnouncesNothing)
{
    moveTo(150, 105);
    press();
    moveTo(500, 500);
    EXPECT_FALSE(group->isHovered());
    release();
    // A group box that lost the mouse before the release announces neither the release nor a
    // caption click.
    EXPECT_TRUE(events.take().empty());
}

// Collapsed, the box keeps its children but they take nothing: below the caption strip the
// click, the focus and the Tab key go to what lies under the box.
TEST_F(GroupBoxTest, ACollapsedBoxsChildrenTakeNoClickNoFocusAndNoTab)
{
    // under sits ahead of the group box in the root's children and covers the same rectangle, so
    // it gets whatever the box's children give up.
    auto* under = new RecordingWidget("under", journal, pixelBounds(100, 100, 200, 100), true);
    root->insertChild(0, under);
    RecordingWidget* inner = add(group, "inner", 10, 20, 100, 40, true);
    group->setDrawChildren(false);
    // Drops the lines written while the widgets were added, so only the click's lines are counted.
    journal.clear();
    // (150, 140) lies below the caption strip and inside inner, whose client rectangle sits at
    // root x 114 to 214 and y 136 to 176.
    click(150, 140);
    EXPECT_EQ(controller->getMouseTarget(), under);
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& line) { return line.rfind("inner", 0) == 0; }),
              0);
    // setFocus reports failure on a child of the collapsed box.
    EXPECT_FALSE(inner->setFocus());
    for (int i = 0; i < 4; ++i) {
        // Four Tab steps never land on inner while the box is collapsed.
        controller->focusNext();
        EXPECT_NE(controller->getFocusWidget(), inner);
    }
    group->setDrawChildren(true);
    moveTo(0, 0);
    click(150, 140);
    // Expanded again, the same click reaches inner and gives it the focus.
    EXPECT_EQ(controller->getMouseTarget(), inner);
    EXPECT_EQ(controller->getFocusWidget(), inner);
}

TEST_F(GroupBoxTest, CollapsedGroupBoxStillTakesCaptionClicks)
{
    // Collapsing leaves the caption strip working: a click 5 pixels below the top still counts as
    // a caption click.
    group->setDrawChildren(false);
    click(150, 105);
    EXPECT_EQ(events.take(), (Lines{"group GROUPBOX_CAPTION_CLICKED", "group GROUPBOX_RELEASED"}));
}

}  // namespace
}  // namespace Zelk3D::TestSupport
