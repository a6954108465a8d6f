// The spectrum and interpolation editors: binding a float parameter to the spectrum, showing a
// parameter's binding or range, editing an interpolation's values by its kind, and its type.
#include "Game/Z3D_TimelinePageFixture.h"

#include "Game/Z3D_FloatSlider.h"
#include "Game/Z3D_InterpolationEdit.h"
#include "Game/Z3D_SpectrumEdit.h"
#include "Game/Z3D_ValueEdits.h"
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_CheckBox.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_Label.h"
#include "Gui/Z3D_ListBox.h"
#include "Gui/Z3D_RadioButton.h"
#include "Gui/Z3D_RadioGroup.h"
#include "zds/ZDS_Param.h"

namespace Zelk3D::TestSupport {
namespace {

// Puts a spectrum editor over the whole root, from (0, 0) to 100% by 100%.
class SpectrumEditTest : public TimelineFixture
{
public:
    void SetUp() override
    {
        TimelineFixture::SetUp();
        editor = new Game::SpectrumEdit(GUI::Bounds(GUI::Pixels(0), GUI::Pixels(0), GUI::Percent(100), GUI::Percent(100)));
        root->addChild(editor);
        // The layout must run before any pointToRoot or click, so that the child widgets have
        // their positions.
        root->updateLayout();
    }

    // Selects the effect, then its parameter, through the two lists.
    void pick(const Effect& effect, int param)
    {
        // Items in the effect list are keyed by the effect's ID. If the effect is not taken up,
        // the assert leaves pick before the parameter is selected.
        editor->getEffectList()->selectItem(effect.getID());
        ASSERT_EQ(editor->getEffect(), &effect);
        editor->getParamList()->selectItem(param);
    }

    void clickOn(GUI::Widget* widget)
    {
        // The offset (3, 3) keeps the click inside even small buttons and boxes.
        const GVector2<float> p = widget->pointToRoot({3.0f, 3.0f});
        click(p.x, p.y);
    }

    Game::SpectrumEdit* editor = nullptr;
};

TEST_F(SpectrumEditTest, ABindingOfZeroTenAndAHalfHoldsExactlyThose)
{
    pick(flare(), 1);  // "Speed", 0..10
    FloatParam* speed = flare().findParam("Speed")->asFloat();
    EXPECT_FALSE(editor->getUseSpectrumBox()->isChecked());
    // With no binding, the sliders show the parameter's own range, 0 to 10.
    EXPECT_EQ(editor->getSliderA()->getValue(), 0.0f);
    EXPECT_EQ(editor->getSliderB()->getValue(), 10.0f);
    // The box is set directly rather than clicked; only its state is read when Apply runs.
    editor->getUseSpectrumBox()->setChecked(true);
    editor->getFrequencySlider()->setValue(0.5f);
    clickOn(editor->getApplyButton());
    const SpectrumBinding* binding = speed->getSpectrumBinding();
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->getMin(), 0.0f);
    EXPECT_EQ(binding->getMax(), 10.0f);
    EXPECT_EQ(binding->getFrequency(), 0.5f);
    // Applying registers the binding with the manager, which counts 1.
    EXPECT_EQ(EffectManager::instance().getNumSpectrumBindings(), 1);

    // Unchecked and applied: unbound; Cancel shows the parameter again.
    editor->getUseSpectrumBox()->setChecked(false);
    // Applying with the box cleared removes the binding from the parameter.
    clickOn(editor->getApplyButton());
    EXPECT_EQ(speed->getSpectrumBinding(), nullptr);
    editor->getUseSpectrumBox()->setChecked(true);
    // Cancel reloads the fields from the parameter, which is unbound, so the box that was just
    // checked shows cleared again.
    clickOn(editor->getCancelButton());
    EXPECT_FALSE(editor->getUseSpectrumBox()->isChecked());
}

TEST_F(SpectrumEditTest, AVectorParameterLeavesTheFieldsAsTheyWere)
{
    FloatParam* glow = flare().findParam("Glow")->asFloat();
    // The binding is made before the pick, so the editor must read it back from the parameter.
    glow->bindSpectrum(0.25f, 0.75f, 0.5f);
    pick(flare(), 0);
    EXPECT_TRUE(editor->getUseSpectrumBox()->isChecked());
    EXPECT_FLOAT_EQ(editor->getSliderA()->getValue(), 0.25f);
    EXPECT_FLOAT_EQ(editor->getSliderB()->getValue(), 0.75f);
    editor->getParamList()->selectItem(2);  // "Tint"
    // The box and slider A keep the Glow binding's values after the switch to Tint.
    EXPECT_TRUE(editor->getUseSpectrumBox()->isChecked());
    EXPECT_FLOAT_EQ(editor->getSliderA()->getValue(), 0.25f);
}

class InterpolationEditTest : public TimelineFixture
{
public:
    void SetUp() override
    {
        TimelineFixture::SetUp();
        // The editor is 300 by 300 pixels; the layer and sub-layer created below hold the
        // interpolations under test.
        editor = new Game::InterpolationEdit(pixelBounds(0, 0, 300, 300));
        root->addChild(editor);
        root->updateLayout();
        layer = EffectManager::instance().createLayer("Back");
        subLayer = layer->createSubLayer("Motion");
    }

