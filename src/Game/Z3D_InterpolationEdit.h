// The panel that edits one parameter interpolation: its start and stop values (sliders for a
// float parameter, vector fields for a vector one) and its kind. The parameter schedulers open it;
// "Apply" writes the values, "Cancel" discards them, and the kind changes at once.
#pragma once

#include "Gui/Z3D_Panel.h"

namespace Zelk3D {
class Interpolation;
}

namespace Zelk3D::GUI {
class Button;
class Label;
class RadioGroup;
}

namespace Zelk3D::Game {

class FloatSlider;
class Vector3Edit;

class InterpolationEdit : public GUI::Panel, public GUI::Observer
{
public:
    explicit InterpolationEdit(const GUI::Bounds& bounds);

    // Shows the interpolation's parameter and values; none clears what is edited.
    void setInterpolation(Interpolation* interpolation);
    Interpolation* getInterpolation() const { return m_interpolation; }
    // The interpolation is going away: when it is the one edited, the panel lets go of it and
    // hides.
    void forgetInterpolation(Interpolation* interpolation);
    // Writes the fields into the interpolation and hides; fails "No interpolation set" with none.
    void apply();

    FloatSlider* getStartSlider() const { return m_startSlider; }
    FloatSlider* getStopSlider() const { return m_stopSlider; }
    Vector3Edit* getStartVector() const { return m_startVector; }
    Vector3Edit* getStopVector() const { return m_stopVector; }
    GUI::RadioGroup* getTypeGroup() const { return m_typeGroup; }
    GUI::Label* getParamLabel() const { return m_paramLabel; }
    GUI::Button* getApplyButton() const { return m_apply; }
    GUI::Button* getCancelButton() const { return m_cancel; }

    void update(GUI::Observable& sender, int event, void* data) override;

private:
    Interpolation* m_interpolation = nullptr;
    GUI::Label* m_paramLabel;
    FloatSlider* m_startSlider;
    Vector3Edit* m_startVector;
    FloatSlider* m_stopSlider;
    Vector3Edit* m_stopVector;
    GUI::RadioGroup* m_typeGroup;
    GUI::Button* m_cancel;
    GUI::Button* m_apply;
};

}  // namespace Zelk3D::Game
