// The engine's state codes as they reach the device: render states, sampler states, scissor and
// packed colours, and the read-before-write that keeps a repeated state off the device.
#include "DX9/Z3D_DX9TestContext.h"

#include "Base/Z3D_Exceptions.h"
#include "Common/Render/Z3D_Viewport.h"
#include "Platform/GfxDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace Zelk3D::DX9 {
namespace {

using namespace Platform;
using TestSupport::dx9Context;
using TestSupport::dx9Device;
using TestSupport::resetFrame;

// Returns the float's bit pattern through memcpy, which copies the object representation without
// breaking aliasing rules. Float render states are compared as these raw bits; for example,
// bits(1.0f) is the IEEE-754 pattern 0x3F800000.
std::uint32_t bits(float value)
{
    std::uint32_t b;
    std::memcpy(&b, &value, sizeof b);
    return b;
}

// One row of the table below: a label printed on failure, the engine calls to make, and each
// device render state with the value it must then read back.
struct StateCase
{
    const char* name;
    std::function<void(RenderContext&)> set;
    std::vector<std::pair<RenderState, std::uint32_t>> expected;
};

// Each case's calls run on the one shared context in table order, so a case sees whatever earlier
// cases left. The expected values show the mappings, such as the engine's anticlockwise cull
// naming the device's clockwise one, and alpha references scaled by 255 and truncated (0.5 gives
// 127.5, read as 127).
TEST(RenderStateTest, EngineCodesReachTheDeviceAsItsOwnValues)
{
    // In the first case, reference 5 goes in before 0, so the final 0 differs from the value just
    // set and has to be written. The fog colour packs A, R, G, B from the top byte down, with 0.5
    // × 255 = 127.5 truncating to 0x7F, giving 0xFFFF7F00. STENCILOP_REPLACE, ZERO and INVERT are
    // qualified because the Platform names brought in by the using-directive would make them
    // ambiguous. setColorWriteMask(-1) comes out with all 32 bits set.
    const StateCase cases[] = {
        {"stencil function equal, reference 0",
         [](RenderContext& c) { c.setStencilReference(5); c.setStencilFunction(COMPAREFUNCTION_EQUAL); c.setStencilReference(0); },
         {{RenderState::StencilFunc, CMP_EQUAL}, {RenderState::StencilRef, 0}}},
        {"pass is always for alpha and stencil",
         [](RenderContext& c) { c.setAlphaFunction(COMPAREFUNCTION_ALWAYS, 0.5f); c.setStencilFunction(COMPAREFUNCTION_ALWAYS); },
         {{RenderState::AlphaFunc, CMP_ALWAYS}, {RenderState::StencilFunc, CMP_ALWAYS}, {RenderState::AlphaRef, 127}}},
        {"alpha reference 1 is 255", [](RenderContext& c) { c.setAlphaFunction(COMPAREFUNCTION_GREATER_EQUAL, 1.0f); },
         {{RenderState::AlphaFunc, CMP_GREATEREQUAL}, {RenderState::AlphaRef, 255}}},
        {"fog colour packs as ARGB with truncation", [](RenderContext& c) { c.setFogColor(Color4(1.0f, 0.5f, 0.0f, 1.0f)); },
         {{RenderState::FogColor, 0xFFFF7F00u}}},
        {"acw culls the device's clockwise", [](RenderContext& c) { c.setCullMode(CULLMODE_ACW); },
         {{RenderState::CullMode, CULL_CW}}},
        {"cw culls the device's counter-clockwise", [](RenderContext& c) { c.setCullMode(CULLMODE_CW); },
         {{RenderState::CullMode, CULL_CCW}}},
        {"stencil operations in fail, depth-fail, pass order",
         [](RenderContext& c) { c.setStencilOps(STENCILOP_INCREMENT_SATURATE, STENCILOP_DECREMENT, Zelk3D::STENCILOP_REPLACE); },
         {{RenderState::StencilFail, Platform::STENCILOP_INCRSAT}, {RenderState::StencilZFail, Platform::STENCILOP_DECR},
          {RenderState::StencilPass, Platform::STENCILOP_REPLACE}}},
        {"anticlockwise stencil operations",
         [](RenderContext& c) { c.setAcwStencilOps(Zelk3D::STENCILOP_ZERO, STENCILOP_INCREMENT, Zelk3D::STENCILOP_INVERT); },
         {{RenderState::CcwStencilFail, Platform::STENCILOP_ZERO}, {RenderState::CcwStencilZFail, Platform::STENCILOP_INCR},
          {RenderState::CcwStencilPass, Platform::STENCILOP_INVERT}}},
        {"blend factors source then destination",
         [](RenderContext& c) { c.setBlendFactors(BLENDFACTOR_SRC_ALPHA, BLENDFACTOR_INV_SRC_ALPHA); },
         {{RenderState::SrcBlend, BLEND_SRCALPHA}, {RenderState::DestBlend, BLEND_INVSRCALPHA}}},
        {"inverse destination colour and one",
         [](RenderContext& c) { c.setBlendFactors(BLENDFACTOR_INV_DEST_COLOR, BLENDFACTOR_ONE); },
         {{RenderState::SrcBlend, BLEND_INVDESTCOLOR}, {RenderState::DestBlend, BLEND_ONE}}},
        {"fog modes", [](RenderContext& c) { c.setFogMode(FOGMODE_LINEAR); }, {{RenderState::FogTableMode, FOG_LINEAR}}},
        {"fog exp2", [](RenderContext& c) { c.setFogMode(FOGMODE_EXP2); }, {{RenderState::FogTableMode, FOG_EXP2}}},
        {"floats as their bits",
         [](RenderContext& c) { c.setFogDensity(0.25f); c.setFogStart(2.0f); c.setFogEnd(40.0f); c.setPointScale(1.0f, 0.5f, 0.125f); },
         {{RenderState::FogDensity, bits(0.25f)}, {RenderState::FogStart, bits(2.0f)}, {RenderState::FogEnd, bits(40.0f)},
          {RenderState::PointScaleA, bits(1.0f)}, {RenderState::PointScaleB, bits(0.5f)}, {RenderState::PointScaleC, bits(0.125f)}}},
        {"all channels", [](RenderContext& c) { c.setColorWriteMask(-1); }, {{RenderState::ColorWriteEnable, 0xFFFFFFFFu}}},
        {"masks unchanged", [](RenderContext& c) { c.setStencilMask(0x0F); c.setStencilWriteMask(0xF0); },
         {{RenderState::StencilMask, 0x0Fu}, {RenderState::StencilWriteMask, 0xF0u}}},
        {"switches", [](RenderContext& c) { c.setTwoSidedStencilEnabled(true); c.setScissorEnabled(true); c.setDepthWriteEnabled(false); },
         {{RenderState::TwoSidedStencilMode, 1}, {RenderState::ScissorTestEnable, 1}, {RenderState::ZWriteEnable, 0}}},
    };
    RenderContext& context = dx9Context();
    for (const StateCase& c : cases) {
        // set runs first; then every listed state is read back from the device itself, not from
        // any value the context keeps.
        c.set(context);
        for (const auto& [state, value] : c.expected) {
            std::uint32_t current = 0;
            // ASSERT ends the test if a read fails, since current would then hold no device value
            // to compare.
            ASSERT_EQ(S_OK, dx9Device().getRenderState(state, current));
            // The state's number is streamed with the case name, so a failure names both.
            EXPECT_EQ(value, current) << c.name << ", state " << static_cast<int>(state);
        }
    }
    // The last case turned two-sided stencil and scissor on and depth writes off; these three
    // calls undo it so tests run later on the same context start without them.
    context.setTwoSidedStencilEnabled(false);
    context.setScissorEnabled(false);
    context.setDepthWriteEnabled(true);
}

// Only writes that change a state may reach the device, as counted by stateWrites. For culling,
// the first CW call must add exactly one and its repeat none; for the sampler, the first call's
// writes are not counted, only that an identical second call adds zero.
TEST(RenderStateTest, ARepeatedStateIsWrittenOnce)
{
    RenderContext& context = dx9Context();
    // Puts the cull state at a known value other than CW, so the next call is a real change.
    context.setCullMode(CULLMODE_NONE);
    const std::uint64_t before = context.stateWrites();
    context.setCullMode(CULLMODE_CW);
    // Same value as the line before: the context must skip it, leaving the count at before + 1.
    context.setCullMode(CULLMODE_CW);
    EXPECT_EQ(before + 1, context.stateWrites());
    // Stage 3 may or may not need writes on this call; the count is taken afterwards, so only the
    // identical repeat is measured.
    context.setSamplerFilter(3, TEXTUREFILTER_POINT, TEXTUREFILTER_POINT, TEXTUREFILTER_POINT);
    const std::uint64_t sampled = context.stateWrites();
    context.setSamplerFilter(3, TEXTUREFILTER_POINT, TEXTUREFILTER_POINT, TEXTUREFILTER_POINT);
    EXPECT_EQ(sampled, context.stateWrites());
    // Leaves culling off for the tests that follow.
    context.setCullMode(CULLMODE_NONE);
}

// An engine filter triple for min, mag and mip, and the device code each must become.
struct FilterCase
{
    TextureFilter min, mag, mip;
    std::uint32_t deviceMin, deviceMag, deviceMip;
};

TEST(RenderStateTest, SamplerFiltersTakeTheirArgumentsInMinMagMipOrder)
{
    // The first row's three different values catch swapped arguments; the second shows both cubic
    // filters arriving on the device as TEXF_LINEAR.
    const FilterCase cases[] = {
        {TEXTUREFILTER_POINT, TEXTUREFILTER_LINEAR, TEXTUREFILTER_NONE, TEXF_POINT, TEXF_LINEAR, TEXF_NONE},
        {TEXTUREFILTER_FLATCUBIC, TEXTUREFILTER_GAUSSIANCUBIC, TEXTUREFILTER_LINEAR, TEXF_LINEAR, TEXF_LINEAR, TEXF_LINEAR},
        {TEXTUREFILTER_ANISOTROPIC, TEXTUREFILTER_POINT, TEXTUREFILTER_POINT, TEXF_ANISOTROPIC, TEXF_POINT, TEXF_POINT},
    };
    for (const FilterCase& c : cases) {
        dx9Context().setSamplerFilter(0, c.min, c.mag, c.mip);
        std::uint32_t min = 0, mag = 0, mip = 0;
        dx9Device().getSamplerState(0, SamplerState::MinFilter, min);
        dx9Device().getSamplerState(0, SamplerState::MagFilter, mag);
        dx9Device().getSamplerState(0, SamplerState::MipFilter, mip);
        EXPECT_EQ(c.deviceMin, min);
        EXPECT_EQ(c.deviceMag, mag);
        EXPECT_EQ(c.deviceMip, mip);
    }
    // Address modes go to stage 1 in U, V, W order, each different so that a swap would show.
    dx9Context().setSamplerAddress(1, TEXTUREADDRESS_MIRROR, TEXTUREADDRESS_CLAMP, TEXTUREADDRESS_BORDER);
    std::uint32_t u = 0, v = 0, w = 0;
    dx9Device().getSamplerState(1, SamplerState::AddressU, u);
    dx9Device().getSamplerState(1, SamplerState::AddressV, v);
    dx9Device().getSamplerState(1, SamplerState::AddressW, w);
    EXPECT_EQ(TADDRESS_MIRROR, u);
    EXPECT_EQ(TADDRESS_CLAMP, v);
    EXPECT_EQ(TADDRESS_BORDER, w);
}

TEST(RenderStateTest, ScissorRectangleIsTruncatedTowardZero)
{
    // The rect's floats go in as left, top, right and bottom, and each is cut toward zero rather
    // than rounded: 10.7 gives 10 and 220.5 gives 220, not 221.
    dx9Context().setScissorRect(FloatRect(10.7f, 20.2f, 110.9f, 220.5f));
    Platform::Rect rect{};
    ASSERT_EQ(S_OK, dx9Device().getScissorRect(rect));
    EXPECT_EQ(10, rect.left);
    EXPECT_EQ(20, rect.top);
    EXPECT_EQ(110, rect.right);
    EXPECT_EQ(220, rect.bottom);
}

// One constant form: set writes it starting at the given register, pixelStage chooses which bank
// is read back, and expected holds whole registers of four floats.
struct ConstantCase
{
    const char* name;
    std::function<void(RenderContext&, int)> set;
    bool pixelStage;
    std::vector<float> expected;  // whole registers, four floats each
};

TEST(RenderStateTest, ConstantFormsFillTheirRegistersFromTheGivenOne)
{
    Matrix4f matrix;
    // Fills the matrix with 1 to 16 in its storage order, so each read-back float tells which
    // element it came from; the pixel form reading 1, 5, 9, 13 first shows that it writes the
    // transpose.
    for (int i = 0; i < 16; ++i) matrix.begin()[i] = static_cast<float>(i + 1);
    const ConstantCase cases[] = {
        {"vertex matrix, rows as stored", [&](RenderContext& c, int r) { c.setVertexShaderConstant(r, matrix); }, false,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {"pixel matrix, transposed", [&](RenderContext& c, int r) { c.setFragmentShaderConstant(r, matrix); }, true,
         {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}},
        {"vertex vector4", [](RenderContext& c, int r) { c.setVertexShaderConstant(r, Vector4(1, 2, 3, 4)); }, false,
         {1, 2, 3, 4}},
        {"vertex vector3, w 1", [](RenderContext& c, int r) { c.setVertexShaderConstant(r, Vector3(5, 6, 7)); }, false,
         {5, 6, 7, 1}},
        {"vertex vector2, z and w 1", [](RenderContext& c, int r) { c.setVertexShaderConstant(r, Vector2(8, 9)); },
         false, {8, 9, 1, 1}},
        {"vertex float replicated", [](RenderContext& c, int r) { c.setVertexShaderConstant(r, 0.25f); }, false,
         {0.25f, 0.25f, 0.25f, 0.25f}},
        {"pixel vector4", [](RenderContext& c, int r) { c.setFragmentShaderConstant(r, Vector4(-1, -2, -3, -4)); }, true,
         {-1, -2, -3, -4}},
        {"pixel vector3, w 1", [](RenderContext& c, int r) { c.setFragmentShaderConstant(r, Vector3(5, 6, 7)); }, true,
         {5, 6, 7, 1}},
        {"pixel vector2, z and w 1", [](RenderContext& c, int r) { c.setFragmentShaderConstant(r, Vector2(8, 9)); },
         true, {8, 9, 1, 1}},
        {"pixel float replicated", [](RenderContext& c, int r) { c.setFragmentShaderConstant(r, -3.5f); }, true,
         {-3.5f, -3.5f, -3.5f, -3.5f}},
    };
    // Register 7 leaves room for a marker register at 6 below the written span.
    const int reg = 7;
    for (const ConstantCase& c : cases) {
        // The registers around the written ones keep a marker: a form writes only its own.
        const std::size_t count = c.expected.size() / 4;
        // count + 2 registers of 99: one before the form's span, count inside it and one after. A
        // matrix form spans 4 registers, so 6 are marked starting at register 6.
        std::vector<float> marker((count + 2) * 4, 99.0f);
        if (c.pixelStage) {
            // Markers go straight to the device, bypassing the context, so whatever the form
            // writes is the only change.
            dx9Device().setPixelShaderConstantF(reg - 1, marker.data(), static_cast<std::uint32_t>(count + 2));
        } else {
            dx9Device().setVertexShaderConstantF(reg - 1, marker.data(), static_cast<std::uint32_t>(count + 2));
        }
        c.set(dx9Context(), reg);
        std::vector<float> registers((count + 2) * 4);
        if (c.pixelStage) {
            ASSERT_EQ(S_OK, dx9Device().getPixelShaderConstantF(reg - 1, registers.data(), static_cast<std::uint32_t>(count + 2)));
        } else {
            ASSERT_EQ(S_OK, dx9Device().getVertexShaderConstantF(reg - 1, registers.data(), static_cast<std::uint32_t>(count + 2)));
        }
        // Builds the expected span: a marker register, the case's floats, then a marker register.
        // For the vector3 case that is 99 × 4, then 5, 6, 7, 1, then 99 × 4, so a form writing
        // past its registers fails.
        std::vector<float> expected(4, 99.0f);
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        expected.insert(expected.end(), 4, 99.0f);
        EXPECT_EQ(expected, registers) << c.name;
    }
}

// A viewport wider than the target must throw with the enforcement message and log its size. The
// context must then still take a fitting viewport, whose rectangle and 0 to 1 depth range reach
// the device.
TEST(RenderStateTest, RefusedViewportLogsItsSizeAndFails)
{
    RenderContext& context = dx9Context();
    resetFrame();
    // Wider than the 64-pixel window.
    const Zelk3D::Viewport tooWide(false, 0.0f, 0.0f, 100.0f, 30.0f);
    try {
        context.setViewport(tooWide);
        // Reached only if setViewport did not throw; the failure is recorded and the log check
        // still runs.
        ADD_FAILURE() << "a viewport outside the target was set";
    } catch (const GeneralException& e) {
        // The whole message is compared, including the enforced call and its source file.
        EXPECT_EQ("Enforcement 'm_device->SetViewport(&viewportD3D)' failed with message 'Unable to set viewport' in "
                  "file 'src/DX9/Z3D_RenderContextDX9.cpp'",
                  e.message());
    }
    // The last log line must carry the refused width and height.
    EXPECT_EQ("Dims: 100x30", TestSupport::dx9LogLines().back());

    const Zelk3D::Viewport inside(false, 4.0f, 6.0f, 20.0f, 10.0f);
    // 4, 6, 20, 10 lies within the 64-pixel window, so this call must succeed after the refusal.
    context.setViewport(inside);
    Platform::Viewport set{};
    ASSERT_EQ(S_OK, dx9Device().getViewport(set));
    const std::array<std::uint32_t, 4> expected = {4, 6, 20, 10};
    const std::array<std::uint32_t, 4> rectangle = {set.x, set.y, set.width, set.height};
    EXPECT_EQ(expected, rectangle);
    // The device gets a depth range of 0 to 1 from this viewport.
    EXPECT_EQ(0.0f, set.minZ);
    EXPECT_EQ(1.0f, set.maxZ);
    resetFrame();
}

}  // namespace
}  // namespace Zelk3D::DX9