    void clickOn(GUI::Widget* widget)
    {
        const GVector2<float> p = widget->pointToRoot({3.0f, 3.0f});
        click(p.x, p.y);
    }

    Game::InterpolationEdit* editor = nullptr;
    EffectLayer* layer = nullptr;
    SubLayer* subLayer = nullptr;
};

TEST_F(InterpolationEditTest, FloatAndVectorInterpolationsShowTheirOwnFields)
{
    // The last two values, 2.5 and 7.5, are what the start and stop sliders show.
    FloatInterpolation* f = subLayer->addFloatInterpolation(flare().findParam("Speed")->asFloat(), 1, 2, 2.5f, 7.5f);
    Vector3Interpolation* v =
        subLayer->addVector3Interpolation(flare().findParam("Tint")->asVector3(), 3, 4, Vector3(1, 2, 3), Vector3(4, 5, 6));
    // A float interpolation shows the slider pair and hides the vector fields.
    editor->setInterpolation(f);
    EXPECT_EQ(editor->getParamLabel()->getCaption(), "Speed");
    EXPECT_TRUE(editor->getStartSlider()->isVisible());
    EXPECT_FALSE(editor->getStartVector()->isVisible());
    EXPECT_EQ(editor->getStartSlider()->getValue(), 2.5f);
    EXPECT_EQ(editor->getStopSlider()->getValue(), 7.5f);
    editor->getStopSlider()->setValue(9.0f);
    // Apply writes the slider values back (stop becomes 9) and hides the editor.
    clickOn(editor->getApplyButton());
    EXPECT_EQ(f->getStopValue(), 9.0f);
    EXPECT_FALSE(editor->isVisible());

    // Shown again, because the Apply above hid it.
    editor->setVisible(true);
    editor->setInterpolation(v);
    EXPECT_EQ(editor->getParamLabel()->getCaption(), "Tint");
    EXPECT_FALSE(editor->getStartSlider()->isVisible());
    EXPECT_TRUE(editor->getStartVector()->isVisible());
    EXPECT_TRUE(editor->getStopVector()->isVisible());
    EXPECT_EQ(editor->getStopVector()->getValue(), Vector3(4, 5, 6));
    editor->getStartVector()->setValue(Vector3(7, 8, 9));
    clickOn(editor->getApplyButton());
    EXPECT_EQ(v->getStartValue(), Vector3(7, 8, 9));
}

TEST_F(InterpolationEditTest, ATypeChangeSurvivesCancel)
{
    FloatInterpolation* f = subLayer->addFloatInterpolation(flare().findParam("Glow")->asFloat(), 1, 2, 0, 1);
    editor->setInterpolation(f);
    GUI::RadioGroup* group = editor->getTypeGroup();
    // The group has exactly two choices; the Smooth button is found by its caption.
    ASSERT_EQ(group->getButtonCount(), 2);
    GUI::Widget* smooth = nullptr;
    for (int i = 0; i < group->getChildCount(); ++i) {
        // The cast skips group children that are not radio buttons.
        auto* button = dynamic_cast<GUI::RadioButton*>(group->getChild(i));
        if (button && button->getCaption() == "Smooth") smooth = button;
    }
    ASSERT_NE(smooth, nullptr);
    clickOn(smooth);
    // The type changes on the click itself, not on Apply.
    EXPECT_EQ(f->getType(), int(INTERPOLATION_SMOOTH));
    const float stop = f->getStopValue();
    editor->getStopSlider()->setValue(0.25f);
    // Cancel throws away the unapplied stop value of 0.25 but cannot undo the type, which was
    // already written.
    clickOn(editor->getCancelButton());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(f->getType(), int(INTERPOLATION_SMOOTH));
    EXPECT_EQ(f->getStopValue(), stop);
}

TEST_F(InterpolationEditTest, ApplyWithNothingToEditFailsAtTheActionBoundary)
{
    editor->setInterpolation(nullptr);
    LogLines log;
    clickOn(editor->getApplyButton());
    // The failed enforcement is caught at the action boundary and logged once, naming the
    // condition, the message and the source file.
    EXPECT_EQ(log.countContaining("[ERROR] Exception: Enforcement 'm_interpolation' failed with message 'No "
                                  "interpolation set' in file 'src/Game/Z3D_InterpolationEdit.cpp'"),
              1);
    // The editor stays visible because the failed Apply never reached the hide.
    EXPECT_TRUE(editor->isVisible());
}

}  // namespace
}  // namespace Zelk3D::TestSupport
