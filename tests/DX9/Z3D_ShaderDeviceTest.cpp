// Shaders through the render context: compilation with its failures and constant table,
// device shaders made and released once, a recompiled shader drawn with the registers of its
// new code, and the engine's own shader files compiled and bound by the shader manager.
#include "DX9/Z3D_DX9TestContext.h"

#include "Base/Z3D_Exceptions.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Shader/Z3D_FragmentShader.h"
#include "Common/Shader/Z3D_ShaderManager.h"
#include "Common/Shader/Z3D_VertexShader.h"
#include "Platform/GfxDevice.h"
#include "Support/TestFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace Zelk3D::DX9 {
namespace {

using namespace TestSupport;
using ::testing::MatchesRegex;

// Source path that the render context's shader enforcements and exceptions report. The expected
// messages below are built from it, so they depend on that code staying in this file.
const char* kShaderFile = "src/DX9/Z3D_RenderContextShadersDX9.cpp";

// The refusal of a non-HLSL shader comes first; the missing file must then fail inside the
// compiler and leave its traces in the log.
TEST(ShaderDeviceTest, CompileFailuresSayWhy)
{
    RenderContext& context = dx9Context();
    FragmentShader assembler("Assembler", SHADERLANGUAGE_ASSEMBLER);
    assembler.setSourceFile("never-read.psh");
    try {
        // The language is checked before the source file is opened, so the file name given above
        // is never read.
        context.compileFragmentShader(assembler);
        ADD_FAILURE() << "a shader that is not HLSL compiled";
    } catch (const GeneralException& e) {
        EXPECT_EQ(std::string("Enforcement 'shader.isHLSL()' failed with message 'Shader must be written in HLSL' "
                              "in file '") + kShaderFile + "'",
                  e.message());
    }

    VertexShader missing("Missing", SHADERLANGUAGE_HLSL);
    missing.setSourceFile("DX9Shaders\\NoSuchShader.vsh");
    try {
        context.compileVertexShader(missing);
        ADD_FAILURE() << "a missing file compiled";
    } catch (const GeneralException& e) {
        // The line number in the message depends on where the throw sits in the source, so only
        // its digits are matched.
        EXPECT_THAT(e.message(), MatchesRegex(std::string("Exception 'Shader compile error' occurred in file '") +
                                              kShaderFile + "' line:[0-9]+"));
        // A compile failure carries code -1 alongside its message.
        EXPECT_EQ(-1, e.code());
    }
    // A failed compile leaves the shader without bytecode, so it cannot be created on the device
    // afterwards.
    EXPECT_EQ(nullptr, missing.getBytecode());
    const auto lines = dx9LogLines();
    // The error header is looked for only among the last three log lines, so compiler detail
    // written after it is allowed but kept short.
    EXPECT_NE(lines.end(), std::find(lines.end() - 3, lines.end(), "Compile errors:"));
    // The search runs from the end so that the line found belongs to this compilation, not to an
    // earlier test's.
    EXPECT_EQ("Compiling vertex shader: Missing", *std::find(lines.rbegin(), lines.rend(), "Compiling vertex shader: Missing"));
}

TEST(ShaderDeviceTest, ConstantTableBecomesTheShadersConstants)
{
    // Registers come from the constant table of the compiled code. A uniform takes its layout
    // location as its register, and the sampler takes its binding.
    SharedPtr<FragmentShader> shader = makeFragmentShader("Constants", R"(
layout(location = 3) uniform vec4 tint;
layout(location = 4) uniform mat4 transform;
layout(location = 10) uniform vec2 offsets[3];
layout(location = 13) uniform float scale;
layout(binding = 2) uniform sampler2D image;
void main() { oC0 = texture(image, offsets[2]) * tint * scale + transform[1]; }
)");
    // offsets fills locations 10 to 12, so scale follows at 13; image reports register 2 from its
    // binding.
    struct Expected { const char* name; VarType type; int reg; } expected[] = {
        {"tint", VARTYPE_VECTOR4, 3}, {"transform", VARTYPE_MATRIX4, 4}, {"offsets", VARTYPE_VECTOR2, 10},
        {"scale", VARTYPE_FLOAT, 13}, {"image", VARTYPE_TEXTURE, 2},
    };
    for (const Expected& e : expected) {
        const ShaderConstant* constant = shader->findConstant(e.name);
        ASSERT_NE(nullptr, constant) << e.name;
        EXPECT_EQ(e.type, constant->type()) << e.name;
        EXPECT_EQ(e.reg, constant->getRegister()) << e.name;
    }
    EXPECT_NE(nullptr, shader->getBytecode());
    // A successful compile ends the log with this line; the constant table adds no lines after it.
    EXPECT_EQ("Fragment shader compilation successful", dx9LogLines().back());
}

TEST(ShaderDeviceTest, DeviceShadersAreMadeOnceAndReleasedOnce)
{
    RenderContext& context = dx9Context();
    // No source is set and nothing is compiled, so the shader has no bytecode to create from.
    VertexShader uncompiled("Uncompiled", SHADERLANGUAGE_HLSL);
    try {
        context.createVertexShader(uncompiled);
        ADD_FAILURE() << "created without code";
    } catch (const GeneralException& e) {
        EXPECT_EQ(std::string("Enforcement 'shader.getBytecode()' failed with message 'Vertex shader is not compiled' "
                              "in file '") + kShaderFile + "'",
                  e.message());
    }

    SharedPtr<VertexShader> shader = makeVertexShader("Once", R"(
layout(location = Z3D_IN_POSITION0) in vec3 position;
void main() { gl_Position = vec4(position, 1.0); }
)");
    context.createVertexShader(*shader);
    void* made = shader->getDeviceObject();
    ASSERT_NE(nullptr, made);
    const std::size_t lines = dx9LogLines().size();
    // A second create on an uploaded shader must keep the same device object and write nothing to
    // the log.
    context.createVertexShader(*shader);
    EXPECT_EQ(made, shader->getDeviceObject());
    EXPECT_EQ(lines, dx9LogLines().size());
    context.destroyVertexShader(*shader);
    // Destroying twice adds only one log line in total, so the second call finds nothing left to
    // release.
    context.destroyVertexShader(*shader);
    EXPECT_EQ("Destroying vertex shader: Once", dx9LogLines().back());
    EXPECT_EQ(lines + 1, dx9LogLines().size());
    EXPECT_FALSE(shader->isUploaded());
}

TEST(ShaderDeviceTest, RecompiledShaderDrawsWithTheRegistersOfItsNewCode)
{
    RenderContext& context = dx9Context();
    // Clears the frame so the pixel read at the end can only come from this draw.
    resetFrame();
    SharedPtr<VertexShader> vertex = makeVertexShader("Shared", R"(
layout(location = Z3D_IN_POSITION0) in vec3 position;
void main() { gl_Position = vec4(position, 1.0); }
)");
    SharedPtr<FragmentShader> pixel = makeFragmentShader("Shared", R"(
#ifdef WIDE
layout(location = 5) uniform vec4 colour;
#else
layout(location = 2) uniform vec4 colour;
#endif
void main() { oC0 = colour; }
)");
    context.setVertexShader(*vertex);
    context.setFragmentShader(*pixel);
    // Without WIDE, the #else branch puts colour at register 2.
    ASSERT_EQ(2, pixel->findConstant("colour")->getRegister());

    // Another material compiles the same shader object with its own macros.
    pixel->defineMacro("WIDE", "1");
    // Recompiling the same object with WIDE defined moves colour to register 5, while the device
    // may still hold the old code.
    pixel->compile();
    const ShaderConstant* colour = pixel->findConstant("colour");
    ASSERT_EQ(5, colour->getRegister());
    // Register 2 gets red and register 5 gets green. Only a draw that reads register 5 through the
    // new code gives the green 0x00FF00 checked at the end; the old register would give red.
    context.setFragmentShaderConstant(2, Vector4(1.0f, 0.0f, 0.0f, 1.0f));
    context.setFragmentShaderConstant(colour->getRegister(), Vector4(0.0f, 1.0f, 0.0f, 1.0f));
    // Binding again after the recompile must make the device use the new bytecode rather than the
    // object made for the old one.
    context.setFragmentShader(*pixel);

    SharedPtr<TriangleList> quad(new TriangleList("Quad", 3, 1));
    quad->createArrays(VERTEXDATA_INDICES | VERTEXDATA_POSITIONS, false);
    // The corners (-1,3), (3,-1) and (-1,-1) form one triangle that covers the whole clip square
    // [-1,1] x [-1,1]. Any window pixel, such as (32,32), is therefore drawn.
    quad->vertices()[0] = Vector3(-1, 3, 0.5f);
    quad->vertices()[1] = Vector3(3, -1, 0.5f);
    quad->vertices()[2] = Vector3(-1, -1, 0.5f);
    for (int i = 0; i < 3; ++i) quad->indices()[i] = static_cast<std::uint16_t>(i);
    context.uploadSurface(*quad);
    context.setVertexDeclaration(*quad->getVertexDecl());
    context.drawSurface(*quad);
    EXPECT_EQ(0x00FF00u, windowPixel(32, 32));
}

TEST(ShaderDeviceTest, EngineShaderFilesCompileAndBind)
{
    dx9Context();
    linkRunContent();
    ShaderManager shaders;
    shaders.loadShaders();
    // Every shader file loaded above must compile without throwing before any pair is bound.
    EXPECT_NO_THROW(shaders.compileShaders());
    const SharedPtr<ShaderPair> pairs[] = {shaders.getDebugShader(), shaders.getAmbientShader(),
                                           shaders.getInteractionShader(), shaders.getShadowShader(),
                                           shaders.getShadowBufferShader()};
    for (const SharedPtr<ShaderPair>& pair : pairs) {
        ASSERT_TRUE(pair.isValid());
        // Binding is what uploads a shader, as the isUploaded checks after these calls show.
        EXPECT_NO_THROW(dx9Context().setVertexShader(*pair->getVertexShader())) << pair->getName();
        EXPECT_NO_THROW(dx9Context().setFragmentShader(*pair->getFragmentShader())) << pair->getName();
        EXPECT_TRUE(pair->getVertexShader()->isUploaded()) << pair->getName();
        EXPECT_TRUE(pair->getFragmentShader()->isUploaded()) << pair->getName();
    }
    // Releases the manager's shaders before it goes out of scope.
    shaders.releaseShaders();
}

// Shared shaders and materials with the same macros compile the same text again and again: the
// context compiles each text with a given macro set once and hands out that code, while every
// compilation still logs its lines and declares the constants of the code it gets.
TEST(ShaderDeviceTest, TheSameTextWithTheSameMacrosCompilesOnce)
{
    RenderContext& context = dx9Context();
    const std::string text = R"(
#ifdef WIDE
layout(location = 6) uniform vec4 colour;
#else
layout(location = 1) uniform vec4 colour;
#endif
void main() { oC0 = colour; }
)";
    SharedPtr<FragmentShader> first = makeFragmentShader("Once", text);
    // The first code's address is kept to show, at the end, that the same text and macros return
    // this very code.
    const void* firstCode = first->getBytecode();
    FragmentShader second("Again", SHADERLANGUAGE_HLSL);
    // Same file and no macros as the first shader, so the compile must reuse the first code.
    second.setSourceFile(first->getSourceFile());
    const std::size_t lines = dx9LogLines().size();
    context.compileFragmentShader(second);
    EXPECT_EQ(first->getBytecode(), second.getBytecode());
    // The shared code still declares its constants on the second shader, with register 1 from the
    // #else branch.
    EXPECT_EQ(1, second.findConstant("colour")->getRegister());
    const std::vector<std::string> log = dx9LogLines();
    // Reused code still logs exactly the start and success lines, and no others.
    ASSERT_EQ(lines + 2, log.size());
    EXPECT_EQ("Compiling fragment shader: Again", log[lines]);
    EXPECT_EQ("Fragment shader compilation successful", log[lines + 1]);

