// The engine's single-precision constants and free scalar helpers.
#pragma once

namespace Zelk3D {

// Stored in single precision; the derived angles come from PI in this order, the last two from
// the already rounded TWO_PI.
constexpr float PI = 3.14159274f;
constexpr float TWO_PI = 2.0f * PI;
constexpr float HALF_PI = 0.5f * PI;
constexpr float QUARTER_PI = 0.25f * PI;
constexpr float DEG_TO_RAD = TWO_PI / 360.0f;
constexpr float RAD_TO_DEG = 360.0f / TWO_PI;

// Equal arguments give the second one.
inline float min(float a, float b) { return a < b ? a : b; }
inline int min(int a, int b) { return a < b ? a : b; }
inline float max(float a, float b) { return a > b ? a : b; }
inline int max(int a, int b) { return a > b ? a : b; }

inline float clamp(float x, float lo, float hi) { return min(max(x, lo), hi); }
inline int clamp(int x, int lo, int hi) { return min(max(x, lo), hi); }

inline float max3(float a, float b, float c) { return max(max(a, b), c); }
inline float min3(float a, float b, float c) { return min(min(a, b), c); }

inline float absolute(float x) { return x >= 0.0f ? x : -x; }
inline int absolute(int x) { return x < 0 ? -x : x; }

inline float square(float x) { return x * x; }

// Both ends included.
inline bool inRange(float x, float lo, float hi) { return lo <= x && x <= hi; }

// Conversion toward zero. Values beyond the int range would make the int conversion undefined,
// and they hold no fraction anyway, so they come back as they are (NaN included).
inline float truncate(float x)
{
    constexpr float limit = 2147483648.0f;  // 2^31
    if (!(x > -limit && x < limit)) {
        return x;
    }
    return static_cast<float>(static_cast<int>(x));
}

// Negative for negative x.
inline float fraction(float x) { return x - truncate(x); }

// x + 0.5 converted toward zero: 2.5 gives 3, -2.5 gives -2.
inline float roundToInt(float x) { return truncate(x + 0.5f); }

}  // namespace Zelk3D
