// A horizontal strip of every hue; a click on it picks that hue fully saturated at full value.
// The timeline editor colours its items with it.
#pragma once

#include "Common/Math/Z3D_Color.h"
#include "Gui/Z3D_Widget.h"

namespace Zelk3D::Game {

class HSVBar : public GUI::Widget
{
public:
    explicit HSVBar(const GUI::Bounds& bounds) : GUI::Widget(bounds) {}

    const char* getTypeName() const override { return "HSVBar"; }
    // Never captures the mouse.
    bool onMouseDown(GUI::MouseEvent&) override { return false; }
    // Over the bar: picks the hue under the mouse and notifies EVENT_HSV_PICKED.
    void onMouseUp(GUI::MouseEvent& event) override;
    void onMouseEnter() override { m_mouseOver = true; }
    void onMouseLeave() override { m_mouseOver = false; }
    void draw(float x, float y, float depth) override;

    const GColor4<float>& getColor() const { return m_color; }

private:
    bool m_mouseOver = false;
    GColor4<float> m_color{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Zelk3D::Game
