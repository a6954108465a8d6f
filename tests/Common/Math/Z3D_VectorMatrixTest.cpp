// Vector and matrix conventions: row vectors, translation in row 3, A * B applying B first,
// column-wise constructors, rotation directions and the left-handed 0..1 projection.
#include "Common/Math/Z3D_Math.h"
#include "Common/Math/Z3D_Matrix.h"

#include <gtest/gtest.h>

using namespace Zelk3D;

namespace {

void expectNear(const Vector3& v, float x, float y, float z)
{
    // These Vector3 checks use an absolute tolerance of 1e-5.
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

void expectNear(const Vector4& v, float x, float y, float z, float w)
{
    // This looser 1e-4 tolerance also covers the projection results, where the divide by w and the
    // larger components increase the rounding error.
    EXPECT_NEAR(v.x, x, 1e-4f);
    EXPECT_NEAR(v.y, y, 1e-4f);
    EXPECT_NEAR(v.z, z, 1e-4f);
    EXPECT_NEAR(v.w, w, 1e-4f);
}

void expectNear(const Matrix4f& a, const Matrix4f& b)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // r and c are streamed back to back, so "element 31" means row 3, column 1.
            EXPECT_NEAR(a[r][c], b[r][c], 1e-4f) << "element " << r << c;
        }
    }
}

// Two unrelated, non-symmetric transforms.
Matrix4f sampleA()
{
    // The four vectors become rows: sampleA's row 3, (5, -6, 7, 1), acts as a translation.
    return Matrix4f(Vector4(1, 2, 0, 0), Vector4(0, 1, 3, 0), Vector4(4, 0, 1, 0), Vector4(5, -6, 7, 1));
}

Matrix4f sampleB()
{
    // Row 2 has w = 0.5, so sampleB is not affine, which makes its product with sampleA depend on
    // order.
    return Matrix4f(Vector4(2, 0, 1, 0), Vector4(-1, 3, 0, 0), Vector4(0, 1, 1, 0.5f), Vector4(1, 2, 3, 1));
}

}  // namespace

TEST(Vector3, ArithmeticAndProducts)
{
    const Vector3 a(1, 2, 3);
    const Vector3 b(-4, 5, 0.5f);
    expectNear(a + b, -3, 7, 3.5f);
    expectNear(a - b, 5, -3, 2.5f);
    expectNear(a * 2.0f, 2, 4, 6);
    expectNear(2.0f * a, 2, 4, 6);
    expectNear(2 * a, 2, 4, 6);  // an integer factor converts, on either side
    expectNear(a * 2, 2, 4, 6);
    // Vector times vector multiplies component by component.
    expectNear(a * b, -4, 10, 1.5f);
    // 1·-4 + 2·5 + 3·0.5 = 7.5.
    EXPECT_FLOAT_EQ(a.dot(b), 7.5f);
    expectNear(a.cross(b), 2 * 0.5f - 3 * 5, 3 * -4 - 1 * 0.5f, 1 * 5 - 2 * -4);
    // Axis order: x cross y is z.
    EXPECT_EQ(Vector3::UNIT_X.cross(Vector3::UNIT_Y), Vector3::UNIT_Z);
    EXPECT_EQ(Vector3::UNIT_Y.cross(Vector3::UNIT_X), Vector3(0, 0, -1));

    Vector3 c = a;
    c += b;
    c -= a;
    EXPECT_EQ(c, b);
    // c is b again after adding b and taking a away; component-wise (-4, 5, 0.5)·(2, 0, 4) gives
    // (-8, 0, 2).
    c *= Vector3(2, 0, 4);
    EXPECT_EQ(c, Vector3(-8, 0, 2));
    c[1] = 9;
    EXPECT_EQ(c[0], -8);
    EXPECT_EQ(c[1], 9);
    EXPECT_EQ(c[2], 2);
    EXPECT_NE(c, a);
}

