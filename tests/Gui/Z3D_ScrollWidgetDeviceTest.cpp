// Splitters, sliders, list boxes and tree lists drawn through the controller on the real device,
// offscreen, and read back at the pixels where each shows its parts: the split bar, the slider's
// thumb, a list row cut at the client edge, an expanded tree's lines and selected row.
#include "Gui/Z3D_ListBox.h"
#include "Gui/Z3D_Slider.h"
#include "Gui/Z3D_Splitter.h"
#include "Gui/Z3D_TreeList.h"
#include "Gui/Z3D_WidgetDeviceFixture.h"

namespace Zelk3D::TestSupport {
namespace {

using namespace Zelk3D::GUI;
using WidgetDeviceSupport::WidgetDevice;

const GColor4<float> RED(1, 0, 0, 1);
const GColor4<float> GREEN(0, 1, 0, 1);
const GColor4<float> BLUE(0, 0, 1, 1);
const GColor4<float> WHITE(1, 1, 1, 1);

// On white, so that black lines and frames show.
class ScrollWidgetDevice : public WidgetDevice
{
protected:
    void SetUp() override
    {
        WidgetDevice::SetUp();
        window->getActiveViewport()->setClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        renderer->clearViewport();
    }
};

// Solid fills that tell the parts apart: thumb red, slider track blue, list and tree
// background green, selected rows magenta.
class SolidStyle
{
public:
    SolidStyle() : style(WHITE, nullptr, GColor4<float>(0, 0, 0, 1), GColor4<float>(1, 0, 1, 1), WHITE)
    {
        style.getBoxStyle(1).setFill(new SolidColor(RED));
        style.getBoxStyle(6).setFill(new SolidColor(BLUE));
        style.getBoxStyle(3).setFill(new SolidColor(GREEN));
    }
    WidgetStyle style;
};

constexpr std::uint32_t BLACK_PIXEL = 0x000000;
constexpr std::uint32_t WHITE_PIXEL = 0xFFFFFF;
constexpr std::uint32_t RED_PIXEL = 0xFF0000;
constexpr std::uint32_t GREEN_PIXEL = 0x00FF00;
constexpr std::uint32_t BLUE_PIXEL = 0x0000FF;
constexpr std::uint32_t MAGENTA_PIXEL = 0xFF00FF;

TEST_F(ScrollWidgetDevice, SplitterBarIsBlackAndTakesTheSelectedColourWhileDragged)
{
    SolidStyle solid;
    HSplitter* splitter = root->createHSplitter(pixelBounds(10, 10, 100, 64), 0.5f, 0.0f, 1.0f);
    splitter->setStyle(&solid.style);
    // The bar is at y 10 + 2 + 60 / 2 = 42.
    controller->update();
    auto pixels = readWindow();
    EXPECT_TRUE(at(pixels, 60, 42) == BLACK_PIXEL || at(pixels, 60, 41) == BLACK_PIXEL);
    EXPECT_EQ(at(pixels, 60, 30), WHITE_PIXEL);
    EXPECT_EQ(at(pixels, 60, 55), WHITE_PIXEL);
    // The frame.
    EXPECT_TRUE(at(pixels, 60, 10) == BLACK_PIXEL || at(pixels, 60, 9) == BLACK_PIXEL);

    // The controller's local y is screen y - 14 here; the bar is at local 30.
    controller->onMouseMove(60, 44);
    controller->onMouseDown(0);
    ASSERT_TRUE(splitter->isDragging());
    renderer->clearViewport();
    controller->update();
    pixels = readWindow();
    EXPECT_TRUE(at(pixels, 60, 42) == MAGENTA_PIXEL || at(pixels, 60, 41) == MAGENTA_PIXEL);
    controller->onMouseUp(0);
    splitter->setStyle(nullptr);
}

TEST_F(ScrollWidgetDevice, SliderThumbSitsWhereTheValuePutsIt)
{
    SolidStyle solid;
    HSlider* slider = root->createHSlider(pixelBounds(10, 10, 100, 20), 0, 10, 5, 1);
    slider->setStyle(&solid.style, true);
    // Thumb at client x 40 to 57 (screen 51 to 68), the track's centre blue on either side.
    controller->update();
    const auto pixels = readWindow();
    EXPECT_EQ(at(pixels, 60, 20), RED_PIXEL);
    EXPECT_EQ(at(pixels, 40, 20), BLUE_PIXEL);
    EXPECT_EQ(at(pixels, 80, 20), BLUE_PIXEL);
    EXPECT_EQ(at(pixels, 60, 35), WHITE_PIXEL);
    slider->setStyle(nullptr, true);
}

TEST_F(ScrollWidgetDevice, ListRowsAreCutAtTheClientEdge)
{
    SolidStyle solid;
    ListBox* list = root->createListBox(pixelBounds(10, 10, 102, 42), false);
    for (const char* text : {"one", "two", "three"}) list->addItem(text);
    list->setStyle(&solid.style, true);
    for (int i = 0; i < 3; ++i) static_cast<TextItem*>(list->getItem(i))->setBackgroundColor(solid.style.getSelectedColor());
    list->setMaxSelected(3);
    list->selectItem(0);
    list->selectItem(2);
    // Client area: screen x 11 to 110, y 11 to 50; row 2 runs from y 41 to 55.
    controller->update();
    const auto pixels = readWindow();
    EXPECT_EQ(at(pixels, 80, 14), MAGENTA_PIXEL) << "selected row 0";
    EXPECT_EQ(at(pixels, 80, 33), GREEN_PIXEL) << "row 1, transparent over the list's background";
    EXPECT_EQ(at(pixels, 80, 46), MAGENTA_PIXEL) << "selected row 2 inside the client area";
    EXPECT_EQ(at(pixels, 80, 54), WHITE_PIXEL) << "row 2 below the client edge is not drawn";
    EXPECT_EQ(at(pixels, 80, 60), WHITE_PIXEL);
    list->setStyle(nullptr, true);
}

TEST_F(ScrollWidgetDevice, AnExpandedTreeDrawsItsLinesAndRows)
{
    SolidStyle solid;
    TreeList* tree = root->createTreeList(pixelBounds(10, 10, 140, 100));
    TreeItem* top = tree->createRoot("root", true);
    TreeItem* a = top->addItem("alpha", true);
    top->addItem("beta", true);
    top->setCollapsed(false);
    tree->setStyle(&solid.style, true);
    a->getLabel()->setBackgroundColor(solid.style.getSelectedColor());
    a->getLabel()->setWidth(Pixels(80));
    a->getLabel()->select();
    // The root (45 high) draws a vertical line at x 10 + 7 from y 25 down to 48, then right to 25.
    controller->update();
    const auto pixels = readWindow();
    EXPECT_TRUE(at(pixels, 17, 35) == BLACK_PIXEL || at(pixels, 16, 35) == BLACK_PIXEL) << "vertical line";
    EXPECT_TRUE(at(pixels, 21, 48) == BLACK_PIXEL || at(pixels, 21, 47) == BLACK_PIXEL) << "horizontal line";
    EXPECT_EQ(at(pixels, 12, 35), GREEN_PIXEL) << "background beside the line";
    // alpha's label: x 10 + 15 + 18 = 43 to 122, y 25 to 39; its text stays at the left.
    EXPECT_EQ(at(pixels, 115, 32), MAGENTA_PIXEL) << "selected row";
    EXPECT_EQ(at(pixels, 130, 90), GREEN_PIXEL) << "below the rows";
    tree->setStyle(nullptr, true);
}

}  // namespace
}  // namespace Zelk3D::TestSupport
