// The editor's small value editors: a colour of four sliders, a stepped integer, a float field,
// a vector of three float fields, a minutes-and-seconds time and a clamped number field. Each
// keeps its value, and tells its observers with its own event id (null data) when it changes.
#pragma once

#include "Common/Math/Z3D_Color.h"
#include "Common/Math/Z3D_Vector.h"
#include "Gui/Z3D_EditBox.h"
#include "Gui/Z3D_Widget.h"

#include <string>

namespace Zelk3D::GUI {
class VSpinner;
}

namespace Zelk3D::Game {

class FloatSlider;

// Red, green, blue and alpha on four float sliders from 0 to 1; every row's value label shows
// the current colour. Notifies EVENT_COLOR4_CHANGED.
class Color4Edit : public GUI::Widget, public GUI::Observer
{
public:
    // The caption is not shown.
    Color4Edit(const GUI::Bounds& bounds, const std::string& caption, const GColor4<float>& color);

    const char* getTypeName() const override { return "Color4Edit"; }
    void setColor(const GColor4<float>& color);
    const GColor4<float>& getColor() const { return m_color; }
    FloatSlider* getSlider(int channel) const { return m_sliders[channel]; }
    void update(GUI::Observable& sender, int event, void* data) override;

private:
    FloatSlider* m_sliders[4] = {};
    GColor4<float> m_color;
};

// A read-only number with one digit selected; the spinner steps the value by that digit's
// weight within [minimum, maximum]. Notifies EVENT_INT_CHANGED.
class IntEdit : public GUI::Widget, public GUI::Observer
{
public:
    IntEdit(const GUI::Bounds& bounds, int value, int minimum, int maximum);

    const char* getTypeName() const override { return "IntEdit"; }
    // Clamped; the selected digit stays selected.
    void setValue(int value);
    // The shown text as a number, 0 when it is none.
    int getValue() const;
    void setMinimum(int minimum) { m_minimum = minimum; }
    int getMinimum() const { return m_minimum; }
    void setMaximum(int maximum) { m_maximum = maximum; }
    int getMaximum() const { return m_maximum; }
    // Counted from the right, 0 for the units.
    int getSelectedDigit() const { return m_digit; }
    GUI::EditBox* getEditBox() const { return m_edit; }
    GUI::VSpinner* getSpinner() const { return m_spinner; }

    void onLayout() override;
    void update(GUI::Observable& sender, int event, void* data) override;

private:
    int m_minimum;
    int m_maximum;
    int m_digit = 0;
    GUI::EditBox* m_edit = nullptr;
    GUI::VSpinner* m_spinner = nullptr;
};

// A float typed into a field. Text that is no finite number leaves the value as it was and
// notifies nothing, and the field shows the value again once it loses the focus; a number
// notifies EVENT_FLOAT_CHANGED.
class FloatEdit : public GUI::Widget, public GUI::Observer
{
public:
    FloatEdit(const GUI::Bounds& bounds, float value);

    const char* getTypeName() const override { return "FloatEdit"; }
    // Shows the value's default text form.
    void setValue(float value);
    // The field's text made the value's again where it reads as anything else; notifies nothing.
    void showValue();
    float getValue() const { return m_value; }
    GUI::EditBox* getEditBox() const { return m_edit; }
    void update(GUI::Observable& sender, int event, void* data) override;

private:
    GUI::EditBox* m_edit = nullptr;
    float m_value;
};

// A caption and three float fields for X, Y and Z. Notifies EVENT_VECTOR3_CHANGED.
class Vector3Edit : public GUI::Widget, public GUI::Observer
{
public:
    Vector3Edit(const GUI::Bounds& bounds, const std::string& caption, const GVector3<float>& value);

    const char* getTypeName() const override { return "Vector3Edit"; }
    void setValue(const GVector3<float>& value);
    const GVector3<float>& getValue() const { return m_value; }
    FloatEdit* getField(int component) const { return m_fields[component]; }
    void update(GUI::Observable& sender, int event, void* data) override;

private:
    GVector3<float> m_value;
    FloatEdit* m_fields[3] = {};
};

// Minutes (0 to 20, starting at 10) and seconds (0 to 59) side by side.
class TimeEdit : public GUI::Widget
{
public:
    explicit TimeEdit(const GUI::Bounds& bounds);

    const char* getTypeName() const override { return "TimeEdit"; }
    void setTime(int minutes, int seconds);
    void getTime(int& minutes, int& seconds) const;
    int getMinutes() const;
    int getSeconds() const;
    IntEdit* getMinutesEdit() const { return m_minutes; }
    IntEdit* getSecondsEdit() const { return m_seconds; }

private:
    IntEdit* m_minutes = nullptr;
    IntEdit* m_seconds = nullptr;
};

// A field that takes only digits; its value is clamped to [minimum, maximum], the default when
// empty. On losing the focus it shows the value it gives.
class NumberEdit : public GUI::EditBox
{
public:
    NumberEdit(const GUI::Bounds& bounds, int defaultValue, int minimum, int maximum);

    const char* getTypeName() const override { return "NumberEdit"; }
    bool acceptCharacter(char c) override { return c >= '0' && c <= '9'; }
    void onFocusLost() override;
    // Digits beyond the int range give the maximum; text that is not a number gives 0.
    int getValue() const;

private:
    int m_default;
    int m_minimum;
    int m_maximum;
};

}  // namespace Zelk3D::Game