TEST(Vector3, NormalizeLeavesZeroAlone)
{
    Vector3 v(3, 0, 4);
    EXPECT_FLOAT_EQ(v.length(), 5);
    EXPECT_FLOAT_EQ(v.lengthSquared(), 25);
    // normalize divides by the length in place and returns the vector: (3, 0, 4) / 5 = (0.6, 0,
    // 0.8).
    expectNear(v.normalize(), 0.6f, 0, 0.8f);
    Vector3 zero;
    // A zero vector stays zero and does not become NaN.
    zero.normalize();
    EXPECT_EQ(zero, Vector3::ZERO);
}

TEST(Vector4, ConstructionAndContiguousComponents)
{
    const Vector4 a(Vector3(1, 2, 3), 4);
    const Vector4 b(Vector2(1, 2), 3, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a[i], i + 1);
        // begin() exposes the four components as one contiguous array in x, y, z, w order.
        EXPECT_EQ(b.begin()[i], i + 1);
    }
    expectNear(-a * 2.0f, -2, -4, -6, -8);
    expectNear(0.5f * a, 0.5f, 1, 1.5f, 2);
    EXPECT_FLOAT_EQ(a.dot(Vector4(1, 1, 1, 1)), 10);
    expectNear(Vector4::UNIT_X, 1, 0, 0, 0);
    expectNear(Vector4::UNIT_Y, 0, 1, 0, 0);
    const Vector2 d = Vector2(5, 7) - Vector2(1, 2);
    EXPECT_EQ(d.x, 4);
    EXPECT_EQ(d.y, 5);
}

