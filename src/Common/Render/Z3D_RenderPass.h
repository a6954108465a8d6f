// RenderPass: a named block of fixed-function render state (culling, depth, stencil, blending,
// alpha test, fog, point sprites) with the shader pair to draw with, its XML form and keywords.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Core/Z3D_RenderContextBase.h"
#include "Common/Core/Z3D_Resource.h"
#include "Common/Math/Z3D_Color.h"

#include <cstdint>
#include <string>

namespace Zelk3D {

class ShaderPair;

// Stored and written only; no device state follows from it.
enum SortMode : std::int32_t {
    SORTMODE_PORTAL = 0,
    SORTMODE_OPAQUE = 1,
    SORTMODE_TRANSPARENT = 2,
    SORTMODE_UNDERWATER = 3,
    SORTMODE_FOG = 4,
    SORTMODE_FOG1 = 5,
    SORTMODE_FOG2 = 6,
    SORTMODE_NEAREST = 7,
    SORTMODE_ADDITIVE = 8,
    SORTMODE_ADDITIVE1 = 9,
    SORTMODE_ADDITIVE2 = 10,
    SORTMODE_STENCIL_SHADOW = 11,
};

// Keyword conversions; an unknown keyword throws "Unknown blendfactor", "Unknown compare
// function" or "Unknown stencil operation". Comparison is exact.
std::string blendFactorToString(BlendFactor factor);
BlendFactor parseBlendFactor(const std::string& text);
std::string compareFunctionToString(CompareFunction function);
CompareFunction parseCompareFunction(const std::string& text);
std::string stencilOpToString(StencilOp op);
StencilOp parseStencilOp(const std::string& text);
// The cull, sort and fill keywords; empty for codes outside their tables.
std::string cullModeToString(CullMode mode);
std::string sortModeToString(SortMode mode);
std::string fillModeToString(FillMode mode);

// Fields are public: passes are built by setting them directly.
class RenderPass : public Resource
{
public:
    explicit RenderPass(const std::string& name);
    // Every field, the shader pair shared.
    RenderPass(const RenderPass& other) = default;
    ~RenderPass() override;

    // The keyed fields as child elements, then the attributes "Shininess" and "Shaders" (the pair's
    // name; a pass without a pair fails there, after everything else is written).
    void serialize(Serializer& s) override;
    // Reads the keyed fields; the name, the pair, the acw stencil operations and the unkeyed
    // fields keep their values.
    void deserialize(Deserializer& d) override;

    SharedPtr<ShaderPair> shaders;
    CullMode cullMode = CULLMODE_ACW;
    SortMode sortMode = SORTMODE_ADDITIVE;
    FillMode fillMode = FILLMODE_SOLID;
    bool depthEnabled = true;
    bool depthWriteEnabled = true;
    std::uint32_t colorWriteMask = 0xFFFFFFFFu;
    bool blendEnabled = false;
    BlendFactor sourceBlend = BLENDFACTOR_ONE;
    BlendFactor destinationBlend = BLENDFACTOR_ZERO;
    bool alphaTestEnabled = false;
    CompareFunction alphaFunction = COMPAREFUNCTION_ALWAYS;
    float alphaReference = 1.0f;
    bool scissorEnabled = false;
    bool stencilEnabled = false;
    bool twoSidedStencilEnabled = false;
    CompareFunction stencilFunction = COMPAREFUNCTION_ALWAYS;
    StencilOp stencilFail = STENCILOP_KEEP;
    StencilOp stencilDepthFail = STENCILOP_KEEP;
    StencilOp stencilPass = STENCILOP_KEEP;
    StencilOp acwStencilFail = STENCILOP_KEEP;
    StencilOp acwStencilDepthFail = STENCILOP_KEEP;
    StencilOp acwStencilPass = STENCILOP_KEEP;
    std::uint32_t stencilReference = 0;
    std::uint32_t stencilMask = 0xFFFFFFFFu;
    std::uint32_t stencilWriteMask = 0xFFFFFFFFu;
    Color4 ambient;
    Color4 diffuse;
    Color4 specular;
    Color4 emissive;
    float shininess = 1.0f;
    FogMode fogMode = FOGMODE_LINEAR;
    Color4 fogColor = Color4(1, 1, 1, 1);
    float fogDensity = 1.0f;
    float fogStart = 0.0f;
    float fogEnd = 5000.0f;
    bool fogEnabled = false;
    bool pointSpriteEnabled = false;
    bool pointScaleEnabled = false;
    float pointSize = 0.0f;
    float pointScaleA = 0.0f;
    float pointScaleB = 0.0f;
    float pointScaleC = 0.0f;
};

}  // namespace Zelk3D
