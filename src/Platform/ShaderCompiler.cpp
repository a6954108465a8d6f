// The shader compiler on the GL driver's GLSL compiler: each stage becomes a separable program,
// whose uniforms, read back by program reflection, make the constant table.
#include "Platform/ShaderCompiler.h"

#include "Platform/FilePath.h"
#include "Platform/GfxTypes.h"
#include "Platform/GlCheck.h"
#include "Platform/GlContext.h"
#include "Platform/PlatformLog.h"
#include "Platform/ShaderProgram.h"

#include <SDL.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>

namespace Zelk3D::Platform {
namespace {

// Stored at the start of every CompiledShader header; fromBuffer rejects any buffer whose first
// field differs.
constexpr std::uint32_t kCodeMagic = 0x5A334443u;  // marks a compiled-code buffer

// The vertex stage's built-in outputs, declared ahead of the user's source, which writes
// gl_Position as usual.
const char* kVertexPrelude = R"(
out gl_PerVertex { vec4 gl_Position; float gl_PointSize; };
)";

// Alpha test and fog of the fixed pipeline, applied to what the shader wrote to oC0. Each program
// is compiled for one choice of compare function (Z3D_ALPHA_FUNC, 0 when every pixel passes) and
// fog mode (Z3D_FOG_MODE, 0 for none): with both off the epilogue vanishes, and with it the
// discard that would keep the rasteriser from rejecting pixels on depth and stencil early.
const char* kPixelPrelude = R"(
layout(location = 0) out vec4 oC0;
#if Z3D_ALPHA_FUNC != 0
layout(location = 1000) uniform vec4 z3d_AlphaTest;
#endif
#if Z3D_FOG_MODE != 0
layout(location = 1001) uniform vec4 z3d_Fog;
layout(location = 1002) uniform vec4 z3d_FogColor;
#endif
void z3d_finish()
{
#if Z3D_ALPHA_FUNC != 0
    float a = floor(clamp(oC0.a, 0.0, 1.0) * 255.0 + 0.5);
    float r = z3d_AlphaTest.y;
#if Z3D_ALPHA_FUNC == 2
    bool pass = a < r;
#elif Z3D_ALPHA_FUNC == 3
    bool pass = a == r;
#elif Z3D_ALPHA_FUNC == 4
    bool pass = a <= r;
#elif Z3D_ALPHA_FUNC == 5
    bool pass = a > r;
#elif Z3D_ALPHA_FUNC == 6
    bool pass = a != r;
#elif Z3D_ALPHA_FUNC == 7
    bool pass = a >= r;
#else
    bool pass = false;
#endif
    if (!pass) discard;
#endif
#if Z3D_FOG_MODE != 0
    float d = 1.0 / gl_FragCoord.w;
#if Z3D_FOG_MODE == 3
    float f = z3d_Fog.z != z3d_Fog.y ? (z3d_Fog.z - d) / (z3d_Fog.z - z3d_Fog.y) : 1.0;
#elif Z3D_FOG_MODE == 1
    float f = exp(-z3d_Fog.w * d);
#else
    float f = exp(-(z3d_Fog.w * d) * (z3d_Fog.w * d));
#endif
    oC0.rgb = mix(z3d_FogColor.rgb, oC0.rgb, clamp(f, 0.0, 1.0));
#endif
}
#define main z3d_main
)";

// Appended after the user's source. The prelude's define has renamed the user's main to z3d_main;
// the define is now removed, so the real entry calls it and then the finish. Example: alpha
// function 5 with z3d_AlphaTest.y 128 and oC0.a 0.5 gives floor(127.5 + 0.5) = 128, and 128 > 128
// fails, so the pixel is discarded.
const char* kPixelEpilogue = R"(
#undef main
void main()
{
    z3d_main();
    z3d_finish();
}
)";

// Shaders compile on the device's GL context, which must be current on the calling thread; SDL
// reports the context current on that thread.
bool contextCurrent()
{
    return SDL_GL_GetCurrentContext() != nullptr;
}

// Must be the very first line. It is therefore prepended after assembly, followed by the finish
// defines, so one assembled body can be recompiled with other defines.
const char* kVersionLine = "#version 450 core\n";

// The lines that choose a pixel program's alpha test and fog.
std::string finishDefines(const PixelFinish& finish)
{
    // Example: alphaFunction 5 and fogMode 1 give "#define Z3D_ALPHA_FUNC 5" and "#define
    // Z3D_FOG_MODE 1", which select the greater-than test and exponential fog in the prelude.
    return "#define Z3D_ALPHA_FUNC " + std::to_string(finish.alphaFunction) + "\n#define Z3D_FOG_MODE " +
           std::to_string(finish.fogMode) + "\n";
}

