// The timeline rows: opening and closing sub-layer rows, their heights and places, the row
// switches, and deleting sub-layers from their own menus.
#include "Game/Z3D_TimelinePageFixture.h"

#include "Base/Z3D_KeyCodes.h"
#include "Game/Z3D_InterpolationEdit.h"
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_CheckBox.h"
#include "Gui/Z3D_ContextMenu.h"
#include "Gui/Z3D_EditBox.h"
#include "Gui/Z3D_EditorEventIds.h"
#include "zds/ZDS_Param.h"

namespace Zelk3D::TestSupport {
namespace {

// Adds click helpers to the page fixture that go through the controller like real input. Calls
// such as ASSERT_TRUE inside these helpers only leave the helper, so the calling test goes on
// after a failed check.
class LayerEditTest : public PageFixture
{
public:
    // Clicks with the left button at an offset inside the widget; the default (5, 5) lands just
    // inside its top-left corner.
    void clickOn(GUI::Widget* widget, float dx = 5.0f, float dy = 5.0f)
    {
        // Converts widget-local coordinates to root coordinates, because the fixture's click works
        // at root coordinates.
        const GVector2<float> p = widget->pointToRoot({dx, dy});
        click(p.x, p.y);
    }

    // Opens the row panel's menu with a right click beside the name field and picks a row with
    // the keys (the open menu has the focus).
    void choose(Game::LayerEdit* row, GUI::ContextMenu* menu, int item)
    {
        const GVector2<float> p = row->getRowPanel()->pointToRoot({121.0f, 10.0f});
        click(p.x, p.y, 2);
        ASSERT_TRUE(menu->isVisible());
        // The loop is capped at one press per option, so an item the keys never reach ends the
        // loop instead of running forever, and the assert below then reports it. If the item is
        // already highlighted, no key is sent.
        for (int i = 0; i < menu->optionCount() && menu->getHighlightedIndex() != item; ++i) {
            key(KEY_DOWN);
        }
        ASSERT_EQ(menu->getHighlightedIndex(), item);
        // Return picks the highlighted entry and closes the menu.
        key(KEY_RETURN);
    }

