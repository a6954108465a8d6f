// VertexShader: a vertex shader program whose device work goes through the render context.
#pragma once

#include "Common/Shader/Z3D_ShaderBase.h"

namespace Zelk3D {

class VertexShader : public ShaderBase
{
public:
    VertexShader(const std::string& name, ShaderLanguage language);
    // Releases the device shader first.
    ~VertexShader() override;

    // Element "Source" whose CDATA holds the source file.
    void serialize(Serializer& s) override;
    // With a "Source" element: its CDATA (which must exist) becomes the source file, then the
    // shader compiles. Without one nothing is read or compiled.
    void deserialize(Deserializer& d) override;

    void compile() override;
    void upload() override;
    void unload() override;
};

}  // namespace Zelk3D
