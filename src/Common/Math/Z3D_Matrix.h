// The engine's 3x3 and 4x4 float matrices: row-major, transforming row vectors (v' = v·M), with
// the translation of a 4x4 transform in row 3. A * B is the ordinary product B·A, so
// transforming by A * B applies B first and then A.
#pragma once

#include "Common/Math/Z3D_Vector.h"

#include <cassert>
#include <cmath>

namespace Zelk3D {

class Matrix4f;

class Matrix3f
{
public:
    // The identity.
    constexpr Matrix3f() : m_rows{Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)} {}
    // Given column by column: row r is (a[r], a[r + 3], a[r + 6]).
    constexpr Matrix3f(float a0, float a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8)
        : m_rows{Vector3(a0, a3, a6), Vector3(a1, a4, a7), Vector3(a2, a5, a8)}
    {
    }
    // Nine floats read column by column, as above.
    explicit Matrix3f(const float* a) : Matrix3f(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]) {}
    constexpr Matrix3f(const Vector3& r0, const Vector3& r1, const Vector3& r2) : m_rows{r0, r1, r2} {}
    // The upper-left 3x3.
    explicit Matrix3f(const Matrix4f& m);

    // Row r.
    const Vector3& operator[](int r) const
    {
        assert(r >= 0 && r < 3);
        return m_rows[r];
    }
    Vector3& operator[](int r)
    {
        assert(r >= 0 && r < 3);
        return m_rows[r];
    }

    void setZero() { *this = Matrix3f(Vector3(), Vector3(), Vector3()); }
    void setIdentity() { *this = Matrix3f(); }

    // m00, m11, m22; the other elements keep their values.
    void setDiagonal(float s) { setDiagonal(s, s, s); }
    void setDiagonal(float a, float b, float c)
    {
        m_rows[0].x = a;
        m_rows[1].y = b;
        m_rows[2].z = c;
    }
    Vector3 getDiagonal() const { return Vector3(m_rows[0].x, m_rows[1].y, m_rows[2].z); }

    // Column by column, as the nine-float constructor.
    void set(float a0, float a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8)
    {
        *this = Matrix3f(a0, a1, a2, a3, a4, a5, a6, a7, a8);
    }
    void setRows(const Vector3& r0, const Vector3& r1, const Vector3& r2) { *this = Matrix3f(r0, r1, r2); }
    void setColumns(const Vector3& c0, const Vector3& c1, const Vector3& c2)
    {
        setColumn(0, c0);
        setColumn(1, c1);
        setColumn(2, c2);
    }
    void setRow(int r, const Vector3& v) { (*this)[r] = v; }
    Vector3 getRow(int r) const { return (*this)[r]; }
    void setColumn(int c, const Vector3& v)
    {
        for (int r = 0; r < 3; ++r) {
            m_rows[r][c] = v[r];
        }
    }
    Vector3 getColumn(int c) const { return Vector3(m_rows[0][c], m_rows[1][c], m_rows[2][c]); }

    Matrix3f transposed() const { return Matrix3f(getColumn(0), getColumn(1), getColumn(2)); }
    Matrix3f& transpose()
    {
        *this = transposed();
        return *this;
    }

    float trace() const { return m_rows[0].x + m_rows[1].y + m_rows[2].z; }
    float determinant() const
    {
        const Matrix3f& m = *this;
        return m[0][0] * m[1][1] * m[2][2] + m[0][1] * m[1][2] * m[2][0] + m[0][2] * m[1][0] * m[2][1] -
               m[0][2] * m[1][1] * m[2][0] - m[0][1] * m[1][0] * m[2][2] - m[0][0] * m[1][2] * m[2][1];
    }

    // The matrix becomes a rotation by angle (radians) about one axis, for row vectors.
    Matrix3f& rotationX(float angle)
    {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        return *this = Matrix3f(Vector3(1, 0, 0), Vector3(0, c, s), Vector3(0, -s, c));
    }
    Matrix3f& rotationY(float angle)
    {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        return *this = Matrix3f(Vector3(c, 0, -s), Vector3(0, 1, 0), Vector3(s, 0, c));
    }
    Matrix3f& rotationZ(float angle)
    {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        return *this = Matrix3f(Vector3(c, s, 0), Vector3(-s, c, 0), Vector3(0, 0, 1));
    }
    // Euler rotation: a row vector turns about Z by a, then about Y by b, then about X by c.
    Matrix3f& setRotation(float a, float b, float c);

    bool isIdentity() const;
    bool isSymmetric() const
    {
        return m_rows[0].y == m_rows[1].x && m_rows[0].z == m_rows[2].x && m_rows[1].z == m_rows[2].y;
    }

    Matrix3f operator+(const Matrix3f& b) const
    {
        return Matrix3f(m_rows[0] + b.m_rows[0], m_rows[1] + b.m_rows[1], m_rows[2] + b.m_rows[2]);
    }
    Matrix3f operator-(const Matrix3f& b) const
    {
        return Matrix3f(m_rows[0] - b.m_rows[0], m_rows[1] - b.m_rows[1], m_rows[2] - b.m_rows[2]);
    }
    Matrix3f operator*(float s) const { return Matrix3f(m_rows[0] * s, m_rows[1] * s, m_rows[2] * s); }
    Matrix3f& operator+=(const Matrix3f& b) { return *this = *this + b; }
    Matrix3f& operator-=(const Matrix3f& b) { return *this = *this - b; }
    Matrix3f& operator*=(float s) { return *this = *this * s; }

    // The ordinary product b·this: result[r][c] = sum over k of b[r][k]·this[k][c].
    Matrix3f operator*(const Matrix3f& b) const
    {
        Matrix3f result;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                result[r][c] = b[r][0] * m_rows[0][c] + b[r][1] * m_rows[1][c] + b[r][2] * m_rows[2][c];
            }
        }
        return result;
    }
    Matrix3f& operator*=(const Matrix3f& b) { return *this = *this * b; }

    // The row vector v·this: component i is dot(v, column i).
    Vector3 operator*(const Vector3& v) const
    {
        return Vector3(v.dot(getColumn(0)), v.dot(getColumn(1)), v.dot(getColumn(2)));
    }

    bool operator==(const Matrix3f& b) const
    {
        return m_rows[0] == b.m_rows[0] && m_rows[1] == b.m_rows[1] && m_rows[2] == b.m_rows[2];
    }
    bool operator!=(const Matrix3f& b) const { return !(*this == b); }

    static const Matrix3f ZERO;
    static const Matrix3f IDENTITY;

