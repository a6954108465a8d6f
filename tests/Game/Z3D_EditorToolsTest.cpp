// The editor's group-box stack and transform tools through the controller.
#include "Z3D_GameTestEngine.h"

#include "Game/Z3D_GroupboxStack.h"
#include "Game/Z3D_TransformTools.h"
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_GroupBox.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_Label.h"

#include <gtest/gtest.h>

namespace Zelk3D::Game {
namespace {

using namespace TestSupport;

GUI::Bounds pixelBounds(float x, float y, float w, float h)
{
    return GUI::Bounds(GUI::Pixels(x), GUI::Pixels(y), GUI::Pixels(w), GUI::Pixels(h));
}

class EditorTools : public EditorFixture
{
protected:
    // A click inside the widget, at root coordinates.
    void clickOn(GUI::Widget& widget, float dx, float dy)
    {
        const GVector2<float> at = widget.pointToRoot(GVector2<float>(dx, dy));
        click(at.x, at.y);
    }
};

// --- Group-box stack -------------------------------------------------------------------------------

TEST_F(EditorTools, GroupboxStackStacksOpensAndCloses)
{
    for (bool exclusive : {false, true}) {
        SCOPED_TRACE(exclusive ? "exclusive" : "not exclusive");
        auto* stack = new GroupboxStack(pixelBounds(0, 0, 120, 600), 2.0f, exclusive);
        root->addChild(stack);
        const float heights[] = {490, 100, 100, 100, 100};
        for (float h : heights) {
            stack->createGroupBox(pixelBounds(5, 0, 50, h), "Box");
        }
        // Not a group box: left alone.
        stack->createLabel(pixelBounds(0, 300, 50, 15), "Note", GUI::ALIGNMENT_TOPLEFT, true);
        ASSERT_EQ(stack->getCount(), 5);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(stack->getGroupbox(i)->getY(), 2.0f + 18.0f * float(i));
            EXPECT_EQ(stack->getGroupbox(i)->getX(), 0.0f);
            EXPECT_EQ(stack->getGroupbox(i)->getWidth(), 120.0f);
            EXPECT_FALSE(stack->getGroupbox(i)->getDrawChildren());
        }
        // Opening the first moves the others down by its height.
        clickOn(*stack->getGroupbox(0), 20, 5);
        EXPECT_TRUE(stack->getGroupbox(0)->getDrawChildren());
        EXPECT_EQ(stack->getGroupbox(1)->getY(), 494.0f);
        EXPECT_EQ(stack->getGroupbox(4)->getY(), 494.0f + 3 * 18.0f);
        // A second box opened: both open, or only the second in exclusive mode.
        clickOn(*stack->getGroupbox(1), 20, 5);
        EXPECT_TRUE(stack->getGroupbox(1)->getDrawChildren());
        EXPECT_EQ(stack->getGroupbox(0)->getDrawChildren(), !exclusive);
        // Closing everything puts them back.
        for (int i = 0; i < 2; ++i) {
            if (stack->getGroupbox(i)->getDrawChildren()) clickOn(*stack->getGroupbox(i), 20, 5);
        }
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(stack->getGroupbox(i)->getY(), 2.0f + 18.0f * float(i));
        }
        // The stack's width reaches its boxes.
        stack->setWidth(GUI::Pixels(150));
        EXPECT_EQ(stack->getGroupbox(3)->getWidth(), 150.0f);
        delete stack;
    }
}

// --- Transform tools -------------------------------------------------------------------------------

TEST_F(EditorTools, TransformToolsKeepExactlyOneToolDown)
{
    auto* tools = new TransformTools(pixelBounds(80, 0, 40, 200));
    root->addChild(tools);
    EXPECT_FALSE(tools->getRotateButton()->isDown());
    EXPECT_TRUE(tools->getTranslateButton()->isDown());
    EXPECT_FALSE(tools->getScaleButton()->isDown());
    EXPECT_EQ(tools->getScaleButton()->getCaption(), "");
    const Rect scaleGlyph = tools->getScaleButton()->getImage().getRect();
    EXPECT_EQ(scaleGlyph.x, 0.0f);
    EXPECT_EQ(scaleGlyph.y, 32.0f);
    EXPECT_FALSE(tools->getScaleButton()->getImage().isEmpty());  // "editor_glyphs.png" was found

    clickOn(*tools->getScaleButton(), 20, 20);
    EXPECT_TRUE(tools->getScaleButton()->isDown());
    EXPECT_FALSE(tools->getTranslateButton()->isDown());
    EXPECT_FALSE(tools->getRotateButton()->isDown());
    clickOn(*tools->getRotateButton(), 20, 20);
    EXPECT_TRUE(tools->getRotateButton()->isDown());
    EXPECT_FALSE(tools->getScaleButton()->isDown());
    // The toolkit's toggle buttons: a click on the button that is down raises it.
    clickOn(*tools->getRotateButton(), 20, 20);
    EXPECT_FALSE(tools->getRotateButton()->isDown());
}

}  // namespace
}  // namespace Zelk3D::Game
