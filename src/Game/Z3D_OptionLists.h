// The editor's option lists: texture filters and address modes as radio buttons, blend factors
// as list rows. The orders are those the texture-map and node editors map to their values.
#pragma once

namespace Zelk3D {
class Texture;
}

namespace Zelk3D::GUI {
class ListBox;
class RadioGroup;
}

namespace Zelk3D::Game {

// "Nearest", "Linear", "Cubic".
void fillFilterNames(GUI::RadioGroup& group);
// "Wrap", "Clamp", "Mirror", "Border".
void fillAddressModes(GUI::RadioGroup& group);
// "Zero", "One", "Source Color", ... "Inverted Destination Color": ten rows, the row index being
// the particle system's blend-factor value.
void fillBlendFactors(GUI::ListBox& list);
// The selected row, 9 when none is selected.
int getBlendFactorIndex(GUI::ListBox& list);
// Do nothing: the node editor does not show the current choices in its lists.
void selectTexture(GUI::ListBox& list, Texture* texture);
void selectBlendFactor(GUI::ListBox& list, int factor);

}  // namespace Zelk3D::Game
