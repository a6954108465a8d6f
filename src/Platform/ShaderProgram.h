// Internal to the device: a linked program of one stage, the uniforms the device feeds from its
// register files, the reserved uniforms through which it emulates alpha test and fog, and the
// vertex inputs a vertex program reads.
#pragma once

#include "Platform/GfxTypes.h"
#include "Platform/ShaderCompiler.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zelk3D::Platform {

enum class ShaderStage { Vertex, Pixel };

struct UniformSlot
{
    enum class Kind { Float, Vec2, Vec3, Vec4, Mat4, Int, Bool };
    int location = -1;
    Kind kind = Kind::Vec4;
    std::uint32_t firstRegister = 0;
    std::uint32_t elements = 1;
    std::uint32_t registersPerElement = 1;
    std::uint64_t pushed = 0;  // the device's stamp when this slot was last fed
};

// A vertex shader input: the declaration usage and usage index that feed it, and its location.
struct VertexInput
{
    DeclUsage usage = DeclUsage::Position;
    std::uint32_t usageIndex = 0;
    std::uint32_t location = 0;
};

// The alpha test and fog a pixel program is compiled for: the compare function (CMP_NEVER to
// CMP_GREATEREQUAL, 0 when every pixel passes) and the fog mode (FOG_EXP to FOG_LINEAR, 0 for none).
struct PixelFinish
{
    std::uint32_t alphaFunction = 0;
    std::uint32_t fogMode = 0;
};

struct ShaderProgram
{
    ShaderProgram(unsigned int program, ShaderStage stage) : program(program), stage(stage) {}
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    unsigned int program;
    ShaderStage stage;
    std::vector<UniformSlot> uniforms;
    std::vector<ConstantDesc> constants;
    // -1 where the program has no alpha test or no fog.
    int alphaTestLocation = -1;  // vec4(compare function, reference 0..255, 0, 0)
    int fogLocation = -1;        // vec4(mode, start, end, density)
    int fogColorLocation = -1;
    std::uint64_t fixedFunctionPushed = 0;
    std::uint32_t highestRegister = 0;  // one past the last register any slot reads
    // Vertex stage: the inputs the program reads, and the layout number shared by every program
    // with the same inputs at the same locations (the key of the device's vertex arrays).
    std::vector<VertexInput> inputs;
    std::uint32_t inputLayout = 0;
    // Pixel stage: this program's finish; on the program without alpha test and fog (the one the
    // compiler returns) its source less the finish, and the programs compiled so far for other
    // finishes, each with uniforms of its own.
    PixelFinish finish;
    std::string finishlessSource;
    std::vector<std::shared_ptr<ShaderProgram>> variants;
};

// The program of base's shader compiled for the finish, base itself when neither alpha test nor
// fog is on; compiled on first use and kept. Null (with a platform log line) when the driver
// refuses it. Needs the device's context.
ShaderProgram* pixelProgramFor(ShaderProgram& base, const PixelFinish& finish);

// Reserved uniform locations of the pixel prelude.
constexpr int ALPHA_TEST_LOCATION = 1000;
constexpr int FOG_LOCATION = 1001;
constexpr int FOG_COLOR_LOCATION = 1002;

// Usage indices run 0..MAX_USAGE_INDEX for every usage, POSITION to SAMPLE.
constexpr std::uint32_t MAX_USAGE_INDEX = 15;
bool validUsage(DeclUsage usage, std::uint64_t usageIndex);

// The distinct Z3D_IN_<USAGE><INDEX> names the texts use outside comments, ordered by usage and
// index, at locations 0..N-1; false with a message on a name that is no usage and index.
bool findVertexInputs(const std::vector<std::string>& texts, std::vector<VertexInput>& inputs, std::string& error);
// "#define Z3D_IN_<USAGE><INDEX> <location>" lines for those inputs.
std::string vertexInputDefines(const std::vector<VertexInput>& inputs);
// The same number for the same inputs at the same locations, never 0.
std::uint32_t vertexInputLayout(const std::vector<VertexInput>& inputs);

}  // namespace Zelk3D::Platform
