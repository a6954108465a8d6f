// Shader pairs: a vertex and a fragment shader drawn together, with one typed binding slot per
// quantity the renderer supplies, bound by name to the constants the two shaders declare.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Core/Z3D_SharedObject.h"
#include "Common/Math/Z3D_Color.h"
#include "Common/Math/Z3D_Matrix.h"
#include "Common/Math/Z3D_Vector.h"
#include "Common/Shader/Z3D_FragmentShader.h"
#include "Common/Shader/Z3D_VertexShader.h"

#include <string>

namespace Zelk3D {

class RenderContextBase;
class Texture;

// One slot: the declarations it is bound to on each side, null for a side that does not use it.
class ShaderBinding
{
public:
    ShaderBinding() = default;
    virtual VarType type() const = 0;

    const ShaderConstant* getVertexDecl() const { return m_vsDecl; }
    const ShaderConstant* getFragmentDecl() const { return m_fsDecl; }
    void setVertexDecl(const ShaderConstant* decl) { m_vsDecl = decl; }
    void setFragmentDecl(const ShaderConstant* decl) { m_fsDecl = decl; }
    // The fragment register; a slot whose fragment side is unbound fails the enforcement.
    int getFragmentRegister() const;

protected:
    ~ShaderBinding() = default;

    const ShaderConstant* m_vsDecl = nullptr;
    const ShaderConstant* m_fsDecl = nullptr;
};

// A sampler slot: its texture goes to the fragment shader's sampler.
class ShaderTexture : public ShaderBinding
{
public:
    // Takes the engine's render context, which must exist.
    ShaderTexture();
    VarType type() const override { return VARTYPE_TEXTURE; }
    // Uploads the texture, then sets it on the fragment sampler when that side is bound.
    void set(Texture& texture);

private:
    RenderContextBase* m_context;
};

template <class T>
struct ShaderVarTraits;
template <>
struct ShaderVarTraits<float> { static constexpr VarType type = VARTYPE_FLOAT; };
template <>
struct ShaderVarTraits<Vector3> { static constexpr VarType type = VARTYPE_VECTOR3; };
template <>
struct ShaderVarTraits<Vector4> { static constexpr VarType type = VARTYPE_VECTOR4; };
template <>
struct ShaderVarTraits<Color4> { static constexpr VarType type = VARTYPE_VECTOR4; };
template <>
struct ShaderVarTraits<Matrix4f> { static constexpr VarType type = VARTYPE_MATRIX4; };

// Constant writes by value type; a colour goes as the vector (r, g, b, a).
void writeVertexConstant(RenderContextBase& context, int reg, float value);
void writeVertexConstant(RenderContextBase& context, int reg, const Vector3& value);
void writeVertexConstant(RenderContextBase& context, int reg, const Vector4& value);
void writeVertexConstant(RenderContextBase& context, int reg, const Color4& value);
void writeVertexConstant(RenderContextBase& context, int reg, const Matrix4f& value);
void writeFragmentConstant(RenderContextBase& context, int reg, float value);
void writeFragmentConstant(RenderContextBase& context, int reg, const Vector3& value);
void writeFragmentConstant(RenderContextBase& context, int reg, const Vector4& value);
void writeFragmentConstant(RenderContextBase& context, int reg, const Color4& value);
void writeFragmentConstant(RenderContextBase& context, int reg, const Matrix4f& value);

// Takes the render context at construction.
RenderContextBase* bindingRenderContext();

// A constant slot: its value goes to each side that declared it, vertex first.
template <class T>
class ShaderVar : public ShaderBinding
{
public:
    ShaderVar() : m_context(bindingRenderContext()) {}
    VarType type() const override { return ShaderVarTraits<T>::type; }
    void set(const T& value)
    {
        if (m_vsDecl) {
            writeVertexConstant(*m_context, m_vsDecl->getRegister(), value);
        }
        if (m_fsDecl) {
            writeFragmentConstant(*m_context, m_fsDecl->getRegister(), value);
        }
    }

private:
    RenderContextBase* m_context;
};

class ShaderPair : public SharedObject
{
public:
    explicit ShaderPair(const std::string& name);
    // Same name and the same shader objects; every slot starts unbound.
    ShaderPair(const ShaderPair& other);
    ShaderPair& operator=(const ShaderPair&) = delete;
    ~ShaderPair() override;

