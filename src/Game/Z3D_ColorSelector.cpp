// The hue, saturation and value picker.
#include "Game/Z3D_ColorSelector.h"

#include "Game/Z3D_ColorSpace.h"
#include "Gui/Z3D_EditorEventIds.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_Label.h"
#include "Gui/Z3D_Renderer2D.h"
#include "Gui/Z3D_Slider.h"

namespace Zelk3D::Game {

namespace {

GUI::Bounds sliderBounds(float y)
{
    // Sliders start 55 pixels in, right after the 55-pixel-wide label column, and are 12 pixels
    // tall so rows can be stacked 12 apart.
    return GUI::Bounds(GUI::Pixels(55), GUI::Pixels(y), GUI::Dimension(-80.0f, 100.0f), GUI::Pixels(12));
}

GUI::Bounds labelBounds(float y)
{
    return GUI::Bounds(GUI::Pixels(0), GUI::Pixels(y), GUI::Pixels(55), GUI::Pixels(15));
}

}  // namespace

ColorSelector::ColorSelector(const GUI::Bounds& bounds) : GUI::Widget(bounds)
{
    // Hue runs from 0 to 6, while saturation and value run from 0 to 1 and start at 1. Rows are
    // placed by y, not by creation order: hue at 0, saturation at 12, value at 24.
    m_hue = createHSlider(sliderBounds(0), 0.0f, 6.0f, 0.0f, 0.1f);
    m_value = createHSlider(sliderBounds(24), 0.0f, 1.0f, 1.0f, 0.1f);
    m_saturation = createHSlider(sliderBounds(12), 0.0f, 1.0f, 1.0f, 0.1f);
    // The starting color comes from the sliders' initial positions: hue 0, saturation 1, value 1.
    m_color = hsvToRgb(m_hue->getPosition(), m_saturation->getPosition(), m_value->getPosition());
    for (GUI::HSlider* slider : {m_hue, m_saturation, m_value}) {
        slider->setRelative(false);
        slider->addObserver(this);
    }
    createLabel(labelBounds(0), "Hue", GUI::ALIGNMENT_BOTTOMLEFT, true);
    createLabel(labelBounds(12), "Saturation", GUI::ALIGNMENT_BOTTOMLEFT, true);
    createLabel(labelBounds(24), "Value", GUI::ALIGNMENT_BOTTOMLEFT, true);
}

void ColorSelector::setColor(const GColor4<float>& color)
{
    float h = 0.0f, s = 0.0f, v = 0.0f;
    // m_color is then set to the given color itself rather than recomputed from the slider
    // positions.
    rgbToHsv(color, h, s, v);
    m_hue->setPosition(h);
    m_saturation->setPosition(s);
    m_value->setPosition(v);
    m_color = color;
}

void ColorSelector::update(GUI::Observable&, int event, void*)
{
    // Only value changes from the three observed sliders recompute the color and notify this
    // widget's own observers.
    if (event != GUI::EVENT_VALUE_CHANGED) {
        return;
    }
    m_color = hsvToRgb(m_hue->getPosition(), m_saturation->getPosition(), m_value->getPosition());
    notify(EVENT_COLOR_SELECTOR_CHANGED, nullptr);
}

void ColorSelector::draw(float x, float y, float depth)
{
    // Draws the current color as a 30x36 swatch against the widget's right edge. The 36-pixel
    // height spans the three 12-pixel slider rows.
    GUI::getRenderer()->fillRect(x + getWidth() - 30.0f, y, depth, 30.0f, 36.0f, m_color);
}

}  // namespace Zelk3D::Game
