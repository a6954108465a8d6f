// The editor's small widgets through the controller: the float slider, the colour selector, the
// value editors with their spinners and fields, the group-box stack and the transform tools.
#include "Z3D_GameTestEngine.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Game/Z3D_ColorSelector.h"
#include "Game/Z3D_FloatSlider.h"
#include "Game/Z3D_OptionLists.h"
#include "Game/Z3D_ValueEdits.h"
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_EditBox.h"
#include "Gui/Z3D_EditorEventIds.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_GroupBox.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_Label.h"
#include "Gui/Z3D_ListBox.h"
#include "Gui/Z3D_RadioButton.h"
#include "Gui/Z3D_RadioGroup.h"
#include "Gui/Z3D_Slider.h"
#include "Gui/Z3D_Spinner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace Zelk3D::Game {
namespace {

using namespace TestSupport;

// Builds bounds with all four parts given in pixels.
GUI::Bounds pixelBounds(float x, float y, float w, float h)
{
    return GUI::Bounds(GUI::Pixels(x), GUI::Pixels(y), GUI::Pixels(w), GUI::Pixels(h));
}

// Counts each event id a subject sends, with null data only.
class EventCounter : public GUI::Observer
{
public:
    // Only notifications with null data are counted. Any event sent with a payload is ignored.
    void update(GUI::Observable&, int event, void* data) override
    {
        if (data == nullptr) ++counts[event];
    }
    int count(int event) const
    {
        // An event that was never seen counts 0, and the map gains no entry for it.
        const auto it = counts.find(event);
        return it == counts.end() ? 0 : it->second;
    }
    std::map<int, int> counts;
};

class EditorWidgets : public EditorFixture
{
protected:
    // A click a couple of pixels inside the widget, at root coordinates.
    void clickOn(GUI::Widget& widget, float dx = 2.0f, float dy = 2.0f)
    {
        const GVector2<float> at = widget.pointToRoot(GVector2<float>(dx, dy));
        click(at.x, at.y);
    }

    // Key codes go by key names in alphabetical order: letters are looked up, digits follow 0.
    void type(const std::string& keys)
    {
        // Only the letters some test types are listed. Any other character makes at() throw.
        const std::map<char, KeyCode> letters = {{'a', KEY_A}, {'b', KEY_B}, {'c', KEY_C}, {'f', KEY_F},
                                                 {'i', KEY_I}, {'n', KEY_N}, {'x', KEY_X}, {'y', KEY_Y}};
        for (char c : keys) {
            // This relies on KEY_0 to KEY_9 being consecutive, so '7' maps to KEY_0 + 7.
            if (c >= '0' && c <= '9') pressKey(KEY_0 + (c - '0'));
            else if (c == '.') pressKey(KEY_PERIOD);
            else pressKey(letters.at(c));
        }
    }

