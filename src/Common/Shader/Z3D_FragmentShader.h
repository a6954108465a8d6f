// FragmentShader: a pixel shader program whose device work goes through the render context.
#pragma once

#include "Common/Shader/Z3D_ShaderBase.h"

namespace Zelk3D {

class FragmentShader : public ShaderBase
{
public:
    // Language SHADERLANGUAGE_COMPILED.
    explicit FragmentShader(const std::string& name);
    FragmentShader(const std::string& name, ShaderLanguage language);
    // Releases the device shader first.
    ~FragmentShader() override;

    // Attribute "Language", then element "Source" whose CDATA holds the source file.
    void serialize(Serializer& s) override;
    // Takes the "Source" CDATA when there is one, then always compiles. "Language" is not read.
    void deserialize(Deserializer& d) override;

    void compile() override;
    void upload() override;
    void unload() override;
};

}  // namespace Zelk3D
