// The colour-coded rows of the timeline editor's lists: every effect and every parameter gets a
// colour, which the schedulers paint their items in. A selected row takes the hue picked on the
// hue bar it observes.
#pragma once

#include "Common/Math/Z3D_Color.h"
#include "Gui/Z3D_ListBox.h"

namespace Zelk3D {
class Effect;
class Param;
}

namespace Zelk3D::Game {

class ColorItem : public GUI::TextItem, public GUI::Observer
{
public:
    ColorItem(const GUI::Bounds& bounds, const std::string& caption, const GColor4<float>& color);

    void setColor(const GColor4<float>& color) { m_color = color; }
    const GColor4<float>& getColor() const { return m_color; }

    // The swatch at the right end, in front, then the label.
    void draw(float x, float y, float depth) override;
    // A hue picked while the row is selected recolours it.
    void update(GUI::Observable& sender, int event, void* data) override;

private:
    GColor4<float> m_color;
};

class EffectItem : public ColorItem
{
public:
    EffectItem(const GUI::Bounds& bounds, Effect* effect, const GColor4<float>& color);
    Effect* getEffect() const { return m_effect; }

private:
    Effect* m_effect;
};

class ParamItem : public ColorItem
{
public:
    ParamItem(const GUI::Bounds& bounds, Param* param, const GColor4<float>& color);
    Param* getParam() const { return m_param; }

private:
    Param* m_param;
};

}  // namespace Zelk3D::Game