    // The fixture owns the counter, and the widgets hold only its address. It therefore outlives
    // the widgets it observes within a test.
    EventCounter counter;
};

// --- Float slider ---------------------------------------------------------------------------------

TEST_F(EditorWidgets, FloatSliderShowsItsValueAndNotifiesOnlyChanges)
{
    // The range is 0 to 10 and the start value is 1. The label shows two decimals, "1.00".
    auto* slider = new FloatSlider(pixelBounds(0, 0, 100, 12), 0.0f, 10.0f, 1.0f, 0.1f);
    root->addChild(slider);
    slider->addObserver(&counter);
    EXPECT_EQ(slider->getLabel()->getCaption(), "1.00");
    EXPECT_FLOAT_EQ(slider->getValue(), 1.0f);
    EXPECT_FALSE(slider->getSlider()->isRelative());

    // 20 is clamped to the maximum 10, and that change notifies once.
    slider->setValue(20.0f);
    EXPECT_FLOAT_EQ(slider->getValue(), 10.0f);
    EXPECT_EQ(slider->getLabel()->getCaption(), "10.00");
    EXPECT_EQ(slider->getLabel()->getTextAlign(), GUI::ALIGNMENT_LEFTCENTER);
    EXPECT_EQ(counter.count(EVENT_FLOAT_SLIDER_CHANGED), 1);
    // Setting the value it already holds sends no further notification, so the count stays 1.
    slider->setValue(10.0f);
    EXPECT_EQ(counter.count(EVENT_FLOAT_SLIDER_CHANGED), 1);
}

TEST_F(EditorWidgets, FloatSliderPartsTakeTheHeightDimensionAndAnOutOfRangeStartShowsUntilMoved)
{
    // The height is given as a Dimension rather than in pixels. The slider and label below get the
    // same Dimension for their height.
    const GUI::Bounds bounds(GUI::Pixels(0), GUI::Pixels(0), GUI::Pixels(100), GUI::Dimension(2.0f, 10.0f));
    EXPECT_EQ(bounds.getHeightDimension(), GUI::Dimension(2.0f, 10.0f));
    // The start value 25 lies outside 0 to 10 and is still shown unclamped as "25.00". Only a
    // later setValue replaces it.
    auto* slider = new FloatSlider(bounds, 0.0f, 10.0f, 25.0f, 1.0f);
    root->addChild(slider);
    EXPECT_EQ(slider->getSlider()->getBounds().height, GUI::Dimension(2.0f, 10.0f));
    EXPECT_EQ(slider->getLabel()->getBounds().height, GUI::Dimension(2.0f, 10.0f));
    EXPECT_EQ(slider->getLabel()->getCaption(), "25.00");
    // With this height the label aligns bottom-left, while the pixel-height slider in the test
    // above aligned left-centre.
    EXPECT_EQ(slider->getLabel()->getTextAlign(), GUI::ALIGNMENT_BOTTOMLEFT);
    slider->setValue(3.0f);
    EXPECT_EQ(slider->getLabel()->getCaption(), "3.00");
}

// --- Colour selector ------------------------------------------------------------------------------

TEST_F(EditorWidgets, ANewColorSelectorIsRed)
{
    // A new selector sits at hue 0, saturation 1 and value 1, which is pure red with alpha 1.
    auto* selector = new ColorSelector(pixelBounds(0, 0, 200, 40));
    root->addChild(selector);
    const GColor4<float> c = selector->getColor();
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.g, 0.0f);
    EXPECT_EQ(c.b, 0.0f);
    EXPECT_EQ(c.a, 1.0f);
    EXPECT_EQ(selector->getHueSlider()->getPosition(), 0.0f);
    EXPECT_EQ(selector->getSaturationSlider()->getPosition(), 1.0f);
    EXPECT_EQ(selector->getValueSlider()->getPosition(), 1.0f);
}

TEST_F(EditorWidgets, SetColorKeepsTheColourExactlyAfterTheSlidersIntermediateNotifications)
{
    auto* selector = new ColorSelector(pixelBounds(0, 0, 200, 40));
    root->addChild(selector);
    selector->addObserver(&counter);
    // Grey 0.5 converts to h 0, s 0, v 0.5. The hue slider was already at 0, so only the
    // saturation and value sliders move.
    selector->setColor(GColor4<float>(0.5f, 0.5f, 0.5f, 0.3f));
    EXPECT_EQ(selector->getHueSlider()->getPosition(), 0.0f);
    EXPECT_EQ(selector->getSaturationSlider()->getPosition(), 0.0f);
    EXPECT_EQ(selector->getValueSlider()->getPosition(), 0.5f);
    // Hue did not move; saturation and value did, each notifying once.
    EXPECT_EQ(counter.count(EVENT_COLOR_SELECTOR_CHANGED), 2);
    // getColor returns exactly the colour passed to setColor, alpha included, and does not rebuild
    // it from the sliders' intermediate notifications.
    GColor4<float> c = selector->getColor();
    EXPECT_EQ(c.r, 0.5f);
    EXPECT_EQ(c.g, 0.5f);
    EXPECT_EQ(c.b, 0.5f);
    EXPECT_EQ(c.a, 0.3f);

    // 0.2, 0.4, 0.4 maps to h 3, s 0.5, v 0.4 on the sliders, but the stored colour comes back
    // unchanged.
    selector->setColor(GColor4<float>(0.2f, 0.4f, 0.4f, 0.7f));
    c = selector->getColor();
    EXPECT_EQ(c.r, 0.2f);
    EXPECT_EQ(c.g, 0.4f);
    EXPECT_EQ(c.b, 0.4f);
    EXPECT_EQ(c.a, 0.7f);

    // A slider moved afterwards makes the colour from the sliders, alpha 1.
    selector->getHueSlider()->setPosition(4.0f);
    // The hue is now 4 with s 0.5 and v 0.4: blue is largest at 0.4 and the others are 0.4·(1−0.5)
    // = 0.2, with alpha reset to 1.
    c = selector->getColor();
    EXPECT_NEAR(c.r, 0.2f, 1e-6f);
    EXPECT_NEAR(c.g, 0.2f, 1e-6f);
    EXPECT_NEAR(c.b, 0.4f, 1e-6f);
    EXPECT_EQ(c.a, 1.0f);
}

