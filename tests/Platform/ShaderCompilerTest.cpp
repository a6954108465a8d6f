// The shader compiler (errors, macros, the constant table) and constant registers as device
// state: values that outlive shader switches, and the matrix, vector and scalar forms.
#include "GfxTestDevice.h"

#include <fstream>

namespace Zelk3D::TestSupport {
namespace {

using namespace Platform;

// Read-back pixels are 32-bit words with alpha in the top byte, then red, green and blue. vec4(1,
// 0, 0, 1) therefore reads as 0xFFFF0000.
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;

using ShaderCompiler = GfxTest;

TEST_F(ShaderCompiler, AFailingShaderReturnsTheCompilerTextAndStoresNothing)
{
    // The file is written as "broken.psh" but opened as ".\\Broken.psh". Because the errors quote
    // undefinedThing, which exists only in the file, the lookup must resolve both the backslash
    // and the capital letter.
    std::ofstream("broken.psh") << "void main()\n{\n    oC0 = undefinedThing;\n}\n";
    // Unlike the other outputs in this document, these are expected to stay at the marker value
    // 0x1 on failure, because nothing is stored.
    CompiledShader* code = reinterpret_cast<CompiledShader*>(0x1);
    ConstantTable* table = reinterpret_cast<ConstantTable*>(0x1);
    std::string errors;
    EXPECT_EQ(E_FAIL, compileShaderFromFile(".\\Broken.psh", {}, "main", "ps_2_0", &code, &errors, &table));
    EXPECT_EQ(reinterpret_cast<CompiledShader*>(0x1), code);
    EXPECT_EQ(reinterpret_cast<ConstantTable*>(0x1), table);
    EXPECT_NE(std::string::npos, errors.find(".\\Broken.psh")) << errors;
    EXPECT_NE(std::string::npos, errors.find("undefinedThing")) << errors;
    EXPECT_NE(std::string::npos, errors.find("3")) << "the line of the fault: " << errors;

    // Each case must fail with exactly this text, byte for byte, and leave the code output null.
    // For c.psh, a mat4 at register 30 needs registers 30 to 33, but the pixel stage has registers
    // 0 to 31. For d.psh, the mat4 at 4 covers 4 to 7, which overlaps v at 6.
    struct Case
    {
        const char* file;
        const char* source;
        const char* entry;
        const char* profile;
        const char* text;
    } cases[] = {
        {"missing.vsh", nullptr, "main", "vs_1_0", "missing.vsh: cannot open the shader file"},
        {"a.psh", "void main() { oC0 = vec4(1.0); }", "start", "ps_2_0",
         "a.psh: entry point 'start' is not supported, shaders start at main"},
        {"b.psh", "void main() { oC0 = vec4(1.0); }", "main", "fx_2_0", "b.psh: unknown profile 'fx_2_0' (expected vs_* or ps_*)"},
        {"c.psh", "layout(location = 30) uniform mat4 m;\nvoid main() { oC0 = m[0]; }", "main", "ps_2_0",
         "c.psh: constant 'm' at register 30 takes 4 registers, beyond the 32 of the pixel stage"},
        {"d.psh", "layout(location = 4) uniform mat4 m;\nlayout(location = 6) uniform vec4 v;\nvoid main() { oC0 = m[0] + v; }",
         "main", "ps_2_0", "d.psh: constants 'm' and 'v' share register 6 (a mat4 takes four registers)"},
        {"e.psh", "uniform vec4 v;\nvoid main() { oC0 = v; }", "main", "ps_2_0",
         "e.psh: constant 'v' has no register (declare it with layout(location = N))"},
        {"f.psh", "uniform sampler2D s;\nvoid main() { oC0 = texture(s, vec2(0.0)); }", "main", "ps_2_0",
         "f.psh: sampler 's' has no sampler number (declare it with layout(binding = N))"},
        {"g.psh", "layout(binding = 1) uniform sampler2D s;\nlayout(binding = 1) uniform sampler2D t;\n"
                  "void main() { oC0 = texture(s, vec2(0.0)) + texture(t, vec2(0.0)); }",
         "main", "ps_2_0", "g.psh: samplers 's' and 't' share sampler 1 (give each its own layout(binding = N))"},
    };
    for (const Case& c : cases) {
        // Only cases with a source write a file, so missing.vsh is never created and the open
        // fails.
        if (c.source) std::ofstream(c.file) << c.source;
        CompiledShader* made = nullptr;
        std::string text;
        // A null constant-table output is accepted; only the code and the error text are returned.
        EXPECT_EQ(E_FAIL, compileShaderFromFile(c.file, {}, c.entry, c.profile, &made, &text, nullptr)) << c.file;
        EXPECT_EQ(nullptr, made);
        EXPECT_EQ(c.text, text);
    }
}

TEST_F(ShaderCompiler, TheTableListsTheConstantsTheShaderKeptWithTheirRegisters)
{
    // Seven uniforms are declared, but main never reads the one at location 13, so the table below
    // lists six.
    std::ofstream("lit.psh") << R"(
layout(location = 2) uniform vec4 tint;
layout(location = 4) uniform mat4 transform;
layout(location = 9) uniform vec2 offsets[3];
layout(location = 12) uniform float scale;
layout(location = 13) uniform vec4 unused;
layout(binding = 3) uniform sampler2D diffuse;
layout(binding = 5) uniform samplerCube sky;
void main()
{
    oC0 = transform * tint * scale + texture(diffuse, offsets[2]) + texture(sky, vec3(offsets[0], 1.0));
}
)";
    Ref<CompiledShader> code;
    Ref<ConstantTable> table;
    std::string errors;
    ASSERT_EQ(S_OK, compileShaderFromFile("lit.psh", {}, "main", "ps_2_0", code.out(), &errors, table.out())) << errors;
    ASSERT_NE(nullptr, code.get());
    // The entries follow declaration order. A mat4 takes four registers (4 to 7), and the vec2[3]
    // takes one register per element (9 to 11) while reporting 1 row, 2 columns and 3 elements.
    // Each sampler's binding number becomes its index in the Sampler set.
    ASSERT_EQ(6u, table->constantCount());

