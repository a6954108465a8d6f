// Var: a named, typed value that the engine hands to a shader constant, and the type codes that
// variables, compiled constants and the binding slots of shader pairs share.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Math/Z3D_Color.h"
#include "Common/Math/Z3D_Matrix.h"
#include "Common/Math/Z3D_Vector.h"

#include <cstdint>
#include <string>

namespace Zelk3D {

class Texture;

enum VarType : std::int32_t {
    VARTYPE_BOOL = 0,
    VARTYPE_INT = 1,
    VARTYPE_FLOAT = 2,
    VARTYPE_VECTOR2 = 3,
    VARTYPE_VECTOR3 = 4,
    VARTYPE_VECTOR4 = 5,
    VARTYPE_MATRIX4 = 6,
    VARTYPE_TEXTURE = 7,
};

// Variable names published for shader authors; nothing in the engine looks them up.
extern const std::string VARNAME_NONE;
extern const std::string VARNAME_WORLD_MATRIX;
extern const std::string VARNAME_VIEW_MATRIX;
extern const std::string VARNAME_PROJECTION_MATRIX;
extern const std::string VARNAME_TRANSFORM_MATRIX;
extern const std::string VARNAME_CAMERA_POSITION;
extern const std::string VARNAME_CAMERA_TARGET;
extern const std::string VARNAME_CAMERA_DIRECTION;
extern const std::string VARNAME_LIGHT_POSITION[2];
extern const std::string VARNAME_LIGHT_DIRECTION[2];
extern const std::string VARNAME_LIGHT_AMBIENTCOLOR[2];
extern const std::string VARNAME_LIGHT_DIFFUSECOLOR[2];
extern const std::string VARNAME_LIGHT_SPECULARCOLOR[2];
extern const std::string VARNAME_LIGHT_EMISSIVECOLOR[2];
extern const std::string VARNAME_LIGHT_SHININESS[2];
extern const std::string VARNAME_MATERIAL_AMBIENTCOLOR;
extern const std::string VARNAME_MATERIAL_DIFFUSECOLOR;
extern const std::string VARNAME_MATERIAL_SPECULARCOLOR;
extern const std::string VARNAME_MATERIAL_EMISSIVECOLOR;
extern const std::string VARNAME_MATERIAL_SHININESS;
// "Bool", "Int", "Float", "Vector3", "Vector4", "Matrix4": not indexed by VarType.
extern const std::string VARTYPE_NAMES[6];

// A plain value: every variable has the same small size whatever its type, because a matrix
// lives on the heap, owned by exactly one variable (copies get their own).
class Var
{
public:
    // All value slots zero; a matrix variable made so holds no matrix until setMatrix.
    Var(const std::string& name, VarType type);
    Var(const std::string& name, bool value);
    Var(const std::string& name, int value);
    Var(const std::string& name, float value);
    Var(const std::string& name, const Matrix4f& value);
    Var(const std::string& name, const Vector2& value);
    Var(const std::string& name, const Vector3& value);
    Var(const std::string& name, const Color3& value);
    Var(const std::string& name, const Vector4& value);
    Var(const std::string& name, const Color4& value);
    Var(const std::string& name, const SharedPtr<Texture>& texture);
    Var(const Var& other);
    // Takes the other's type too.
    Var& operator=(const Var& other);
    ~Var();

    VarType type() const { return m_type; }
    std::string name() const { return m_name; }
    SharedPtr<Texture> getTexture() const { return m_texture; }

    // Raw slot reads: the type is not checked (callers compare type() first).
    bool getBool() const { return m_value.bytes[0] != 0; }
    int getInt() const { return static_cast<int>(m_value.slots[0]); }
    float getFloat() const { return m_value.floats[0]; }
    Vector2 getVector2() const { return Vector2(m_value.floats[0], m_value.floats[1]); }
    Vector3 getVector3() const { return Vector3(m_value.floats[0], m_value.floats[1], m_value.floats[2]); }
    Vector4 getVector4() const
    {
        return Vector4(m_value.floats[0], m_value.floats[1], m_value.floats[2], m_value.floats[3]);
    }
    // Enforces a matrix variable ("Shader variable is not of matrix type").
    Matrix4f getMatrix() const;

    // Overwrite the first slots; the type stays as it is.
    void set(std::uint32_t bits) { m_value.slots[0] = bits; }
    void set(int value) { m_value.slots[0] = static_cast<std::uint32_t>(value); }
    void set(float value) { m_value.floats[0] = value; }
    void set(const Vector2& v) { setFloats(v.x, v.y); }
    void set(const Vector3& v) { setFloats(v.x, v.y, v.z); }
    void set(const Color3& c) { setFloats(c.r, c.g, c.b); }
    void set(const Vector4& v) { setFloats(v.x, v.y, v.z, v.w); }
    void set(const Color4& c) { setFloats(c.r, c.g, c.b, c.a); }
    // Enforces a matrix variable; replaces the held matrix with a copy of m.
    void setMatrix(const Matrix4f& m);

private:
    void setFloats(float a, float b) { m_value.floats[0] = a; m_value.floats[1] = b; }
    void setFloats(float a, float b, float c) { setFloats(a, b); m_value.floats[2] = c; }
    void setFloats(float a, float b, float c, float d) { setFloats(a, b, c); m_value.floats[3] = d; }
    void copyValue(const Var& other);
    void freeMatrix();

    VarType m_type;
    std::string m_name;
    SharedPtr<Texture> m_texture;
    union Value {
        std::uint32_t slots[4];
        float floats[4];
        unsigned char bytes[16];
        Matrix4f* matrix;
    } m_value;
};

}  // namespace Zelk3D
