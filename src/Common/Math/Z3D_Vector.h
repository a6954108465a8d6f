// The engine's two-, three- and four-component vector value types (float instances throughout).
#pragma once

#include <cassert>
#include <cmath>

namespace Zelk3D {

// Two components with only subtraction; the default constructor zeroes both, as the wider types
// below do.
template <class T>
class GVector2
{
public:
    constexpr GVector2() : x(0), y(0) {}
    constexpr GVector2(T x_, T y_) : x(x_), y(y_) {}

    void set(T x_, T y_)
    {
        x = x_;
        y = y_;
    }

    constexpr GVector2 operator-(const GVector2& b) const { return GVector2(x - b.x, y - b.y); }

    T x;
    T y;
};

template <class T>
class GVector3
{
public:
    constexpr GVector3() : x(0), y(0), z(0) {}
    constexpr GVector3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}

    void set(T x_, T y_, T z_)
    {
        x = x_;
        y = y_;
        z = z_;
    }

    // Index 0..2 for x, y, z.
    const T& operator[](int i) const
    {
        assert(i >= 0 && i < 3);
        // The index selects a named member through nested conditionals, so no array aliasing is
        // involved; with asserts compiled out, any index other than 0 or 1 yields z.
        return i == 0 ? x : (i == 1 ? y : z);
    }
    T& operator[](int i)
    {
        assert(i >= 0 && i < 3);
        return i == 0 ? x : (i == 1 ? y : z);
    }

    constexpr GVector3 operator+(const GVector3& b) const { return GVector3(x + b.x, y + b.y, z + b.z); }
    constexpr GVector3 operator-(const GVector3& b) const { return GVector3(x - b.x, y - b.y, z - b.z); }
    constexpr GVector3 operator*(T s) const { return GVector3(x * s, y * s, z * s); }
    // Lets a scalar stand on either side: 2 * v and v * 2 give the same product.
    friend constexpr GVector3 operator*(T s, const GVector3& v) { return v * s; }
    // Component-wise.
    constexpr GVector3 operator*(const GVector3& b) const { return GVector3(x * b.x, y * b.y, z * b.z); }

    GVector3& operator+=(const GVector3& b)
    {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    GVector3& operator-=(const GVector3& b)
    {
        x -= b.x;
        y -= b.y;
        z -= b.z;
        return *this;
    }
    GVector3& operator*=(T s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    GVector3& operator*=(const GVector3& b)
    {
        x *= b.x;
        y *= b.y;
        z *= b.z;
        return *this;
    }

    constexpr T dot(const GVector3& b) const { return x * b.x + y * b.y + z * b.z; }
    constexpr GVector3 cross(const GVector3& b) const
    {
        // Right-handed order: UNIT_X.cross(UNIT_Y) gives (0*0 - 0*1, 0*0 - 1*0, 1*1 - 0*0) = (0,
        // 0, 1), which is UNIT_Z; swapping the operands negates the result.
        return GVector3(y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x);
    }
    constexpr T lengthSquared() const { return x * x + y * y + z * z; }
    // For (3, 4, 0), lengthSquared is 9 + 16 + 0 = 25, so length is 5; comparing squared lengths
    // skips the square root.
    T length() const { return std::sqrt(lengthSquared()); }

    // A zero vector stays zero: it is never divided by its length.
    GVector3& normalize()
    {
        // One division and three multiplications: (3, 4, 0) has length 5, so it becomes (0.6, 0.8,
        // 0).
        const T len = length();
        if (len > 0) {
            *this *= T(1) / len;
        }
        return *this;
    }

    // Exact comparison with no tolerance: results that differ in the last bit compare unequal, and
    // a NaN component makes == false.
    constexpr bool operator==(const GVector3& b) const { return x == b.x && y == b.y && z == b.z; }
    constexpr bool operator!=(const GVector3& b) const { return !(*this == b); }

    static const GVector3 ZERO;
    static const GVector3 UNIT_X;
    static const GVector3 UNIT_Y;
    static const GVector3 UNIT_Z;

    T x;
    T y;
    T z;
};

// Defined in the header because they belong to a template; a constexpr constructor with constant
// arguments gives them constant initialization, so other static initializers can read them.
template <class T>
const GVector3<T> GVector3<T>::ZERO(0, 0, 0);
template <class T>
const GVector3<T> GVector3<T>::UNIT_X(1, 0, 0);
template <class T>
const GVector3<T> GVector3<T>::UNIT_Y(0, 1, 0);
template <class T>
const GVector3<T> GVector3<T>::UNIT_Z(0, 0, 1);

template <class T>
class GVector4
{
public:
    constexpr GVector4() : x(0), y(0), z(0), w(0) {}
    constexpr GVector4(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr GVector4(const GVector3<T>& v, T w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    // Components come from the narrower vector in order, and the rest come from the trailing
    // arguments.
    constexpr GVector4(const GVector2<T>& v, T z_, T w_) : x(v.x), y(v.y), z(z_), w(w_) {}

    // Index 0..3 for x, y, z, w.
    const T& operator[](int i) const
    {
        assert(i >= 0 && i < 4);
        // Same scheme as the three-component operator: with asserts compiled out, any index
        // outside 0..2 yields w.
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    T& operator[](int i)
    {
        assert(i >= 0 && i < 4);
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }

    // x, the first of four contiguous components (the form a shader constant register takes).
    const T* begin() const { return &x; }
    // Reading four values from this pointer relies on x, y, z and w lying next to each other with
    // no padding, which the static_asserts at the end of the namespace check for float.
    T* begin() { return &x; }

    constexpr GVector4 operator*(T s) const { return GVector4(x * s, y * s, z * s, w * s); }
    friend constexpr GVector4 operator*(T s, const GVector4& v) { return v * s; }
    GVector4& operator*=(T s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    constexpr GVector4 operator-() const { return GVector4(-x, -y, -z, -w); }

    constexpr T dot(const GVector4& b) const { return x * b.x + y * b.y + z * b.z + w * b.w; }

    // Rows of texture matrices.
    static const GVector4 UNIT_X;
    static const GVector4 UNIT_Y;

    T x;
    T y;
    T z;
    T w;
};

template <class T>
const GVector4<T> GVector4<T>::UNIT_X(1, 0, 0, 0);
template <class T>
const GVector4<T> GVector4<T>::UNIT_Y(0, 1, 0, 0);

using Vector2 = GVector2<float>;
using Vector3 = GVector3<float>;
using Vector4 = GVector4<float>;

// Breaks the build if padding ever enters the float vectors, since begin() and any code handing
// them over as raw float arrays depend on the packed layout.
static_assert(sizeof(Vector3) == 3 * sizeof(float), "vectors are packed floats");
static_assert(sizeof(Vector4) == 4 * sizeof(float), "vectors are packed floats");

}  // namespace Zelk3D