TEST(Matrix4f, ConstructorsTakeColumns)
{
    // The scalar constructor fills column by column: arguments 0 to 3 form column 0, so row 0
    // reads 0, 4, 8, 12.
    const Matrix4f m(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    expectNear(m[0], 0, 4, 8, 12);
    expectNear(m[3], 3, 7, 11, 15);
    float values[16];
    for (int i = 0; i < 16; ++i) {
        values[i] = float(i);
    }
    // The array constructor reads the same column order, so begin(), which walks by rows, yields
    // the transposed sequence.
    const Matrix4f fromArray(values);
    // begin() walks the elements in row order.
    const float expectedRowOrder[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(fromArray.begin()[i], expectedRowOrder[i]) << i;
    }

    const Matrix3f n(0, 1, 2, 3, 4, 5, 6, 7, 8);
    expectNear(n[0], 0, 3, 6);
    // Only the first nine values are read, again column by column.
    const Matrix3f nArray(values);
    EXPECT_EQ(nArray, n);
}

TEST(Matrix4f, DiagonalAndBlockConstructors)
{
    // A Vector3 diagonal sets the fourth diagonal element to 1; a Vector4 sets all four.
    expectNear(Matrix4f(Vector3(2, 3, 4)), Matrix4f(Vector4(2, 0, 0, 0), Vector4(0, 3, 0, 0), Vector4(0, 0, 4, 0),
                                                    Vector4(0, 0, 0, 1)));
    EXPECT_EQ(Matrix4f(Vector4(2, 3, 4, 5)).getDiagonal()[3], 5);
    EXPECT_EQ(Matrix4f(Vector4(2, 3, 4, 5))[3][0], 0);

    Matrix3f r;
    r.setRotation(0.3f, -1.1f, 2.0f);
    // The 3x3 fills the upper-left block, and row and column 3 come from the identity.
    const Matrix4f m(r);
    EXPECT_EQ(m.getRotation(), r);
    expectNear(m[3], 0, 0, 0, 1);
    expectNear(m.getColumn(3), 0, 0, 0, 1);
    // Converting back takes the upper-left 3x3 block.
    EXPECT_EQ(Matrix3f(m), r);

    // setDiagonal and setScale touch the named diagonal elements only.
    Matrix4f d = sampleA();
    // A single value goes to all four diagonal elements: [0][0] becomes 9 and [3][3] becomes 9,
    // and the translation row keeps 5, -6, 7.
    d.setDiagonal(9.0f);
    expectNear(d[0], 9, 2, 0, 0);
    expectNear(d[3], 5, -6, 7, 9);
    // Only the first three diagonal elements change; [3][3] stays 9.
    d.setScale(1, 2, 3);
    expectNear(d.getDiagonal(), 1, 2, 3, 9);
    expectNear(d.getScale(), 1, 2, 3);
    d.setDiagonal(Vector4(4, 5, 6, 7));
    expectNear(d.getDiagonal(), 4, 5, 6, 7);
    // Row 1 was (0, 1, 3, 0); only its diagonal element becomes 5.
    expectNear(d[1], 0, 5, 3, 0);
}

TEST(Matrix4f, ProductAppliesRightOperandFirst)
{
    const Matrix4f a = sampleA();
    const Matrix4f b = sampleB();
    const Vector4 v(0.5f, -2, 3, 1);
    // transform treats v as a row vector, so with products the right operand acts first.
    expectNear((a * b).transform(v), a.transform(b.transform(v)).x, a.transform(b.transform(v)).y,
               a.transform(b.transform(v)).z, a.transform(b.transform(v)).w);
    // And not the other way round: the samples do not commute.
    EXPECT_GT(std::fabs((a * b)[0][0] - (b * a)[0][0]) + std::fabs((a * b)[3][1] - (b * a)[3][1]), 1.0f);

    Matrix4f c = a;
    c *= b;
    expectNear(c, a * b);
    expectNear(Matrix4f::IDENTITY * a, a);
    expectNear(a * Matrix4f::IDENTITY, a);
}

TEST(Matrix4f, TranslationLivesInRowThree)
{
    Matrix4f t;
    t.setTranslation(10, 0, 0);
    // The translation is stored in row 3, with w = 1 on the diagonal.
    expectNear(t[3], 10, 0, 0, 1);
    expectNear(t.getTranslation(), 10, 0, 0);
    Matrix3f rz;
    rz.rotationZ(HALF_PI);
    const Matrix4f r(rz);

    const Vector4 p(1, 0, 0, 1);
    // t * r rotates first, then moves; r * t moves first, then rotates.
    expectNear((t * r).transform(p), 10, 1, 0, 1);
    expectNear((r * t).transform(p), 0, 11, 0, 1);
    // Directions (w = 0) are not moved.
    expectNear(t.transform(Vector4(0, 1, 0, 0)), 0, 1, 0, 0);
    t.setTranslation(Vector3(1, 2, 3));
    expectNear(t.transform(Vector4(0, 0, 0, 1)), 1, 2, 3, 1);
}

TEST(Matrix4f, TransposeAndRowsColumns)
{
    const Matrix4f a = sampleA();
    const Matrix4f t = a.transposed();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(t[r][c], a[c][r]);
        }
    }
    Matrix4f b = a;
    b.transpose();
    expectNear(b, t);
    // transpose works in place and returns the matrix, so a second call restores a.
    expectNear(b.transpose(), a);

    Matrix4f m;
    m.setRow(2, Vector4(1, 2, 3, 4));
    m.setColumn(0, Vector4(7, 8, 9, 10));
    // setColumn(0) overwrote element [2][0] that setRow had set to 1, so row 2 now starts with 9.
    expectNear(m.getRow(2), 9, 2, 3, 4);
    expectNear(m.getColumn(0), 7, 8, 9, 10);
    m.setZero();
    expectNear(m, Matrix4f::ZERO);
    m.setIdentity();
    expectNear(m, Matrix4f::IDENTITY);

    Matrix3f rot;
    rot.setRotation(0.4f, 1.2f, -0.7f);
    Matrix4f o = a;
    // setOrientation returns the same object so calls can chain; it replaces only the upper-left
    // 3x3.
    EXPECT_EQ(&o.setOrientation(rot), &o);
    EXPECT_EQ(o.getRotation(), rot);
    expectNear(o[3], 5, -6, 7, 1);
    // sampleA's column 3 is already (0, 0, 0, 1), so this shows the column is left as it was.
    expectNear(o.getColumn(3), 0, 0, 0, 1);
}

