// The fixed shader input location of each vertex element usage, shared by vertex declarations and
// the shader prelude (Z3D_IN_<USAGE><INDEX>), so that a declaration feeds a shader by usage.
#include "Platform/GfxResources.h"
#include "Platform/ShaderProgram.h"

#include <string>

namespace Zelk3D::Platform {
namespace {

struct Input
{
    DeclUsage usage;
    std::uint32_t firstIndex, count;
    int firstLocation;
    const char* name;
};

const Input kInputs[] = {
    {DeclUsage::Position, 0, 2, 0, "POSITION"},
    {DeclUsage::Normal, 0, 1, 2, "NORMAL"},
    {DeclUsage::PSize, 0, 1, 3, "PSIZE"},
    {DeclUsage::Tangent, 0, 1, 4, "TANGENT"},
    {DeclUsage::Binormal, 0, 1, 5, "BINORMAL"},
    {DeclUsage::Color, 0, 2, 6, "COLOR"},
    {DeclUsage::TexCoord, 0, 8, 8, "TEXCOORD"},
    {DeclUsage::BlendWeight, 0, 4, 16, "BLENDWEIGHT"},
    {DeclUsage::BlendIndices, 0, 4, 20, "BLENDINDICES"},
    {DeclUsage::Fog, 0, 1, 24, "FOG"},
    {DeclUsage::Depth, 0, 1, 25, "DEPTH"},
    {DeclUsage::Sample, 0, 1, 26, "SAMPLE"},
};

}  // namespace

int attributeLocation(DeclUsage usage, std::uint32_t usageIndex)
{
    for (const Input& input : kInputs) {
        if (input.usage == usage && usageIndex >= input.firstIndex && usageIndex < input.firstIndex + input.count) {
            return input.firstLocation + static_cast<int>(usageIndex - input.firstIndex);
        }
    }
    return -1;
}

std::string attributeLocationDefines()
{
    std::string text;
    for (const Input& input : kInputs) {
        for (std::uint32_t i = 0; i < input.count; ++i) {
            text += "#define Z3D_IN_" + std::string(input.name) + std::to_string(input.firstIndex + i) + " " +
                    std::to_string(input.firstLocation + static_cast<int>(i)) + "\n";
        }
    }
    return text;
}

}  // namespace Zelk3D::Platform
