// ShaderBase: constant declarations that outlive recompilation, and the macro table.
#include "Common/Shader/Z3D_ShaderBase.h"

#include "Base/Z3D_Log.h"

namespace Zelk3D {

std::string shaderLanguageToString(ShaderLanguage language)
{
    switch (language) {
    // Each of the four enumerators returns from the switch; any other code falls through to the
    // empty string.
    case SHADERLANGUAGE_COMPILED: return "compiled";
    case SHADERLANGUAGE_ASSEMBLER: return "assembler";
    case SHADERLANGUAGE_CG: return "cg";
    case SHADERLANGUAGE_HLSL: return "dxhlsl";
    }
    return std::string();
}

ShaderBase::ShaderBase(const std::string& name, ResourceType type, ShaderLanguage language)
    : Resource(name, type), m_language(language)
{
}

ShaderBase::~ShaderBase() {}

ShaderConstant* ShaderBase::declareConstant(const std::string& name, VarType type, int reg)
{
    // The unique_ptr keeps each record's address fixed while the vector grows. Declaring
    // "shininess" twice leaves two records: findConstant returns the second, while a binding made
    // earlier still holds the first.
    m_constantRecords.push_back(std::make_unique<ShaderConstant>(name, type, reg));
    ShaderConstant* record = m_constantRecords.back().get();
    m_constants[name] = record;
    return record;
}

ShaderConstant* ShaderBase::findConstant(const std::string& name) const
{
    const auto found = m_constants.find(name);
    // An undeclared name answers null, which bind treats as that side not using the slot.
    return found == m_constants.end() ? nullptr : found->second;
}

void ShaderBase::defineMacro(const std::string& name, const std::string& value)
{
    logMessage("Defining macro: " + name + " as: " + value);
    // Defining an existing macro replaces its value.
    m_macros[name] = value;
}

void ShaderBase::undefineMacro(const std::string& name)
{
    logMessage("Undefining macro: " + name);
    // Erasing an absent name does nothing.
    m_macros.erase(name);
}

}  // namespace Zelk3D
