// The labelled float slider.
#include "Game/Z3D_FloatSlider.h"

#include "Game/Z3D_EditorFormat.h"
#include "Gui/Z3D_EditorEventIds.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_Label.h"
#include "Gui/Z3D_Slider.h"

namespace Zelk3D::Game {

FloatSlider::FloatSlider(const GUI::Bounds& bounds, float minimum, float maximum, float value, float increment)
    : GUI::Widget(bounds)
{
    const GUI::Dimension height = bounds.getHeightDimension();
    m_slider = createHSlider(GUI::Bounds(GUI::Pixels(0), GUI::Pixels(0), GUI::Dimension(-30.0f, 100.0f), height),
                             minimum, maximum, value, increment);
    m_label = createLabel(GUI::Bounds(GUI::Dimension(-30.0f, 100.0f), GUI::Pixels(0), GUI::Pixels(30), height),
                          formatFloat(value, 2), GUI::ALIGNMENT_BOTTOMLEFT, true);
    m_slider->setRelative(false);
    m_slider->addObserver(this);
}

float FloatSlider::getValue() const
{
    return m_slider->getPosition();
}

void FloatSlider::setValue(float value)
{
    m_slider->setPosition(value);
}

void FloatSlider::setRange(float minimum, float maximum)
{
    m_slider->setRange(minimum, maximum);
}

void FloatSlider::update(GUI::Observable& sender, int event, void*)
{
    if (&sender != m_slider || event != GUI::EVENT_VALUE_CHANGED) {
        return;
    }
    m_label->setCaption(formatFloat(m_slider->getPosition(), 2), GUI::ALIGNMENT_LEFTCENTER);
    notify(EVENT_FLOAT_SLIDER_CHANGED, nullptr);
}

}  // namespace Zelk3D::Game