    // Other macros are other code, with the registers of that code, shared by every shader
    // compiled from the text with those macros.
    context.setFragmentShader(*first);
    // The device object made for the code without macros is kept to check its reuse at the end.
    void* deviceShader = first->getDeviceObject();
    first->defineMacro("WIDE", "1");
    first->compile();
    // WIDE selects other code, with colour at register 6 instead of 1.
    EXPECT_NE(second.getBytecode(), first->getBytecode());
    EXPECT_EQ(6, first->findConstant("colour")->getRegister());
    second.defineMacro("WIDE", "1");
    context.compileFragmentShader(second);
    // With the same macros as first, second gets first's WIDE code.
    EXPECT_EQ(first->getBytecode(), second.getBytecode());

    // A changed file is another text.
    const void* before = second.getBytecode();
    // Both shaders read one file, so appending a line changes the text for both, and the WIDE
    // compile gives new code.
    std::ofstream(second.getSourceFile(), std::ios::app) << "// changed\n";
    context.compileFragmentShader(second);
    EXPECT_NE(before, second.getBytecode());
    // The appended line is a comment, so the new code keeps register 6.
    EXPECT_EQ(6, second.findConstant("colour")->getRegister());

    // The first text and macros once more: the first code, and its device shader still serves.
    std::ofstream(first->getSourceFile()) << text;
    first->undefineMacro("WIDE");
    first->compile();
    // The code cached for that text and macro set comes back, with the address taken at the start.
    EXPECT_EQ(firstCode, first->getBytecode());
    context.setFragmentShader(*first);
    // Binding reuses the device shader made for that code instead of creating another.
    EXPECT_EQ(deviceShader, first->getDeviceObject());
}

}  // namespace
}  // namespace Zelk3D::DX9
