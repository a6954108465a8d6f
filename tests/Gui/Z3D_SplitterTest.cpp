// Splitters through the controller's entry points: the range clamp, pane layout, the bar's hit
// band and cursors, and dragging with its clamp.
#include "Gui/Z3D_GuiCursor.h"
#include "Gui/Z3D_GuiTestSupport.h"
#include "Gui/Z3D_Splitter.h"
#include "Gui/Z3D_WidgetTypes.h"

namespace Zelk3D::TestSupport {
namespace {

using namespace Zelk3D::GUI;

using Splitters = GuiFixture;

TEST_F(Splitters, RangeAndPositionClamp)
{
    struct Case
    {
        float minimum, maximum, position;
        float storedMinimum, storedMaximum, storedPosition;
    };
    const Case cases[] = {
        {0.1f, 0.9f, 2.0f, 0.1f, 0.9f, 0.9f},
        {0.1f, 0.9f, -3.0f, 0.1f, 0.9f, 0.1f},
        {-1.0f, 5.0f, 0.25f, 0.0f, 1.0f, 0.25f},
        // Upside down: stored as given; every position yields the maximum.
        {0.8f, 0.2f, 0.5f, 0.8f, 0.2f, 0.2f},
        {0.8f, 0.2f, 0.0f, 0.8f, 0.2f, 0.2f},
        {0.8f, 0.2f, 1.0f, 0.8f, 0.2f, 0.2f},
    };
    for (const Case& c : cases) {
        HSplitter* splitter = root->createHSplitter(pixelBounds(0, 0, 100, 100), c.position, c.minimum, c.maximum);
        EXPECT_EQ(splitter->getMinimum(), c.storedMinimum);
        EXPECT_EQ(splitter->getMaximum(), c.storedMaximum);
        EXPECT_EQ(splitter->getPosition(), c.storedPosition) << c.minimum << " " << c.maximum << " " << c.position;
    }
    // setRange alone leaves the position where it was.
    VSplitter* splitter = root->createVSplitter(pixelBounds(0, 0, 100, 100), 0.5f, 0.0f, 1.0f);
    splitter->setRange(0.7f, 0.9f);
    EXPECT_EQ(splitter->getPosition(), 0.5f);
    splitter->setPosition(0.5f);
    EXPECT_EQ(splitter->getPosition(), 0.7f);
}

TEST_F(Splitters, PanesLeaveAGapAroundTheSplitLine)
{
    HSplitter* h = root->createHSplitter(pixelBounds(0, 0, 300, 200), 0.5f, 0.0f, 1.0f);
    Widget* top = h->createWidget(pixelBounds(0, 0, 1, 1));
    Widget* bottom = h->createWidget(pixelBounds(0, 0, 1, 1));
    h->setTop(top);
    h->setBottom(bottom);
    // Handing a pane over does not lay it out.
    EXPECT_EQ(top->getHeight(), 1.0f);
    h->setPosition(0.5f);
    EXPECT_EQ(h->getClientHeight(), 196.0f);
    EXPECT_EQ(top->getY(), 0.0f);
    EXPECT_EQ(top->getWidth(), 300.0f);
    EXPECT_EQ(top->getHeight(), 96.0f);
    EXPECT_EQ(bottom->getY(), 100.0f);
    EXPECT_EQ(bottom->getHeight(), 96.0f);

    VSplitter* v = root->createVSplitter(pixelBounds(0, 0, 204, 100), 0.25f, 0.0f, 1.0f);
    Widget* left = v->createWidget(pixelBounds(0, 0, 1, 1));
    Widget* right = v->createWidget(pixelBounds(0, 0, 1, 1));
    v->setLeft(left);
    v->setRight(right);
    // Resizing the splitter lays the panes out again.
    v->setWidth(Pixels(404));
    EXPECT_EQ(v->getClientWidth(), 400.0f);
    EXPECT_EQ(left->getWidth(), 98.0f);
    EXPECT_EQ(left->getHeight(), 100.0f);
    EXPECT_EQ(right->getX(), 102.0f);
    // The right pane stops 2 pixels short of the client area's right edge.
    EXPECT_EQ(right->getWidth(), 296.0f);
    // At the ends the panes shrink to nothing rather than below it.
    v->setPosition(0.0f);
    EXPECT_EQ(left->getWidth(), 0.0f);
}

TEST_F(Splitters, DraggingTheBarShowsTheSizeCursorAndStopsAtTheRange)
{
    VSplitter* v = root->createVSplitter(pixelBounds(100, 100, 204, 100), 0.5f, 0.2f, 0.8f);
    // The controller's local x of this splitter is screen x - 104 (its x and twice its 2-pixel
    // margin); the bar is at local x 100.
    controller->onMouseMove(150, 150);
    EXPECT_EQ(v->getCursor()->getShape(), CURSOR_ARROW);
    controller->onMouseMove(208, 150);  // local 104: within 5 of the bar
    EXPECT_EQ(v->getCursor()->getShape(), CURSOR_SIZEWE);
    EXPECT_EQ(v->getCursor(), Cursor::shared(CURSOR_SIZEWE));
    controller->onMouseMove(209, 150);  // local 105: not within
    EXPECT_EQ(v->getCursor()->getShape(), CURSOR_ARROW);

    // A press off the bar captures without dragging.
    controller->onMouseMove(150, 150);
    controller->onMouseDown(0);
    EXPECT_FALSE(v->isDragging());
    controller->onMouseMove(250, 150);
    EXPECT_EQ(v->getPosition(), 0.5f);
    controller->onMouseUp(0);

    controller->onMouseMove(203, 150);
    controller->onMouseDown(0);
    EXPECT_TRUE(v->isDragging());
    controller->onMouseMove(244, 150);  // local 140
    EXPECT_FLOAT_EQ(v->getPosition(), 0.7f);
    controller->onMouseMove(20, 150);  // far past the left edge, still captured
    EXPECT_FLOAT_EQ(v->getPosition(), 0.2f);
    controller->onMouseUp(0);
    EXPECT_FALSE(v->isDragging());
    controller->onMouseMove(300, 150);
    EXPECT_FLOAT_EQ(v->getPosition(), 0.2f);

    // Local y of this one is screen y - 4; its bar is at local y 50.
    HSplitter* h = root->createHSplitter(pixelBounds(400, 0, 100, 104), 0.5f, 0.0f, 1.0f);
    controller->onMouseMove(450, 54);
    EXPECT_EQ(h->getCursor()->getShape(), CURSOR_SIZENS);
    controller->onMouseDown(0);
    controller->onMouseMove(450, 29);  // local 25
    EXPECT_FLOAT_EQ(h->getPosition(), 0.25f);
    // Leaving ends the drag as the release does.
    h->onMouseLeave();
    EXPECT_FALSE(h->isDragging());
    controller->onMouseMove(450, 79);
    EXPECT_FLOAT_EQ(h->getPosition(), 0.25f);
    controller->onMouseUp(0);
}

TEST_F(Splitters, TypeTableRows)
{
    HSplitter* h = root->createHSplitter(pixelBounds(0, 0, 10, 10), 0.5f, 0.0f, 1.0f);
    VSplitter* v = root->createVSplitter(pixelBounds(0, 0, 10, 10), 0.5f, 0.0f, 1.0f);
    EXPECT_STREQ(h->getTypeName(), "HSplitter");
    EXPECT_EQ(h->getTypeId(), WIDGET_HSPLITTER);
    EXPECT_STREQ(v->getTypeName(), "VSplitter");
    EXPECT_EQ(v->getTypeId(), WIDGET_VSPLITTER);
    EXPECT_TRUE(h->isFocusable());
    EXPECT_EQ(widgetTypeFromString("HSplitter"), WIDGET_HSPLITTER);
    EXPECT_EQ(widgetTypeFromString("VSplitter"), WIDGET_VSPLITTER);
}

}  // namespace
}  // namespace Zelk3D::TestSupport
