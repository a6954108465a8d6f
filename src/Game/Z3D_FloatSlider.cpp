// The labelled float slider.
#include "Game/Z3D_FloatSlider.h"

#include "Game/Z3D_EditorFormat.h"
#include "Gui/Z3D_EditorEventIds.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_Label.h"
#include "Gui/Z3D_Slider.h"

#include <algorithm>
#include <cmath>

namespace Zelk3D::Game {

FloatSlider::FloatSlider(const GUI::Bounds& bounds, float minimum, float maximum, float value, float increment)
    : GUI::Widget(bounds), m_minimum(minimum), m_maximum(maximum)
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
    m_minimum = minimum;
    m_maximum = maximum;
}

void FloatSlider::showValue(float value)
{
    // A value that is no number has no place to widen to: it is clamped as setValue does.
    if (std::isfinite(value)) {
        m_slider->setRange(std::min(m_slider->getMinimum(), value), std::max(m_slider->getMaximum(), value));
    }
    m_slider->setPosition(value);
    // The label follows changes of position only: a slider that stood at the value already
    // may still show the constructor's value.
    m_label->setCaption(formatFloat(m_slider->getPosition(), 2), GUI::ALIGNMENT_LEFTCENTER);
}

void FloatSlider::resetRange()
{
    m_slider->setRange(m_minimum, m_maximum);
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