// The source as compiled, less the version line and a pixel program's finish choice.
std::string assemble(const std::string& source, const std::vector<ShaderMacro>& macros, ShaderStage stage,
                     const std::vector<VertexInput>& inputs)
{
    // The stage define comes first, so the user's macros and source can test for it. A macro with
    // an empty definition becomes a bare "#define NAME".
    std::string text = stage == ShaderStage::Vertex ? "#define Z3D_VERTEX_SHADER 1\n" : "#define Z3D_PIXEL_SHADER 1\n";
    for (const ShaderMacro& macro : macros) {
        text += "#define " + macro.name + (macro.definition.empty() ? "" : " " + macro.definition) + "\n";
    }
    if (stage == ShaderStage::Vertex) {
        // Only the vertex stage gets the defines built from its inputs; they come before the
        // source that uses them.
        text += vertexInputDefines(inputs);
        text += kVertexPrelude;
    } else {
        text += kPixelPrelude;
    }
    // Restarts line numbering so compiler messages count lines from the start of the user's
    // source. #line sets the number of the next line, so the version and finish lines prepended
    // later shift nothing.
    text += "#line 1\n";
    text += source;
    if (stage == ShaderStage::Pixel) {
        text += kPixelEpilogue;
    }
    return text;
}

// The register shape of a GL uniform type: rows, columns and how many float4 registers one element
// fills; a mat4 fills four.
struct TypeShape
{
    UniformSlot::Kind kind;
    ConstantClass constantClass;
    ConstantType type;
    std::uint32_t rows, columns, registers;
};

// Only these seven types map onto float4 registers. Any other type that is not a sampler makes
// reflect fail with a message.
bool shapeOf(GLenum glType, TypeShape& shape)
{
    using K = UniformSlot::Kind;
    switch (glType) {
    case GL_FLOAT: shape = {K::Float, ConstantClass::Scalar, ConstantType::Float, 1, 1, 1}; return true;
    case GL_FLOAT_VEC2: shape = {K::Vec2, ConstantClass::Vector, ConstantType::Float, 1, 2, 1}; return true;
    case GL_FLOAT_VEC3: shape = {K::Vec3, ConstantClass::Vector, ConstantType::Float, 1, 3, 1}; return true;
    case GL_FLOAT_VEC4: shape = {K::Vec4, ConstantClass::Vector, ConstantType::Float, 1, 4, 1}; return true;
    case GL_FLOAT_MAT4: shape = {K::Mat4, ConstantClass::MatrixColumns, ConstantType::Float, 4, 4, 4}; return true;
    case GL_INT: shape = {K::Int, ConstantClass::Scalar, ConstantType::Int, 1, 1, 1}; return true;
    case GL_BOOL: shape = {K::Bool, ConstantClass::Scalar, ConstantType::Bool, 1, 1, 1}; return true;
    default: return false;
    }
}

bool samplerType(GLenum glType, ConstantType& type)
{
    switch (glType) {
    case GL_SAMPLER_1D: type = ConstantType::Sampler1D; return true;
    // Shadow samplers are listed in the table as plain 2D samplers.
    case GL_SAMPLER_2D: case GL_SAMPLER_2D_SHADOW: type = ConstantType::Sampler2D; return true;
    case GL_SAMPLER_3D: type = ConstantType::Sampler3D; return true;
    case GL_SAMPLER_CUBE: type = ConstantType::SamplerCube; return true;
    default: return false;
    }
}

// Names of the uniforms the source declares without an explicit location: OpenGL would give
// them one of its own choosing, which is no register.
std::set<std::string> uniformsWithoutLocation(const std::string& source)
{
    // Group 2 holds the contents of an optional layout(...) block, group 3 the uniform's name.
    // Example: "layout(location = 4) uniform vec4 tint" is left out, while "uniform sampler2D tex"
    // is collected.
    static const std::regex declaration(R"((layout\s*\(([^)]*)\)\s*)?uniform\s+\w+\s+(\w+))");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), declaration); it != std::sregex_iterator(); ++it) {
        const std::string qualifiers = (*it)[2].str();
        if (qualifiers.find("location") == std::string::npos && qualifiers.find("binding") == std::string::npos) {
            names.insert((*it)[3].str());
        }
    }
    return names;
}