    struct Expected
    {
        const char* name;
        RegisterSet set;
        std::uint32_t index, count;
        ConstantClass constantClass;
        ConstantType type;
        std::uint32_t rows, columns, elements;
    } expected[] = {
        {"tint", RegisterSet::Float4, 2, 1, ConstantClass::Vector, ConstantType::Float, 1, 4, 1},
        {"transform", RegisterSet::Float4, 4, 4, ConstantClass::MatrixColumns, ConstantType::Float, 4, 4, 1},
        {"offsets", RegisterSet::Float4, 9, 3, ConstantClass::Vector, ConstantType::Float, 1, 2, 3},
        {"scale", RegisterSet::Float4, 12, 1, ConstantClass::Scalar, ConstantType::Float, 1, 1, 1},
        {"diffuse", RegisterSet::Sampler, 3, 1, ConstantClass::Object, ConstantType::Sampler2D, 1, 1, 1},
        {"sky", RegisterSet::Sampler, 5, 1, ConstantClass::Object, ConstantType::SamplerCube, 1, 1, 1},
    };
    for (std::uint32_t i = 0; i < 6; ++i) {
        ConstantDesc desc;
        std::uint32_t count = 0;
        // Each name matches one constant, so count comes back as 1.
        ASSERT_EQ(S_OK, table->getConstantDesc(i, desc, count));
        EXPECT_EQ(1u, count);
        const Expected& e = expected[i];
        EXPECT_EQ(e.name, desc.name);
        EXPECT_EQ(e.set, desc.registerSet) << e.name;
        EXPECT_EQ(e.index, desc.registerIndex) << e.name;
        EXPECT_EQ(e.count, desc.registerCount) << e.name;
        EXPECT_EQ(e.constantClass, desc.constantClass) << e.name;
        EXPECT_EQ(e.type, desc.type) << e.name;
        EXPECT_EQ(e.rows, desc.rows) << e.name;
        EXPECT_EQ(e.columns, desc.columns) << e.name;
        EXPECT_EQ(e.elements, desc.elements) << e.name;
    }
    // Index 6 is one past the last entry. It fails, and count is reset from its preset 1 to 0.
    ConstantDesc past;
    std::uint32_t count = 1;
    EXPECT_EQ(D3DERR_INVALIDCALL, table->getConstantDesc(6, past, count));
    EXPECT_EQ(0u, count);

