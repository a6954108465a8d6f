// Vertex inputs by usage on the real device: the compiler gives the Z3D_IN_ names a vertex shader
// uses locations up to the device's limit, declarations take every usage, each draw feeds the
// bound shader's inputs from the bound declaration's elements of the same usage and index, and
// the engine's skinning shaders move a quad by its weighted bones.
#include "GfxTestDevice.h"

#include "Support/TestFolder.h"

#include <cstring>
#include <regex>

namespace Zelk3D::TestSupport {
namespace {

using namespace Platform;

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;

using GfxVertexInput = GfxTest;

// Compiles as vs_3_0 and returns the result without failing the test, so the refused compiles
// below can check both the code and the error text.
HRESULT compileVertex(const std::string& source, std::string& errors, const std::vector<ShaderMacro>& macros = {},
                      CompiledShader** code = nullptr)
{
    return compileShaderFromSource(source, "test shader", macros, "main", "vs_3_0", code, &errors, nullptr);
}

// A vertex shader reading count distinct inputs, each as a float.
std::string shaderWithInputs(std::size_t count)
{
    static const char* const usages[] = {"POSITION", "BLENDWEIGHT", "BLENDINDICES", "NORMAL", "PSIZE",
                                         "TEXCOORD", "TANGENT", "BINORMAL", "COLOR", "FOG"};
    std::string source, sum = "0.0";
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = "a" + std::to_string(i);
        source += "layout(location = Z3D_IN_" + std::string(usages[i % 10]) + std::to_string(i / 10) + ") in float " +
                  name + ";\n";
        sum += " + " + name;
    }
    return source + "void main() { gl_Position = vec4(" + sum + "); }\n";
}

TEST_F(GfxVertexInput, AShaderMayReadAsManyInputsAsTheDeviceHasAttributes)
{
    std::string errors;
    // Forty inputs are too many. The limit is taken from the number in the error text, and it must
    // be at least 16.
    EXPECT_EQ(E_FAIL, compileVertex(shaderWithInputs(40), errors));
    std::smatch match;
    const std::regex expected(
        R"(test shader: the vertex shader reads 40 vertex inputs, beyond the (\d+) vertex attributes of the device)");
    ASSERT_TRUE(std::regex_match(errors, match, expected)) << errors;
    const std::size_t limit = std::stoul(match[1].str());
    ASSERT_GE(limit, 16u);

    Ref<CompiledShader> code;
    // Exactly the limit compiles. One input more fails with the exact message, and no shader is
    // left in code.
    EXPECT_EQ(S_OK, compileVertex(shaderWithInputs(limit), errors, {}, code.out())) << errors;
    EXPECT_NE(nullptr, code.get());
    EXPECT_EQ(E_FAIL, compileVertex(shaderWithInputs(limit + 1), errors, {}, code.out()));
    EXPECT_EQ("test shader: the vertex shader reads " + std::to_string(limit + 1) + " vertex inputs, beyond the " +
                  std::to_string(limit) + " vertex attributes of the device",
              errors);
    EXPECT_EQ(nullptr, code.get());

    // Names in comments take no input; one used twice takes one.
    const std::string commented = "// Z3D_IN_BOGUS and /* Z3D_IN_TEXCOORD99 */\n" + shaderWithInputs(limit) +
                                  "float again() { return float(Z3D_IN_POSITION0); }\n";
    // shaderWithInputs(limit) already reads Z3D_IN_POSITION0 as a0, so its second use in again()
    // must not count as one more input over the limit.
    EXPECT_EQ(S_OK, compileVertex(commented, errors)) << errors;
}

TEST_F(GfxVertexInput, InputsWithoutAUsageFailWithTheirName)
{
    // The text that every unknown name's error ends with.
    const std::string usageList = "(Z3D_IN_<USAGE><INDEX>: POSITION to SAMPLE, index 0 to 15)";
    const struct
    {
        const char* input;
        std::string error;
    } cases[] = {
        {"layout(location = Z3D_IN_TEXCOORD16) in vec4 a;", "test shader: 'Z3D_IN_TEXCOORD16' names no vertex input " + usageList},
        {"layout(location = Z3D_IN_WEIGHT0) in vec4 a;", "test shader: 'Z3D_IN_WEIGHT0' names no vertex input " + usageList},
        {"layout(location = Z3D_IN_texcoord0) in vec4 a;", "test shader: 'Z3D_IN_texcoord0' names no vertex input " + usageList},
        {"layout(location = Z3D_IN_POSITION) in vec4 a;", "test shader: 'Z3D_IN_POSITION' names no vertex input " + usageList},
        {"layout(location = Z3D_IN_COLOR01) in vec4 a;", "test shader: 'Z3D_IN_COLOR01' names no vertex input " + usageList},
        {"in vec4 a;", "test shader: vertex input 'a' has no usage (declare it with layout(location = Z3D_IN_<USAGE><INDEX>))"},
    };
    // These names fail for an index past 15, a usage that does not exist, lowercase letters, a
    // missing index and a leading zero. An input with no layout at all gets its own message. Every
    // case leaves the output null.
    for (const auto& c : cases) {
        std::string errors;
        Ref<CompiledShader> code;
        const std::string source = std::string(c.input) + "\nvoid main() { gl_Position = a; }\n";
        EXPECT_EQ(E_FAIL, compileVertex(source, errors, {}, code.out())) << c.input;
        EXPECT_EQ(c.error, errors) << c.input;
        EXPECT_EQ(nullptr, code.get()) << c.input;
    }
}

TEST_F(GfxVertexInput, DeclarationsTakeEveryUsageWithIndicesUpToFifteenOnceEach)
{
    const struct
    {
        const char* name;
        std::vector<VertexElement> elements;
        HRESULT result;
    } cases[] = {
        {"blend sets 7", {{0, 0, DeclType::Float1, DeclUsage::BlendWeight, 7}, {0, 4, DeclType::Float1, DeclUsage::BlendIndices, 7}}, S_OK},
        {"fog, depth, sample", {{0, 0, DeclType::Float1, DeclUsage::Fog, 0}, {1, 0, DeclType::Float1, DeclUsage::Depth, 0}, {2, 0, DeclType::Float4, DeclUsage::Sample, 0}}, S_OK},
        {"index 15", {{0, 0, DeclType::Float2, DeclUsage::TexCoord, 15}, {0, 8, DeclType::Color, DeclUsage::Color, 15}}, S_OK},
        {"tessellation factor, transformed position", {{0, 0, DeclType::Float1, DeclUsage::TessFactor, 0}, {0, 4, DeclType::Float4, DeclUsage::PositionT, 0}}, S_OK},
        {"index 16", {{0, 0, DeclType::Float2, DeclUsage::TexCoord, 16}}, D3DERR_INVALIDCALL},
        {"usage past SAMPLE", {{0, 0, DeclType::Float1, static_cast<DeclUsage>(14), 0}}, D3DERR_INVALIDCALL},
        {"same usage and index twice", {{0, 0, DeclType::Float2, DeclUsage::TexCoord, 1}, {1, 0, DeclType::Float2, DeclUsage::TexCoord, 1}}, D3DERR_INVALIDCALL},
        {"stream 8", {{8, 0, DeclType::Float3, DeclUsage::Position, 0}}, D3DERR_INVALIDCALL},
    };
    // Indices 7 and 15 are taken, as are the usages Fog, Depth, Sample, TessFactor and PositionT.
    // Refused: index 16, a usage value past Sample, one usage and index repeated in another
    // stream, and stream 8.
    for (const auto& c : cases) {
        std::vector<VertexElement> elements = c.elements;
        // Every list is closed with VERTEX_ELEMENT_END before it is passed on.
        elements.push_back(VERTEX_ELEMENT_END);
        Ref<GfxVertexDecl> declaration;
        EXPECT_EQ(c.result, device.createVertexDeclaration(elements.data(), declaration.out())) << c.name;
        // The out pointer is set exactly when the call succeeds.
        EXPECT_EQ(c.result == S_OK, declaration.get() != nullptr) << c.name;
    }
}

// A managed vertex buffer holding the floats.
void fill(GfxDevice& device, Ref<GfxVertexBuffer>& buffer, const std::vector<float>& data)
{
    // Sizes the buffer to the floats, locks it from offset 0 with size 0, and writes all the bytes
    // through that lock.
    const auto bytes = static_cast<std::uint32_t>(data.size() * sizeof(float));
    ASSERT_EQ(S_OK, device.createVertexBuffer(bytes, USAGE_WRITEONLY, Pool::Managed, buffer.out()));
    void* memory = nullptr;
    ASSERT_EQ(S_OK, buffer->lock(0, 0, &memory, 0));
    std::memcpy(memory, data.data(), bytes);
    ASSERT_EQ(S_OK, buffer->unlock());
}

// A failed ASSERT here returns from this helper only; the calling test carries on.
void makeVertexShader(GfxDevice& device, const std::string& source, Ref<GfxVertexShader>& shader)
{
    Ref<CompiledShader> code(compileOrFail(source, "vs_3_0"));
    ASSERT_NE(nullptr, code.get());
    ASSERT_EQ(S_OK, device.createVertexShader(code->bufferPointer(), shader.out()));
}

// Two clockwise triangles over the pixels (left, top)-(right, bottom), xyz each.
std::vector<float> corners(float left, float top, float right, float bottom)
{
    // Eighteen floats: the six vertices in the same order as GfxTest::rectangle, at depth 0.5,
    // with no colour or texture coordinate.
    return {clipX(left), clipY(top), 0.5f, clipX(right), clipY(top), 0.5f, clipX(left), clipY(bottom), 0.5f,
            clipX(left), clipY(bottom), 0.5f, clipX(right), clipY(top), 0.5f, clipX(right), clipY(bottom), 0.5f};
}

// Shift 16 gives the red, 8 the green and 0 the blue of an A8R8G8B8 word.
int channel(std::uint32_t word, int shift)
{
    return int((word >> shift) & 0xFF);
}

TEST_F(GfxVertexInput, InputsReadTheElementsOfTheirUsageAndMissingOnesReadZeroZeroZeroOne)
{
    // Usages beyond the sixteenth fixed attribute, a FLOAT1 element read as a vec4, and an input
    // the declaration does not feed.
    Ref<GfxVertexShader> shader;
    // The colour's red is the weight. Green is fog.x only if the FLOAT1 fog arrives as (x, 0, 0,
    // 1). Blue is the sample value only if the unfed texture coordinate reads (0, 0, 0, 1). Any
    // other value turns that channel to 1, that is 255.
    makeVertexShader(device, R"(
layout(location = Z3D_IN_POSITION0) in vec3 position;
layout(location = Z3D_IN_BLENDWEIGHT5) in float weight;
layout(location = Z3D_IN_FOG0) in vec4 fog;
layout(location = Z3D_IN_SAMPLE0) in float sampleValue;
layout(location = Z3D_IN_TEXCOORD3) in vec4 missing;
layout(location = 0) out vec4 vColour;
void main()
{
    gl_Position = vec4(position, 1.0);
    vColour = vec4(weight, fog.yzw == vec3(0.0, 0.0, 1.0) ? fog.x : 1.0,
                   missing == vec4(0.0, 0.0, 0.0, 1.0) ? sampleValue : 1.0, 1.0);
}
)", shader);
    useKit(Paint::VertexColour);
    ASSERT_EQ(S_OK, device.setVertexShader(shader.get()));

    // Stream 0: an unread normal before the position; stream 1: sample, weight and fog.
    const VertexElement elements[] = {
        {0, 0, DeclType::Float3, DeclUsage::Normal, 0},        {0, 12, DeclType::Float3, DeclUsage::Position, 0},
        {1, 0, DeclType::Float1, DeclUsage::Sample, 0},        {1, 4, DeclType::Float1, DeclUsage::BlendWeight, 5},
        {1, 8, DeclType::Float1, DeclUsage::Fog, 0},           VERTEX_ELEMENT_END,
    };
    Ref<GfxVertexDecl> declaration;
    ASSERT_EQ(S_OK, device.createVertexDeclaration(elements, declaration.out()));
    ASSERT_EQ(S_OK, device.setVertexDeclaration(declaration.get()));

    std::vector<float> stream0, stream1;
    const std::vector<float> quad = corners(0, 0, 32, 64);
    for (std::size_t v = 0; v < 6; ++v) {
        // Stream 0 holds 6 floats per vertex, the normal 9, 9, 9 then the position, matching its
        // stride of 24. Stream 1 holds 3 floats, matching its stride of 12.
        stream0.insert(stream0.end(), {9.0f, 9.0f, 9.0f, quad[v * 3], quad[v * 3 + 1], quad[v * 3 + 2]});
        stream1.insert(stream1.end(), {0.6f, 0.2f, 0.4f});
    }
    Ref<GfxVertexBuffer> buffer0, buffer1;
    fill(device, buffer0, stream0);
    fill(device, buffer1, stream1);
    ASSERT_EQ(S_OK, device.setStreamSource(0, buffer0.get(), 0, 24));
    ASSERT_EQ(S_OK, device.setStreamSource(1, buffer1.get(), 0, 12));
    ASSERT_EQ(S_OK, device.drawPrimitive(PrimitiveType::TriangleList, 0, 2));

    // The quad covers columns 0 to 31. The channels come out as 0.2 × 255 = 51, 0.4 × 255 = 102
    // and 0.6 × 255 = 153, each within 1 for rounding. Column 50 lies outside the quad and stays
    // black.
    const std::uint32_t lit = pixel(10, 30);
    EXPECT_NEAR(51, channel(lit, 16), 1);   // weight 0.2
    EXPECT_NEAR(102, channel(lit, 8), 1);   // fog 0.4, as (0.4, 0, 0, 1)
    EXPECT_NEAR(153, channel(lit, 0), 1);   // sample 0.6, and (0, 0, 0, 1) for the texture coordinates
    EXPECT_EQ(kBlack, pixel(50, 30));
}

TEST_F(GfxVertexInput, EveryShaderAndDeclarationPairFeedsItsOwnInputs)
{
    Ref<GfxVertexShader> colourShader, uvShader;
    makeVertexShader(device, R"(
layout(location = Z3D_IN_POSITION0) in vec3 position;
layout(location = Z3D_IN_COLOR0) in vec4 colour;
layout(location = 0) out vec4 vColour;
void main() { gl_Position = vec4(position, 1.0); vColour = colour; }
)", colourShader);
    // uvShader turns the coordinate (u, v) into the colour (u, v, 0, 1), so (1, 0) paints red and
    // (0, 1) paints green.
    makeVertexShader(device, R"(
layout(location = Z3D_IN_TEXCOORD1) in vec2 uv;
layout(location = Z3D_IN_POSITION0) in vec3 position;
layout(location = 0) out vec4 vColour;
void main() { gl_Position = vec4(position, 1.0); vColour = vec4(uv, 0.0, 1.0); }
)", uvShader);
    useKit(Paint::VertexColour);

    // The same usages in two orders: position, colour (blue), uv (1, 0: red); and uv (0, 1:
    // green), position, colour (red).
    struct Layout
    {
        std::vector<VertexElement> elements;
        std::vector<float> before, after;  // around the position of each vertex
        std::uint32_t stride;
    };
    // Reinterprets a packed colour word as a float, so it can sit among the float data with its
    // bytes unchanged. The Color element reads those 4 bytes back as a colour.
    auto bits = [](std::uint32_t word) {
        float value;
        std::memcpy(&value, &word, sizeof value);
        return value;
    };
    // Both layouts take 24 bytes per vertex: 12 of position, 4 of colour and 8 of texture
    // coordinate. In the first, the colour 0xFF0000FF reads as blue and uv is (1, 0). In the
    // second, before holds the uv (0, 1) and the colour 0xFFFF0000 reads as red.
    const Layout layouts[] = {
        {{{0, 0, DeclType::Float3, DeclUsage::Position, 0}, {0, 12, DeclType::Color, DeclUsage::Color, 0},
          {0, 16, DeclType::Float2, DeclUsage::TexCoord, 1}, VERTEX_ELEMENT_END},
         {}, {bits(0xFF0000FFu), 1.0f, 0.0f}, 24},
        {{{0, 0, DeclType::Float2, DeclUsage::TexCoord, 1}, {0, 8, DeclType::Float3, DeclUsage::Position, 0},
          {0, 20, DeclType::Color, DeclUsage::Color, 0}, VERTEX_ELEMENT_END},
         {0.0f, 1.0f}, {bits(0xFFFF0000u)}, 24},
    };
    // Draws one band 8 pixels high starting at row top. It uses a fresh managed buffer holding
    // before, the position and after for each of the 6 vertices.
    auto drawQuad = [&](const Layout& layout, GfxVertexShader* shader, float top) {
        const std::vector<float> quad = corners(0, top, 64, top + 8);
        std::vector<float> data;
        for (std::size_t v = 0; v < 6; ++v) {
            data.insert(data.end(), layout.before.begin(), layout.before.end());
            data.insert(data.end(), {quad[v * 3], quad[v * 3 + 1], quad[v * 3 + 2]});
            data.insert(data.end(), layout.after.begin(), layout.after.end());
        }
        Ref<GfxVertexBuffer> buffer;
        fill(device, buffer, data);
        ASSERT_EQ(S_OK, device.setVertexShader(shader));
        ASSERT_EQ(S_OK, device.setStreamSource(0, buffer.get(), 0, layout.stride));
        ASSERT_EQ(S_OK, device.drawPrimitive(PrimitiveType::TriangleList, 0, 2));
    };

    Ref<GfxVertexDecl> first, second;
    ASSERT_EQ(S_OK, device.createVertexDeclaration(layouts[0].elements.data(), first.out()));
    ASSERT_EQ(S_OK, device.createVertexDeclaration(layouts[1].elements.data(), second.out()));
    // Each pair twice, in an order that comes back to every cached pair.
    const struct
    {
        int layout;
        GfxVertexShader* shader;
        std::uint32_t colour;
    } draws[] = {
        {0, colourShader.get(), 0xFF0000FFu}, {0, uvShader.get(), 0xFFFF0000u},
        {1, colourShader.get(), 0xFFFF0000u}, {1, uvShader.get(), 0xFF00FF00u},
        {0, uvShader.get(), 0xFFFF0000u},     {0, colourShader.get(), 0xFF0000FFu},
        {1, uvShader.get(), 0xFF00FF00u},     {1, colourShader.get(), 0xFFFF0000u},
    };
    // Draw i fills rows i × 8 to i × 8 + 7, so the eight bands cover all 64 rows, and row i × 8 +
    // 4 lies in the middle of band i.
    for (std::size_t i = 0; i < std::size(draws); ++i) {
        ASSERT_EQ(S_OK, device.setVertexDeclaration(draws[i].layout == 0 ? first.get() : second.get()));
        drawQuad(layouts[draws[i].layout], draws[i].shader, float(i * 8));
    }
    for (std::size_t i = 0; i < std::size(draws); ++i) {
        EXPECT_EQ(draws[i].colour, pixel(30, int(i * 8 + 4))) << "draw " << i;
    }

    // A declaration released after drawing, and a new one drawn right after it: OpenGL may give
    // the new vertex array the released one's name.
    ASSERT_EQ(S_OK, device.clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0));
    ASSERT_EQ(S_OK, device.setVertexDeclaration(first.get()));
    drawQuad(layouts[0], colourShader.get(), 0);
    // out() drops the test's reference to the first declaration while it is still bound. The third
    // declaration must then feed layout 1's colour, red, to band 1, while band 0 keeps its blue.
    first.out();
    Ref<GfxVertexDecl> third;
    ASSERT_EQ(S_OK, device.createVertexDeclaration(layouts[1].elements.data(), third.out()));
    ASSERT_EQ(S_OK, device.setVertexDeclaration(third.get()));
    drawQuad(layouts[1], colourShader.get(), 8);
    EXPECT_EQ(0xFF0000FFu, pixel(30, 4));
    EXPECT_EQ(0xFFFF0000u, pixel(30, 12));
}

