// VertexShader: device hooks forwarded to the render context, and the XML form.
#include "Common/Shader/Z3D_VertexShader.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_EngineBase.h"
#include "Common/Core/Z3D_RenderContextBase.h"
#include "Common/Serialization/Z3D_Serialization.h"

namespace Zelk3D {

namespace {

RenderContextBase& renderContext()
{
    return *enforce(getRenderContext(), "No render context", __LINE__);
}

}  // namespace

VertexShader::VertexShader(const std::string& name, ShaderLanguage language)
    : ShaderBase(name, RESOURCETYPE_VERTEXSHADER, language)
{
}

VertexShader::~VertexShader()
{
    // Without a context (engine shut down) there is no device shader left to release.
    if (getRenderContext()) {
        unload();
    }
}

void VertexShader::serialize(Serializer& s)
{
    s.beginElement("Source");
    s.writeCDATA(m_sourceFile);
    s.leave();
}

void VertexShader::deserialize(Deserializer& deserializer)
{
    if (!deserializer.enter("Source")) {
        return;
    }
    const auto d = [&deserializer](std::string& out) { return deserializer.readCDATA(out); };
    try {
        Z3D_ENFORCE(d(m_sourceFile), "Shader does not have a SOURCE CDATA section");
    } catch (...) {
        deserializer.leave();
        throw;
    }
    deserializer.leave();
    compile();
}

void VertexShader::compile()
{
    renderContext().compileVertexShader(*this);
}

void VertexShader::upload()
{
    renderContext().createVertexShader(*this);
}

void VertexShader::unload()
{
    renderContext().destroyVertexShader(*this);
}

}  // namespace Zelk3D