TEST(Matrix4f, PerspectiveIsLeftHandedWithDepthZeroToOne)
{
    const float nearPlane = 0.5f;
    const float farPlane = 100.0f;
    Matrix4f p = sampleA();
    // 90 degrees of horizontal view and 45 of vertical; every element of sampleA is overwritten.
    p.setPerspective(HALF_PI, QUARTER_PI, nearPlane, farPlane);
    EXPECT_EQ(p[3][3], 0.0f);
    // [2][3] = 1 copies view z into w, and [3][3] = 0 keeps the translation row out of w.
    EXPECT_EQ(p[2][3], 1.0f);
    EXPECT_EQ(p[0][1], 0.0f);

    struct Case
    {
        Vector4 point;
        float x, y, depth;  // after the divide by w
    };
    const float tanY = std::tan(QUARTER_PI / 2);
    const Case cases[] = {
        {Vector4(0, 0, nearPlane, 1), 0, 0, 0},
        {Vector4(0, 0, farPlane, 1), 0, 0, 1},
        // Right edge of a 90 degree horizontal view, top edge of the vertical one.
        {Vector4(10, 0, 10, 1), 1, 0, farPlane / (farPlane - nearPlane) * (1 - nearPlane / 10)},
        {Vector4(0, 10 * tanY, 10, 1), 0, 1, farPlane / (farPlane - nearPlane) * (1 - nearPlane / 10)},
    };
    for (const Case& c : cases) {
        const Vector4 clip = p.transform(c.point);
        // Left-handed: w is the view-space z, positive in front of the eye.
        EXPECT_FLOAT_EQ(clip.w, c.point.z);
        EXPECT_NEAR(clip.x / clip.w, c.x, 1e-5f);
        EXPECT_NEAR(clip.y / clip.w, c.y, 1e-5f);
        EXPECT_NEAR(clip.z / clip.w, c.depth, 1e-5f);
    }
}