// The engine's skinned vertex shaders, fed as a surface feeds them: position, texture set 0,
// blend-weight sets, then blend-index sets, one float each.
TEST_F(GfxVertexInput, SkinnedQuadMovesByItsWeightedBones)
{
    linkRunContent();
    // 32 × 16 floats make 128 registers of 4 floats, enough to zero registers 120 to 247.
    const float zero[32 * 16] = {};
    // Row-vector matrices as the engine stores them, a row a register: translation in the last.
    auto translation = [](float x, float y) {
        return std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, 0, 1};
    };
    // Clip space spans 2 units over the 64 pixels, so 0.5 is 16 pixels, and a negative y moves the
    // quad down.
    const std::vector<float> identity = translation(0, 0);
    const std::vector<float> right = translation(0.5f, 0);  // 16 pixels right
    const std::vector<float> down = translation(0, -0.5f);  // 16 pixels down

    const struct
    {
        const char* name;
        std::vector<VertexElement> elements;
        std::vector<float> blend;  // weights then bone indices, for every vertex
        // Pixels inside and outside the moved quad. With two sets, x moves 0.25 × 16 = 4 and y
        // moves 0.75 × 16 = 12, so (8, 8)-(24, 24) becomes (12, 20)-(28, 36). (38, 10) is where
        // bone 2 alone would put it, and (10, 38) where bone 5 alone would. With one set, the quad
        // goes to (8, 24)-(24, 40).
        std::vector<std::pair<int, int>> lit, dark;
    } layouts[] = {
        // A quarter of bone 2, three quarters of bone 5: the quad (8, 8)-(24, 24) goes 4 pixels right
        // and 12 down, neither where it was nor where either bone alone would take it.
        {"two blend sets",
         {{0, 0, DeclType::Float3, DeclUsage::Position, 0}, {0, 12, DeclType::Float2, DeclUsage::TexCoord, 0},
          {0, 20, DeclType::Float1, DeclUsage::BlendWeight, 0}, {0, 24, DeclType::Float1, DeclUsage::BlendWeight, 1},
          {0, 28, DeclType::Float1, DeclUsage::BlendIndices, 0}, {0, 32, DeclType::Float1, DeclUsage::BlendIndices, 1},
          VERTEX_ELEMENT_END},
         {0.25f, 0.75f, 2, 5},
         {{13, 21}, {27, 35}},
         {{9, 9}, {38, 10}, {10, 38}, {29, 37}}},
        // One set, as every surface of the engine holds: all of bone 5.
        {"one blend set",
         {{0, 0, DeclType::Float3, DeclUsage::Position, 0}, {0, 12, DeclType::Float2, DeclUsage::TexCoord, 0},
          {0, 20, DeclType::Float1, DeclUsage::BlendWeight, 0}, {0, 24, DeclType::Float1, DeclUsage::BlendIndices, 0},
          VERTEX_ELEMENT_END},
         {1.0f, 5},
         {{9, 25}, {23, 39}},
         {{9, 22}, {23, 41}, {30, 30}}},
    };
    // Each of the three engine vertex shaders is compiled from its file with skinning turned on,
    // under vs_2_0, and checked against both layouts.
    for (const char* file : {"DX9Shaders/Ambient.vsh", "DX9Shaders/Shadow.vsh", "DX9Shaders/Interaction.vsh"}) {
        CompiledShader* compiled = nullptr;
        std::string errors;
        ASSERT_EQ(S_OK, compileShaderFromFile(file, {{"ENABLE_SKINNING", "1"}}, "main", "vs_2_0", &compiled, &errors,
                                              nullptr))
            << file << ": " << errors;
        Ref<CompiledShader> code(compiled);
        Ref<GfxVertexShader> shader;
        ASSERT_EQ(S_OK, device.createVertexShader(code->bufferPointer(), shader.out()));

        for (const auto& layout : layouts) {
            SCOPED_TRACE(std::string(file) + ", " + layout.name);
            ASSERT_EQ(S_OK, device.clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0));
            // Binds the kit's shaders and declaration, then replaces the vertex shader and,
            // further down, the declaration. Only the constant pixel shader stays, painting the
            // green set below.
            useKit(Paint::Constant);
            ASSERT_EQ(S_OK, device.setVertexShader(shader.get()));
            const float green[4] = {0, 1, 0, 1};
            ASSERT_EQ(S_OK, device.setPixelShaderConstantF(0, green, 1));
            ASSERT_EQ(S_OK, device.setVertexShaderConstantF(0, identity.data(), 4));
            ASSERT_EQ(S_OK, device.setVertexShaderConstantF(120, zero, 128));  // other bones collapse the quad
            // Bone n takes registers 120 + 4n to 123 + 4n, so bone 2 starts at 128 and bone 5 at
            // 140. Every other bone stays zero.
            ASSERT_EQ(S_OK, device.setVertexShaderConstantF(120 + 2 * 4, right.data(), 4));
            ASSERT_EQ(S_OK, device.setVertexShaderConstantF(120 + 5 * 4, down.data(), 4));

            Ref<GfxVertexDecl> declaration;
            ASSERT_EQ(S_OK, device.createVertexDeclaration(layout.elements.data(), declaration.out()));
            ASSERT_EQ(S_OK, device.setVertexDeclaration(declaration.get()));
            const std::vector<float> quad = corners(8, 8, 24, 24);
            std::vector<float> data;
            for (std::size_t v = 0; v < 6; ++v) {
                // Each vertex is the position, a texture coordinate of (0, 0), then the blend
                // floats, weights before indices, matching the declaration's offsets 0, 12 and 20.
                data.insert(data.end(), {quad[v * 3], quad[v * 3 + 1], quad[v * 3 + 2], 0.0f, 0.0f});
                data.insert(data.end(), layout.blend.begin(), layout.blend.end());
            }
            Ref<GfxVertexBuffer> buffer;
            fill(device, buffer, data);
            // Five floats plus the blend floats: (5 + 4) × 4 = 36 bytes for two sets and (5 + 2) ×
            // 4 = 28 for one.
            const auto stride = static_cast<std::uint32_t>((5 + layout.blend.size()) * sizeof(float));
            ASSERT_EQ(S_OK, device.setStreamSource(0, buffer.get(), 0, stride));
            ASSERT_EQ(S_OK, device.drawPrimitive(PrimitiveType::TriangleList, 0, 2));
            for (const auto& [x, y] : layout.lit) EXPECT_EQ(kGreen, pixel(x, y)) << x << ", " << y;
            for (const auto& [x, y] : layout.dark) EXPECT_EQ(kBlack, pixel(x, y)) << x << ", " << y;
        }
    }
}

}  // namespace
}  // namespace Zelk3D::TestSupport
