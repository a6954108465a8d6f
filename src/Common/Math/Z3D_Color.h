// The engine's RGB and RGBA colour value types (float channels in 0..1, or one byte per
// channel), and the conversions to packed vertex colours.
#pragma once

#include "Common/Math/Z3D_Math.h"

#include <cstdint>

namespace Zelk3D {

template <class T>
class GColor3
{
public:
    constexpr GColor3() : r(0), g(0), b(0) {}
    constexpr GColor3(T r_, T g_, T b_) : r(r_), g(g_), b(b_) {}

    T r;
    T g;
    T b;
};

template <class T>
class GColor4
{
public:
    constexpr GColor4() : r(0), g(0), b(0), a(0) {}
    constexpr GColor4(T r_, T g_, T b_, T a_) : r(r_), g(g_), b(b_), a(a_) {}

    GColor4 operator*(T s) const
    {
        GColor4 product(*this);
        product *= s;
        return product;
    }
    GColor4& operator*=(T s)
    {
        r *= s;
        g *= s;
        b *= s;
        a *= s;
        return *this;
    }

    // Channel-wise; a channel above 1 becomes 1 (there is no lower limit).
    GColor4 operator+(const GColor4& c) const
    {
        GColor4 sum(*this);
        sum += c;
        return sum;
    }
    GColor4& operator+=(const GColor4& c)
    {
        r = Zelk3D::min(r + c.r, T(1));
        g = Zelk3D::min(g + c.g, T(1));
        b = Zelk3D::min(b + c.b, T(1));
        a = Zelk3D::min(a + c.a, T(1));
        return *this;
    }
    // Channel-wise; a channel below 0 becomes 0 (there is no upper limit).
    GColor4& operator-=(const GColor4& c)
    {
        r = Zelk3D::max(r - c.r, T(0));
        g = Zelk3D::max(g - c.g, T(0));
        b = Zelk3D::max(b - c.b, T(0));
        a = Zelk3D::max(a - c.a, T(0));
        return *this;
    }

    // Every channel limited to [0, 1].
    GColor4& clamp()
    {
        r = Zelk3D::clamp(r, T(0), T(1));
        g = Zelk3D::clamp(g, T(0), T(1));
        b = Zelk3D::clamp(b, T(0), T(1));
        a = Zelk3D::clamp(a, T(0), T(1));
        return *this;
    }

    // Named colours of the float instance.
    static const GColor4 WHITE;
    static const GColor4 BLACK;
    static const GColor4 RED;
    static const GColor4 DARK_RED;
    static const GColor4 GREEN;
    static const GColor4 BLUE;
    static const GColor4 YELLOW;
    static const GColor4 LIGHT_GREY;
    static const GColor4 GREY;
    static const GColor4 DARK_GREY;

    T r;
    T g;
    T b;
    T a;
};

// Only the float instance has named colours: in bytes these values would mean nothing.
template <>
inline const GColor4<float> GColor4<float>::WHITE(1.0f, 1.0f, 1.0f, 1.0f);
template <>
inline const GColor4<float> GColor4<float>::BLACK(0.0f, 0.0f, 0.0f, 1.0f);
template <>
inline const GColor4<float> GColor4<float>::RED(1.0f, 0.0f, 0.0f, 1.0f);
template <>
inline const GColor4<float> GColor4<float>::DARK_RED(0.75f, 0.0f, 0.0f, 1.0f);
template <>
inline const GColor4<float> GColor4<float>::GREEN(0.0f, 1.0f, 0.0f, 1.0f);
template <>
inline const GColor4<float> GColor4<float>::BLUE(0.0f, 0.0f, 1.0f, 1.0f);
template <>
inline const GColor4<float> GColor4<float>::YELLOW(1.0f, 1.0f, 0.0f, 1.0f);
template <>
inline const GColor4<float> GColor4<float>::LIGHT_GREY(0.75f, 0.75f, 0.75f, 1.0f);
template <>
inline const GColor4<float> GColor4<float>::GREY(0.5f, 0.5f, 0.5f, 1.0f);
template <>
inline const GColor4<float> GColor4<float>::DARK_GREY(0.25f, 0.25f, 0.25f, 1.0f);

using Color3 = GColor3<float>;
using Color4 = GColor4<float>;

// The packed vertex colour: a << 24 | r << 16 | g << 8 | b.
inline std::uint32_t toARGB(const GColor4<unsigned char>& c)
{
    return (std::uint32_t(c.a) << 24) | (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) |
           std::uint32_t(c.b);
}

// Each channel times 255, converted toward zero. Channels outside 0..1 are first limited to it,
// as a float beyond the byte range has no defined conversion.
inline GColor4<unsigned char> toByteColor(const GColor4<float>& c)
{
    auto toByte = [](float v) {
        return static_cast<unsigned char>(static_cast<int>(clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return GColor4<unsigned char>(toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a));
}

}  // namespace Zelk3D
