// Internal to the device: a linked program of one stage, the uniforms the device feeds from its
// register files, and the reserved uniforms through which it emulates alpha test and fog.
#pragma once

#include "Platform/ShaderCompiler.h"

#include <cstdint>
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
    int alphaTestLocation = -1;  // vec4(compare function or 0, reference 0..1, 0, 0)
    int fogLocation = -1;        // vec4(mode or 0, start, end, density)
    int fogColorLocation = -1;
    std::uint64_t fixedFunctionPushed = 0;
    std::uint32_t highestRegister = 0;  // one past the last register any slot reads
};

// Reserved uniform locations of the pixel prelude.
constexpr int ALPHA_TEST_LOCATION = 1000;
constexpr int FOG_LOCATION = 1001;
constexpr int FOG_COLOR_LOCATION = 1002;

}  // namespace Zelk3D::Platform

namespace Zelk3D::Platform {

// "#define Z3D_IN_<USAGE><INDEX> <location>" lines for every vertex input.
std::string attributeLocationDefines();

}  // namespace Zelk3D::Platform
