// The render-context interface as its callers see it: which operation a call reaches through a
// RenderContextBase reference, with which arguments, and the state codes that files rely on.
#include "Common/Core/Z3D_Config.h"
#include "Common/Core/Z3D_RenderContextBase.h"
#include "Support/RecordingRenderContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Zelk3D;
using TestSupport::RecordingRenderContext;

namespace {

// One call to make through the interface, paired with the single transcript line it must leave in
// the recorder.
struct CallCase
{
    std::function<void(RenderContextBase&)> call;
    std::string expected;
};

// Runs each case on one recorder built from a default Config. The recorder is reached only through
// a RenderContextBase reference, so every call goes through virtual dispatch as engine code would.
void expectCalls(const std::vector<CallCase>& cases)
{
    Config config;
    RecordingRenderContext recorder(config);
    RenderContextBase& context = recorder;
    for (const CallCase& c : cases) {
        // Clearing before each case keeps its check independent of the cases before it.
        recorder.clearCalls();
        c.call(context);
        // Exactly one call must be recorded, so a form that forwards to another operation or
        // records twice fails here. ASSERT stops at the first such case and prints its expected
        // text.
        ASSERT_EQ(recorder.calls().size(), 1u) << c.expected;
        EXPECT_EQ(recorder.calls()[0].text(), c.expected);
    }
}

}  // namespace

// Register first, value second; each value type reaches its own form, and a float is never
// taken for a vector (nor the other way round).
TEST(RenderContextBase, ShaderConstantFormsByValueType)
{
    // Built from four row vectors. The expected text lists them in the same order, so a transposed
    // or reordered matrix shows up as a mismatch.
    const Matrix4f rows(Vector4(1, 2, 3, 4), Vector4(5, 6, 7, 8), Vector4(9, 10, 11, 12), Vector4(13, 14, 15, 16));
    const std::string matrix = "[(1, 2, 3, 4), (5, 6, 7, 8), (9, 10, 11, 12), (13, 14, 15, 16)]";
    // The float cases print 0.75 and 2 as bare scalars, while the vector forms print in brackets.
    // A call that reached the wrong overload would therefore show as a different text.
    expectCalls({
        {[&](RenderContextBase& c) { c.setVertexShaderConstant(4, rows); }, "setVertexShaderConstant(4, " + matrix + ")"},
        {[](RenderContextBase& c) { c.setVertexShaderConstant(8, Vector4(1, 2, 3, 4)); },
         "setVertexShaderConstant(8, (1, 2, 3, 4))"},
        {[](RenderContextBase& c) { c.setVertexShaderConstant(9, Vector3(1, 2, 3)); },
         "setVertexShaderConstant(9, (1, 2, 3))"},
        {[](RenderContextBase& c) { c.setVertexShaderConstant(10, Vector2(0.5f, 0.25f)); },
         "setVertexShaderConstant(10, (0.5, 0.25))"},
        {[](RenderContextBase& c) { c.setVertexShaderConstant(11, 0.75f); }, "setVertexShaderConstant(11, 0.75)"},
        {[&](RenderContextBase& c) { c.setFragmentShaderConstant(0, rows); },
         "setFragmentShaderConstant(0, " + matrix + ")"},
        {[](RenderContextBase& c) { c.setFragmentShaderConstant(1, Vector4(-1, 0, 1, 2)); },
         "setFragmentShaderConstant(1, (-1, 0, 1, 2))"},
        {[](RenderContextBase& c) { c.setFragmentShaderConstant(2, Vector3(3, 2, 1)); },
         "setFragmentShaderConstant(2, (3, 2, 1))"},
        {[](RenderContextBase& c) { c.setFragmentShaderConstant(3, Vector2(7, 8)); },
         "setFragmentShaderConstant(3, (7, 8))"},
        {[](RenderContextBase& c) { c.setFragmentShaderConstant(31, 2.0f); }, "setFragmentShaderConstant(31, 2)"},
    });
}

// Arguments arrive in the documented order: sampler filters minification first, stencil
// operations fail, depth fail, pass; clear's flags colour, depth, reserved, stencil.
TEST(RenderContextBase, ArgumentOrderOfStateOperations)
{
    Config fullScreen;
    // Only the windowed flag and the display mode are changed. The reset line prints the mode's
    // size and refresh rate, followed by "fullscreen".
    fullScreen.Windowed = false;
    fullScreen.displayMode = DisplayMode(1024, 768, 3, 75);
    // The numbers in the expected texts are the state codes pinned in StateCodes. POINT 1, LINEAR
    // 2 and NONE 0 give "setSamplerFilter(3, 1, 2, 0)", and KEEP 32, INCREMENT 4 and ZERO 128 give
    // "setStencilOps(32, 4, 128)". The scissor floats arrive unrounded, and the mask -1 arrives
    // unchanged.
    expectCalls({
        {[](RenderContextBase& c) { c.setSamplerFilter(3, TEXTUREFILTER_POINT, TEXTUREFILTER_LINEAR, TEXTUREFILTER_NONE); },
         "setSamplerFilter(3, 1, 2, 0)"},
        {[](RenderContextBase& c) {
             c.setSamplerAddress(0, TEXTUREADDRESS_CLAMP, TEXTUREADDRESS_MIRROR, TEXTUREADDRESS_BORDER);
         },
         "setSamplerAddress(0, 2, 1, 3)"},
        {[](RenderContextBase& c) { c.setStencilOps(STENCILOP_KEEP, STENCILOP_INCREMENT, STENCILOP_ZERO); },
         "setStencilOps(32, 4, 128)"},
        {[](RenderContextBase& c) { c.setAcwStencilOps(STENCILOP_KEEP, STENCILOP_DECREMENT, STENCILOP_REPLACE); },
         "setAcwStencilOps(32, 1, 64)"},
        {[](RenderContextBase& c) { c.setBlendFactors(BLENDFACTOR_SRC_ALPHA, BLENDFACTOR_INV_SRC_ALPHA); },
         "setBlendFactors(1, 3)"},
        {[](RenderContextBase& c) { c.setAlphaFunction(COMPAREFUNCTION_GREATER, 0.5f); }, "setAlphaFunction(7, 0.5)"},
        {[](RenderContextBase& c) { c.setPointScale(1, 2, 3); }, "setPointScale(1, 2, 3)"},
        {[](RenderContextBase& c) { c.clear(true, false, 0, true); }, "clear(true, false, 0, true)"},
        {[](RenderContextBase& c) { c.setClearStencil(0x80); }, "setClearStencil(128)"},
        {[](RenderContextBase& c) { c.setFogTableMode(255); }, "setFogTableMode(255)"},
        {[](RenderContextBase& c) { c.setClearColor(Color4(1, 0.5f, 0, 1)); }, "setClearColor((1, 0.5, 0, 1))"},
        {[](RenderContextBase& c) { c.setScissorRect(FloatRect(10.7f, 20.2f, 110.9f, 220.5f)); },
         "setScissorRect((10.7, 20.2, 110.9, 220.5))"},
        {[](RenderContextBase& c) { c.setColorWriteMask(-1); }, "setColorWriteMask(-1)"},
        {[&](RenderContextBase& c) { c.reset(fullScreen); }, "reset(1024x768@75Hz fullscreen)"},
    });
}

