// Shader variables: constructors, copies that give each matrix variable its own heap matrix, and
// the published variable names.
#include "Common/Shader/Z3D_Var.h"

#include "Base/Z3D_Enforce.h"

namespace Zelk3D {

const std::string VARNAME_NONE = "none";
const std::string VARNAME_WORLD_MATRIX = "world_matrix";
const std::string VARNAME_VIEW_MATRIX = "view_matrix";
const std::string VARNAME_PROJECTION_MATRIX = "projection_matrix";
const std::string VARNAME_TRANSFORM_MATRIX = "transform_matrix";
const std::string VARNAME_CAMERA_POSITION = "camera_position";
const std::string VARNAME_CAMERA_TARGET = "camera_target";
const std::string VARNAME_CAMERA_DIRECTION = "camera_direction";
// Each two-entry array holds the name for the first light at index 0 and for the second at index
// 1.
const std::string VARNAME_LIGHT_POSITION[2] = {"light1_position", "light2_position"};
const std::string VARNAME_LIGHT_DIRECTION[2] = {"light1_direction", "light2_direction"};
const std::string VARNAME_LIGHT_AMBIENTCOLOR[2] = {"light1_ambientcolor", "light2_ambientcolor"};
const std::string VARNAME_LIGHT_DIFFUSECOLOR[2] = {"light1_diffusecolor", "light2_diffusecolor"};
const std::string VARNAME_LIGHT_SPECULARCOLOR[2] = {"light1_specularColor", "light2_specularColor"};
const std::string VARNAME_LIGHT_EMISSIVECOLOR[2] = {"light1_emissiveColor", "light2_emissiveColor"};
const std::string VARNAME_LIGHT_SHININESS[2] = {"light1_shininess", "light2_shininess"};
const std::string VARNAME_MATERIAL_AMBIENTCOLOR = "material_ambientColor";
const std::string VARNAME_MATERIAL_DIFFUSECOLOR = "material_diffuseColor";
const std::string VARNAME_MATERIAL_SPECULARCOLOR = "material_specularColor";
const std::string VARNAME_MATERIAL_EMISSIVECOLOR = "material_emissiveColor";
const std::string VARNAME_MATERIAL_SHININESS = "material_shininess";
const std::string VARTYPE_NAMES[6] = {"Bool", "Int", "Float", "Vector3", "Vector4", "Matrix4"};

Var::Var(const std::string& name, VarType type) : m_type(type), m_name(name), m_value{}
{
}

// The flag goes in the first byte, which getBool reads; the other fifteen bytes stay zero from
// m_value{}.
Var::Var(const std::string& name, bool value) : m_type(VARTYPE_BOOL), m_name(name), m_value{}
{
    m_value.bytes[0] = value ? 1 : 0;
}

// set(int) keeps the bit pattern: -1 is stored as 0xFFFFFFFF, and getInt casts it back to -1.
Var::Var(const std::string& name, int value) : m_type(VARTYPE_INT), m_name(name), m_value{}
{
    set(value);
}

Var::Var(const std::string& name, float value) : m_type(VARTYPE_FLOAT), m_name(name), m_value{}
{
    set(value);
}

// This heap copy belongs to the variable; freeMatrix deletes it when the variable is reassigned or
// destroyed.
Var::Var(const std::string& name, const Matrix4f& value) : m_type(VARTYPE_MATRIX4), m_name(name), m_value{}
{
    m_value.matrix = new Matrix4f(value);
}

Var::Var(const std::string& name, const Vector2& value) : m_type(VARTYPE_VECTOR2), m_name(name), m_value{}
{
    set(value);
}

Var::Var(const std::string& name, const Vector3& value) : m_type(VARTYPE_VECTOR3), m_name(name), m_value{}
{
    set(value);
}

// Colours take the vector type codes: r, g and b land in the floats that getVector3 reads.
Var::Var(const std::string& name, const Color3& value) : m_type(VARTYPE_VECTOR3), m_name(name), m_value{}
{
    set(value);
}

Var::Var(const std::string& name, const Vector4& value) : m_type(VARTYPE_VECTOR4), m_name(name), m_value{}
{
    set(value);
}

Var::Var(const std::string& name, const Color4& value) : m_type(VARTYPE_VECTOR4), m_name(name), m_value{}
{
    set(value);
}

// A texture variable carries no value; copies share the same texture through the shared pointer.
Var::Var(const std::string& name, const SharedPtr<Texture>& texture)
    : m_type(VARTYPE_TEXTURE), m_name(name), m_texture(texture), m_value{}
{
}

// m_type is set in the initializer list first, so copyValue knows whether it must deep-copy a
// matrix.
Var::Var(const Var& other) : m_type(other.m_type), m_name(other.m_name), m_texture(other.m_texture), m_value{}
{
    copyValue(other);
}

Var& Var::operator=(const Var& other)
{
    // Self-assignment returns before any allocation.
    if (this == &other) {
        return *this;
    }
    // The copy is made before anything is freed, so a failed allocation leaves this variable whole.
    Matrix4f* matrix = nullptr;
    if (other.m_type == VARTYPE_MATRIX4 && other.m_value.matrix) {
        matrix = new Matrix4f(*other.m_value.matrix);
    }
    // Runs while m_type still holds the old type, so an old matrix is deleted and a non-matrix
    // union is left alone.
    freeMatrix();
    m_type = other.m_type;
    m_name = other.m_name;
    m_texture = other.m_texture;
    if (m_type == VARTYPE_MATRIX4) {
        // Zeroing the union first clears the other slots; a source that holds no matrix leaves
        // this variable with none as well.
        m_value = Value{};
        m_value.matrix = matrix;
    } else {
        // Non-matrix values copy the whole union bit for bit.
        m_value = other.m_value;
    }
    return *this;
}

Var::~Var()
{
    freeMatrix();
}

Matrix4f Var::getMatrix() const
{
    Z3D_ENFORCE(type() == VARTYPE_MATRIX4, "Shader variable is not of matrix type");
    // A matrix variable that was never given a matrix reads as the identity.
    return m_value.matrix ? *m_value.matrix : Matrix4f();
}

void Var::setMatrix(const Matrix4f& m)
{
    Z3D_ENFORCE(type() == VARTYPE_MATRIX4, "Shader variable is not of matrix type");
    // The copy is allocated before the delete: if new throws, the old matrix stays in place.
    Matrix4f* copy = new Matrix4f(m);
    delete m_value.matrix;
    m_value.matrix = copy;
}

// Expects m_type already set to the other's type and m_value owning nothing, as it is in the copy
// constructor.
void Var::copyValue(const Var& other)
{
    if (m_type == VARTYPE_MATRIX4) {
        m_value.matrix = other.m_value.matrix ? new Matrix4f(*other.m_value.matrix) : nullptr;
    } else {
        m_value = other.m_value;
    }
}

void Var::freeMatrix()
{
    if (m_type == VARTYPE_MATRIX4) {
        delete m_value.matrix;
        // Nulling the pointer makes a second call harmless.
        m_value.matrix = nullptr;
    }
}

}  // namespace Zelk3D
