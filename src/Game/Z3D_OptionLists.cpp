// The option-list fillers.
#include "Game/Z3D_OptionLists.h"

#include "Gui/Z3D_ListBox.h"
#include "Gui/Z3D_RadioGroup.h"

#include <string>

namespace Zelk3D::Game {

namespace {

// Returned by getBlendFactorIndex when the list has no row selected.
constexpr int NO_BLEND_FACTOR_SELECTED = 9;

}  // namespace

void fillFilterNames(GUI::RadioGroup& group)
{
    // The button order matters: the editors map each position to a filter value, so reordering
    // changes what gets chosen.
    for (const char* name : {"Nearest", "Linear", "Cubic"}) {
        group.addButton(name);
    }
}

void fillAddressModes(GUI::RadioGroup& group)
{
    for (const char* name : {"Wrap", "Clamp", "Mirror", "Border"}) {
        group.addButton(name);
    }
}

void fillBlendFactors(GUI::ListBox& list)
{
    // The row index is the blend-factor value, so Zero is row 0; reordering these changes which
    // factor every index means.
    for (const char* name : {"Zero", "One", "Source Color", "Inverted Source Color", "Source Alpha",
                             "Inverted Source Alpha", "Destination Alpha", "Inverted Destination Alpha",
                             "Destination Color", "Inverted Destination Color"}) {
        list.addItem(std::string(name));
    }
}

int getBlendFactorIndex(GUI::ListBox& list)
{
    const int index = list.getSelectedIndex(0);
    // A negative index means no selection; any other passes through unchanged, so row 4 gives 4.
    return index < 0 ? NO_BLEND_FACTOR_SELECTED : index;
}

void selectTexture(GUI::ListBox&, Texture*) {}

void selectBlendFactor(GUI::ListBox&, int) {}

}  // namespace Zelk3D::Game