    std::string getName() const { return m_name; }
    void setShaders(SharedPtr<VertexShader> vs, SharedPtr<FragmentShader> fs);
    void setVertexShader(SharedPtr<VertexShader> vs) { m_vertexShader = vs; }
    SharedPtr<VertexShader> getVertexShader() const { return m_vertexShader; }
    void setFragmentShader(SharedPtr<FragmentShader> fs) { m_fragmentShader = fs; }
    SharedPtr<FragmentShader> getFragmentShader() const { return m_fragmentShader; }

    // Defines the macro on the vertex shader, then on the fragment shader.
    void defineMacro(const std::string& name, const std::string& value);
    // Binds the slot to the constants of that name; a side that declares none keeps what it had.
    // A declaration of another type fails the enforcement, naming the side.
    void bind(ShaderBinding& binding, const std::string& name);
    // Compiles both shaders, then binds every named slot in a fixed order.
    void bindAutomatic();
    // Creates the device shaders (once per shader object).
    void upload();

    ShaderTexture normalizer;
    ShaderTexture shadowMap;
    ShaderTexture attenuationMap1;
    ShaderTexture attenuationMap2;
    ShaderTexture ambientMap;
    ShaderTexture diffuseMap;
    ShaderTexture specularMap;
    ShaderTexture normalMap;
    ShaderTexture reflectionMap;

    ShaderVar<Matrix4f> transform;
    ShaderVar<Matrix4f> worldTransform;
    ShaderVar<Matrix4f> viewTransform;
    ShaderVar<Matrix4f> viewWorldTransform;
    ShaderVar<Matrix4f> projViewTransform;
    ShaderVar<Matrix4f> projTransform;
    ShaderVar<Matrix4f> blendMatrix1;
    ShaderVar<Matrix4f> blendMatrix2;
    // Has no automatic name: never bound, so its values reach no shader.
    ShaderVar<Vector3> viewPosition;
    ShaderVar<Vector4> osViewPosition;
    ShaderVar<Color4> materialAmbient;
    ShaderVar<Color4> materialDiffuse;
    ShaderVar<Color4> materialSpecular;
    ShaderVar<float> shininess;
    ShaderVar<Vector3> lightDirection;
    ShaderVar<Vector3> lightPosition;
    ShaderVar<Vector4> osLightPosition;
    ShaderVar<Vector4> tsLightPosition;
    ShaderVar<Color4> lightAmbient;
    ShaderVar<Color4> lightDiffuse;
    ShaderVar<Color4> lightSpecular;
    ShaderVar<Vector3> lightAttenuation;
    ShaderVar<float> lightRange;
    ShaderVar<float> lightInvRange;
    ShaderVar<float> extrusionFactor;
    ShaderVar<float> shadowMapScale;
    ShaderVar<Vector4> ambientTexMatrixS;
    ShaderVar<Vector4> ambientTexMatrixT;
    ShaderVar<Vector4> diffuseTexMatrixS;
    ShaderVar<Vector4> diffuseTexMatrixT;
    ShaderVar<Vector4> specularTexMatrixS;
    ShaderVar<Vector4> specularTexMatrixT;
    ShaderVar<Vector4> bumpTexMatrixS;
    ShaderVar<Vector4> bumpTexMatrixT;

private:
    std::string m_name;
    SharedPtr<VertexShader> m_vertexShader;
    SharedPtr<FragmentShader> m_fragmentShader;
};

}  // namespace Zelk3D
