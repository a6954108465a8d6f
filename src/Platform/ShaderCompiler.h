// The shader compiler: reads a GLSL 4.50 source file, adds the macros and the shared prelude,
// compiles it for one stage and returns the compiled code and the table of its constants (name,
// class and type, size, register), or the compiler's error text. Needs the device's context.
//
// Shader sources have no #version line and declare every constant with its register:
//   layout(location = N) uniform vec4 c;     register N (a mat4 takes N..N+3, an array one per element)
//   layout(binding = N) uniform sampler2D s; sampler N
// Vertex inputs name the declaration usage and usage index that feed them through the macros
// Z3D_IN_<USAGE><INDEX>, POSITION to SAMPLE, index 0 to 15 (for instance
// layout(location = Z3D_IN_TEXCOORD0) in vec2 uv;). The compiler defines only the names the
// source uses, at locations 0..N-1; N may not exceed the device's vertex attributes, and the
// device matches them to the bound declaration's elements at draw time. Pixel shaders write oC0.
// The entry point is main.
#pragma once

#include "Platform/GfxObject.h"
#include "Platform/Result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zelk3D::Platform {

struct ShaderProgram;

struct ShaderMacro
{
    std::string name;
    std::string definition;
};

enum class ConstantClass { Scalar, Vector, MatrixRows, MatrixColumns, Object, Struct };
enum class ConstantType { Void, Bool, Int, Float, Sampler1D, Sampler2D, Sampler3D, SamplerCube, Other };
enum class RegisterSet { Bool, Int4, Float4, Sampler };

struct ConstantDesc
{
    std::string name;
    RegisterSet registerSet = RegisterSet::Float4;
    std::uint32_t registerIndex = 0;
    std::uint32_t registerCount = 0;
    ConstantClass constantClass = ConstantClass::Scalar;
    ConstantType type = ConstantType::Void;
    std::uint32_t rows = 0, columns = 0, elements = 0;
};

// The constants the compiler kept, in the order it reports them.
class ConstantTable : public RefCounted
{
public:
    explicit ConstantTable(std::vector<ConstantDesc> constants) : m_constants(std::move(constants)) {}
    std::uint32_t constantCount() const { return static_cast<std::uint32_t>(m_constants.size()); }
    // The description of constant index; count is 1, or 0 with D3DERR_INVALIDCALL past the end.
    HRESULT getConstantDesc(std::uint32_t index, ConstantDesc& desc, std::uint32_t& count) const;

private:
    std::vector<ConstantDesc> m_constants;
};

// The compiled code: bufferPointer() is what the device's createVertexShader / createPixelShader
// take; it stays valid while this object lives.
class CompiledShader : public RefCounted
{
public:
    const void* bufferPointer() const;
    std::uint32_t bufferSize() const;

    // Internal to the device.
    explicit CompiledShader(std::shared_ptr<ShaderProgram> program);
    const std::shared_ptr<ShaderProgram>& program() const { return m_program; }
    // The compiled shader whose buffer this is, or null when the pointer is not such a buffer.
    static const CompiledShader* fromBuffer(const void* buffer);

private:
    struct Header
    {
        std::uint32_t magic;
        const CompiledShader* owner;
    };
    Header m_header;
    std::shared_ptr<ShaderProgram> m_program;
};

// Compiles the file (a Windows-style name is resolved) for the profile "vs_*" (vertex) or
// "ps_*" (pixel) with entry "main". On success S_OK, *code and *table set (either pointer may
// be null when not wanted). On failure E_FAIL, nothing stored, and *errors (when given) holds
// the compiler's text.
HRESULT compileShaderFromFile(const std::string& fileName, const std::vector<ShaderMacro>& macros,
                              const std::string& entryPoint, const std::string& profile,
                              CompiledShader** code, std::string* errors, ConstantTable** table);

// The text of a shader file (a Windows-style name is resolved); E_FAIL with the reason in
// *errors (when given) when it cannot be opened.
HRESULT readShaderSource(const std::string& fileName, std::string& source, std::string* errors);

// The same from source text already in memory; sourceName names it in error texts.
HRESULT compileShaderFromSource(const std::string& source, const std::string& sourceName,
                                const std::vector<ShaderMacro>& macros, const std::string& entryPoint,
                                const std::string& profile, CompiledShader** code, std::string* errors,
                                ConstantTable** table);

}  // namespace Zelk3D::Platform