// Reads the program's uniforms into slots and constants; false with a message on a uniform the
// register model cannot hold.
bool reflect(ShaderProgram& program, const std::string& source, const std::string& sourceName, std::string& error)
{
    // Used both for constants without location and for samplers without binding: GL gives such
    // uniforms a location or unit of its own, which no register check could tell apart.
    const std::set<std::string> withoutLocation = uniformsWithoutLocation(source);
    const std::uint32_t registerLimit =
        program.stage == ShaderStage::Vertex ? VERTEX_CONSTANT_REGISTERS : PIXEL_CONSTANT_REGISTERS;
    const char* stageName = program.stage == ShaderStage::Vertex ? "vertex" : "pixel";
    // One entry per register of the stage, holding the name of the constant that claimed it, so
    // that two constants on one register are caught.
    std::vector<std::pair<std::uint32_t, std::string>> owners(registerLimit);
    std::vector<std::string> samplerOwners(SAMPLER_COUNT);

    GLint count = 0;
    glGetProgramInterfaceiv(program.program, GL_UNIFORM, GL_ACTIVE_RESOURCES, &count);
    for (GLint i = 0; i < count; ++i) {
        const GLenum props[] = {GL_TYPE, GL_ARRAY_SIZE, GL_LOCATION, GL_BLOCK_INDEX, GL_NAME_LENGTH};
        GLint values[5] = {};
        glGetProgramResourceiv(program.program, GL_UNIFORM, static_cast<GLuint>(i), 5, props, 5, nullptr, values);
        // GL_NAME_LENGTH counts the terminating null, so the name is cut at its first null after
        // reading. At least one byte is allocated, so &name[0] is valid.
        std::string name(static_cast<std::size_t>(std::max(values[4], 1)), '\0');
        glGetProgramResourceName(program.program, GL_UNIFORM, static_cast<GLuint>(i), values[4], nullptr, &name[0]);
        name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
        const std::string::size_type bracket = name.find('[');
        // Arrays are reported as "name[0]". Cutting at the bracket gives the base name, which the
        // table and the without-location set both use.
        if (bracket != std::string::npos) name.resize(bracket);
        // Uniforms in a block (block index other than -1), the prelude's own z3d_ uniforms and GL
        // built-ins hold no registers and are skipped.
        if (values[3] != -1 || name.compare(0, 4, "z3d_") == 0 || name.compare(0, 3, "gl_") == 0) {
            continue;
        }
        const GLenum glType = static_cast<GLenum>(values[0]);
        // A uniform that is not an array reports size 1; the max also turns a 0 into 1.
        const std::uint32_t elements = static_cast<std::uint32_t>(std::max(values[1], 1));
        const GLint location = values[2];

        ConstantDesc desc;
        desc.name = name;
        desc.elements = elements;
        ConstantType sampler;
        if (samplerType(glType, sampler)) {
            if (withoutLocation.count(name) != 0) {
                error = sourceName + ": sampler '" + name + "' has no sampler number (declare it with layout(binding = N))";
                return false;
            }
            GLint unit = 0;
            // The sampler's unit is the uniform's value, which layout(binding = N) sets at link
            // time. Example: binding 3 on a two-element array takes units 3 and 4, which fails
            // when there are only four samplers, since 3 + 2 > 4.
            glGetUniformiv(program.program, location, &unit);
            if (unit < 0 || static_cast<std::uint32_t>(unit) + elements > SAMPLER_COUNT) {
                error = sourceName + ": sampler '" + name + "' is bound to " + std::to_string(unit) +
                        ", beyond the " + std::to_string(SAMPLER_COUNT) + " samplers";
                return false;
            }
            // Every unit covered by a sampler array may belong to one sampler only, across the
            // whole program.
            for (std::uint32_t e = 0; e < elements; ++e) {
                std::string& owner = samplerOwners[static_cast<std::size_t>(unit) + e];
                if (!owner.empty()) {
                    error = sourceName + ": samplers '" + owner + "' and '" + name + "' share sampler " +
                            std::to_string(unit + static_cast<GLint>(e)) + " (give each its own layout(binding = N))";
                    return false;
                }
                owner = name;
            }
            desc.registerSet = RegisterSet::Sampler;
            desc.registerIndex = static_cast<std::uint32_t>(unit);
            desc.registerCount = elements;
            desc.constantClass = ConstantClass::Object;
            desc.type = sampler;
            desc.rows = desc.columns = 1;
            program.constants.push_back(desc);
            continue;
        }
        TypeShape shape;
        if (!shapeOf(glType, shape)) {
            error = sourceName + ": constant '" + name + "' has a type the device cannot feed from its registers";
            return false;
        }
        // GL gives every active default-block uniform a location, so only the declaration set
        // tells an explicit location from one GL chose.
        if (location < 0 || withoutLocation.count(name) != 0) {
            error = sourceName + ": constant '" + name + "' has no register (declare it with layout(location = N))";
            return false;
        }
        const std::uint32_t first = static_cast<std::uint32_t>(location);
        // Example: "mat4 m[2]" at location 10 takes 2 × 4 = 8 registers, 10 to 17; this needs a
        // stage limit of at least 18, and highestRegister becomes 18.
        const std::uint32_t registers = elements * shape.registers;
        if (first + registers > registerLimit) {
            error = sourceName + ": constant '" + name + "' at register " + std::to_string(first) + " takes " +
                    std::to_string(registers) + " registers, beyond the " + std::to_string(registerLimit) +
                    " of the " + stageName + " stage";
            return false;
        }
        // Example: a mat4 at 0 and a vec4 at 2 both claim register 2, and the second one found
        // fails.
        for (std::uint32_t r = first; r < first + registers; ++r) {
            if (!owners[r].second.empty()) {
                error = sourceName + ": constants '" + owners[r].second + "' and '" + name + "' share register " +
                        std::to_string(r) + " (a mat4 takes four registers)";
                return false;
            }
            owners[r] = {r, name};
        }
        UniformSlot slot;
        slot.location = location;
        slot.kind = shape.kind;
        slot.firstRegister = first;
        slot.elements = elements;
        slot.registersPerElement = shape.registers;
        program.uniforms.push_back(slot);
        // highestRegister is one past the last register used, not the last index itself.
        program.highestRegister = std::max(program.highestRegister, first + registers);

        desc.registerSet = RegisterSet::Float4;
        desc.registerIndex = first;
        desc.registerCount = registers;
        desc.constantClass = elements > 1 && shape.constantClass == ConstantClass::Scalar ? ConstantClass::Scalar
                                                                                          : shape.constantClass;
        desc.type = shape.type;
        desc.rows = shape.rows;
        desc.columns = shape.columns;
        program.constants.push_back(desc);
    }
    // Groups the constants by register set, then by first register, so table indices follow
    // register order rather than GL's resource order.
    std::sort(program.constants.begin(), program.constants.end(),
              [](const ConstantDesc& a, const ConstantDesc& b) {
                  if (a.registerSet != b.registerSet) return a.registerSet < b.registerSet;
                  return a.registerIndex < b.registerIndex;
              });
    return true;
}

