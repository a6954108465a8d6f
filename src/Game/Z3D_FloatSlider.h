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
    // GUI::Exception "Invalid range" for a minimum above the maximum. The range is the slider's
    // own again: showValue widens it only until the next setRange or resetRange.
    void setRange(float minimum, float maximum);
    // Shows a value the edited object holds, which may lie outside the range (a loaded file, a
    // setter of its own): the range widens to hold it, never narrows, so that the slider stands
    // at the value, steps from it and can come back to it. The label shows it; a change of
    // position notifies as setValue does.
    void showValue(float value);
    // Back to the range given at construction or by setRange, the position clamped to it.
    void resetRange();
    GUI::Label* getLabel() const { return m_label; }
    GUI::HSlider* getSlider() const { return m_slider; }

    void update(GUI::Observable& sender, int event, void* data) override;

private:
    GUI::HSlider* m_slider = nullptr;
    float m_minimum;
    float m_maximum;
    GUI::Label* m_label = nullptr;
};

}  // namespace Zelk3D::Game