    // The code stays valid while the caller holds it, and only makes shaders of its own stage.
    Ref<GfxPixelShader> pixel;
    Ref<GfxVertexShader> vertex;
    // Compiled ps_2_0 code makes only a pixel shader, and a buffer of zeros is not accepted as
    // compiled code.
    EXPECT_EQ(S_OK, device.createPixelShader(code->bufferPointer(), pixel.out()));
    EXPECT_EQ(D3DERR_INVALIDCALL, device.createVertexShader(code->bufferPointer(), vertex.out()));
    const int notCode[4] = {};
    EXPECT_EQ(D3DERR_INVALIDCALL, device.createPixelShader(notCode, pixel.out()));
}

TEST_F(ShaderCompiler, MacrosReachTheSource)
{
    const std::string source = "void main() { oC0 = COLOUR; }";
    useKit(Paint::VertexColour);
    // The same source is compiled twice, once per COLOUR definition. Each drawing must show that
    // compile's colour, so the macro text replaces COLOUR before compilation.
    for (const auto& c : {std::make_pair("vec4(1.0, 0.0, 0.0, 1.0)", kRed), std::make_pair("vec4(0.0, 0.0, 1.0, 1.0)", kBlue)}) {
        Ref<CompiledShader> code;
        std::string errors;
        ASSERT_EQ(S_OK, compileShaderFromSource(source, "macro.psh", {{"COLOUR", c.first}}, "main", "ps_2_0", code.out(),
                                                &errors, nullptr))
            << errors;
        Ref<GfxPixelShader> shader;
        ASSERT_EQ(S_OK, device.createPixelShader(code->bufferPointer(), shader.out()));
        ASSERT_EQ(S_OK, device.setPixelShader(shader.get()));
        draw(PrimitiveType::TriangleList, rectangle(0, 0, 64, 64, 0.5f, 0), 2);
        EXPECT_EQ(c.second, pixel(10, 10));
    }
}

TEST_F(ShaderCompiler, ConstantRegistersKeepTheirValuesAcrossShaderSwitches)
{
    const char* first = "layout(location = 3) uniform vec4 colour;\nvoid main() { oC0 = colour; }";
    const char* second = "layout(location = 3) uniform vec4 paint;\nvoid main() { oC0 = paint.bgra; }";
    Ref<CompiledShader> firstCode(compileOrFail(first, "ps_2_0")), secondCode(compileOrFail(second, "ps_2_0"));
    Ref<GfxPixelShader> firstShader, secondShader;
    ASSERT_EQ(S_OK, device.createPixelShader(firstCode->bufferPointer(), firstShader.out()));
    ASSERT_EQ(S_OK, device.createPixelShader(secondCode->bufferPointer(), secondShader.out()));
    useKit(Paint::VertexColour);

    const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
    // Register 3 is written before any shader is bound, so the value is device state rather than
    // part of a shader.
    ASSERT_EQ(S_OK, device.setPixelShaderConstantF(3, red, 1));  // set before any shader reads it
    ASSERT_EQ(S_OK, device.setPixelShader(firstShader.get()));
    draw(PrimitiveType::TriangleList, rectangle(0, 0, 64, 64, 0.5f, 0), 2);
    EXPECT_EQ(kRed, pixel(10, 10));

    // The second shader reads the same register through .bgra, so red (1, 0, 0, 1) becomes (0, 0,
    // 1, 1), which is blue.
    ASSERT_EQ(S_OK, device.setPixelShader(secondShader.get()));  // sees the same register, swizzled
    draw(PrimitiveType::TriangleList, rectangle(0, 0, 64, 64, 0.5f, 0), 2);
    EXPECT_EQ(kBlue, pixel(10, 10));

    ASSERT_EQ(S_OK, device.setPixelShaderConstantF(3, green, 1));  // written while the second is bound
    ASSERT_EQ(S_OK, device.setPixelShader(firstShader.get()));
    draw(PrimitiveType::TriangleList, rectangle(0, 0, 64, 64, 0.5f, 0), 2);
    EXPECT_EQ(kGreen, pixel(10, 10));

    float back[4] = {};
    // The getter returns the last value written, which is green, so the green channel back[1] is
    // 1.
    ASSERT_EQ(S_OK, device.getPixelShaderConstantF(3, back, 1));
    EXPECT_EQ(1.0f, back[1]);
    // 31 plus two registers would need register 32, past the pixel stage's 0 to 31. For the vertex
    // stage, start register 256 is rejected.
    EXPECT_EQ(D3DERR_INVALIDCALL, device.setPixelShaderConstantF(31, red, 2));
    EXPECT_EQ(D3DERR_INVALIDCALL, device.setVertexShaderConstantF(256, red, 1));
}

TEST_F(ShaderCompiler, MatrixVectorAndScalarFormsReadTheirRegisters)
{
    // Register n + i is column i of a mat4; a vec2 reads x and y of its register, a float x.
    const char* vertex = R"(
layout(location = Z3D_IN_POSITION0) in vec3 position;
layout(location = 0) uniform mat4 move;
layout(location = 4) uniform vec2 shift;
layout(location = 5) uniform float scale;
void main() { gl_Position = move * vec4(position.xy * scale + shift, position.z, 1.0); }
)";
    Ref<CompiledShader> code(compileOrFail(vertex, "vs_1_0"));
    Ref<GfxVertexShader> shader;
    ASSERT_EQ(S_OK, device.createVertexShader(code->bufferPointer(), shader.out()));
    // The green written to pixel register 0 below is the colour that covered pixels are expected
    // to show.
    useKit(Paint::Constant);
    ASSERT_EQ(S_OK, device.setVertexShader(shader.get()));
    const float green[4] = {0, 1, 0, 1};
    ASSERT_EQ(S_OK, device.setPixelShaderConstantF(0, green, 1));

