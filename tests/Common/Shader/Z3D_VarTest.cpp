// Shader variables: each matrix variable owns its own matrix through copies and assignments,
// setters keep the type, and the matrix accessors refuse other types.
#include "Common/Shader/Z3D_Var.h"
#include "Common/Texture/Z3D_Texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Zelk3D {
namespace {

// A matrix built from one Vector4, used as a value that differs from the default Matrix4f(); later
// tests check it survives after its source variable is changed or destroyed.
const Matrix4f kScale(Vector4(2, 3, 4, 1));

// Compares all 16 entries one by one, tracing the row and column so a mismatch names its cell.
void expectMatrix(const Matrix4f& expected, const Matrix4f& actual)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(expected[r][c], actual[r][c]) << r << "," << c;
}

TEST(Var, ConstructorsGiveTypeAndValue)
{
    struct Case
    {
        Var var;
        VarType type;
        Vector4 firstSlots;
        int used;
    };
    // Each case gives how many of the four slots its constructor fills; slots past that count are
    // left unchecked. Color3 and Color4 become plain VECTOR3 and VECTOR4 variables, and a variable
    // made from a type alone reads as zeros.
    const std::vector<Case> cases = {
        {Var("f", 1.5f), VARTYPE_FLOAT, Vector4(1.5f, 0, 0, 0), 1},
        {Var("v2", Vector2(1, 2)), VARTYPE_VECTOR2, Vector4(1, 2, 0, 0), 2},
        {Var("v3", Vector3(1, 2, 3)), VARTYPE_VECTOR3, Vector4(1, 2, 3, 0), 3},
        {Var("c3", Color3(0.25f, 0.5f, 0.75f)), VARTYPE_VECTOR3, Vector4(0.25f, 0.5f, 0.75f, 0), 3},
        {Var("v4", Vector4(1, 2, 3, 4)), VARTYPE_VECTOR4, Vector4(1, 2, 3, 4), 4},
        {Var("c4", Color4(0.1f, 0.2f, 0.3f, 0.4f)), VARTYPE_VECTOR4, Vector4(0.1f, 0.2f, 0.3f, 0.4f), 4},
        {Var("z", VARTYPE_VECTOR4), VARTYPE_VECTOR4, Vector4(0, 0, 0, 0), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.var.name());
        EXPECT_EQ(c.var.type(), c.type);
        const Vector4 v = c.var.getVector4();
        for (int i = 0; i < c.used; ++i) EXPECT_FLOAT_EQ(v[i], c.firstSlots[i]);
    }
    EXPECT_EQ(Var("b", true).type(), VARTYPE_BOOL);
    EXPECT_TRUE(Var("b", true).getBool());
    EXPECT_EQ(Var("i", -7).getInt(), -7);
    EXPECT_EQ(Var("m", kScale).type(), VARTYPE_MATRIX4);
}

// The original is reset to the default matrix and destroyed, then the vector holding its copy is
// cleared, before the last copy is read; kScale comes back only if every copy holds a matrix of
// its own.
TEST(Var, MatrixCopiesOwnTheirMatrix)
{
    std::vector<Var> list;
    {
        Var original("world", kScale);
        list.push_back(original);
        original.setMatrix(Matrix4f());
    }
    Var copy(list.front());
    list.clear();
    expectMatrix(kScale, copy.getMatrix());
}

TEST(Var, AssignmentReplacesTypeAndMatrix)
{
    Var target("m", kScale);
    // Assigning a float variable over a matrix variable replaces the name, the type and the value
    // together.
    target = Var("f", 2.0f);
    EXPECT_EQ(target.type(), VARTYPE_FLOAT);
    EXPECT_EQ(target.name(), "f");
    EXPECT_FLOAT_EQ(target.getFloat(), 2.0f);

    Var source("m2", kScale);
    target = source;
    // Changing the source after the assignment must not reach the target's matrix.
    source.setMatrix(Matrix4f());
    EXPECT_EQ(target.type(), VARTYPE_MATRIX4);
    expectMatrix(kScale, target.getMatrix());

    target = target;  // self-assignment keeps the matrix
    expectMatrix(kScale, target.getMatrix());
}

TEST(Var, SettersKeepTheType)
{
    Var v("f", 1.0f);
    // A float variable given a Vector3 stays VARTYPE_FLOAT, yet the three values still land in its
    // slots: getVector3().z reads 6 and getFloat reads the first slot, 4.
    v.set(Vector3(4, 5, 6));
    EXPECT_EQ(v.type(), VARTYPE_FLOAT);
    EXPECT_FLOAT_EQ(v.getVector3().z, 6.0f);
    EXPECT_FLOAT_EQ(v.getFloat(), 4.0f);
}

TEST(Var, MatrixAccessorsRefuseOtherTypes)
{
    Var v("v", Vector4(1, 2, 3, 4));
    const std::string text =
        "Enforcement 'type() == VARTYPE_MATRIX4' failed with message 'Shader variable is not of matrix type' in "
        "file 'src/Common/Shader/Z3D_Var.cpp'";
    // The exception text is matched in full, including the enforced condition and the source file,
    // and its code must be positive.
    try {
        v.setMatrix(kScale);
        FAIL() << "setMatrix did not throw";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(), text);
        EXPECT_GT(e.code(), 0);
    }
    // The refused setMatrix leaves the vector's value as it was, so w is still 4.
    EXPECT_FLOAT_EQ(v.getVector4().w, 4.0f);
    EXPECT_THROW(v.getMatrix(), GeneralException);
}

TEST(Var, UnsetMatrixVariableCopiesSafely)
{
    // A matrix variable built from its type alone has no value set, yet copying it gives the
    // default matrix and the copy can still take a new one.
    Var empty("m", VARTYPE_MATRIX4);
    Var copy(empty);
    expectMatrix(Matrix4f(), copy.getMatrix());
    copy.setMatrix(kScale);
    expectMatrix(kScale, copy.getMatrix());
}

// Unlike matrices, copies of a texture variable point to the same texture object.
TEST(Var, TextureCopiesShareTheTexture)
{
    SharedPtr<Texture> texture(new Texture2D("checker"));
    Var v("picture", texture);
    Var copy(v);
    EXPECT_EQ(copy.type(), VARTYPE_TEXTURE);
    EXPECT_EQ(copy.getTexture().get(), texture.get());
}

}  // namespace
}  // namespace Zelk3D
