// The editor's "Spectrum" page: binds a float parameter of any registered effect to the music
// spectrum (a range and a frequency), or unbinds it.
#pragma once

#include "Gui/Z3D_Widget.h"

namespace Zelk3D {
class Effect;
class Param;
}

namespace Zelk3D::GUI {
class Button;
class CheckBox;
class Panel;
class VSplitter;
}

namespace Zelk3D::Game {

class EffectList;
class FloatSlider;
class ParamList;

class SpectrumEdit : public GUI::Widget, public GUI::Observer
{
public:
    explicit SpectrumEdit(const GUI::Bounds& bounds);

    // Lists the effect's parameter names and remembers the effect.
    void showEffect(Effect* effect);
    // For a float parameter: its binding (or its range) into the check box and the sliders.
    void showParam(Param* param);
    // Binds or unbinds the selected parameter as the check box says.
    void apply();

    Effect* getEffect() const { return m_effect; }
    Param* getSelectedParam() const;
    EffectList* getEffectList() const { return m_effectList; }
    ParamList* getParamList() const { return m_paramList; }
    GUI::CheckBox* getUseSpectrumBox() const { return m_useSpectrum; }
    FloatSlider* getSliderA() const { return m_sliderA; }
    FloatSlider* getSliderB() const { return m_sliderB; }
    FloatSlider* getFrequencySlider() const { return m_frequency; }
    GUI::Button* getApplyButton() const { return m_apply; }
    GUI::Button* getCancelButton() const { return m_cancel; }

    void update(GUI::Observable& sender, int event, void* data) override;

private:
    void handle(GUI::Observable& sender, int event);

    Effect* m_effect = nullptr;
    EffectList* m_effectList;
    ParamList* m_paramList;
    GUI::CheckBox* m_useSpectrum;
    FloatSlider* m_sliderA;
    FloatSlider* m_sliderB;
    FloatSlider* m_frequency;
    GUI::Button* m_apply;
    GUI::Button* m_cancel;
};

}  // namespace Zelk3D::Game