    // Columns: identity with a translation of +1 in x in the last column.
    const float columns[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};
    // Only x and y of shift (0, 0.5) and x of scale (0.5) are read; the 7s and 9s in the other
    // lanes must have no effect.
    const float shift[4] = {0, 0.5f, 7, 7};
    const float scale[4] = {0.5f, 9, 9, 9};
    ASSERT_EQ(S_OK, device.setVertexShaderConstantF(0, columns, 4));
    ASSERT_EQ(S_OK, device.setVertexShaderConstantF(4, shift, 1));
    ASSERT_EQ(S_OK, device.setVertexShaderConstantF(5, scale, 1));
    // The whole target, halved about the centre, raised by a quarter and moved right by half.
    draw(PrimitiveType::TriangleList, rectangle(0, 0, 64, 64, 0.5f, 0), 2);
    // Assuming the rectangle spans -1 to 1, x goes through *0.5, +0 and +1 to 0.5..1.5, which is
    // pixels 48 onward and clipped at 64. y goes through *0.5 and +0.5 to 0..1, the upper half.
    // Pixel (20, 8) lies left of 48, and (56, 40) lies below 32.
    EXPECT_EQ(kGreen, pixel(56, 8));     // lands at x 48..64 (clipped), y 0..32
    EXPECT_EQ(0xFF000000u, pixel(20, 8));
    EXPECT_EQ(0xFF000000u, pixel(56, 40));
}

}  // namespace
}  // namespace Zelk3D::TestSupport
