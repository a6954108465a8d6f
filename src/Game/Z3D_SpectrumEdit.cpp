// The spectrum page (see Z3D_SpectrumEdit.h). Slider A holds the binding's minimum, slider B its
// maximum.
#include "Game/Z3D_SpectrumEdit.h"

#include "Game/Z3D_EditorFailure.h"
#include "Game/Z3D_FloatSlider.h"
#include "Game/Z3D_TimelineLists.h"
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_CheckBox.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_Label.h"
#include "Gui/Z3D_Panel.h"
#include "Gui/Z3D_Splitter.h"
#include "zds/ZDS_Effect.h"
#include "zds/ZDS_EffectManager.h"
#include "zds/ZDS_Param.h"

namespace Zelk3D::Game {

namespace {

using GUI::Percent;
using GUI::Pixels;

GUI::Bounds pixels(float x, float y, float w, float h)
{
    return GUI::Bounds(Pixels(x), Pixels(y), Pixels(w), Pixels(h));
}

GUI::Bounds wide(float y)
{
    // A row spanning the full width, 15 pixels high at y, used for the sliders.
    return GUI::Bounds(Pixels(0), Pixels(y), Percent(100), Pixels(15));
}

}  // namespace

SpectrumEdit::SpectrumEdit(const GUI::Bounds& bounds) : GUI::Widget(bounds)
{
    // The outer splitter gives 40% to the lists and the rest to the controls panel; the inner one
    // splits the lists evenly between effects and parameters.
    auto* outer = new GUI::VSplitter(GUI::Bounds(Pixels(0), Pixels(0), Percent(100), Percent(100)), 0.4f, 0.0f, 1.0f);
    addChild(outer);
    auto* inner = new GUI::VSplitter(GUI::Bounds(Pixels(0), Pixels(0), Pixels(100), Percent(100)), 0.5f, 0.0f, 1.0f);
    outer->addChild(inner);
    const GUI::Bounds listBounds(Pixels(0), Pixels(0), Pixels(100), Percent(100));
    m_effectList = new EffectList(listBounds);
    inner->addChild(m_effectList);
    EffectManager& manager = EffectManager::instance();
    // Effects are listed in manager order, so a list index is also the manager index that handle()
    // uses.
    for (int i = 0; i < manager.getNumEffects(); ++i) {
        m_effectList->addItem(manager.getEffect(i)->getName());
    }
    m_effectList->addObserver(this);
    m_paramList = new ParamList(listBounds);
    inner->addChild(m_paramList);
    m_paramList->addObserver(this);
    inner->setLeft(m_effectList);
    inner->setRight(m_paramList);
    inner->setPosition(0.5f);

    auto* panel = new GUI::Panel(listBounds, GUI::EDGE_RAISED, 2);
    outer->addChild(panel);
    outer->setLeft(inner);
    outer->setRight(panel);
    outer->setPosition(0.4f);

    m_useSpectrum = new GUI::CheckBox(pixels(0, 0, 200, 15), "Use sound spectrum", 0, false);
    panel->addChild(m_useSpectrum);
    m_useSpectrum->addObserver(this);
    panel->addChild(new GUI::Label(pixels(0, 15, 100, 15), "Value A", GUI::ALIGNMENT_TOPLEFT, true));
    // Both value sliders start over 0 to 1000; showParam narrows them to the chosen parameter's
    // range.
    m_sliderA = new FloatSlider(wide(30), 0.0f, 1000.0f, 0.5f, 0.1f);
    panel->addChild(m_sliderA);
    panel->addChild(new GUI::Label(pixels(0, 55, 100, 15), "Value B", GUI::ALIGNMENT_TOPLEFT, true));
    m_sliderB = new FloatSlider(wide(70), 0.0f, 1000.0f, 0.5f, 0.1f);
    panel->addChild(m_sliderB);
    panel->addChild(new GUI::Label(pixels(0, 95, 100, 15), "Frequency", GUI::ALIGNMENT_TOPLEFT, true));
    m_frequency = new FloatSlider(wide(110), 0.0f, 1.0f, 0.5f, 0.1f);
    panel->addChild(m_frequency);
    m_apply = new GUI::Button(pixels(0, 130, 50, 15), "Apply");
    panel->addChild(m_apply);
    m_apply->addObserver(this);
    m_cancel = new GUI::Button(pixels(80, 130, 50, 15), "Cancel");
    panel->addChild(m_cancel);
    m_cancel->addObserver(this);
}

void SpectrumEdit::showEffect(Effect* effect)
{
    // Parameter names are added in the effect's order, so a list index matches getParam in
    // getSelectedParam. A null effect adds no names and leaves m_effect null.
    m_paramList->setEffect(nullptr);
    if (effect) {
        for (int i = 0; i < effect->numParams(); ++i) {
            m_paramList->addItem(effect->getParam(i)->getName());
        }
    }
    m_effect = effect;
}

void SpectrumEdit::showParam(Param* param)
{
    // Only float parameters are shown; any other kind leaves the controls as they were.
    FloatParam* floatParam = param ? param->asFloat() : nullptr;
    if (!floatParam) {
        return;
    }
    const SpectrumBinding* binding = floatParam->getSpectrumBinding();
    m_useSpectrum->setChecked(binding != nullptr);
    m_sliderA->setRange(floatParam->getMin(), floatParam->getMax());
    m_sliderB->setRange(floatParam->getMin(), floatParam->getMax());
    if (binding) {
        m_sliderA->setValue(binding->getMin());
        m_sliderB->setValue(binding->getMax());
        m_frequency->setValue(binding->getFrequency());
    } else {
        m_sliderA->setValue(floatParam->getMin());
        m_sliderB->setValue(floatParam->getMax());
        m_frequency->setValue(0.0f);
    }
}

Param* SpectrumEdit::getSelectedParam() const
{
    const int index = m_paramList->getSelectedIndex(0);
    // Returns null without an effect, or when the index falls outside the effect's parameters, for
    // example when it is negative.
    if (!m_effect || index < 0 || index >= m_effect->numParams()) {
        return nullptr;
    }
    return m_effect->getParam(index);
}

void SpectrumEdit::apply()
{
    Param* param = getSelectedParam();
    FloatParam* floatParam = param ? param->asFloat() : nullptr;
    if (!floatParam) {
        return;
    }
    // Unchecked removes any binding; checked binds with A as the minimum, B as the maximum and the
    // frequency slider's value.
    if (!m_useSpectrum->isChecked()) {
        floatParam->unbindSpectrum();
    } else {
        floatParam->bindSpectrum(m_sliderA->getValue(), m_sliderB->getValue(), m_frequency->getValue());
    }
}

void SpectrumEdit::update(GUI::Observable& sender, int event, void*)
{
    // Every observed event is handled inside runEditorAction.
    runEditorAction([&] { handle(sender, event); });
}

void SpectrumEdit::handle(GUI::Observable& sender, int event)
{
    if (event == GUI::EVENT_LIST_SELECTION_CHANGED) {
        if (&sender == m_effectList) {
            const int i = m_effectList->getSelectedIndex(0);
            EffectManager& manager = EffectManager::instance();
            if (i >= 0 && i < manager.getNumEffects()) {
                showEffect(manager.getEffect(i));
            }
        } else if (&sender == m_paramList) {
            if (Param* param = getSelectedParam()) {
                showParam(param);
            }
        }
        return;
    }
    if (event == GUI::EVENT_BUTTON_CLICKED) {
        if (&sender == m_apply) {
            apply();
        } else if (&sender == m_cancel) {
            // Cancel reloads the stored binding, or the parameter's range, into the controls and
            // drops unapplied edits.
            if (Param* param = getSelectedParam()) {
                showParam(param);
            }
        }
    }
}

}  // namespace Zelk3D::Game