// --- Value editors --------------------------------------------------------------------------------

TEST_F(EditorWidgets, IntEditStepsTheSelectedDigitAndSticksAtTheMaximum)
{
    // The value is 120 within 0 to 150. Digits are numbered from the right, so digit 2 is the
    // hundreds.
    auto* edit = new IntEdit(pixelBounds(10, 10, 60, 15), 120, 0, 150);
    root->addChild(edit);
    edit->addObserver(&counter);
    EXPECT_EQ(edit->getEditBox()->getText(), "120");
    EXPECT_TRUE(edit->getEditBox()->isReadOnly());
    EXPECT_EQ(edit->getSelectedDigit(), 2);  // the first digit after construction
    // The spinner sits at the right edge, 15 pixels in from the edit box's client width.
    EXPECT_EQ(edit->getSpinner()->getX(), edit->getEditBox()->getClientWidth() - 15.0f);

    // A caret at text position 1 selects digit 3−1−1 = 1 (the tens) as a one-character selection
    // from 1 to 2.
    edit->getEditBox()->setCaretPos(1);
    EXPECT_EQ(edit->getSelectedDigit(), 1);
    EXPECT_EQ(edit->getEditBox()->getSelectionPos(), 2);

    GUI::Button& up = *edit->getSpinner()->getUpButton();
    // The up arrow steps the selected tens digit: 120 becomes 130 with one change event, and the
    // tens stay selected.
    clickOn(up);
    EXPECT_EQ(edit->getValue(), 130);
    EXPECT_EQ(counter.count(EVENT_INT_CHANGED), 1);
    EXPECT_EQ(edit->getSelectedDigit(), 1);
    // Four more steps go 140, 150, then 160 and 170, which clamp to 150. The caret must stay on
    // one of the three digits.
    for (int i = 0; i < 4; ++i) clickOn(up);
    EXPECT_EQ(edit->getValue(), 150);
    EXPECT_EQ(edit->getEditBox()->getText(), "150");
    const int caret = edit->getEditBox()->getCaretPos();
    EXPECT_GE(caret, 0);
    EXPECT_LT(caret, 3);

    // At the maximum the tens are still the stepped digit, so down gives 150 − 10 = 140.
    clickOn(*edit->getSpinner()->getDownButton());
    EXPECT_EQ(edit->getValue(), 140);
}

TEST_F(EditorWidgets, IntEditCaretBehindTheLastDigitSelectsTheLastDigit)
{
    auto* edit = new IntEdit(pixelBounds(10, 10, 60, 15), 345, 0, 999);
    root->addChild(edit);
    // A caret behind the last digit of "345" is pulled back to position 2. That selects the units,
    // digit 0, as the range 2 to 3.
    edit->getEditBox()->setCaretPos(3);
    EXPECT_EQ(edit->getSelectedDigit(), 0);
    EXPECT_EQ(edit->getEditBox()->getCaretPos(), 2);
    EXPECT_EQ(edit->getEditBox()->getSelectionPos(), 3);
}