    // The widget's own visibility (a row's isVisible is its layer's visibility box).
    static bool shown(const GUI::Widget* widget) { return widget->isVisible(); }
};

// Layer n gets n sub-layers, so row n of the page can be checked with n = 0 to 3, including a row
// with none.
TEST_F(LayerEditTest, OpeningAndClosingRowsWithZeroToThreeSubLayers)
{
    for (int n = 0; n <= 3; ++n) {
        EffectLayer* layer = manager->createLayer("L" + std::to_string(n));
        for (int i = 0; i < n; ++i) {
            layer->createSubLayer("S" + std::to_string(i));
        }
    }
    buildPage();
    for (int n = 0; n <= 3; ++n) {
        SCOPED_TRACE(n);
        Game::EffectLayerEdit* row = page->getRow(n);
        ASSERT_EQ(row->getSubLayerCount(), n);
        // A closed row is one strip, 25 high, whatever its sub-layer count.
        EXPECT_EQ(row->getHeight(), 25.0f);
        clickOn(row->getSubLayerButton());
        EXPECT_TRUE(row->isShown());
        // Opening stacks one strip per sub-layer under the layer's own strip. For example, with n
        // = 3 the height is 25 × 4 = 100, and sub-row i sits at y = 25 × (i + 1), so the first one
        // is directly below the layer row.
        EXPECT_EQ(row->getHeight(), 25.0f * float(n + 1));
        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(shown(row->getSubLayerEdit(i)));
            EXPECT_EQ(row->getSubLayerEdit(i)->getY(), 25.0f * float(i + 1));
        }
        // The same button toggles, so a second click closes the row again.
        clickOn(row->getSubLayerButton());
        EXPECT_FALSE(row->isShown());
        EXPECT_EQ(row->getHeight(), 25.0f);
        for (int i = 0; i < n; ++i) {
            EXPECT_FALSE(shown(row->getSubLayerEdit(i)));
        }
    }
}

TEST_F(LayerEditTest, NewSubLayersJoinClosedRowsHiddenAndOpenRowsShown)
{
    EffectLayer* layer = manager->createLayer("Back");
    buildPage();
    Game::EffectLayerEdit* row = page->getRow(0);
    // Menu entry 0 adds a sub-layer, as the counts below show.
    choose(row, row->getMenu(), 0);
    ASSERT_EQ(layer->getNumSubLayers(), 1);
    ASSERT_EQ(row->getSubLayerCount(), 1);
    // A sub-layer added while the row is closed is created hidden, and the height stays at one
    // strip.
    EXPECT_FALSE(shown(row->getSubLayerEdit(0)));
    EXPECT_EQ(row->getHeight(), 25.0f);

    clickOn(row->getSubLayerButton());
    // Once the row is open (height 50 with one sub-row), a new sub-layer is shown straight away at
    // the bottom. That gives height 75 and y = 50.
    page->newSubLayer(row);
    EXPECT_EQ(row->getHeight(), 75.0f);
    EXPECT_TRUE(shown(row->getSubLayerEdit(1)));
    EXPECT_EQ(row->getSubLayerEdit(1)->getY(), 50.0f);
}

TEST_F(LayerEditTest, DeletingASubLayerFromItsOwnMenuTakesItOutAndMovesTheRestUp)
{
    EffectLayer* layer = manager->createLayer("Back");
    layer->addEvent(&flare(), 0.0f, 10.0f);
    SubLayer* first = layer->createSubLayer("A");
    SubLayer* second = layer->createSubLayer("B");
    // The surviving sub-layer carries an interpolation, so the deletion is checked with content
    // left in the layer.
    second->addFloatInterpolation(flare().findParam("Glow")->asFloat(), 1.0f, 2.0f, 0.0f, 1.0f);
    buildPage();
    Game::EffectLayerEdit* row = page->getRow(0);
    clickOn(row->getSubLayerButton());
    Game::SubLayerEdit* subRow = row->getSubLayerEdit(0);
    ASSERT_EQ(subRow->getSubLayer(), first);
    // The point is taken before the deletion, so that it still marks the spot where the first
    // sub-row's panel was.
    const GVector2<float> p = subRow->getRowPanel()->pointToRoot({121.0f, 10.0f});
    // Entry 0 of a sub-row's own menu deletes that sub-layer.
    choose(subRow, subRow->getMenu(), 0);
    ASSERT_EQ(layer->getNumSubLayers(), 1);
    EXPECT_EQ(layer->getSubLayer(0), second);
    ASSERT_EQ(row->getSubLayerCount(), 1);
    // "B" moves up into the first sub-row slot at y = 25, and the open row shrinks to 25 × 2 = 50.
    EXPECT_EQ(row->getSubLayerEdit(0)->getY(), 25.0f);
    EXPECT_EQ(row->getHeight(), 50.0f);
    // The removed row is freed with the next frame; nothing refers to it any more.
    controller->update();
    // A click at the old spot after the frame; the sub-row count must stay 1.
    click(p.x, p.y);
    EXPECT_EQ(row->getSubLayerCount(), 1);
}

TEST_F(LayerEditTest, LockingDisablesTheNameFieldAndClearsTheSelection)
{
    EffectLayer* layer = manager->createLayer("Back");
    layer->addEvent(&flare(), 1.0f, 3.0f);
    buildPage();
    Game::EffectLayerEdit* row = page->getRow(0);
    // The event runs from 1 to 3, so a click at time 2 on strip 0 selects it.
    click(xOf(strip(0), 2.0f), yOf(strip(0)));
    ASSERT_NE(strip(0)->getSelectedItem(), nullptr);
    EXPECT_TRUE(row->getNameField()->isEnabled());
    clickOn(row->getLockBox());
    EXPECT_TRUE(row->isLocked());
    EXPECT_FALSE(row->getNameField()->isEnabled());
    // Locking drops the strip's selection as well as disabling the name field.
    EXPECT_EQ(strip(0)->getSelectedItem(), nullptr);
    // Clicking the lock box a second time unlocks the row and turns the field back on.
    clickOn(row->getLockBox());
    EXPECT_TRUE(row->getNameField()->isEnabled());
}

TEST_F(LayerEditTest, VisibilityAndNameWriteThroughToTheLayer)
{
    EffectLayer* layer = manager->createLayer("Back");
    buildPage();
    Game::EffectLayerEdit* row = page->getRow(0);
    EXPECT_EQ(row->getNameField()->getText(), "Back");
    EXPECT_TRUE(row->getVisibilityBox()->isChecked());
    // The box starts checked; one click clears it and deactivates the layer.
    clickOn(row->getVisibilityBox());
    EXPECT_FALSE(layer->isActive());
    // Typed into the field, the name follows.
    clickOn(row->getNameField());
    // The field has the focus from the click, so the key is typed into it.
    key(KEY_X);
    EXPECT_NE(row->getNameField()->getText(), "Back");
    EXPECT_EQ(layer->getName(), row->getNameField()->getText());
}

}  // namespace
}  // namespace Zelk3D::TestSupport
