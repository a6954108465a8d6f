// Sliders and spinners through the controller's entry points: thumb length and offset, the end
// buttons, page clicks, the wheel, keys on release, thumb drags with their clamp (and with no
// room to move), the enforcements, the XML keys, and the spinner's two events.
#include "Base/Z3D_KeyCodes.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_EventRecorder.h"
#include "Gui/Z3D_GuiException.h"
#include "Gui/Z3D_GuiTestSupport.h"
#include "Gui/Z3D_Slider.h"
#include "Gui/Z3D_Spinner.h"
#include "Gui/Z3D_WidgetTypes.h"

#include <cmath>
#include <sstream>

namespace Zelk3D::TestSupport {
namespace {

using namespace Zelk3D::GUI;
using Events = std::vector<std::string>;

class Sliders : public GuiFixture
{
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        loadDefaultFont();
    }
    void key(InputEventType type, KeyCode code)
    {
        InputEvent event;
        event.type = type;
        event.key = code;
        controller->onInput(event);
    }
    void clickAt(int x, int y)
    {
        controller->onMouseMove(x, y);
        controller->onMouseDown(0);
        controller->onMouseUp(0);
        // Far apart in time: no double clicks.
        engineClock.setTime(engineClock.getTime() + 1.0f);
    }
};

TEST_F(Sliders, ThumbLengthAndOffset)
{
    struct Case
    {
        bool horizontal;
        float minimum, maximum, value;
        bool relative;
        int slack;
        float length, offset;
    };
    // 100 x 20 (or 20 x 100) with the 1-pixel border: extent 98, thickness 18, track 62.
    const Case cases[] = {
        {true, 0, 10, 5, true, 1, 18, 40},   // max(18, 62 / 11) = 18; 18 + round(44 / 10 * 5)
        {false, 0, 10, 5, true, 1, 18, 40},
        {true, 0, 10, 5, true, 10, 31, 34},  // 62 / 20 * 10 = 31; 18 + round(31 / 10 * 5 = 15.5)
        {true, 0, 10, 5, false, 10, 18, 40},
        {true, 0, 10, 0, true, 1, 18, 18},
        {true, 0, 10, 10, true, 1, 18, 62},
        {true, 3, 3, 3, true, 1, 62, 18},    // no range: the thumb fills the track from its start
        {false, 0, 0, 0, true, 62, 62, 18},  // the thumb fills the track
    };
    for (const Case& c : cases) {
        Slider* slider = c.horizontal
                             ? static_cast<Slider*>(root->createHSlider(pixelBounds(0, 0, 100, 20), c.minimum,
                                                                        c.maximum, c.value, 1))
                             : root->createVSlider(pixelBounds(0, 0, 20, 100), c.minimum, c.maximum, c.value, 1);
        slider->setRelativeSlack(c.slack);
        slider->setRelative(c.relative);
        const Widget* thumb = slider->getThumb();
        EXPECT_EQ(slider->getThumbLength(), c.length) << c.horizontal << c.slack;
        EXPECT_EQ(c.horizontal ? thumb->getX() : thumb->getY(), c.offset) << c.horizontal << c.slack;
        EXPECT_EQ(c.horizontal ? thumb->getWidth() : thumb->getHeight(), c.length);
        EXPECT_EQ(c.horizontal ? thumb->getHeight() : thumb->getWidth(), 18.0f);
        // The end buttons are squares of the thickness at the two ends.
        const Widget* increase = slider->getIncreaseButton();
        EXPECT_EQ(c.horizontal ? increase->getX() : increase->getY(), 80.0f);
        EXPECT_EQ(increase->getWidth(), 18.0f);
        EXPECT_EQ(slider->getDecreaseButton()->getX(), 0.0f);
        root->removeChild(root->getChildCount() - 1);
        delete slider;
    }
}

TEST_F(Sliders, EndButtonsStepAndAnnounceBeforeTheValueMoves)
{
    HSlider* slider = root->createHSlider(pixelBounds(0, 0, 100, 20), 0, 10, 9, 1);
    EventRecorder recorder;
    slider->addObserver(&recorder);
    // The increase button covers screen x 81 to 98 (client x 80 plus the border).
    clickAt(90, 10);
    EXPECT_EQ(slider->getPosition(), 10.0f);
    clickAt(90, 10);
    EXPECT_EQ(slider->getPosition(), 10.0f);
    clickAt(5, 10);
    EXPECT_EQ(slider->getPosition(), 9.0f);
    // At the maximum the increment is announced but the value does not change.
    EXPECT_EQ(recorder.events, (Events{"increment", "value", "increment", "decrement", "value"}));
}

TEST_F(Sliders, PressesBesideTheThumbPageAndTheWheelSteps)
{
    HSlider* slider = root->createHSlider(pixelBounds(0, 0, 100, 20), 0, 10, 5, 0.5f);
    // The thumb is at client x 40 to 57; the track from 18 to 80.
    clickAt(75, 10);
    EXPECT_FLOAT_EQ(slider->getPosition(), 6.0f);
    clickAt(25, 10);
    EXPECT_FLOAT_EQ(slider->getPosition(), 5.0f);
    // The wheel goes to the focused widget: the press focused the slider.
    ASSERT_EQ(controller->getFocusWidget(), slider);
    controller->onMouseWheel(0, 0, -3);
    EXPECT_FLOAT_EQ(slider->getPosition(), 3.5f);
    controller->onMouseWheel(0, 0, 100);
    EXPECT_FLOAT_EQ(slider->getPosition(), 10.0f);
}

TEST_F(Sliders, KeysMoveTheValueOnRelease)
{
    struct Case
    {
        bool horizontal;
        KeyCode key;
        float after;
    };
    for (const Case& c : {Case{true, KEY_RIGHT, 6}, Case{true, KEY_LEFT, 4}, Case{true, KEY_UP, 5},
                          Case{false, KEY_DOWN, 6}, Case{false, KEY_UP, 4}, Case{false, KEY_RIGHT, 5}}) {
        Slider* slider = c.horizontal
                             ? static_cast<Slider*>(root->createHSlider(pixelBounds(0, 0, 100, 20), 0, 10, 5, 1))
                             : root->createVSlider(pixelBounds(0, 0, 20, 100), 0, 10, 5, 1);
        ASSERT_TRUE(slider->setFocus());
        key(InputEventType::KEYDOWN, c.key);
        EXPECT_EQ(slider->getPosition(), 5.0f) << "a press alone does nothing";
        key(InputEventType::KEYUP, c.key);
        EXPECT_EQ(slider->getPosition(), c.after) << c.horizontal << " " << c.key;
        root->removeChild(root->getChildCount() - 1);
        delete slider;
    }
}

TEST_F(Sliders, DraggingTheThumbFollowsTheMouseAndClampsAtTheEnds)
{
    HSlider* slider = root->createHSlider(pixelBounds(0, 0, 100, 20), 0, 10, 5, 1);
    EventRecorder recorder;
    slider->getThumb()->addObserver(&recorder);
    // The thumb covers screen x 41 to 58; grab it 4 pixels in.
    controller->onMouseMove(45, 10);
    controller->onMouseDown(0);
    controller->onMouseMove(49, 10);  // thumb to client x 44: (44 - 18) * 10 / 44
    EXPECT_FLOAT_EQ(slider->getPosition(), 260.0f / 44.0f);
    controller->onMouseMove(400, 10);
    EXPECT_EQ(slider->getPosition(), 10.0f);
    EXPECT_EQ(slider->getThumb()->getX(), 62.0f);
    controller->onMouseMove(-300, 10);
    EXPECT_EQ(slider->getPosition(), 0.0f);
    controller->onMouseUp(0);
    EXPECT_EQ(recorder.events, (Events{"thumb dragged", "thumb dragged", "thumb dragged"}));
    // Released: moves no longer drag.
    controller->onMouseMove(45, 10);
    EXPECT_EQ(slider->getPosition(), 0.0f);
}

TEST_F(Sliders, DraggingAThumbThatFillsItsTrackLeavesTheValue)
{
    // A scroll bar whose content fits: range 0 to 0, slack the visible height.
    VSlider* slider = root->createVSlider(pixelBounds(0, 0, 20, 100), 0, 0, 0, 1);
    slider->setRelativeSlack(62);
    slider->setRelative(true);
    ASSERT_EQ(slider->getThumbLength(), 62.0f);
    EventRecorder recorder;
    slider->addObserver(&recorder);
    controller->onMouseMove(10, 50);
    controller->onMouseDown(0);
    controller->onMouseMove(10, 70);
    controller->onMouseMove(10, 10);
    controller->onMouseUp(0);
    EXPECT_EQ(slider->getPosition(), 0.0f);
    EXPECT_FALSE(std::isnan(slider->getThumb()->getY()));
    EXPECT_EQ(slider->getThumb()->getY(), 18.0f);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(Sliders, EnforcementsLeaveTheSliderUnchanged)
{
    HSlider* slider = root->createHSlider(pixelBounds(0, 0, 100, 20), 0, 10, 5, 1);
    struct Case
    {
        std::function<void()> call;
        const char* message;
    };
    const Case cases[] = {
        {[&] { slider->setRange(5, 1); }, "Invalid range"},
        {[&] { slider->setMinimum(11); }, "Invalid minimum"},
        {[&] { slider->setMaximum(-1); }, "Invalid maximum"},
        {[&] { slider->setRelativeSlack(-1); }, "relative slack must be at least 0"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no failure for " << c.message;
        } catch (const GUI::Exception& e) {
            EXPECT_STREQ(e.getMessage(), c.message);
        }
        EXPECT_EQ(slider->getMinimum(), 0.0f);
        EXPECT_EQ(slider->getMaximum(), 10.0f);
        EXPECT_EQ(slider->getPosition(), 5.0f);
        EXPECT_EQ(slider->getRelativeSlack(), 1);
    }
    // Narrowing the range re-applies the value.
    slider->setRange(0, 2);
    EXPECT_EQ(slider->getPosition(), 2.0f);
    slider->setMinimum(2);
    slider->setMaximum(2);
    EXPECT_EQ(slider->getThumb()->getX(), 18.0f);
}

TEST_F(Sliders, XmlKeysFollowTheWidgetsAndReadingKeepsTheSlack)
{
    HSlider* slider = root->createHSlider(pixelBounds(0, 0, 100, 20), -2, 8, 3, 0.5f);
    slider->setRelative(false);
    slider->setHasBorder(false);
    std::ostringstream text;
    {
        Serializer out(text);
        out.write("Widget", *slider);
        out.flush();
    }
    const std::string xml = text.str();
    EXPECT_NE(xml.find("Type=\"HSlider\""), std::string::npos) << xml;
    for (const char* key : {"Min=", "Max=", "Pos=", "Increment=", "Relative=\"false\"", "HasButtons=", "HasTicks=",
                            "HasBorder=\"false\""}) {
        EXPECT_NE(xml.find(key), std::string::npos) << key;
    }
    EXPECT_LT(xml.find("Min="), xml.find("HasBorder="));

    HSlider* copy = root->createHSlider(pixelBounds(0, 0, 100, 20), 0, 100, 50, 1);
    std::istringstream input(xml);
    Deserializer in(input);
    ASSERT_TRUE(in.enter("Widget"));
    copy->deserialize(in);
    EXPECT_EQ(copy->getMinimum(), -2.0f);
    EXPECT_EQ(copy->getMaximum(), 8.0f);
    EXPECT_EQ(copy->getPosition(), 3.0f);
    EXPECT_EQ(copy->getIncrement(), 0.5f);
    EXPECT_FALSE(copy->isRelative());
    EXPECT_FALSE(copy->hasBorder());
    // The slack is not in the layout: the reader keeps the one the slider has.
    EXPECT_EQ(copy->getRelativeSlack(), 1);

    // The controller builds sliders by type with its default values.
    std::unique_ptr<Widget> built(controller->createByType(WIDGET_VSLIDER));
    auto* vslider = dynamic_cast<VSlider*>(built.get());
    ASSERT_NE(vslider, nullptr);
    EXPECT_EQ(vslider->getMaximum(), 100.0f);
    EXPECT_EQ(vslider->getPosition(), 50.0f);
    EXPECT_EQ(widgetTypeFromString("HSlider"), WIDGET_HSLIDER);
}

TEST_F(Sliders, SpinnersAnnounceOnlyUpAndDown)
{
    HSpinner* h = root->createHSpinner(pixelBounds(0, 0, 40, 20));
    VSpinner* v = root->createVSpinner(pixelBounds(100, 0, 20, 40));
    EventRecorder hEvents;
    EventRecorder vEvents;
    h->addObserver(&hEvents);
    v->addObserver(&vEvents);
    // HSpinner: down on the left half, up on the right.
    EXPECT_EQ(h->getDownButton()->getX(), 1.0f);
    EXPECT_EQ(h->getUpButton()->getX(), 20.0f);
    EXPECT_EQ(h->getUpButton()->getWidth(), 19.0f);
    clickAt(30, 10);
    clickAt(30, 10);
    clickAt(8, 10);
    EXPECT_EQ(hEvents.events, (Events{"up", "up", "down"}));
    // VSpinner: up on the top half.
    EXPECT_EQ(v->getDownButton()->getY(), 20.0f);
    clickAt(110, 30);
    clickAt(110, 8);
    EXPECT_EQ(vEvents.events, (Events{"down", "up"}));
    EXPECT_STREQ(h->getTypeName(), "HSpinner");
    EXPECT_EQ(v->getTypeId(), WIDGET_VSPINNER);
}

}  // namespace
}  // namespace Zelk3D::TestSupport