TEST(Matrix3f, RotationDirections)
{
    struct Case
    {
        const char* name;
        // A pointer to a member function that builds the rotation in place and returns the matrix.
        Matrix3f& (Matrix3f::*rotation)(float);
        Vector3 from, to;
    };
    const Case cases[] = {
        {"about X", &Matrix3f::rotationX, Vector3(0, 1, 0), Vector3(0, 0, 1)},
        {"about Y", &Matrix3f::rotationY, Vector3(0, 0, 1), Vector3(1, 0, 0)},
        {"about Z", &Matrix3f::rotationZ, Vector3(1, 0, 0), Vector3(0, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from ZERO shows that each rotation writes all nine elements.
        Matrix3f m = Matrix3f::ZERO;
        (m.*c.rotation)(HALF_PI);
        const Vector3 turned = m * c.from;
        expectNear(turned, c.to.x, c.to.y, c.to.z);
        // A rotation has determinant 1, and multiplying by its transpose gives the identity.
        EXPECT_NEAR(m.determinant(), 1.0f, 1e-6f);
        // The transpose undoes a rotation.
        Matrix3f product = m * m.transposed();
        for (int r = 0; r < 3; ++r) {
            // The bools convert to 1 and 0, so each row is compared with the matching identity
            // row.
            expectNear(product[r], r == 0, r == 1, r == 2);
        }
    }
}

TEST(Matrix3f, EulerRotationTurnsAboutZThenYThenX)
{
    Matrix3f rz, ry, rx, euler;
    rz.rotationZ(0.3f);
    euler.setRotation(0.3f, 0, 0);
    // setRotation takes the Z, Y and X angles in that order; with Y and X at zero it equals
    // rotationZ.
    EXPECT_EQ(euler, rz);

    // Z then Y takes x to y and leaves it there; Y then Z would give -z.
    euler.setRotation(HALF_PI, HALF_PI, 0);
    // 90 degrees about Z takes x to y, and the following turn about Y leaves y where it is.
    expectNear(euler * Vector3::UNIT_X, 0, 1, 0);

    rz.rotationZ(0.7f);
    ry.rotationY(-1.3f);
    rx.rotationX(2.1f);
    euler.setRotation(0.7f, -1.3f, 2.1f);
    const Vector3 v(0.2f, -3, 1.5f);
    // Z is applied first, then Y, then X.
    const Vector3 stepwise = rx * (ry * (rz * v));
    expectNear(euler * v, stepwise.x, stepwise.y, stepwise.z);
}

TEST(Matrix3f, RowVectorProductAndAlgebra)
{
    const Matrix3f m(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 10));
    // v·M, not M·v.
    expectNear(m * Vector3(1, 0, 0), 1, 2, 3);
    expectNear(m * Vector3(0, 0, 1), 7, 8, 10);
    expectNear(m * Vector3(1, 1, 1), 12, 15, 19);
    // 1 + 5 + 10 = 16; the determinant is 1·(50 - 48) - 2·(40 - 42) + 3·(32 - 35) = -3.
    EXPECT_FLOAT_EQ(m.trace(), 16);
    EXPECT_FLOAT_EQ(m.determinant(), -3);
    EXPECT_FALSE(m.isSymmetric());
    EXPECT_TRUE((m + m.transposed()).isSymmetric());
    EXPECT_FALSE(m.isIdentity());
    EXPECT_TRUE(Matrix3f().isIdentity());

    Matrix3f s = m;
    // s goes from m to 2m, back to m, then to 3m, and 3m - m = 2m.
    s += m;
    EXPECT_EQ(s, m * 2.0f);
    s -= m;
    EXPECT_EQ(s, m);
    s *= 3.0f;
    EXPECT_EQ(s - m, m * 2.0f);
    EXPECT_NE(s, m);

    // Product convention: (a * b) applied to v is b first, then a.
    Matrix3f a, b;
    a.setRotation(0.5f, 0.2f, -0.4f);
    b = m;
    const Vector3 v(1, -2, 0.5f);
    const Vector3 expected = a * (b * v);
    expectNear((a * b) * v, expected.x, expected.y, expected.z);
    Matrix3f c = a;
    c *= b;
    EXPECT_EQ(c, a * b);
    EXPECT_EQ(Matrix3f::IDENTITY * m, m);
    EXPECT_EQ(m * Matrix3f::IDENTITY, m);
}

TEST(Matrix3f, RowsColumnsAndDiagonal)
{
    Matrix3f m;
    // Each vector becomes a column, so row 0 is (1, 4, 7).
    m.setColumns(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9));
    expectNear(m.getRow(0), 1, 4, 7);
    expectNear(m.getColumn(2), 7, 8, 9);
    Matrix3f byColumns;
    // set takes scalars column by column, like the constructor.
    byColumns.set(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(byColumns, m);
    Matrix3f byRows;
    byRows.setRows(Vector3(1, 4, 7), Vector3(2, 5, 8), Vector3(3, 6, 9));
    EXPECT_EQ(byRows, m);
    EXPECT_EQ(m.transposed().getRow(0), m.getColumn(0));
    Matrix3f t = m;
    t.transpose();
    EXPECT_EQ(t, m.transposed());

    // Only the three diagonal elements change; row 0 keeps 4 and 7.
    m.setDiagonal(0.5f, 0.25f, 2);
    expectNear(m.getDiagonal(), 0.5f, 0.25f, 2);
    expectNear(m.getRow(0), 0.5f, 4, 7);
    m.setRow(1, Vector3(-1, -2, -3));
    m.setColumn(0, Vector3(9, 9, 9));
    // setColumn(0) overwrote the -1 just written at [1][0].
    expectNear(m.getRow(1), 9, -2, -3);
    m.setZero();
    EXPECT_EQ(m, Matrix3f::ZERO);
    m.setIdentity();
    EXPECT_EQ(m, Matrix3f::IDENTITY);
}
