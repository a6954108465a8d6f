// The effect and parameter lists (see Z3D_TimelineLists.h).
#include "Game/Z3D_TimelineLists.h"

#include "Game/Z3D_ColorSpace.h"
#include "Game/Z3D_TimelineItems.h"
#include "zds/ZDS_Effect.h"

#include <algorithm>
#include <cassert>

namespace Zelk3D::Game {

namespace {

// Every list row fills the list's width and is 15 px tall.
GUI::Bounds rowBounds()
{
    return GUI::Bounds(GUI::Pixels(0), GUI::Pixels(0), GUI::Percent(100), GUI::Pixels(15));
}

const GColor4<float> BLACK(0.0f, 0.0f, 0.0f, 1.0f);

}  // namespace

// --- Effects --------------------------------------------------------------------------------------

EffectList::EffectList(const GUI::Bounds& bounds) : GUI::ListBox(bounds, false), m_items(100, nullptr) {}

EffectItem* EffectList::addEffect(Effect* effect, const GColor4<float>& color)
{
    auto* item = new EffectItem(rowBounds(), effect, color);
    addItem(item);
    // A negative ID is stored in slot 0. A table too small grows to at least double its size. For
    // example, with 100 slots and ID 250, it grows to max(200, 251) = 251 slots.
    const std::size_t id = std::size_t(std::max(0, effect->getID()));
    if (id >= m_items.size()) {
        m_items.resize(std::max(m_items.size() * 2, id + 1), nullptr);
    }
    // An effect whose ID is already in the table replaces the earlier entry here, but the earlier
    // row stays in the list.
    m_items[id] = item;
    return item;
}

// Gives null for a null effect, a negative ID or an ID beyond the table. The assert fires only in
// debug builds.
EffectItem* EffectList::itemFor(const Effect* effect) const
{
    assert(effect);
    if (!effect || effect->getID() < 0 || std::size_t(effect->getID()) >= m_items.size()) {
        return nullptr;
    }
    return m_items[std::size_t(effect->getID())];
}

void EffectList::setColor(Effect* effect, const GColor4<float>& color)
{
    if (EffectItem* item = itemFor(effect)) {
        item->setColor(color);
    }
}

GColor4<float> EffectList::getColor(const Effect* effect) const
{
    const EffectItem* item = itemFor(effect);
    return item ? item->getColor() : BLACK;
}

// The dynamic_cast yields null when nothing is selected or the selected row is not an EffectItem.
EffectItem* EffectList::getSelected() const
{
    return dynamic_cast<EffectItem*>(selected(0));
}

// --- Parameters -----------------------------------------------------------------------------------

ParamList::ParamList(const GUI::Bounds& bounds) : GUI::ListBox(bounds, false) {}

ParamList::~ParamList() = default;

void ParamList::destroyRows()
{
    // The rows are collected before clear(), since the list no longer reaches them after clearing.
    std::vector<GUI::Widget*> rows;
    for (int i = 0; i < itemCount(); ++i) {
        rows.push_back(getRow(i));
    }
    clear();
    // Cleared rows are only detached: they are ours to free.
    for (GUI::Widget* row : rows) {
        row->setParent(row);
        delete row;
    }
    // The index table is emptied along with the rows so that setColor and getColor never reach a
    // freed item.
    m_paramItems.clear();
}

void ParamList::setEffect(Effect* effect)
{
    destroyRows();
    if (effect) {
        const int n = effect->numParams();
        for (int i = 0; i < n; ++i) {
            // Hues are spaced evenly as 6·i/n. With three parameters, for instance, they get 0, 2
            // and 4. The row index matches the parameter index.
            auto* item = new ParamItem(rowBounds(), effect->getParam(i), hsvToRgb(6.0f * float(i) / float(n), 1.0f, 1.0f));
            addItem(item);
            m_paramItems.push_back(item);
        }
    }
    // A null effect leaves the list empty and clears the shown effect.
    m_effect = effect;
}

// The index is the parameter's position in the effect, as rows were added in that order by
// setEffect. An index out of range is ignored in release builds.
void ParamList::setColor(int index, const GColor4<float>& color)
{
    assert(m_effect);
    assert(0 <= index && index < int(m_paramItems.size()));
    if (0 <= index && index < int(m_paramItems.size())) {
        m_paramItems[std::size_t(index)]->setColor(color);
    }
}

GColor4<float> ParamList::getColor(const Param* param) const
{
    // This is a linear search that returns the first row holding the parameter.
    for (const ParamItem* item : m_paramItems) {
        if (item->getParam() == param) {
            return item->getColor();
        }
    }
    return BLACK;
}

ParamItem* ParamList::getSelected() const
{
    return dynamic_cast<ParamItem*>(selected(0));
}

}  // namespace Zelk3D::Game
