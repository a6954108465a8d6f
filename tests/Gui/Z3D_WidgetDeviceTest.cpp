// The concrete widgets drawn on the real device, offscreen, through the controller's frame and
// read back at chosen pixels: panel edges, tabs, group boxes open and collapsed, labels, edit
// boxes with their selection and caret, buttons up and pushed, check and radio frames.
#include "Common/Math/Z3D_Math.h"
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_CheckBox.h"
#include "Gui/Z3D_EditBox.h"
#include "Gui/Z3D_GroupBox.h"
#include "Gui/Z3D_Label.h"
#include "Gui/Z3D_Panel.h"
#include "Gui/Z3D_RadioButton.h"
#include "Gui/Z3D_TabControl.h"
#include "Gui/Z3D_WidgetDeviceFixture.h"

namespace Zelk3D::TestSupport::WidgetDeviceSupport {
namespace {

// The skin's colours (tools/guigen).
constexpr std::uint32_t SKIN_WHITE = 0xFFFFFF;
// Read-back values of the skin cells as 0xRRGGBB, compared directly with what `at` returns.
constexpr std::uint32_t SKIN_FRAME = 0x404040;
constexpr std::uint32_t SKIN_SHADOW = 0x808080;
constexpr std::uint32_t SKIN_TITLE = 0x6070A0;
constexpr std::uint32_t SKIN_HOT = 0x0054E3;

// Solid fills and plain colours, so that what a box or a text shows can be told apart.
class WidgetsOnDevice : public WidgetDevice
{
public:
    // The box fills are replaced with solid colours, so a box's pixels read back as exactly
    // 0x00FF00 or 0x0000FF rather than as a gradient or an image.
    WidgetsOnDevice() : style(GColor4<float>(0, 0, 1, 1), nullptr, WHITE, GColor4<float>(1, 1, 0, 1), GREEN)
    {
        style.getBoxStyle(0).setFill(new SolidColor(GREEN));
        style.getBoxStyle(2).setFill(new SolidColor(BLUE));
    }

    void SetUp() override
    {
        WidgetDevice::SetUp();
        // The timer service points at the manual clock, so the caret's blink depends only on
        // setTime.
        EngineServices::set(EngineServices::timer, static_cast<TimerBase*>(&clock));
        // The blink test counts from 10.0: the caret is on at 10.0, off at 10.125 and on again at
        // 10.25.
        clock.setTime(10.0f);
        // Set on every test because SetUp makes a new controller, and that controller has not seen
        // this style yet.
        controller->setStyle(&style);
    }

    void TearDown() override
    {
        WidgetDevice::TearDown();
        // The timer is cleared only after the base TearDown has destroyed the controller, so the
        // controller is still able to reach the clock while it is being destroyed.
        EngineServices::set(EngineServices::timer, static_cast<TimerBase*>(nullptr));
    }

    // The viewport is cleared first, so pixels from the previous frame cannot pass a probe. The
    // collapsed group box, for example, relies on black below its strip.
    std::vector<std::uint32_t> frame()
    {
        renderer->clearViewport();
        controller->update();
        return readWindow();
    }