// Keeps the inputs the linked program reads; false with a message on an input that took no
// Z3D_IN_ location, which no declaration could feed.
bool reflectInputs(ShaderProgram& program, const std::vector<VertexInput>& inputs, const std::string& sourceName,
                   std::string& error)
{
    // One flag per input location, telling whether the linked program reads it. Inputs the linker
    // dropped as unused are left out of program.inputs.
    std::vector<bool> active(inputs.size(), false);
    GLint count = 0;
    glGetProgramInterfaceiv(program.program, GL_PROGRAM_INPUT, GL_ACTIVE_RESOURCES, &count);
    for (GLint i = 0; i < count; ++i) {
        const GLenum props[] = {GL_LOCATION, GL_NAME_LENGTH};
        GLint values[2] = {};
        glGetProgramResourceiv(program.program, GL_PROGRAM_INPUT, static_cast<GLuint>(i), 2, props, 2, nullptr, values);
        std::string name(static_cast<std::size_t>(std::max(values[1], 1)), '\0');
        glGetProgramResourceName(program.program, GL_PROGRAM_INPUT, static_cast<GLuint>(i), values[1], nullptr, &name[0]);
        name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
        if (name.compare(0, 3, "gl_") == 0) continue;
        const GLint location = values[0];
        // A location is an index into inputs, so a location outside the list matches no input the
        // source declared through Z3D_IN_.
        if (location < 0 || static_cast<std::size_t>(location) >= inputs.size()) {
            error = sourceName + ": vertex input '" + name +
                    "' has no usage (declare it with layout(location = Z3D_IN_<USAGE><INDEX>))";
            return false;
        }
        active[static_cast<std::size_t>(location)] = true;
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (active[i]) program.inputs.push_back(inputs[i]);
    }
    // The layout is built only from the inputs the program reads.
    program.inputLayout = vertexInputLayout(program.inputs);
    return true;
}

