// The editor's colour conversions between RGB and hue, saturation and value. Hue is counted in
// sextants, 0 to 6 for a full turn (0 red, 1 yellow, 2 green, 3 cyan, 4 blue, 5 magenta).
#pragma once

#include "Common/Math/Z3D_Color.h"

namespace Zelk3D::Game {

// Alpha 1. The hue is first brought into [0, 6) by adding or subtracting 6.
GColor4<float> hsvToRgb(float hue, float saturation, float value);
// The colour's alpha is ignored.
void rgbToHsv(const GColor4<float>& color, float& hue, float& saturation, float& value);

}  // namespace Zelk3D::Game
