// RGB and HSV conversions, hue in sextants.
#include "Game/Z3D_ColorSpace.h"

#include <algorithm>
#include <cmath>

namespace Zelk3D::Game {

// Converts a hue in sextants, a saturation and a value to RGB. The sextant index picks which
// channel is at full value, which is at the floor p and which one moves.
GColor4<float> hsvToRgb(float hue, float saturation, float value)
{
    // A whole number of turns changes nothing; a hue that is no number counts as red.
    hue = std::isfinite(hue) ? std::fmod(hue, 6.0f) : 0.0f;
    if (hue < 0.0f) {
        hue += 6.0f;
    }
    // A tiny negative remainder plus 6 can round to exactly 6 in float, which would be a seventh
    // sextant, so it wraps to red.
    if (hue >= 6.0f) {
        hue = 0.0f;
    }
    const int i = static_cast<int>(hue);
    float f = hue - float(i);
    // Flipping f in the even sextants makes the moving channel rise across them and fall across
    // the odd ones. Hue 0.25 gives f 0.75, so n is v(1 - 0.75s).
    if (i % 2 == 0) {
        f = 1.0f - f;
    }
    const float v = value;
    const float p = v * (1.0f - saturation);
    const float n = v * (1.0f - saturation * f);
    // Hue 1.5, saturation 1, value 1: i is 1, f is 0.5, p is 0 and n is 0.5, giving (0.5, 1, 0).
    switch (i) {
    case 0: return GColor4<float>(v, n, p, 1.0f);
    case 1: return GColor4<float>(n, v, p, 1.0f);
    case 2: return GColor4<float>(p, v, n, 1.0f);
    case 3: return GColor4<float>(p, n, v, 1.0f);
    case 4: return GColor4<float>(n, p, v, 1.0f);
    default: return GColor4<float>(v, p, n, 1.0f);
    }
}

void rgbToHsv(const GColor4<float>& color, float& hue, float& saturation, float& value)
{
    const float r = color.r, g = color.g, b = color.b;
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    value = max;
    // Black has no chroma; taking saturation 0 here keeps max from being used as a divisor.
    saturation = max == 0.0f ? 0.0f : (max - min) / max;
    if (saturation == 0.0f) {
        hue = 0.0f;
        return;
    }
    const float d = max - min;
    // Ties go to red, then green, in that order. Example: (1, 0.5, 0) has d 1 and hue 0.5.
    if (r == max) {
        hue = (g - b) / d;
    } else if (g == max) {
        hue = (b - r) / d + 2.0f;
    } else {
        hue = (r - g) / d + 4.0f;
    }
    // Red at the maximum with blue above green gives a negative hue. (1, 0, 0.5) gives -0.5,
    // stored as 5.5.
    if (hue < 0.0f) {
        hue += 6.0f;
    }
}

}  // namespace Zelk3D::Game
