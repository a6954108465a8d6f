// The editor's labelled number slider: a horizontal slider with its value printed to its right
// with two decimals. Every float field of the editor's panels is one.
#pragma once

#include "Gui/Z3D_Widget.h"

namespace Zelk3D::GUI {
class HSlider;
class Label;
}

namespace Zelk3D::Game {

class FloatSlider : public GUI::Widget, public GUI::Observer
{
public:
    // The slider and the label take the height Dimension of the given Bounds.
    FloatSlider(const GUI::Bounds& bounds, float minimum, float maximum, float value, float increment);

    const char* getTypeName() const override { return "FloatSlider"; }

    float getValue() const;
    // Clamped to the range; a change shows on the label and notifies EVENT_FLOAT_SLIDER_CHANGED.
    void setValue(float value);
    // GUI::Exception "Invalid range" for a minimum above the maximum.
    void setRange(float minimum, float maximum);
    GUI::Label* getLabel() const { return m_label; }
    GUI::HSlider* getSlider() const { return m_slider; }

    void update(GUI::Observable& sender, int event, void* data) override;

private:
    GUI::HSlider* m_slider = nullptr;
    GUI::Label* m_label = nullptr;
};

}  // namespace Zelk3D::Game