// The codes are written to and read from render-pass and texture-layer files and mapped to
// device values one by one; a renumbering would silently change every stored pass.
TEST(RenderContextBase, StateCodes)
{
    // Each pair sets an enumerator against its stored number. Stencil operations are single bits
    // from 1 to 128 and compare functions start at 1, while the other groups count from 0.
    const std::vector<std::pair<int, int>> codes = {
        {CULLMODE_ACW, 0}, {CULLMODE_CW, 1}, {CULLMODE_NONE, 2},
        {FILLMODE_POINT, 0}, {FILLMODE_WIREFRAME, 1}, {FILLMODE_SOLID, 2},
        {BLENDFACTOR_ZERO, 0}, {BLENDFACTOR_SRC_ALPHA, 1}, {BLENDFACTOR_DEST_ALPHA, 2},
        {BLENDFACTOR_INV_SRC_ALPHA, 3}, {BLENDFACTOR_INV_DEST_ALPHA, 4}, {BLENDFACTOR_SRC_COLOR, 5},
        {BLENDFACTOR_DEST_COLOR, 6}, {BLENDFACTOR_INV_SRC_COLOR, 7}, {BLENDFACTOR_INV_DEST_COLOR, 8},
        {BLENDFACTOR_ONE, 9},
        {COMPAREFUNCTION_ALWAYS, 1}, {COMPAREFUNCTION_NEVER, 2}, {COMPAREFUNCTION_LESS, 3},
        {COMPAREFUNCTION_LESS_EQUAL, 4}, {COMPAREFUNCTION_EQUAL, 5}, {COMPAREFUNCTION_NOT_EQUAL, 6},
        {COMPAREFUNCTION_GREATER, 7}, {COMPAREFUNCTION_GREATER_EQUAL, 8},
        {STENCILOP_DECREMENT, 1}, {STENCILOP_DECREMENT_SATURATE, 2}, {STENCILOP_INCREMENT, 4},
        {STENCILOP_INCREMENT_SATURATE, 8}, {STENCILOP_INVERT, 16}, {STENCILOP_KEEP, 32},
        {STENCILOP_REPLACE, 64}, {STENCILOP_ZERO, 128},
        {FOGMODE_NONE, 0}, {FOGMODE_LINEAR, 1}, {FOGMODE_EXP, 2}, {FOGMODE_EXP2, 3},
        {TEXTUREFILTER_NONE, 0}, {TEXTUREFILTER_POINT, 1}, {TEXTUREFILTER_LINEAR, 2},
        {TEXTUREFILTER_ANISOTROPIC, 3}, {TEXTUREFILTER_FLATCUBIC, 4}, {TEXTUREFILTER_GAUSSIANCUBIC, 5},
        {TEXTUREADDRESS_WRAP, 0}, {TEXTUREADDRESS_MIRROR, 1}, {TEXTUREADDRESS_CLAMP, 2}, {TEXTUREADDRESS_BORDER, 3},
    };
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // The entry index in the message identifies the pair that changed.
        EXPECT_EQ(codes[i].first, codes[i].second) << "entry " << i;
    }
    // Checked at compile time: the three enumeration types each occupy four bytes.
    static_assert(sizeof(CullMode) == 4 && sizeof(StencilOp) == 4 && sizeof(TextureAddress) == 4,
                  "state codes are 32-bit integers");
}

// The double answers the one query harmlessly and records it like every other call.
TEST(RecordingRenderContext, QueryAndTranscript)
{
    Config config;
    RecordingRenderContext recorder(config);
    RenderContextBase& context = recorder;
    context.createDevice();
    context.beginScene();
    // The recorder answers the memory query with its public availableTextureMemory field.
    EXPECT_EQ(context.getAvailableTextureMemory(), recorder.availableTextureMemory);
    context.endScene();
    context.present();
    // The query is recorded in call order between the scene calls, just like the operations that
    // return nothing.
    EXPECT_EQ(recorder.transcript(), (std::vector<std::string>{"createDevice()", "beginScene()",
                                                               "getAvailableTextureMemory()", "endScene()", "present()"}));
    // clearCalls empties the record, which expectCalls relies on between cases.
    recorder.clearCalls();
    EXPECT_TRUE(recorder.calls().empty());
}