    WidgetStyle style;
    ManualTimer clock;
};

// One pixel to check: its position, the expected 0xRRGGBB value and a label for the failure
// message.
struct Probe
{
    int x, y;
    std::uint32_t color;
    const char* what;
};

// Each probe is its own EXPECT, so a single frame reports every wrong pixel, not only the first.
void expectPixels(const std::vector<std::uint32_t>& pixels, std::initializer_list<Probe> probes)
{
    for (const Probe& p : probes) {
        EXPECT_EQ(WidgetDevice::at(pixels, p.x, p.y), p.color) << p.what << " at " << p.x << "," << p.y;
    }
}

// Each panel is 40 x 30, so its far corner is at origin + 39, origin + 29: for example 49,39 for
// the panel at 10,10.
TEST_F(WidgetsOnDevice, PanelEdgesTakeTheirSkinCellsAroundThePanelBox)
{
    root->createPanel(TestSupport::pixelBounds(10, 10, 40, 30), EDGE_UP, 2);
    root->createPanel(TestSupport::pixelBounds(60, 10, 40, 30), EDGE_SUNKEN, 2);
    root->createPanel(TestSupport::pixelBounds(110, 10, 40, 30), EDGE_NONE, 2);
    root->createPanel(TestSupport::pixelBounds(10, 60, 40, 30), EDGE_DOWN, 2);
    expectPixels(frame(), {
                              {10, 10, SKIN_WHITE, "up: light top-left"},
                              {49, 39, SKIN_SHADOW, "up: dark bottom-right"},
                              {30, 25, 0x0000FF, "up: the panel box inside"},
                              {60, 10, SKIN_SHADOW, "sunken: dark top-left"},
                              {61, 11, SKIN_FRAME, "sunken: darker inner ring"},
                              {99, 39, SKIN_WHITE, "sunken: light bottom-right"},
                              {110, 10, 0x0000FF, "none: only the panel box"},
                              {149, 39, 0x0000FF, "none: to the corner"},
                              {10, 60, SKIN_SHADOW, "down: dark top-left"},
                              {49, 89, SKIN_WHITE, "down: light bottom-right"},
                              {55, 50, 0x000000, "between the panels"},
                          });
}

TEST_F(WidgetsOnDevice, TabsShowTheSelectedButtonPushedAndOnlyItsPage)
{
    TabControl* tabs = root->createTabControl(TestSupport::pixelBounds(0, 0, 160, 120));
    Widget* first = tabs->addTab("");
    Widget* second = tabs->addTab("");
    // The middle of this 20 x 20 panel is at page x and y 10: on screen 1 + 5 + 10 = 16 and 16 + 5
    // + 10 = 31.
    first->createPanel(TestSupport::pixelBounds(0, 0, 20, 20), EDGE_NONE, 0)->setStyle(nullptr);
    // This label spans page x 30 to 50, so its probe at page x 40 is screen x 1 + 5 + 40 = 46.
    auto* marker = second->createLabel(TestSupport::pixelBounds(30, 0, 20, 20), "", ALIGNMENT_CENTER, false);
    marker->setBackgroundColor(RED);
    // The pages' client areas start at the tab control's frame (1), the client row (15) and
    // the page margin (5).
    auto pixels = frame();
    expectPixels(pixels, {
                             {1, 1, SKIN_FRAME, "selected tab: pushed cell"},
                             {61, 1, SKIN_WHITE, "other tab: raised cell"},
                             {1 + 5 + 10, 16 + 5 + 10, 0x0000FF, "the first page's panel"},
                             {1 + 5 + 40, 16 + 5 + 10, 0x0000FF, "no second page: the client panel's box"},
                             {1, 16, SKIN_SHADOW, "the sunken client panel"},
                         });
    // Selecting the second tab swaps which button is pushed and which page is drawn.
    tabs->getTabButton(1)->select();
    pixels = frame();
    expectPixels(pixels, {
                             {1, 1, SKIN_WHITE, "first tab raised"},
                             {61, 1, SKIN_FRAME, "second tab pushed"},
                             {1 + 5 + 10, 16 + 5 + 10, 0x0000FF, "the first page is hidden"},
                             {1 + 5 + 40, 16 + 5 + 10, 0xFF0000, "the second page's label"},
                         });
}

TEST_F(WidgetsOnDevice, GroupBoxesDrawTheirFrameAndCollapseToTheCaptionStrip)
{
    // The group covers x 10 to 109 and y 10 to 69. The line under the strip is at y 24 and the
    // bottom line at y 69. The client area starts 4 pixels right and 16 down, so the child's
    // middle is at 24, 36.
    GroupBox* group = root->createGroupBox(TestSupport::pixelBounds(10, 10, 100, 60), "");
    auto* inside = group->createLabel(TestSupport::pixelBounds(0, 0, 20, 20), "", ALIGNMENT_CENTER, false);
    inside->setBackgroundColor(RED);
    expectPixels(frame(), {
                              {12, 12, SKIN_TITLE, "the title strip"},
                              {60, 10 + 14, SKIN_FRAME, "the line under the strip"},
                              {60, 10 + 59, SKIN_FRAME, "the bottom line"},
                              {11, 40, 0xDFDFDF, "the left border"},
                              {60, 50, 0x00FF00, "the style's box inside"},
                              {10 + 4 + 10, 10 + 16 + 10, 0xFF0000, "a child in the client area"},
                          });
    // With children off, only the caption strip is drawn; the frame, the box and the child below
    // it all read black.
    group->setDrawChildren(false);
    expectPixels(frame(), {
                              {12, 12, SKIN_TITLE, "the strip stays"},
                              {60, 50, 0x000000, "nothing below the strip"},
                              {10 + 4 + 10, 10 + 16 + 10, 0x000000, "children are not drawn"},
                          });
}

TEST_F(WidgetsOnDevice, LabelsDrawTheirBackgroundUnlessTransparentAndTheirText)
{
    auto* solid = root->createLabel(TestSupport::pixelBounds(10, 10, 60, 20), "HHHH", ALIGNMENT_LEFTCENTER, false);
    solid->setBackgroundColor(RED);
    solid->setTextColor(WHITE);
    auto* clear = root->createLabel(TestSupport::pixelBounds(10, 50, 60, 20), "HHHH", ALIGNMENT_LEFTCENTER, true);
    clear->setTextColor(WHITE);
    // Text ends at the label's x plus the text width, plus 2 pixels of slack; the assertion keeps
    // that end left of the probe at x 65, so the probe lands on background.
    const int textEnd = 10 + int(getFontManager().getDefaultFont()->getTextWidth("HHHH")) + 2;
    ASSERT_LT(textEnd, 60);
    const auto pixels = frame();
    expectPixels(pixels, {{65, 12, 0xFF0000, "background right of the text"}, {65, 52, 0x000000, "no background"}});
    // White text on the left half, vertically around the middle, in both labels.
    for (int top : {10, 50}) {
        int white = 0;
        for (int y = top; y < top + 20; ++y) {
            for (int x = 10; x < 70; ++x) {
                if (at(pixels, x, y) == 0xFFFFFFu) {
                    ++white;
                    EXPECT_LT(x, textEnd) << top;
                }
            }
        }
        EXPECT_GT(white, 10) << top;
    }
}

TEST_F(WidgetsOnDevice, EditBoxesShowTheirSelectionAndABlinkingCaret)
{
    // Blue text keeps glyph pixels apart from the white background and the yellow selection.
    style.setFontColor(GColor4<float>(0, 0, 1, 1));
    Font* font = getFontManager().getDefaultFont();
    EditBox* box = root->createEditBox(TestSupport::pixelBounds(10, 10, 120, 24), "HHHHHH");
    box->setFocus();
    // With the caret at 4 and the selection anchor at 1, characters 1 to 3 are selected: from one
    // H in to four H in.
    box->setCaretPos(4);
    box->setSelectionPos(1);
    // Both positions are the box's x 10 plus a 2-pixel text inset plus the width of the characters
    // before them.
    const int selStart = 10 + 2 + int(font->getTextWidth("H"));
    const int caret = 10 + 2 + int(font->getTextWidth("HHHH"));
    auto pixels = frame();
    expectPixels(pixels, {
                             {selStart + 2, 11, 0xFFFF00, "the selection"},
                             {caret - 3, 32, 0xFFFF00, "the selection's end"},
                             {caret + 4, 11, 0xFFFFFF, "the background after it"},
                             {120, 20, 0xFFFFFF, "the background"},
                         });
    // The caret counts as drawn if either of two neighbouring columns at y 20 is black, which
    // allows for the caret's x being rounded.
    const auto caretAt = [&](const std::vector<std::uint32_t>& p) {
        return at(p, caret, 20) == 0 || at(p, caret + 1, 20) == 0;
    };
    EXPECT_TRUE(caretAt(pixels));
    // Each quarter second: on for the first half, off for the second.
    clock.setTime(10.125f);
    EXPECT_FALSE(caretAt(frame()));
    clock.setTime(10.25f);
    EXPECT_TRUE(caretAt(frame()));
    // Without focus the caret is not drawn, whatever the time.
    box->killFocus();
    EXPECT_FALSE(caretAt(frame()));
}

TEST_F(WidgetsOnDevice, ButtonsLookPushedWhileDown)
{
    Button* up = root->createButton(TestSupport::pixelBounds(10, 10, 40, 20), "");
    Button* down = root->createButton(TestSupport::pixelBounds(60, 10, 40, 20), "");
    // Made toggleable, then selected, so the button is down while the frame draws without any
    // mouse press.
    down->setToggleable(true);
    down->select();
    (void)up;
    expectPixels(frame(), {
                              {10, 10, SKIN_WHITE, "up: light top-left"},
                              {49, 29, SKIN_FRAME, "up: dark bottom-right"},
                              {30, 20, 0x00FF00, "up: the style box"},
                              {60, 10, SKIN_FRAME, "down: dark top-left"},
                              {99, 29, SKIN_WHITE, "down: light bottom-right"},
                              {80, 20, 0x00FF00, "down: the style box"},
                          });
}

TEST_F(WidgetsOnDevice, CheckAndRadioGlyphsShowTheirFrames)
{
    // The bounds are 1 x 1; the glyph's place comes from getGlyphOffset, not from the size given
    // here.
    CheckBox* off = root->createCheckBox(TestSupport::pixelBounds(10, 10, 1, 1), "", false, SIDE_LEFT);
    CheckBox* on = root->createCheckBox(TestSupport::pixelBounds(10, 40, 1, 1), "", true, SIDE_LEFT);
    RadioButton* radioOff = root->createRadioButton(TestSupport::pixelBounds(60, 10, 1, 1), "", false, SIDE_LEFT);
    RadioButton* radioOn = root->createRadioButton(TestSupport::pixelBounds(60, 40, 1, 1), "", true, SIDE_LEFT);
    // Glyphs are placed on whole pixels.
    const int checkTop = int(roundToInt(10 + off->getGlyphOffset().y));
    const int checkTopOn = int(roundToInt(40 + on->getGlyphOffset().y));
    (void)radioOff;
    (void)radioOn;
    auto pixels = frame();
    expectPixels(pixels, {
                             {10, checkTop, SKIN_FRAME, "check box ring"},
                             {10 + 6, checkTop + 3, SKIN_WHITE, "unchecked inside"},
                             {10 + 4, checkTopOn + 7, 0x000000, "the tick"},
                             {60 + 6, 10 + 6, SKIN_WHITE, "radio: unchecked inside"},
                             {60 + 6, 40 + 6, 0x000000, "radio: the dot"},
                             {60, 10, 0x000000, "radio: keyed corner"},
                         });
    // Hot: the mouse over the unchecked box.
    controller->onMouseMove(12, checkTop + 2);
    pixels = frame();
    expectPixels(pixels, {{10, checkTop, SKIN_HOT, "hot ring"}, {10, checkTopOn, SKIN_FRAME, "the other stays"}});
}

}  // namespace
}  // namespace Zelk3D::TestSupport::WidgetDeviceSupport
