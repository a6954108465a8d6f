// The interpolation editor (see Z3D_InterpolationEdit.h).
#include "Game/Z3D_InterpolationEdit.h"

#include "Base/Z3D_Enforce.h"
#include "Game/Z3D_EditorFailure.h"
#include "Game/Z3D_FloatSlider.h"
#include "Game/Z3D_ValueEdits.h"
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_Label.h"
#include "Gui/Z3D_RadioButton.h"
#include "Gui/Z3D_RadioGroup.h"
#include "zds/ZDS_EffectLayer.h"
#include "zds/ZDS_Param.h"

namespace Zelk3D::Game {

namespace {

using GUI::Percent;
using GUI::Pixels;

// Places a widget at a point with zero size.
GUI::Bounds at(float x, float y)
{
    return GUI::Bounds(Pixels(x), Pixels(y), Pixels(0), Pixels(0));
}

// Gives a full-width row at height y.
GUI::Bounds wide(float y, float h)
{
    return GUI::Bounds(Pixels(0), Pixels(y), Percent(100), Pixels(h));
}

// Hands the new label to the parent's child list and returns it, so the caller can change its
// caption later.
GUI::Label* addLabel(GUI::Widget* parent, float x, float y, const char* text)
{
    auto* label = new GUI::Label(at(x, y), text, GUI::ALIGNMENT_TOPLEFT, true);
    parent->addChild(label);
    return label;
}

}  // namespace

InterpolationEdit::InterpolationEdit(const GUI::Bounds& bounds) : GUI::Panel(bounds, GUI::EDGE_SUNKEN, 1)
{
    setMargins(GUI::Margins(Pixels(4)));
    addLabel(this, 0, 0, "Edit interpolation");
    addLabel(this, 0, 20, "Parameter:");
    m_paramLabel = addLabel(this, 80, 20, "");
    addLabel(this, 0, 40, "Start value:");
    // Each start slider shares its place with the start vector edit; only the one matching the
    // interpolation's kind is shown. The same holds for the stop pair.
    m_startSlider = new FloatSlider(wide(55, 15), 0.0f, 1.0f, 0.0f, 0.1f);
    addChild(m_startSlider);
    m_startVector = new Vector3Edit(wide(55, 50), "", GVector3<float>(0.0f, 0.0f, 0.0f));
    addChild(m_startVector);
    m_startVector->setVisible(false);
    addLabel(this, 0, 80, "Stop value:");
    m_stopSlider = new FloatSlider(wide(95, 15), 0.0f, 1.0f, 0.0f, 0.1f);
    addChild(m_stopSlider);
    m_stopVector = new Vector3Edit(wide(95, 50), "", GVector3<float>(0.0f, 0.0f, 0.0f));
    addChild(m_stopVector);
    m_stopVector->setVisible(false);
    // The type group follows the sliders. It starts below the slider rows but within the 50-pixel
    // height of the vector edits.
    m_typeGroup = new GUI::RadioGroup(wide(115, 50), "Type");
    addChild(m_typeGroup);
    m_typeGroup->addButton("Linear");
    m_typeGroup->addButton("Smooth");
    m_typeGroup->addObserver(this);
    m_cancel = new GUI::Button(GUI::Bounds(Pixels(0), Pixels(180), Pixels(50), Pixels(15)), "Cancel");
    addChild(m_cancel);
    m_cancel->addObserver(this);
    m_apply = new GUI::Button(GUI::Bounds(Pixels(80), Pixels(180), Pixels(50), Pixels(15)), "Apply");
    addChild(m_apply);
    m_apply->addObserver(this);
}

// The pointer is stored even when it is null or has no parameter. In that case the fields keep
// whatever they showed before.
void InterpolationEdit::setInterpolation(Interpolation* interpolation)
{
    m_interpolation = interpolation;
    if (!interpolation || !interpolation->getParam()) {
        return;
    }
    m_paramLabel->setCaption(interpolation->getParam()->getName(), m_paramLabel->getTextAlign());
    if (FloatInterpolation* f = interpolation->asFloat()) {
        FloatParam* param = f->getFloatParam();
        // The range is set before the value, so each slider value is clamped to the parameter's
        // minimum and maximum.
        m_startSlider->setRange(param->getMin(), param->getMax());
        m_stopSlider->setRange(param->getMin(), param->getMax());
        m_stopSlider->setValue(f->getStopValue());
        m_startSlider->setValue(f->getStartValue());
        m_startSlider->setVisible(true);
        m_stopSlider->setVisible(true);
        m_startVector->setVisible(false);
        m_stopVector->setVisible(false);
    } else if (Vector3Interpolation* v = interpolation->asVector3()) {
        m_startVector->setValue(v->getStartValue());
        m_stopVector->setValue(v->getStopValue());
        m_startVector->setVisible(true);
        m_stopVector->setVisible(true);
        m_startSlider->setVisible(false);
        m_stopSlider->setVisible(false);
    }
}

// Only forgets the interpolation if it is the one being edited. The panel is then hidden so that
// no later Apply can reach it.
void InterpolationEdit::forgetInterpolation(Interpolation* interpolation)
{
    if (interpolation && interpolation == m_interpolation) {
        m_interpolation = nullptr;
        setVisible(false);
    }
}

void InterpolationEdit::apply()
{
    // With no interpolation set, Z3D_ENFORCE stops here with "No interpolation set". Called from
    // update, this ends only that action.
    Z3D_ENFORCE(m_interpolation, "No interpolation set");
    if (FloatInterpolation* f = m_interpolation->asFloat()) {
        // These slider values were clamped to the parameter's range when set or moved.
        f->setStartValue(m_startSlider->getValue());
        f->setStopValue(m_stopSlider->getValue());
    } else if (Vector3Interpolation* v = m_interpolation->asVector3()) {
        v->setStartValue(m_startVector->getValue());
        v->setStopValue(m_stopVector->getValue());
    }
    // The panel hides only after both values are written.
    setVisible(false);
}

void InterpolationEdit::update(GUI::Observable& sender, int event, void*)
{
    // An engine or toolkit failure inside the work is reported and ends only this action.
    runEditorAction([&] {
        if (&sender == m_apply && event == GUI::EVENT_BUTTON_CLICKED) {
            apply();
        } else if (&sender == m_cancel && event == GUI::EVENT_BUTTON_CLICKED) {
            setVisible(false);
        } else if (&sender == m_typeGroup && event == GUI::EVENT_RADIO_SELECTION_CHANGED && m_interpolation) {
            const GUI::RadioButton* selected = m_typeGroup->getSelection();
            // No selection, or any caption other than "Linear", gives the smooth type.
            const bool linear = selected && selected->getCaption() == "Linear";
            m_interpolation->setType(linear ? INTERPOLATION_LINEAR : INTERPOLATION_SMOOTH);
        }
    });
}

}  // namespace Zelk3D::Game