// errors may be null, and the message is then dropped; the result is always E_FAIL.
HRESULT fail(std::string* errors, const std::string& text)
{
    if (errors) *errors = text;
    return E_FAIL;
}

}  // namespace

ShaderProgram::~ShaderProgram()
{
    if (program != 0 && GlContext::alive()) {
        glDeleteProgram(program);
    }
}

// Each index describes exactly one constant: count is 1 on success, and 0 for an index past the
// end.
HRESULT ConstantTable::getConstantDesc(std::uint32_t index, ConstantDesc& desc, std::uint32_t& count) const
{
    if (index >= m_constants.size()) {
        count = 0;
        return D3DERR_INVALIDCALL;
    }
    desc = m_constants[index];
    count = 1;
    return S_OK;
}

// The header holds the magic and a pointer back to this object. bufferPointer hands out the header
// itself, which lets fromBuffer recover the object.
CompiledShader::CompiledShader(std::shared_ptr<ShaderProgram> program)
    : m_header{kCodeMagic, this}, m_program(std::move(program))
{
}

const void* CompiledShader::bufferPointer() const
{
    return &m_header;
}

std::uint32_t CompiledShader::bufferSize() const
{
    return sizeof(m_header);
}

const CompiledShader* CompiledShader::fromBuffer(const void* buffer)
{
    if (!buffer) return nullptr;
    const Header* header = static_cast<const Header*>(buffer);
    // Besides the magic and a non-null owner, the owner's own header must sit at this very
    // address. A copy of a header made elsewhere is therefore rejected.
    if (header->magic != kCodeMagic || !header->owner || header->owner->bufferPointer() != buffer) {
        return nullptr;
    }
    return header->owner;
}

HRESULT compileShaderFromSource(const std::string& source, const std::string& sourceName,
                                const std::vector<ShaderMacro>& macros, const std::string& entryPoint,
                                const std::string& profile, CompiledShader** code, std::string* errors,
                                ConstantTable** table)
{
    if (errors) errors->clear();
    // Only main is accepted, because the pixel epilogue calls the renamed main.
    if (entryPoint != "main") {
        return fail(errors, sourceName + ": entry point '" + entryPoint + "' is not supported, shaders start at main");
    }
    ShaderStage stage;
    GLenum glStage;
    // Only the profile's prefix counts: "vs_3_0" and "vs_x" both choose the vertex stage.
    if (profile.compare(0, 3, "vs_") == 0) {
        stage = ShaderStage::Vertex;
        glStage = GL_VERTEX_SHADER;
    } else if (profile.compare(0, 3, "ps_") == 0) {
        stage = ShaderStage::Pixel;
        glStage = GL_FRAGMENT_SHADER;
    } else {
        return fail(errors, sourceName + ": unknown profile '" + profile + "' (expected vs_* or ps_*)");
    }
    if (!contextCurrent()) {
        return fail(errors, sourceName + ": no graphics device: shaders compile on the device's OpenGL context");
    }
    std::vector<VertexInput> inputs;
    if (stage == ShaderStage::Vertex) {
        // Vertex inputs are searched for in the source and also in every macro's definition.
        std::vector<std::string> texts{source};
        for (const ShaderMacro& macro : macros) texts.push_back(macro.definition);
        std::string inputError;
        if (!findVertexInputs(texts, inputs, inputError)) {
            return fail(errors, sourceName + ": " + inputError);
        }
        GLint limit = 0;
        Z3D_GL(glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &limit));
        // Example: a shader reading 20 inputs on a device with 16 attributes fails here, before
        // anything is compiled.
        if (inputs.size() > static_cast<std::size_t>(limit)) {
            return fail(errors, sourceName + ": the vertex shader reads " + std::to_string(inputs.size()) +
                                    " vertex inputs, beyond the " + std::to_string(limit) +
                                    " vertex attributes of the device");
        }
    }
    std::string body = assemble(source, macros, stage, inputs);
    // The base pixel program is compiled with the choice of PixelFinish{}. The body is kept
    // without the version and finish lines, so pixelProgramFor can recompile it with other
    // defines.
    const std::string text =
        kVersionLine + (stage == ShaderStage::Pixel ? finishDefines(PixelFinish{}) : std::string()) + body;
    const char* pointer = text.c_str();
    // glCreateShaderProgramv compiles and links one separable program in a single call. A compile
    // error shows up in the program's info log, so the link status is the only check needed.
    const GLuint id = glCreateShaderProgramv(glStage, 1, &pointer);
    // Wrapped before the check, so a program that failed to link is deleted by the destructor when
    // the function returns early.
    auto program = std::make_shared<ShaderProgram>(id, stage);
    GLint linked = GL_FALSE;
    if (id != 0) glGetProgramiv(id, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        std::string log;
        GLint length = 0;
        if (id != 0) glGetProgramiv(id, GL_INFO_LOG_LENGTH, &length);
        if (length > 0) {
            log.resize(static_cast<std::size_t>(length));
            glGetProgramInfoLog(id, length, nullptr, &log[0]);
            // The info log length includes the terminating null, which is cut off here.
            log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
        }
        return fail(errors, sourceName + ": " + (log.empty() ? "the program did not link" : log));
    }
    std::string reflectError;
    // Reflection reads the user's source, not the assembled text, so the prelude's own
    // declarations never enter the without-location set.
    if (!reflect(*program, source, sourceName, reflectError) ||
        (stage == ShaderStage::Vertex && !reflectInputs(*program, inputs, sourceName, reflectError))) {
        return fail(errors, reflectError);
    }
    // Only pixel programs keep their body, since only they get finish variants.
    if (stage == ShaderStage::Pixel) program->finishlessSource = std::move(body);
    if (table) *table = new ConstantTable(program->constants);
    // The CompiledShader holds the program through a shared pointer, which keeps the GL program
    // alive as long as any holder lives; with code null it is deleted on return.
    if (code) *code = new CompiledShader(program);
    return S_OK;
}

