// Radio group placement and the one checked button.
#include "Gui/Z3D_RadioGroup.h"

#include "Common/Math/Z3D_Math.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_RadioButton.h"

#include <algorithm>
#include <cmath>

namespace Zelk3D::GUI {

RadioGroup::RadioGroup(const Bounds& bounds, const std::string& caption) : GroupBox(bounds, caption) {}

RadioGroup::RadioGroup(const RadioGroup& other) : GroupBox(other), Observer(), m_autoSize(other.m_autoSize) {}

RadioGroup::~RadioGroup() = default;

Widget* RadioGroup::clone() const
{
    return new RadioGroup(*this);
}

void RadioGroup::serialize(Serializer& out)
{
    GroupBox::serialize(out);
    out.attribute("AutoSize", m_autoSize);
}

void RadioGroup::deserialize(Deserializer& in)
{
    GroupBox::deserialize(in);
    in.attribute("AutoSize", m_autoSize);
}

RadioButton* RadioGroup::addButton(const std::string& caption)
{
    return createRadioButton(Bounds(Pixels(0), Pixels(0), Pixels(1), Pixels(1)), caption, false, SIDE_LEFT);
}

void RadioGroup::onChildAdded(Widget* child)
{
    auto* button = dynamic_cast<RadioButton*>(child);
    if (!button) return;
    button->setChecked(m_buttons.empty());
    button->addObserver(this);
    if (!m_selected) m_selected = button;
    m_buttons.push_back(button);
    placeChildren();
}

void RadioGroup::placeChildren()
{
    const int count = getChildCount();
    if (count == 0) return;
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) sum += getChild(i)->getHeight();
    if (sum > getClientHeight()) {
        // Taller together than the group: equal rows that share its height, so that no button
        // lies over the next one and takes the clicks on its lower edge.
        const float row = std::floor(getClientHeight() / static_cast<float>(count));
        for (int i = 0; i < count; ++i) {
            Widget* child = getChild(i);
            child->setPosition(Pixels(0), Pixels(row * static_cast<float>(i)));
            child->setHeight(Pixels(std::min(child->getHeight(), row)));
        }
        return;
    }
    const float gap = (getClientHeight() - sum) / static_cast<float>(count);
    float y = gap / 2;
    for (int i = 0; i < count; ++i) {
        Widget* child = getChild(i);
        child->setPosition(Pixels(0), Pixels(roundToInt(y)));
        y += child->getHeight() + gap;
    }
}

void RadioGroup::update(Observable& sender, int event, void*)
{
    if (event != EVENT_RADIO_TOGGLED) return;
    // Buttons taken out of the group (and perhaps deleted since) leave the list here, before
    // any of them is touched: only the pointers are compared.
    const auto gone = [this](RadioButton* button) { return indexOfChild(button) < 0; };
    m_buttons.erase(std::remove_if(m_buttons.begin(), m_buttons.end(), gone), m_buttons.end());
    if (m_selected && gone(m_selected)) m_selected = nullptr;
    const auto found = std::find(m_buttons.begin(), m_buttons.end(), &sender);
    if (found == m_buttons.end()) return;
    for (RadioButton* button : m_buttons) {
        button->setChecked(button == *found);
    }
    m_selected = *found;
    notify(EVENT_RADIO_SELECTION_CHANGED, nullptr);
}

}  // namespace Zelk3D::GUI