TEST_F(EditorWidgets, NumberEditClampsAndShowsTheClampedValueAfterFocusLoss)
{
    // The start value is 120 and the range is 20 to 200.
    auto* edit = new NumberEdit(pixelBounds(10, 10, 100, 15), 120, 20, 200);
    root->addChild(edit);
    EXPECT_EQ(edit->getText(), "120");
    struct Case
    {
        const char* text;
        int value;
    };
    // The cases run in order. Empty text keeps the previous value 120, 250 clamps to 200 and 5
    // clamps to 20. Text too long for an int clamps to the maximum.
    const Case cases[] = {
        {"", 120}, {"250", 200}, {"5", 20}, {"180", 180},
        {"123456789012345678901234567890", 200},  // beyond an int: the maximum, never 0
        {"99999999999", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        edit->setText(c.text);
        EXPECT_EQ(edit->getValue(), c.value);
    }

    // Typed through the controller: only digits go in; focus loss rewrites the text.
    auto* other = new NumberEdit(pixelBounds(10, 40, 100, 15), 1, 0, 10);
    root->addChild(other);
    // The click gives this field keyboard focus, so the keys below reach it.
    clickOn(*edit);
    edit->setText("");
    // x and y are dropped and the digits go in. The text shows the unclamped "250" until focus
    // leaves.
    type("2x5y0");
    EXPECT_EQ(edit->getText(), "250");
    // Clicking the other field takes focus away, and the text is rewritten to the clamped value
    // "200".
    clickOn(*other);
    EXPECT_EQ(edit->getText(), "200");
}

TEST_F(EditorWidgets, FloatEditKeepsItsValueOnTextThatIsNoFiniteNumber)
{
    auto* edit = new FloatEdit(pixelBounds(10, 10, 100, 15), 1.5f);
    root->addChild(edit);
    edit->addObserver(&counter);
    // The text shows no trailing zeros for 1.5.
    EXPECT_EQ(edit->getEditBox()->getText(), "1.5");
    clickOn(*edit->getEditBox());
    // Text that is not a number, or parses only to NaN or infinity, stays in the box as typed. The
    // value keeps 1.5 and no change event is sent.
    for (const char* text : {"abc", "nan", "inf"}) {
        SCOPED_TRACE(text);
        edit->getEditBox()->setText("");
        type(text);
        EXPECT_EQ(edit->getEditBox()->getText(), text);
        EXPECT_EQ(edit->getValue(), 1.5f);
    }
    EXPECT_EQ(counter.count(EVENT_FLOAT_CHANGED), 0);
    edit->getEditBox()->setText("");
    // Typing goes through the intermediate texts "2" and "2." before "2.5", so only at least one
    // event is required.
    type("2.5");
    EXPECT_EQ(edit->getValue(), 2.5f);
    EXPECT_GE(counter.count(EVENT_FLOAT_CHANGED), 1);
}

TEST_F(EditorWidgets, Vector3EditAndColor4EditRoundTrips)
{
    // The fields are indexed 0, 1, 2 for x, y, z.
    auto* vector = new Vector3Edit(pixelBounds(0, 0, 200, 15), "Position", GVector3<float>(1, 2, 3));
    root->addChild(vector);
    vector->addObserver(&counter);
    EXPECT_EQ(vector->getField(1)->getValue(), 2.0f);
    vector->setValue(GVector3<float>(-4.5f, 0.25f, 7.0f));
    EXPECT_EQ(vector->getValue().x, -4.5f);
    EXPECT_EQ(vector->getValue().y, 0.25f);
    EXPECT_EQ(vector->getValue().z, 7.0f);
    // The field texts carry no trailing zeros: 7 shows as "7".
    EXPECT_EQ(vector->getField(0)->getEditBox()->getText(), "-4.5");
    EXPECT_EQ(vector->getField(2)->getEditBox()->getText(), "7");
    // A typed component reaches the vector.
    clickOn(*vector->getField(2)->getEditBox());
    vector->getField(2)->getEditBox()->setText("");
    // Typing into the z field changes only z. The single event counted covers the earlier
    // setValue, the cleared text and this key together.
    type("9");
    EXPECT_EQ(vector->getValue().z, 9.0f);
    EXPECT_EQ(vector->getValue().x, -4.5f);
    EXPECT_EQ(counter.count(EVENT_VECTOR3_CHANGED), 1);

    // The rows are indexed 0 to 3 as red, green, blue, alpha, and each row has a slider with a
    // value label.
    auto* color = new Color4Edit(pixelBounds(0, 20, 200, 48), "Tint", GColor4<float>(0.1f, 0.2f, 0.3f, 0.4f));
    root->addChild(color);
    color->addObserver(&counter);
    EXPECT_EQ(color->getSlider(2)->getValue(), 0.3f);
    // The label is opaque, so its background colour can show the colour.
    EXPECT_FALSE(color->getSlider(0)->getLabel()->isTransparent());
    color->setColor(GColor4<float>(0.5f, 0.6f, 0.7f, 0.8f));
    const GColor4<float> c = color->getColor();
    EXPECT_EQ(c.r, 0.5f);
    EXPECT_EQ(c.g, 0.6f);
    EXPECT_EQ(c.b, 0.7f);
    EXPECT_EQ(c.a, 0.8f);
    EXPECT_EQ(color->getSlider(3)->getValue(), 0.8f);
    // Every row's value label shows the colour.
    const GColor4<float> shown = color->getSlider(1)->getLabel()->getBackgroundColor();
    EXPECT_EQ(shown.r, 0.5f);
    EXPECT_EQ(shown.a, 0.8f);
    // The count is taken here because setColor may already have notified, so only the slider's own
    // change is measured.
    const int before = counter.count(EVENT_COLOR4_CHANGED);
    color->getSlider(0)->setValue(0.25f);
    EXPECT_EQ(color->getColor().r, 0.25f);
    EXPECT_EQ(counter.count(EVENT_COLOR4_CHANGED), before + 1);
}

TEST_F(EditorWidgets, TimeEditStartsAtTenMinutes)
{
    // A new TimeEdit shows 10 minutes and 0 seconds.
    auto* time = new TimeEdit(pixelBounds(0, 0, 100, 15));
    root->addChild(time);
    EXPECT_EQ(time->getMinutes(), 10);
    EXPECT_EQ(time->getSeconds(), 0);
    // The inputs are clamped per field: 25 minutes becomes 20 and 75 seconds becomes 59.
    time->setTime(25, 75);
    int minutes = -1, seconds = -1;
    time->getTime(minutes, seconds);
    EXPECT_EQ(minutes, 20);
    EXPECT_EQ(seconds, 59);
}

// Each number field keeps its stepped digit selected, but the highlight shows only in the field
// the user works in: at first in neither, after a click in one field only there, and a click on
// that field's spinner keeps it there.
TEST_F(EditorWidgets, TimeEditHighlightsTheSteppedDigitOfTheFieldInUseOnly)
{
    auto* time = new TimeEdit(pixelBounds(10, 10, 100, 15));
    root->addChild(time);
    // The selected colour is packed as 0xRRGGBB with rounding. For example, a channel of 1.0 gives
    // 255.5, which truncates to 255.
    const GColor4<float> c = controller->getStyle()->getSelectedColor();
    const std::uint32_t selected = (std::uint32_t(c.r * 255.0f + 0.5f) << 16) |
                                   (std::uint32_t(c.g * 255.0f + 0.5f) << 8) | std::uint32_t(c.b * 255.0f + 0.5f);
    // The highlighted pixels inside a field.
    auto highlighted = [&](IntEdit* field) {
        // Each call clears and renders a fresh frame into viewport 1, so a highlight from an
        // earlier state cannot linger in the pixels read back.
        RenderWindowBase* window = getRenderWindow();
        window->setActiveViewport(1);
        getRenderer()->setRenderTarget(*window);
        getRenderer()->clearViewport();
        controller->update();
        const std::vector<std::uint32_t> pixels = readWindowPixels();
        const GVector2<float> corner = field->pointToRoot(GVector2<float>(0, 0));
        int n = 0;
        // Only the field's own rectangle in root coordinates is scanned. The pixels are row-major
        // with a stride of kDisplayWidth.
        for (int y = int(corner.y); y < int(corner.y + field->getHeight()); ++y) {
            for (int x = int(corner.x); x < int(corner.x + field->getWidth()); ++x) {
                const std::uint32_t p = pixels[std::size_t(y) * kDisplayWidth + std::size_t(x)];
                bool near = true;
                // The blue, green and red bytes must each lie within 4 of the selected colour to
                // allow for blending and rounding. The top byte is not compared.
                for (int shift : {0, 8, 16}) {
                    near = near && std::abs(int((p >> shift) & 0xFF) - int((selected >> shift) & 0xFF)) <= 4;
                }
                n += near ? 1 : 0;
            }
        }
        return n;
    };
    IntEdit* minutes = time->getMinutesEdit();
    IntEdit* seconds = time->getSecondsEdit();
    // Both fields already hold a selection from construction, yet neither draws a highlight until
    // it is clicked.
    ASSERT_TRUE(minutes->getEditBox()->hasSelection());
    ASSERT_TRUE(seconds->getEditBox()->hasSelection());
    EXPECT_EQ(highlighted(minutes), 0);
    EXPECT_EQ(highlighted(seconds), 0);

    // A click near the box's left edge focuses the minutes field. More than 10 matching pixels
    // counts as highlighted.
    clickOn(*minutes->getEditBox(), 3.0f, 7.0f);
    EXPECT_GT(highlighted(minutes), 10);
    EXPECT_EQ(highlighted(seconds), 0);
    clickOn(*seconds->getEditBox(), 3.0f, 7.0f);
    EXPECT_EQ(highlighted(minutes), 0);
    EXPECT_GT(highlighted(seconds), 10);
    // The up arrow steps the highlighted digit and the highlight stays.
    GUI::VSpinner* spinner = seconds->getSpinner();
    // A click at the top centre of the spinner hits its up arrow. That steps the selected seconds
    // digit from 0 to 1, and the highlight stays on seconds.
    clickOn(*spinner, spinner->getWidth() / 2, 3.0f);
    EXPECT_EQ(seconds->getValue(), 1);
    EXPECT_EQ(highlighted(minutes), 0);
    EXPECT_GT(highlighted(seconds), 10);
}

// --- Option lists -----------------------------------------------------------------------------------

TEST_F(EditorWidgets, OptionListsInTheOrdersTheEditorsMap)
{
    auto* filters = new GUI::RadioGroup(pixelBounds(0, 0, 100, 80), "Filter");
    root->addChild(filters);
    fillFilterNames(*filters);
    auto* modes = new GUI::RadioGroup(pixelBounds(0, 0, 100, 80), "Address");
    root->addChild(modes);
    fillAddressModes(*modes);
    // Only RadioButton children are collected, so any other child the group holds does not disturb
    // the order.
    auto captions = [](GUI::RadioGroup& group) {
        std::vector<std::string> names;
        for (int i = 0; i < group.getChildCount(); ++i) {
            if (auto* button = dynamic_cast<GUI::RadioButton*>(group.getChild(i))) names.push_back(button->getCaption());
        }
        return names;
    };
    EXPECT_EQ(captions(*filters), (std::vector<std::string>{"Nearest", "Linear", "Cubic"}));
    EXPECT_EQ(captions(*modes), (std::vector<std::string>{"Wrap", "Clamp", "Mirror", "Border"}));

    auto* factors = new GUI::ListBox(pixelBounds(0, 0, 150, 100), true);
    root->addChild(factors);
    fillBlendFactors(*factors);
    // The ten factors are listed in the order of the indexes that getBlendFactorIndex returns.
    ASSERT_EQ(factors->itemCount(), 10);
    EXPECT_EQ(static_cast<GUI::Label*>(factors->getItem(2))->getCaption(), "Source Color");
    EXPECT_EQ(static_cast<GUI::Label*>(factors->getItem(9))->getCaption(), "Inverted Destination Color");
    // With nothing selected the index falls back to 9, the last item.
    EXPECT_EQ(getBlendFactorIndex(*factors), 9);  // nothing selected
    factors->selectItem(4);
    EXPECT_EQ(getBlendFactorIndex(*factors), 4);
    factors->selectItem(0);
    EXPECT_EQ(getBlendFactorIndex(*factors), 0);
}

}  // namespace
}  // namespace Zelk3D::Game
