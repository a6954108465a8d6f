// A colour picker of three sliders (hue, saturation, value) beside a swatch of the colour they
// make. The node editor picks a particle system's colours with it.
#pragma once

#include "Common/Math/Z3D_Color.h"
#include "Gui/Z3D_Widget.h"

namespace Zelk3D::GUI {
class HSlider;
}

namespace Zelk3D::Game {

class ColorSelector : public GUI::Widget, public GUI::Observer
{
public:
    // Starts at hue 0, saturation 1, value 1: red.
    explicit ColorSelector(const GUI::Bounds& bounds);

    const char* getTypeName() const override { return "ColorSelector"; }

    // Moves the sliders to the colour's hue, saturation and value (each slider that moves
    // notifies, so observers hear up to three intermediate colours), then keeps the colour
    // exactly, alpha included.
    void setColor(const GColor4<float>& color);
    const GColor4<float>& getColor() const { return m_color; }

    GUI::HSlider* getHueSlider() const { return m_hue; }
    GUI::HSlider* getSaturationSlider() const { return m_saturation; }
    GUI::HSlider* getValueSlider() const { return m_value; }

    // A slider moved: the colour follows with alpha 1 and EVENT_COLOR_SELECTOR_CHANGED goes out.
    void update(GUI::Observable& sender, int event, void* data) override;
    // The swatch; the sliders and labels draw themselves.
    void draw(float x, float y, float depth) override;

private:
    GUI::HSlider* m_hue = nullptr;
    GUI::HSlider* m_value = nullptr;
    GUI::HSlider* m_saturation = nullptr;
    GColor4<float> m_color;
};

}  // namespace Zelk3D::Game