ShaderProgram* pixelProgramFor(ShaderProgram& base, const PixelFinish& finish)
{
    // With no alpha test and no fog, the base program is used as it is.
    if (finish.alphaFunction == 0 && finish.fogMode == 0) return &base;
    // Variants are cached on the base program and found by their pair of choices. A failed link is
    // not cached, so it returns null again on the next call.
    for (const std::shared_ptr<ShaderProgram>& variant : base.variants) {
        if (variant->finish.alphaFunction == finish.alphaFunction && variant->finish.fogMode == finish.fogMode) {
            return variant.get();
        }
    }
    const std::string text = kVersionLine + finishDefines(finish) + base.finishlessSource;
    const char* pointer = text.c_str();
    const GLuint id = glCreateShaderProgramv(GL_FRAGMENT_SHADER, 1, &pointer);
    auto variant = std::make_shared<ShaderProgram>(id, ShaderStage::Pixel);
    GLint linked = GL_FALSE;
    if (id != 0) glGetProgramiv(id, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        platformLog("A pixel program with alpha function " + std::to_string(finish.alphaFunction) + " and fog mode " +
                    std::to_string(finish.fogMode) + " did not link");
        return nullptr;
    }
    variant->finish = finish;
    // The variant is built from the same body, so it has the same explicit locations and can take
    // the base's slots, with pushed cleared for the new program.
    variant->uniforms = base.uniforms;
    for (UniformSlot& slot : variant->uniforms) slot.pushed = 0;
    variant->highestRegister = base.highestRegister;
    // Only the uniforms this variant's defines declare get a location.
    if (finish.alphaFunction != 0) variant->alphaTestLocation = ALPHA_TEST_LOCATION;
    if (finish.fogMode != 0) {
        variant->fogLocation = FOG_LOCATION;
        variant->fogColorLocation = FOG_COLOR_LOCATION;
    }
    base.variants.push_back(variant);
    return variant.get();
}

HRESULT readShaderSource(const std::string& fileName, std::string& source, std::string* errors)
{
    // Opened in binary mode, so the bytes reach the compiler unchanged; the whole file becomes the
    // source.
    std::ifstream input = openInput(fileName, std::ios::in | std::ios::binary);
    if (!input) {
        if (errors) *errors = fileName + ": cannot open the shader file";
        return E_FAIL;
    }
    std::ostringstream text;
    text << input.rdbuf();
    source = text.str();
    return S_OK;
}

HRESULT compileShaderFromFile(const std::string& fileName, const std::vector<ShaderMacro>& macros,
                              const std::string& entryPoint, const std::string& profile, CompiledShader** code,
                              std::string* errors, ConstantTable** table)
{
    std::string source;
    const HRESULT hr = readShaderSource(fileName, source, errors);
    if (failed(hr)) return hr;
    // The file name serves as the source name in every message.
    return compileShaderFromSource(source, fileName, macros, entryPoint, profile, code, errors, table);
}

}  // namespace Zelk3D::Platform
