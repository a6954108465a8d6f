// FragmentShader: device hooks forwarded to the render context, and the XML form.
#include "Common/Shader/Z3D_FragmentShader.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_EngineBase.h"
#include "Common/Core/Z3D_RenderContextBase.h"
#include "Common/Serialization/Z3D_Serialization.h"

namespace Zelk3D {

namespace {

// Every device hook below reaches the context through this helper, so a hook called while the
// engine has no render context fails the enforcement with "No render context" instead of
// dereferencing null.
RenderContextBase& renderContext()
{
    return *enforce(getRenderContext(), "No render context", __LINE__);
}

}  // namespace

FragmentShader::FragmentShader(const std::string& name) : FragmentShader(name, SHADERLANGUAGE_COMPILED) {}

FragmentShader::FragmentShader(const std::string& name, ShaderLanguage language)
    : ShaderBase(name, RESOURCETYPE_FRAGMENTSHADER, language)
{
}

FragmentShader::~FragmentShader()
{
    // unload() goes through renderContext(), which would fail the enforcement if the context is
    // already gone, so the destructor releases the device shader only while a context exists.
    if (getRenderContext()) {
        unload();
    }
}

void FragmentShader::serialize(Serializer& s)
{
    // A language code outside the four known ones is written as an empty "Language" text.
    s.attribute("Language", shaderLanguageToString(m_language));
    s.beginElement("Source");
    s.writeCDATA(m_sourceFile);
    s.leave();
}

void FragmentShader::deserialize(Deserializer& d)
{
    if (d.enter("Source")) {
        d.readCDATA(m_sourceFile);
        d.leave();
    }
    // This runs even without a "Source" element, so whatever m_sourceFile already held, possibly
    // empty, is compiled.
    compile();
}

void FragmentShader::compile()
{
    renderContext().compileFragmentShader(*this);
}

void FragmentShader::upload()
{
    renderContext().createFragmentShader(*this);
}

void FragmentShader::unload()
{
    renderContext().destroyFragmentShader(*this);
}

}  // namespace Zelk3D
