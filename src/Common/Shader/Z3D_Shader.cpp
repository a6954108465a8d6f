// Shader pairs and their binding slots: binding by name after each compilation, and constant
// writes through the render context.
#include "Common/Shader/Z3D_Shader.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_EngineBase.h"
#include "Common/Core/Z3D_RenderContextBase.h"
#include "Common/Texture/Z3D_Texture.h"

namespace Zelk3D {

int ShaderBinding::getFragmentRegister() const
{
    // Callers test the fragment side first; a slip fails here instead of reading through null.
    const ShaderConstant* fsDecl = m_fsDecl;
    Z3D_ENFORCE(fsDecl, "The fragment shader does not declare this binding");
    return fsDecl->getRegister();
}

RenderContextBase* bindingRenderContext()
{
    // Every ShaderTexture and ShaderVar constructor calls this, so building a ShaderPair,
    // including through its copy constructor, requires a render context.
    return enforce(getRenderContext(), "Shader pairs need the render context", __LINE__);
}

// The context is cached once here; later set calls use this pointer, not whatever context the
// engine holds at that time.
ShaderTexture::ShaderTexture() : m_context(bindingRenderContext()) {}

void ShaderTexture::set(Texture& texture)
{
    // The upload happens even when the fragment side is unbound, and the texture then reaches no
    // sampler.
    texture.upload();
    if (m_fsDecl) {
        m_context->setTexture(m_fsDecl->getRegister(), texture);
    }
}

void writeVertexConstant(RenderContextBase& context, int reg, float value)
{
    context.setVertexShaderConstant(reg, value);
}
void writeVertexConstant(RenderContextBase& context, int reg, const Vector3& value)
{
    context.setVertexShaderConstant(reg, value);
}
void writeVertexConstant(RenderContextBase& context, int reg, const Vector4& value)
{
    context.setVertexShaderConstant(reg, value);
}
// A colour has no constant form of its own: (r, g, b, a) = (1, 0.5, 0, 1) is sent as the vector
// (1, 0.5, 0, 1), matching ShaderVarTraits<Color4> being VARTYPE_VECTOR4.
void writeVertexConstant(RenderContextBase& context, int reg, const Color4& value)
{
    context.setVertexShaderConstant(reg, Vector4(value.r, value.g, value.b, value.a));
}
void writeVertexConstant(RenderContextBase& context, int reg, const Matrix4f& value)
{
    context.setVertexShaderConstant(reg, value);
}
void writeFragmentConstant(RenderContextBase& context, int reg, float value)
{
    context.setFragmentShaderConstant(reg, value);
}
void writeFragmentConstant(RenderContextBase& context, int reg, const Vector3& value)
{
    context.setFragmentShaderConstant(reg, value);
}
void writeFragmentConstant(RenderContextBase& context, int reg, const Vector4& value)
{
    context.setFragmentShaderConstant(reg, value);
}
void writeFragmentConstant(RenderContextBase& context, int reg, const Color4& value)
{
    context.setFragmentShaderConstant(reg, Vector4(value.r, value.g, value.b, value.a));
}
void writeFragmentConstant(RenderContextBase& context, int reg, const Matrix4f& value)
{
    context.setFragmentShaderConstant(reg, value);
}

// Both shader pointers start null, and defineMacro, bind, bindAutomatic and upload dereference
// them, so shaders must be set first.
ShaderPair::ShaderPair(const std::string& name) : m_name(name) {}

// SharedObject is default-constructed rather than copied. The slot members are
// default-constructed, unbound, and each takes the render context again. The shader objects are
// shared, so macros defined through the copy also change the original's shaders.
ShaderPair::ShaderPair(const ShaderPair& other)
    : SharedObject(), m_name(other.m_name), m_vertexShader(other.m_vertexShader),
      m_fragmentShader(other.m_fragmentShader)
{
}

ShaderPair::~ShaderPair()
{
    m_fragmentShader.reset();
    m_vertexShader.reset();
}

void ShaderPair::setShaders(SharedPtr<VertexShader> vs, SharedPtr<FragmentShader> fs)
{
    // Slots keep the declarations of the previous shaders until bind or bindAutomatic runs again.
    m_vertexShader = vs;
    m_fragmentShader = fs;
}

void ShaderPair::defineMacro(const std::string& name, const std::string& value)
{
    // Both sides get the same definition. It takes effect for either side only when that shader is
    // next compiled.
    m_vertexShader->defineMacro(name, value);
    m_fragmentShader->defineMacro(name, value);
}

void ShaderPair::bind(ShaderBinding& binding, const std::string& name)
{
    if (const ShaderConstant* decl = m_vertexShader->findConstant(name)) {
        // The enforcement runs before setVertexDecl, so a vertex type mismatch leaves both sides
        // untouched. A fragment mismatch fails after the vertex side is already set. A Color4 slot
        // matches a vector4 declaration.
        Z3D_ENFORCE(binding.type()==decl->type(), "Binding failed. VS variable has wrong type");
        binding.setVertexDecl(decl);
    }
    if (const ShaderConstant* decl = m_fragmentShader->findConstant(name)) {
        Z3D_ENFORCE(binding.type()==decl->type(), "Binding failed. FS variable has wrong type");
        binding.setFragmentDecl(decl);
    }
}

void ShaderPair::bindAutomatic()
{
    // Compiling first makes findConstant answer with this compilation's declarations. A constant
    // the new compilation dropped leaves its slot pointing to the older record, which ShaderBase
    // keeps alive.
    m_vertexShader->compile();
    m_fragmentShader->compile();

    // viewPosition is not in this list, so it is never bound automatically.
    bind(transform, "transform");
    bind(projViewTransform, "projViewTransform");
    bind(viewWorldTransform, "viewWorldTransform");
    bind(worldTransform, "worldTransform");
    bind(viewTransform, "viewTransform");
    bind(osViewPosition, "osViewPosition");
    bind(projTransform, "projTransform");
    bind(materialAmbient, "materialAmbient");
    bind(materialDiffuse, "materialDiffuse");
    bind(materialSpecular, "materialSpecular");
    bind(shininess, "shininess");
    bind(lightDirection, "lightDirection");
    bind(lightPosition, "lightPosition");
    bind(osLightPosition, "osLightPosition");
    bind(tsLightPosition, "tsLightPosition");
    bind(lightAmbient, "lightAmbient");
    bind(lightDiffuse, "lightDiffuse");
    bind(lightSpecular, "lightSpecular");
    bind(lightAttenuation, "lightAttenuation");
    bind(lightRange, "lightRange");
    bind(lightInvRange, "lightInvRange");
    bind(extrusionFactor, "extrusionFactor");
    bind(shadowMapScale, "shadowMapScale");
    bind(bumpTexMatrixS, "bumpTexMatrixS");
    bind(bumpTexMatrixT, "bumpTexMatrixT");
    bind(ambientTexMatrixS, "ambientTexMatrixS");
    bind(ambientTexMatrixT, "ambientTexMatrixT");
    bind(diffuseTexMatrixS, "diffuseTexMatrixS");
    bind(diffuseTexMatrixT, "diffuseTexMatrixT");
    bind(specularTexMatrixS, "specularTexMatrixS");
    bind(specularTexMatrixT, "specularTexMatrixT");
    bind(blendMatrix1, "blendMatrix1");
    bind(blendMatrix2, "blendMatrix2");
    bind(normalizer, "normalizer");
    bind(shadowMap, "shadowMap");
    bind(attenuationMap1, "attenuationMap1");
    bind(attenuationMap2, "attenuationMap2");
    bind(ambientMap, "ambientMap");
    bind(diffuseMap, "diffuseMap");
    bind(specularMap, "specularMap");
    bind(normalMap, "normalMap");
    bind(reflectionMap, "reflectionMap");
}

void ShaderPair::upload()
{
    m_vertexShader->upload();
    m_fragmentShader->upload();
}

}  // namespace Zelk3D
