// ShaderBase: one vertex or fragment shader program as a resource: its language, source file,
// preprocessor macros, and after compilation its code and the constants the compiler kept.
#pragma once

#include "Common/Core/Z3D_Resource.h"
#include "Common/Shader/Z3D_Var.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Zelk3D {

enum ShaderLanguage : std::int32_t {
    SHADERLANGUAGE_COMPILED = 0,
    SHADERLANGUAGE_ASSEMBLER = 1,
    SHADERLANGUAGE_CG = 2,
    SHADERLANGUAGE_HLSL = 3,
};

// The XML text of a language ("compiled", "assembler", "cg", "dxhlsl"); empty for other codes.
std::string shaderLanguageToString(ShaderLanguage language);

// One constant as a compilation declared it: the first register, or the sampler index.
class ShaderConstant
{
public:
    ShaderConstant(const std::string& name, VarType type, int reg) : m_name(name), m_type(type), m_register(reg) {}

    const std::string& getName() const { return m_name; }
    VarType type() const { return m_type; }
    int getRegister() const { return m_register; }

private:
    std::string m_name;
    VarType m_type;
    int m_register;
};

class ShaderBase : public Resource
{
public:
    using MacroTable = std::map<std::string, std::string>;

    ShaderBase(const std::string& name, ResourceType type, ShaderLanguage language);
    ~ShaderBase() override;

    void setLanguage(ShaderLanguage language) { m_language = language; }
    ShaderLanguage getLanguage() const { return m_language; }
    bool isCompiled() const { return m_language == SHADERLANGUAGE_COMPILED; }
    bool isAssembler() const { return m_language == SHADERLANGUAGE_ASSEMBLER; }
    bool isCg() const { return m_language == SHADERLANGUAGE_CG; }
    bool isHLSL() const { return m_language == SHADERLANGUAGE_HLSL; }

    void setSourceFile(const std::string& file) { m_sourceFile = file; }
    std::string getSourceFile() const { return m_sourceFile; }

    // The compiled code; the memory belongs to the back end. Null until compiled.
    void setBytecode(const void* code) { m_bytecode = code; }
    const void* getBytecode() const { return m_bytecode; }

    // Records a constant of the latest compilation under its name. Records replaced by a later
    // declaration stay valid as long as the shader, since bindings may still point to them.
    ShaderConstant* declareConstant(const std::string& name, VarType type, int reg);
    // The latest declaration of that name, or null.
    ShaderConstant* findConstant(const std::string& name) const;

    // Logs "Defining macro: <name> as: <value>" and sets the macro.
    void defineMacro(const std::string& name, const std::string& value);
    // Logs "Undefining macro: <name>" and removes it (nothing to remove is no error).
    void undefineMacro(const std::string& name);
    bool hasMacro(const std::string& name) const { return m_macros.count(name) != 0; }
    // In name order, as the compiler receives them.
    const MacroTable& getMacros() const { return m_macros; }

    // Device hooks: compile the source, create and release the device shader. Nothing here.
    virtual void compile() {}
    virtual void upload() {}
    virtual void unload() {}

protected:
    ShaderLanguage m_language;
    std::string m_sourceFile;

private:
    const void* m_bytecode = nullptr;
    std::map<std::string, ShaderConstant*> m_constants;
    std::vector<std::unique_ptr<ShaderConstant>> m_constantRecords;
    MacroTable m_macros;
};

}  // namespace Zelk3D
