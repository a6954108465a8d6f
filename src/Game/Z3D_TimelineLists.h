// The timeline editor's two colour-coded lists: every registered effect with its colour (looked
// up by the effect's registration number), and the parameters of the effect last selected on a
// timeline row.
#pragma once

#include "Common/Math/Z3D_Color.h"
#include "Gui/Z3D_ListBox.h"

#include <vector>

namespace Zelk3D {
class Effect;
class Param;
}

namespace Zelk3D::Game {

class EffectItem;
class ParamItem;

class EffectList : public GUI::ListBox
{
public:
    explicit EffectList(const GUI::Bounds& bounds);

    // A row for the effect (x 0, y 0, width 100 %, height 15 px), entered in the table.
    EffectItem* addEffect(Effect* effect, const GColor4<float>& color);
    void setColor(Effect* effect, const GColor4<float>& color);
    // The colour of a listed effect.
    GColor4<float> getColor(const Effect* effect) const;
    // The first selected row, or null.
    EffectItem* getSelected() const;

private:
    EffectItem* itemFor(const Effect* effect) const;

    // Indexed by Effect::getID; room for 100 at first.
    std::vector<EffectItem*> m_items;
};

class ParamList : public GUI::ListBox
{
public:
    explicit ParamList(const GUI::Bounds& bounds);
    ~ParamList() override;

    // One row per parameter of the effect, coloured around the hue circle; the old rows go.
    void setEffect(Effect* effect);
    Effect* getEffect() const { return m_effect; }
    void setColor(int index, const GColor4<float>& color);
    // The colour of the row holding the parameter; opaque black when none does.
    GColor4<float> getColor(const Param* param) const;
    ParamItem* getSelected() const;

private:
    // Takes every row out of the list and destroys it.
    void destroyRows();

    Effect* m_effect = nullptr;
    std::vector<ParamItem*> m_paramItems;
};

}  // namespace Zelk3D::Game
