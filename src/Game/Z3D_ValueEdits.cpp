// The value editors.
#include "Game/Z3D_ValueEdits.h"

#include "Game/Z3D_FloatSlider.h"
#include "Gui/Z3D_EditorEventIds.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_Label.h"
#include "Gui/Z3D_Spinner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace Zelk3D::Game {

namespace {

GUI::Bounds pixelBounds(float x, float y, float width, float height)
{
    return GUI::Bounds(GUI::Pixels(x), GUI::Pixels(y), GUI::Pixels(width), GUI::Pixels(height));
}

float& channel(GColor4<float>& color, int i)
{
    return i == 0 ? color.r : i == 1 ? color.g : i == 2 ? color.b : color.a;
}

float& component(GVector3<float>& v, int i)
{
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

// The whole text as a float; false for anything else.
bool parseFloat(const std::string& text, float& value)
{
    std::istringstream in(text);
    float parsed = 0.0f;
    if (!(in >> parsed)) {
        return false;
    }
    in >> std::ws;
    if (!in.eof()) {
        return false;
    }
    value = parsed;
    return true;
}

// The whole text as an integer (an optional sign, then digits); false for anything else. A
// number past the int range saturates.
bool parseInt(const std::string& text, long long& value)
{
    if (text.empty()) {
        return false;
    }
    std::size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (i == text.size()) {
        return false;
    }
    for (std::size_t k = i; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') {
            return false;
        }
    }
    const long long parsed = std::strtoll(text.c_str(), nullptr, 10);
    value = std::clamp<long long>(parsed, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    return true;
}

}  // namespace

// ---- Color4Edit

Color4Edit::Color4Edit(const GUI::Bounds& bounds, const std::string&, const GColor4<float>& color)
    : GUI::Widget(bounds), m_color(color)
{
    const char* const names[4] = {"Red:", "Green:", "Blue:", "Alpha:"};
    for (int i = 0; i < 4; ++i) {
        const float y = 12.0f * float(i);
        createLabel(pixelBounds(0, y, 60, 12), names[i], GUI::ALIGNMENT_BOTTOMLEFT, true);
        m_sliders[i] = new FloatSlider(GUI::Bounds(GUI::Pixels(60), GUI::Pixels(y), GUI::Dimension(-60.0f, 100.0f),
                                                   GUI::Pixels(12)),
                                       0.0f, 1.0f, channel(m_color, i), 0.1f);
        addChild(m_sliders[i]);
        m_sliders[i]->addObserver(this);
        m_sliders[i]->getLabel()->setTransparent(false);
    }
}

void Color4Edit::setColor(const GColor4<float>& color)
{
    // A channel beyond 0 to 1 (an over-bright light) is shown as it is: a slider clamping it
    // would put the clamped value into the colour that the next move of any channel writes.
    // The sliders' own notifications on the way pass through update, which writes into the
    // current colour (which the given one may be): it is read from a copy.
    GColor4<float> shown = color;
    m_color = shown;
    for (int i = 0; i < 4; ++i) {
        m_sliders[i]->resetRange();
        m_sliders[i]->showValue(channel(shown, i));
    }
    m_color = shown;
}

void Color4Edit::update(GUI::Observable& sender, int event, void*)
{
    if (event != EVENT_FLOAT_SLIDER_CHANGED) {
        return;
    }
    for (int i = 0; i < 4; ++i) {
        if (static_cast<GUI::Observable*>(m_sliders[i]) == &sender) {
            channel(m_color, i) = m_sliders[i]->getValue();
            notify(EVENT_COLOR4_CHANGED, nullptr);
            for (FloatSlider* slider : m_sliders) {
                slider->getLabel()->setBackgroundColor(m_color);
            }
            return;
        }
    }
}

// ---- IntEdit

IntEdit::IntEdit(const GUI::Bounds& bounds, int value, int minimum, int maximum)
    : GUI::Widget(bounds), m_minimum(minimum), m_maximum(maximum)
{
    m_edit = createEditBox(GUI::FULL_BOUNDS, "");
    m_edit->setReadOnly(true);
    setValue(value);
    m_edit->addObserver(this);
    // The caret at the start settles on the first digit.
    m_edit->setCaretPos(0);
    m_spinner = m_edit->createVSpinner(pixelBounds(0, 0, 16, 16));
    m_spinner->addObserver(this);
    updateLayout();
}

void IntEdit::onLayout()
{
    if (m_spinner) {
        m_spinner->setBounds(GUI::Pixels(m_edit->getClientWidth() - 15.0f), GUI::Pixels(0), GUI::Pixels(16),
                             GUI::Pixels(m_edit->getClientHeight()));
    }
}

void IntEdit::setValue(int value)
{
    const std::string text = std::to_string(std::clamp(value, m_minimum, m_maximum));
    // The new text puts the caret behind it, which would move the selection to the units.
    const int k = m_digit;
    m_edit->setText(text);
    const int n = static_cast<int>(text.size());
    m_edit->setCaretPos(n - k - 1);
    m_edit->setSelectionPos(n - k);
    notify(EVENT_INT_CHANGED, nullptr);
}

int IntEdit::getValue() const
{
    long long value = 0;
    return parseInt(m_edit->getText(), value) ? static_cast<int>(value) : 0;
}

void IntEdit::update(GUI::Observable& sender, int event, void*)
{
    const int n = static_cast<int>(m_edit->getText().size());
    if (&sender == static_cast<GUI::Observable*>(m_edit)) {
        const int caret = m_edit->getCaretPos();
        if (event == GUI::EVENT_CARET_MOVED) {
            m_digit = n - caret - 1;
            if (caret < n) {
                m_edit->setSelectionPos(caret + 1);
            } else {
                m_edit->setSelectionPos(caret);
                ++m_digit;
                m_edit->setCaretPos(caret - 1);
            }
        } else if (event == GUI::EVENT_SELECTION_MOVED) {
            m_edit->setSelectionPos(caret < n ? caret + 1 : caret - 1);
        }
    } else if (m_spinner && &sender == static_cast<GUI::Observable*>(m_spinner) && m_digit >= 0) {
        int step = 1;
        for (int i = 0; i < m_digit && step <= std::numeric_limits<int>::max() / 10; ++i) {
            step *= 10;
        }
        const long long current = getValue();
        long long next = current;
        if (event == GUI::EVENT_SPINNER_UP) {
            next = current + step;
        } else if (event == GUI::EVENT_SPINNER_DOWN) {
            next = current - step;
        } else {
            return;
        }
        setValue(static_cast<int>(
            std::clamp<long long>(next, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    }
}

// ---- FloatEdit

namespace {

// The float edit's field: left with text that is no number, it shows the value again.
class FloatField : public GUI::EditBox
{
public:
    FloatField(const GUI::Bounds& bounds, FloatEdit& owner) : GUI::EditBox(bounds, ""), m_owner(owner) {}

    void onFocusLost() override
    {
        GUI::EditBox::onFocusLost();
        m_owner.showValue();
    }

private:
    FloatEdit& m_owner;
};

}  // namespace

FloatEdit::FloatEdit(const GUI::Bounds& bounds, float value) : GUI::Widget(bounds), m_value(value)
{
    m_edit = new FloatField(GUI::FULL_BOUNDS, *this);
    addChild(m_edit);
    setValue(value);
    m_edit->addObserver(this);
}

void FloatEdit::showValue()
{
    float shown = 0.0f;
    // A field that reads as the value keeps the user's form of it ("1.50" stays).
    if (!parseFloat(m_edit->getText(), shown) || shown != m_value) {
        setValue(m_value);
    }
}

void FloatEdit::setValue(float value)
{
    m_value = value;
    std::ostringstream text;
    text << value;
    m_edit->setText(text.str());
}

void FloatEdit::update(GUI::Observable& sender, int event, void*)
{
    if (&sender != static_cast<GUI::Observable*>(m_edit) || event != GUI::EVENT_TEXT_CHANGED) {
        return;
    }
    float value = 0.0f;
    // "nan" and "inf" count as text that is no number: a value that is none would spread into
    // the node's matrices.
    if (!parseFloat(m_edit->getText(), value) || !std::isfinite(value)) {
        return;
    }
    m_value = value;
    notify(EVENT_FLOAT_CHANGED, nullptr);
}

// ---- Vector3Edit

Vector3Edit::Vector3Edit(const GUI::Bounds& bounds, const std::string& caption, const GVector3<float>& value)
    : GUI::Widget(bounds), m_value(value)
{
    createLabel(pixelBounds(0, 0, 55, 15), caption, GUI::ALIGNMENT_BOTTOMLEFT, true);
    GUI::Widget* fields =
        createWidget(GUI::Bounds(GUI::Pixels(55), GUI::Pixels(0), GUI::Dimension(-55.0f, 100.0f), GUI::Pixels(15)));
    for (int i = 0; i < 3; ++i) {
        m_fields[i] = new FloatEdit(GUI::Bounds(GUI::Percent(33.0f * float(i)), GUI::Pixels(0), GUI::Percent(33.0f),
                                                GUI::Pixels(15)),
                                    component(m_value, i));
        fields->addChild(m_fields[i]);
        m_fields[i]->addObserver(this);
    }
}

void Vector3Edit::setValue(const GVector3<float>& value)
{
    m_value = value;
    for (int i = 0; i < 3; ++i) {
        m_fields[i]->setValue(component(m_value, i));
    }
}

void Vector3Edit::update(GUI::Observable& sender, int event, void*)
{
    if (event != EVENT_FLOAT_CHANGED) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (static_cast<GUI::Observable*>(m_fields[i]) == &sender) {
            component(m_value, i) = m_fields[i]->getValue();
            notify(EVENT_VECTOR3_CHANGED, nullptr);
            return;
        }
    }
}

// ---- TimeEdit

TimeEdit::TimeEdit(const GUI::Bounds& bounds) : GUI::Widget(bounds)
{
    m_minutes = new IntEdit(pixelBounds(0, 0, 40, 15), 10, 0, 20);
    addChild(m_minutes);
    createLabel(pixelBounds(42, 0, 8, 15), ":", GUI::ALIGNMENT_BOTTOMLEFT, true);
    m_seconds = new IntEdit(pixelBounds(50, 0, 40, 15), 0, 0, 59);
    addChild(m_seconds);
}

void TimeEdit::setTime(int minutes, int seconds)
{
    m_minutes->setValue(minutes);
    m_seconds->setValue(seconds);
}

void TimeEdit::getTime(int& minutes, int& seconds) const
{
    minutes = getMinutes();
    seconds = getSeconds();
}

int TimeEdit::getMinutes() const
{
    return m_minutes->getValue();
}

int TimeEdit::getSeconds() const
{
    return m_seconds->getValue();
}

// ---- NumberEdit

NumberEdit::NumberEdit(const GUI::Bounds& bounds, int defaultValue, int minimum, int maximum)
    : GUI::EditBox(bounds, std::to_string(defaultValue)), m_default(defaultValue), m_minimum(minimum),
      m_maximum(maximum)
{
}

int NumberEdit::getValue() const
{
    const std::string text = getText();
    if (text.empty()) {
        return m_default;
    }
    long long value = 0;
    // Digits past the int range saturate and so clamp to the maximum: a tempo typed with too
    // many digits must not turn into 0.
    if (!parseInt(text, value)) {
        return 0;
    }
    return static_cast<int>(std::clamp<long long>(value, m_minimum, m_maximum));
}

void NumberEdit::onFocusLost()
{
    GUI::EditBox::onFocusLost();
    setText(std::to_string(getValue()));
}

}  // namespace Zelk3D::Game
