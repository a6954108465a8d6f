// The colour-coded list rows (see Z3D_TimelineItems.h).
#include "Game/Z3D_TimelineItems.h"

#include "Game/Z3D_HSVBar.h"
#include "Gui/Z3D_EditorEventIds.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_Renderer2D.h"
#include "zds/ZDS_Effect.h"
#include "zds/ZDS_Param.h"

namespace Zelk3D::Game {

ColorItem::ColorItem(const GUI::Bounds& bounds, const std::string& caption, const GColor4<float>& color)
    : GUI::TextItem(bounds, caption), m_color(color)
{
}

// The swatch is a square of side height − 2, placed at the row's right end and inset 1 px from the
// top. It is drawn at depth 5000, not the depth passed in, and before the label. For example, a
// 200 × 15 row gets a 13 px square at x + 185.
void ColorItem::draw(float x, float y, float depth)
{
    const float side = getHeight() - 2.0f;
    const float sx = x + getWidth() - getHeight();
    GUI::Renderer2D* renderer = GUI::getRenderer();
    renderer->fillRect(sx, y + 1.0f, 5000.0f, side, side, m_color);
    renderer->drawOutline(sx, y + 1.0f, 5000.0f, side, side,
                          GUI::Outline(GColor4<float>(0.0f, 0.0f, 0.0f, 1.0f), GUI::OUTLINE_CONTINUOUS));
    GUI::TextItem::draw(x, y, depth);
}

// The data pointer is ignored and the colour is read from the sending bar. A sender that is not an
// HSVBar changes nothing, and neither does a hue picked while the row is not selected.
void ColorItem::update(GUI::Observable& sender, int event, void*)
{
    if (event != EVENT_HSV_PICKED || !isSelected()) {
        return;
    }
    if (auto* bar = dynamic_cast<HSVBar*>(&sender)) {
        m_color = bar->getColor();
    }
}

// The caption is the effect's name at construction and is not kept in step afterwards. The effect
// must be non-null because it is dereferenced here.
EffectItem::EffectItem(const GUI::Bounds& bounds, Effect* effect, const GColor4<float>& color)
    : ColorItem(bounds, effect->getName(), color), m_effect(effect)
{
}

ParamItem::ParamItem(const GUI::Bounds& bounds, Param* param, const GColor4<float>& color)
    : ColorItem(bounds, param->getName(), color), m_param(param)
{
}

}  // namespace Zelk3D::Game