private:
    Vector3 m_rows[3];
};

inline const Matrix3f Matrix3f::ZERO(Vector3(0, 0, 0), Vector3(0, 0, 0), Vector3(0, 0, 0));
inline const Matrix3f Matrix3f::IDENTITY;

inline bool Matrix3f::isIdentity() const { return *this == IDENTITY; }

inline Matrix3f& Matrix3f::setRotation(float a, float b, float c)
{
    Matrix3f rx, ry, rz;
    rx.rotationX(c);
    ry.rotationY(b);
    rz.rotationZ(a);
    // Evaluated left to right: the ordinary product Rz·Ry·Rx.
    return *this = rx * ry * rz;
}

class Matrix4f
{
public:
    // The identity.
    constexpr Matrix4f()
        : m_rows{Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0), Vector4(0, 0, 0, 1)}
    {
    }
    // Given column by column: row r is (a[r], a[r + 4], a[r + 8], a[r + 12]).
    constexpr Matrix4f(float a0, float a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8,
                       float a9, float a10, float a11, float a12, float a13, float a14, float a15)
        : m_rows{Vector4(a0, a4, a8, a12), Vector4(a1, a5, a9, a13), Vector4(a2, a6, a10, a14),
                 Vector4(a3, a7, a11, a15)}
    {
    }
    // Sixteen floats read column by column, as above.
    explicit Matrix4f(const float* a)
        : Matrix4f(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14],
                   a[15])
    {
    }
    constexpr Matrix4f(const Vector4& r0, const Vector4& r1, const Vector4& r2, const Vector4& r3)
        : m_rows{r0, r1, r2, r3}
    {
    }
    // A scale: diagonal (s.x, s.y, s.z, 1), zeros elsewhere.
    explicit constexpr Matrix4f(const Vector3& s)
        : m_rows{Vector4(s.x, 0, 0, 0), Vector4(0, s.y, 0, 0), Vector4(0, 0, s.z, 0), Vector4(0, 0, 0, 1)}
    {
    }
    // Diagonal (d.x, d.y, d.z, d.w), zeros elsewhere.
    explicit constexpr Matrix4f(const Vector4& d)
        : m_rows{Vector4(d.x, 0, 0, 0), Vector4(0, d.y, 0, 0), Vector4(0, 0, d.z, 0), Vector4(0, 0, 0, d.w)}
    {
    }
    // The 3x3 in the upper-left block, the rest of row 3 and column 3 zero, m33 = 1.
    explicit Matrix4f(const Matrix3f& m)
        : m_rows{Vector4(m[0], 0), Vector4(m[1], 0), Vector4(m[2], 0), Vector4(0, 0, 0, 1)}
    {
    }

    // Row r.
    const Vector4& operator[](int r) const
    {
        assert(r >= 0 && r < 4);
        return m_rows[r];
    }
    Vector4& operator[](int r)
    {
        assert(r >= 0 && r < 4);
        return m_rows[r];
    }

    // m00, the first of sixteen contiguous floats in row order (the form shader constants take).
    const float* begin() const { return m_rows[0].begin(); }
    float* begin() { return m_rows[0].begin(); }

    void setZero() { *this = Matrix4f(Vector4(), Vector4(), Vector4(), Vector4()); }
    void setIdentity() { *this = Matrix4f(); }

    // The diagonal elements named; the others keep their values.
    void setDiagonal(float s) { setDiagonal(s, s, s, s); }
    void setDiagonal(float x, float y, float z)
    {
        m_rows[0].x = x;
        m_rows[1].y = y;
        m_rows[2].z = z;
    }
    void setDiagonal(const Vector3& v) { setDiagonal(v.x, v.y, v.z); }
    void setDiagonal(float x, float y, float z, float w)
    {
        setDiagonal(x, y, z);
        m_rows[3].w = w;
    }
    void setDiagonal(const Vector4& v) { setDiagonal(v.x, v.y, v.z, v.w); }
    Vector4 getDiagonal() const { return Vector4(m_rows[0].x, m_rows[1].y, m_rows[2].z, m_rows[3].w); }

    // m30, m31, m32.
    void setTranslation(float x, float y, float z)
    {
        m_rows[3].x = x;
        m_rows[3].y = y;
        m_rows[3].z = z;
    }
    void setTranslation(const Vector3& t) { setTranslation(t.x, t.y, t.z); }
    Vector3 getTranslation() const { return Vector3(m_rows[3].x, m_rows[3].y, m_rows[3].z); }

    // m00, m11, m22, the other elements unchanged.
    void setScale(float x, float y, float z) { setDiagonal(x, y, z); }
    void setScale(const Vector3& s) { setDiagonal(s.x, s.y, s.z); }
    Vector3 getScale() const { return Vector3(m_rows[0].x, m_rows[1].y, m_rows[2].z); }

    // The upper-left 3x3; the other elements unchanged.
    void setRotation(const Matrix3f& m)
    {
        for (int r = 0; r < 3; ++r) {
            m_rows[r].x = m[r].x;
            m_rows[r].y = m[r].y;
            m_rows[r].z = m[r].z;
        }
    }
    Matrix4f& setOrientation(const Matrix3f& m)
    {
        setRotation(m);
        return *this;
    }
    Matrix3f getRotation() const { return Matrix3f(*this); }

    void setRow(int r, const Vector4& v) { (*this)[r] = v; }
    Vector4 getRow(int r) const { return (*this)[r]; }
    void setColumn(int c, const Vector4& v)
    {
        for (int r = 0; r < 4; ++r) {
            m_rows[r][c] = v[r];
        }
    }
    Vector4 getColumn(int c) const { return Vector4(m_rows[0][c], m_rows[1][c], m_rows[2][c], m_rows[3][c]); }

    Matrix4f transposed() const { return Matrix4f(getColumn(0), getColumn(1), getColumn(2), getColumn(3)); }
    Matrix4f& transpose()
    {
        *this = transposed();
        return *this;
    }

    // The inverse by cofactors; a singular matrix gives the zero matrix.
    Matrix4f inverse() const
    {
        const float* m = begin();
        float inv[16];
        inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
                 m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
        inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
                 m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
        inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
                 m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
        inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
                  m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
        inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
                 m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
        inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
                 m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
        inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
                 m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
        inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
                  m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
        inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
                 m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
        inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
                 m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
        inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
                  m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
        inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
                  m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
        inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
                 m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
        inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
                 m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
        inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
                  m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
        inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
                  m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
        const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
        if (det == 0.0f) {
            return ZERO;
        }
        const float s = 1.0f / det;
        return Matrix4f(Vector4(inv[0] * s, inv[1] * s, inv[2] * s, inv[3] * s),
                        Vector4(inv[4] * s, inv[5] * s, inv[6] * s, inv[7] * s),
                        Vector4(inv[8] * s, inv[9] * s, inv[10] * s, inv[11] * s),
                        Vector4(inv[12] * s, inv[13] * s, inv[14] * s, inv[15] * s));
    }

    // Left-handed perspective projection with depth 0..1: view-space z = near maps to 0 and
    // z = far to 1 after the divide by w = z.
    void setPerspective(float fovX, float fovY, float nearPlane, float farPlane)
    {
        setZero();
        const float q = farPlane / (farPlane - nearPlane);
        m_rows[0].x = 1.0f / std::tan(fovX / 2.0f);
        m_rows[1].y = 1.0f / std::tan(fovY / 2.0f);
        m_rows[2].z = q;
        m_rows[3].z = -q * nearPlane;
        m_rows[2].w = 1.0f;
    }

    // The ordinary product b·this: result[r][c] = sum over k of b[r][k]·this[k][c].
    Matrix4f operator*(const Matrix4f& b) const
    {
        Matrix4f result;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                result[r][c] = b[r][0] * m_rows[0][c] + b[r][1] * m_rows[1][c] + b[r][2] * m_rows[2][c] +
                               b[r][3] * m_rows[3][c];
            }
        }
        return result;
    }
    Matrix4f& operator*=(const Matrix4f& b) { return *this = *this * b; }

    // The row vector v·this: component i is dot(v, column i).
    Vector4 transform(const Vector4& v) const
    {
        return Vector4(v.dot(getColumn(0)), v.dot(getColumn(1)), v.dot(getColumn(2)), v.dot(getColumn(3)));
    }

    static const Matrix4f ZERO;
    static const Matrix4f IDENTITY;

private:
    Vector4 m_rows[4];
};

static_assert(sizeof(Matrix4f) == 16 * sizeof(float), "a matrix is sixteen packed floats");

inline const Matrix4f Matrix4f::ZERO{Vector4(), Vector4(), Vector4(), Vector4()};
inline const Matrix4f Matrix4f::IDENTITY;

inline Matrix3f::Matrix3f(const Matrix4f& m)
    : m_rows{Vector3(m[0].x, m[0].y, m[0].z), Vector3(m[1].x, m[1].y, m[1].z), Vector3(m[2].x, m[2].y, m[2].z)}
{
}

}  // namespace Zelk3D
