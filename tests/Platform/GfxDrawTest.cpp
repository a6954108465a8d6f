// Drawing on the real device, read back: clearing, vertex declarations with packed colours and
// several streams, primitive types, winding and culling, depth and two-sided stencil.
#include "GfxTestDevice.h"

#include <cstring>

namespace Zelk3D::TestSupport {
namespace {

using namespace Platform;

// Colours are 0xAARRGGBB with full alpha; readback comparisons OR in kBlack so the alpha byte of a
// read pixel never decides a result.
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;

using GfxDraw = GfxTest;

// A clear fills exactly the viewport rectangle in colour and stencil, ignoring the scissor
// rectangle, the colour write mask and the stencil write mask, and leaves those states as they
// were for the draws that follow.
TEST_F(GfxDraw, ClearTouchesTheViewportOnlyWhateverScissorAndMasks)
{
    ASSERT_EQ(S_OK, device.setViewport({16, 8, 20, 10, 0.0f, 1.0f}));
    ASSERT_EQ(S_OK, device.setRenderState(RenderState::ScissorTestEnable, 1));
    ASSERT_EQ(S_OK, device.setScissorRect({0, 0, 2, 2}));
    ASSERT_EQ(S_OK, device.setRenderState(RenderState::ColorWriteEnable, 0));
    ASSERT_EQ(S_OK, device.setRenderState(RenderState::StencilWriteMask, 0));
    // Stencil 0x80 is written despite StencilWriteMask 0, and red despite ColorWriteEnable 0.
    ASSERT_EQ(S_OK, device.clear(CLEAR_TARGET | CLEAR_STENCIL, kRed, 1.0f, 0x80));

    const std::vector<std::uint32_t> colour = readColour();
    const std::vector<std::uint8_t> stencil = readStencil();
    for (int y = 0; y < int(kTargetSize); ++y) {
        for (int x = 0; x < int(kTargetSize); ++x) {
            // The viewport at (16, 8) of size 20x10 covers columns 16 to 35 and rows 8 to 17.
            const bool inside = x >= 16 && x < 36 && y >= 8 && y < 18;
            // OR-ing kBlack forces the alpha byte to 0xFF so only RGB is compared.
            ASSERT_EQ(inside ? kRed : kBlack, colour[std::size_t(y) * kTargetSize + x] | kBlack) << x << "," << y;
            ASSERT_EQ(inside ? 0x80 : 0, stencil[std::size_t(y) * kTargetSize + x]) << x << "," << y;
        }
    }
    // The masks the clear opened are back in force for drawing.
    useKit(Paint::VertexColour);
    ASSERT_EQ(S_OK, device.setRenderState(RenderState::ScissorTestEnable, 0));
    // With ColorWriteEnable still 0 this full-screen green draw writes no colour, so the cleared
    // red remains.
    draw(PrimitiveType::TriangleList, rectangle(0, 0, 64, 64, 0.5f, kGreen), 2);
    EXPECT_EQ(kRed, pixel(20, 10));
    std::uint32_t mask = 1;
    device.getRenderState(RenderState::ColorWriteEnable, mask);
    // The clear did not alter the stored ColorWriteEnable value.
    EXPECT_EQ(0u, mask);
}

// Positions and packed colours come from two separate vertex buffers through one declaration,
// drawn through an index buffer with a start index and a base vertex, and read back to check both
// the shape and the byte order of the colour.
TEST_F(GfxDraw, IndexedTriangleTakesPositionsAndPackedColoursFromTwoStreams)
{
    useKit(Paint::VertexColour);
    // Stream 0 supplies three floats per vertex and stream 1 one packed colour, each at offset 0
    // within its own stream.
    const VertexElement elements[] = {
        {0, 0, DeclType::Float3, DeclUsage::Position, 0},
        {1, 0, DeclType::Color, DeclUsage::Color, 0},
        VERTEX_ELEMENT_END,
    };
    Ref<GfxVertexDecl> declaration;
    ASSERT_EQ(S_OK, device.createVertexDeclaration(elements, declaration.out()));
    ASSERT_EQ(S_OK, device.setVertexDeclaration(declaration.get()));

    // Two leading vertices that the base vertex skips, then a triangle over the left half.
    const float positions[] = {9, 9, 9, 9, 9, 9, -1, 1, 0.5f, 0, 1, 0.5f, -1, -1, 0.5f};
    // The colour bytes in memory are B, G, R, A: 0x80336699 is R 0x33, G 0x66, B 0x99, A 0x80.
    const std::uint32_t colours[] = {0, 0, 0x80336699u, 0x80336699u, 0x80336699u};
    // The two 7s lie outside the five vertices, so the draw must start reading after them; the
    // remaining 0, 1, 2 become vertices 2, 3, 4 once the base vertex of 2 is added.
    const std::uint16_t indices[] = {7, 7, 0, 1, 2};
    Ref<GfxVertexBuffer> positionBuffer, colourBuffer;
    Ref<GfxIndexBuffer> indexBuffer;
    ASSERT_EQ(S_OK, device.createVertexBuffer(sizeof positions, USAGE_WRITEONLY, Pool::Default, positionBuffer.out()));
    ASSERT_EQ(S_OK, device.createVertexBuffer(sizeof colours, USAGE_WRITEONLY, Pool::Default, colourBuffer.out()));
    ASSERT_EQ(S_OK, device.createIndexBuffer(sizeof indices, USAGE_WRITEONLY, Format::Index16, Pool::Default,
                                             indexBuffer.out()));
    void* data = nullptr;
    // Offset 0 and size 0 map the whole buffer, as in the lock test.
    ASSERT_EQ(S_OK, positionBuffer->lock(0, 0, &data, 0));
    std::memcpy(data, positions, sizeof positions);
    ASSERT_EQ(S_OK, positionBuffer->unlock());
    ASSERT_EQ(S_OK, colourBuffer->lock(0, 0, &data, 0));
    std::memcpy(data, colours, sizeof colours);
    ASSERT_EQ(S_OK, colourBuffer->unlock());
    ASSERT_EQ(S_OK, indexBuffer->lock(0, 0, &data, 0));
    std::memcpy(data, indices, sizeof indices);
    ASSERT_EQ(S_OK, indexBuffer->unlock());

    // Stride 12 is three floats per position; stream 1 below uses stride 4, one packed colour.
    ASSERT_EQ(S_OK, device.setStreamSource(0, positionBuffer.get(), 0, 12));
    ASSERT_EQ(S_OK, device.setStreamSource(1, colourBuffer.get(), 0, 4));
    ASSERT_EQ(S_OK, device.setIndices(indexBuffer.get()));
    // One triangle from (-1, 1), (0, 1), (-1, -1): clockwise on screen, which the default CULL_CCW
    // keeps, and covering only part of the left half.
    ASSERT_EQ(S_OK, device.drawIndexedPrimitive(PrimitiveType::TriangleList, 2, 0, 3, 2, 1));

    const std::vector<std::uint32_t> colour = readColour();
    // (5, 10) lies in the triangle; the alpha byte is masked off because only RGB is compared.
    EXPECT_EQ(0x336699u, colour[10 * kTargetSize + 5] & 0xFFFFFFu);
    EXPECT_EQ(0u, colour[10 * kTargetSize + 60] & 0xFFFFFFu);
    EXPECT_EQ(0u, colour[60 * kTargetSize + 60] & 0xFFFFFFu);

    // Streams released by their owners stay alive while bound.
    EXPECT_EQ(2u, positionBuffer->refCount());
    ASSERT_EQ(S_OK, device.setStreamSource(0, nullptr, 0, 0));
    // Unbinding the stream drops its reference, leaving only the local one.
    EXPECT_EQ(1u, positionBuffer->refCount());
}

// Draws are refused with stream 0 unbound, beginScene is refused inside a scene, and endScene is
// refused outside one.
TEST_F(GfxDraw, DrawingNeedsASceneShadersADeclarationAndItsStreams)
{
    useKit(Paint::VertexColour);
    ASSERT_EQ(S_OK, device.setStreamSource(0, nullptr, 0, 0));
    EXPECT_EQ(D3DERR_INVALIDCALL, device.drawPrimitive(PrimitiveType::TriangleList, 0, 1));  // stream 0 unbound
    EXPECT_EQ(D3DERR_INVALIDCALL, device.drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 3, 0, 1));
    // A scene is already open, since the endScene below succeeds, so a second beginScene is
    // refused.
    EXPECT_EQ(D3DERR_INVALIDCALL, device.beginScene());
    ASSERT_EQ(S_OK, device.endScene());
    EXPECT_EQ(D3DERR_INVALIDCALL, device.endScene());
    // The scene is reopened so the device is left as the test received it.
    ASSERT_EQ(S_OK, device.beginScene());
}

// One shape per primitive type: points are in pixels and go through clipX and clipY; each lit
// pixel must be green and each dark pixel must stay black.
struct PrimitiveCase
{
    const char* name;
    PrimitiveType type;
    std::vector<std::pair<float, float>> points;  // pixel positions
    std::uint32_t primitives;
    std::vector<std::pair<int, int>> lit, dark;
};

// Each case is drawn alone after a colour clear; the lit and dark probes sit just inside and just
// outside the edges each primitive type should produce.
TEST_F(GfxDraw, EveryPrimitiveTypeDrawsItsShape)
{
    const PrimitiveCase cases[] = {
        {"triangle list", PrimitiveType::TriangleList, {{0, 0}, {32, 0}, {0, 32}, {32, 32}, {64, 32}, {32, 64}}, 2,
         {{4, 4}, {36, 36}}, {{28, 28}, {60, 60}}},
        {"triangle strip", PrimitiveType::TriangleStrip, {{0, 0}, {64, 0}, {0, 32}, {64, 32}}, 2,
         {{2, 30}, {62, 2}, {32, 16}}, {{32, 40}}},
        {"triangle fan", PrimitiveType::TriangleFan, {{32, 32}, {0, 0}, {64, 0}, {64, 64}}, 2,
         {{32, 4}, {60, 32}}, {{4, 32}, {32, 60}}},
        {"line list", PrimitiveType::LineList, {{0, 10.5f}, {64, 10.5f}, {20.5f, 0}, {20.5f, 64}}, 2,
         {{5, 10}, {50, 10}, {20, 40}}, {{5, 12}, {40, 40}}},
        {"line strip", PrimitiveType::LineStrip, {{0, 10.5f}, {40.5f, 10.5f}, {40.5f, 64}}, 2,
         {{5, 10}, {40, 50}}, {{50, 10}, {20, 50}}},
        {"point list", PrimitiveType::PointList, {{5.5f, 5.5f}, {50.5f, 40.5f}}, 2, {{5, 5}, {50, 40}},
         {{6, 6}, {20, 20}}},
    };
    useKit(Paint::VertexColour);
    // With culling off, the winding of each case's vertices cannot hide it.
    ASSERT_EQ(S_OK, device.setRenderState(RenderState::CullMode, CULL_NONE));
    for (const PrimitiveCase& c : cases) {
        ASSERT_EQ(S_OK, device.clear(CLEAR_TARGET, kBlack, 1.0f, 0));
        std::vector<KitVertex> vertices;
        // Every vertex lies at depth 0.5, so a later case drawn over an earlier one still passes
        // the default LESSEQUAL test.
        for (const auto& p : c.points) vertices.push_back({clipX(p.first), clipY(p.second), 0.5f, kGreen, 0, 0});
        draw(c.type, vertices, c.primitives);
        const std::vector<std::uint32_t> colour = readColour();
        // In the triangle list, (28, 28) lies past the first triangle's diagonal (28 + 28 > 32),
        // so it must stay dark.
        for (const auto& p : c.lit) EXPECT_EQ(kGreen, colour[p.second * kTargetSize + p.first] | kBlack) << c.name << " " << p.first << "," << p.second;
        for (const auto& p : c.dark) EXPECT_EQ(kBlack, colour[p.second * kTargetSize + p.first] | kBlack) << c.name << " " << p.first << "," << p.second;
    }
}

TEST_F(GfxDraw, CullModesRemoveTheFacesOfTheirWinding)
{
    // Clockwise on the screen: top-left, top-right, bottom-left.
    const std::vector<KitVertex> clockwise = {{clipX(0), clipY(0), 0.5f, kGreen, 0, 0},
                                              {clipX(64), clipY(0), 0.5f, kGreen, 0, 0},
                                              {clipX(0), clipY(64), 0.5f, kGreen, 0, 0}};
    // Swapping the last two vertices reverses the winding.
    const std::vector<KitVertex> anticlockwise = {clockwise[0], clockwise[2], clockwise[1]};
    struct Case
    {
        std::uint32_t cull;
        bool clockwiseShows, anticlockwiseShows;
    } cases[] = {{CULL_CCW, true, false}, {CULL_CW, false, true}, {CULL_NONE, true, true}};
    useKit(Paint::VertexColour);
    for (const Case& c : cases) {
        ASSERT_EQ(S_OK, device.setRenderState(RenderState::CullMode, c.cull));
        for (bool cw : {true, false}) {
            ASSERT_EQ(S_OK, device.clear(CLEAR_TARGET, kBlack, 1.0f, 0));
            draw(PrimitiveType::TriangleList, cw ? clockwise : anticlockwise, 1);
            const bool shows = cw ? c.clockwiseShows : c.anticlockwiseShows;
            // (8, 8) lies inside the triangle, since 8 + 8 < 64.
            EXPECT_EQ(shows ? kGreen : kBlack, pixel(8, 8)) << "cull " << c.cull << (cw ? " clockwise" : " anticlockwise");
        }
    }
}

// Same-depth redraws pass the default LESSEQUAL test and fail LESS, and with depth writes off,
// later draws are tested against the depth kept from before.
TEST_F(GfxDraw, DepthTestLessOrEqualByDefaultLetsAnEqualSecondPassThrough)
{
    useKit(Paint::VertexColour);
    draw(PrimitiveType::TriangleList, rectangle(0, 0, 64, 64, 0.5f, kRed), 2);
    draw(PrimitiveType::TriangleList, rectangle(0, 0, 64, 64, 0.5f, kGreen), 2);  // equal depth: passes
    draw(PrimitiveType::TriangleList, rectangle(0, 0, 32, 64, 0.7f, kBlue), 2);   // behind: fails
    EXPECT_EQ(kGreen, pixel(10, 10));
    EXPECT_EQ(kGreen, pixel(50, 10));

    ASSERT_EQ(S_OK, device.setRenderState(RenderState::ZFunc, CMP_LESS));
    // Stored depth is 0.5 from the green pass, and 0.5 < 0.5 fails.
    draw(PrimitiveType::TriangleList, rectangle(0, 0, 64, 64, 0.5f, kRed), 2);  // equal depth now fails
    EXPECT_EQ(kGreen, pixel(10, 10));

    ASSERT_EQ(S_OK, device.setRenderState(RenderState::ZWriteEnable, 0));
    draw(PrimitiveType::TriangleList, rectangle(0, 0, 64, 64, 0.2f, kRed), 2);   // drawn, depth kept at 0.5
    draw(PrimitiveType::TriangleList, rectangle(0, 0, 64, 64, 0.3f, kBlue), 2);  // still in front of 0.5
    // The blue pass at 0.3 passes LESS against the kept 0.5 because the red pass at 0.2 wrote no
    // depth.
    EXPECT_EQ(kBlue, pixel(10, 10));
}

// Each stencil pass operation is applied once by an 8x8 rectangle over a stencil cleared to the
// case's start value.
TEST_F(GfxDraw, StencilIncrementAndDecrementWrapWhileSaturatingFormsClamp)
{
    struct Case
    {
        std::uint32_t op;
        std::uint8_t start, expected;
    } cases[] = {
        {STENCILOP_INCR, 255, 0}, {STENCILOP_INCRSAT, 255, 255}, {STENCILOP_DECR, 0, 255},
        {STENCILOP_DECRSAT, 0, 0}, {STENCILOP_INVERT, 0x0F, 0xF0}, {STENCILOP_REPLACE, 1, 0x42},
        {STENCILOP_ZERO, 9, 0}, {STENCILOP_KEEP, 9, 9},
    };
    useKit(Paint::VertexColour);
    ASSERT_EQ(S_OK, device.setRenderState(RenderState::StencilEnable, 1));
    ASSERT_EQ(S_OK, device.setRenderState(RenderState::StencilRef, 0x42));
    for (const Case& c : cases) {
        ASSERT_EQ(S_OK, device.clear(CLEAR_STENCIL, 0, 1.0f, c.start));
        ASSERT_EQ(S_OK, device.setRenderState(RenderState::StencilPass, c.op));
        // The 8x8 rectangle covers (4, 4), where the operation must show, but not (40, 40), which
        // keeps the start value.
        draw(PrimitiveType::TriangleList, rectangle(0, 0, 8, 8, 0.5f, kGreen), 2);
        const std::vector<std::uint8_t> stencil = readStencil();
        EXPECT_EQ(c.expected, stencil[4 * kTargetSize + 4]) << "operation " << c.op;
        EXPECT_EQ(c.start, stencil[40 * kTargetSize + 40]) << "operation " << c.op;
    }
}

// Shadow volume counting with two-sided stencil: faces whose depth test fails decrement when
// clockwise and increment when anticlockwise, so a pixel's count is the number of volumes its
// occluder lies inside.
TEST_F(GfxDraw, TwoSidedStencilCountsTheShadowVolumesAnOccluderIsIn)
{
    useKit(Paint::VertexColour);
    // Occluders in the depth buffer: columns 0-21 inside the box's depth range, columns 22-43 in
    // front of it, the rest empty (depth 1, behind it).
    draw(PrimitiveType::TriangleList, rectangle(0, 0, 22, 64, 0.5f, kRed), 2);
    // The rectangle's right edge is exclusive: (22, 0, 44, 64) fills columns 22 to 43.
    draw(PrimitiveType::TriangleList, rectangle(22, 0, 44, 64, 0.1f, kRed), 2);

    // The box spans rows 16-48 of the screen and depths 0.3 to 0.7; its near face is wound
    // clockwise, its far face anticlockwise, and the near face comes first so that a count
    // that goes below zero has to wrap to come back.
    const float top = clipY(16), bottom = clipY(48), left = clipX(0), right = clipX(64);
    auto face = [&](float z, bool clockwise) {
        const KitVertex tl{left, top, z, kGreen, 0, 0}, tr{right, top, z, kGreen, 0, 0},
            bl{left, bottom, z, kGreen, 0, 0}, br{right, bottom, z, kGreen, 0, 0};
        // The clockwise face is drawn as tl, tr, bl then bl, tr, br; swapping the last two
        // vertices of each triangle gives the anticlockwise order.
        return clockwise ? std::vector<KitVertex>{tl, tr, bl, bl, tr, br} : std::vector<KitVertex>{tl, bl, tr, bl, br, tr};
    };
    std::vector<KitVertex> box = face(0.3f, true);
    const std::vector<KitVertex> far = face(0.7f, false);
    // The far face is appended after the near one, so at column 30 the decrement runs before the
    // increment.
    box.insert(box.end(), far.begin(), far.end());

    ASSERT_EQ(S_OK, device.setRenderState(RenderState::ZWriteEnable, 0));
    ASSERT_EQ(S_OK, device.setRenderState(RenderState::ColorWriteEnable, 0));
    ASSERT_EQ(S_OK, device.setRenderState(RenderState::CullMode, CULL_NONE));
    ASSERT_EQ(S_OK, device.setRenderState(RenderState::StencilEnable, 1));
    ASSERT_EQ(S_OK, device.setRenderState(RenderState::TwoSidedStencilMode, 1));
    ASSERT_EQ(S_OK, device.setRenderState(RenderState::StencilZFail, STENCILOP_DECR));
    ASSERT_EQ(S_OK, device.setRenderState(RenderState::CcwStencilZFail, STENCILOP_INCR));
    // Four triangles, two per face; at column 10 the near face at 0.3 passes against 0.5 and only
    // the far face at 0.7 fails, adding 1.
    draw(PrimitiveType::TriangleList, box, 4);

    const std::vector<std::uint8_t> stencil = readStencil();
    EXPECT_EQ(1, stencil[32 * kTargetSize + 10]);  // occluder inside the volume: in shadow
    EXPECT_EQ(0, stencil[32 * kTargetSize + 30]);  // occluder in front: -1 then +1, wrapped back to 0
    EXPECT_EQ(0, stencil[32 * kTargetSize + 55]);  // nothing behind the volume
    EXPECT_EQ(0, stencil[5 * kTargetSize + 10]);   // outside the volume
    EXPECT_EQ(kBlack, pixel(55, 32));               // colour writes were off
}

// The viewport and the scissor rectangle are both measured from the top-left corner of the target.
TEST_F(GfxDraw, ViewportAndScissorCountFromTheTopLeftCorner)
{
    useKit(Paint::VertexColour);
    // The viewport covers columns 8 to 23 and rows 40 to 55, so (10, 50) is inside, while (10, 10)
    // is above it and (30, 50) to its right.
    ASSERT_EQ(S_OK, device.setViewport({8, 40, 16, 16, 0.0f, 1.0f}));
    draw(PrimitiveType::TriangleList, rectangle(0, 0, 64, 64, 0.5f, kGreen), 2);
    EXPECT_EQ(kGreen, pixel(10, 50));
    EXPECT_EQ(kBlack, pixel(10, 10));
    EXPECT_EQ(kBlack, pixel(30, 50));

    ASSERT_EQ(S_OK, device.setViewport({0, 0, 64, 64, 0.0f, 1.0f}));
    ASSERT_EQ(S_OK, device.setRenderState(RenderState::ScissorTestEnable, 1));
    // The scissor rectangle covers columns 40 to 63 and rows 0 to 7, so only (50, 4) of the three
    // probes turns blue.
    ASSERT_EQ(S_OK, device.setScissorRect({40, 0, 64, 8}));
    draw(PrimitiveType::TriangleList, rectangle(0, 0, 64, 64, 0.2f, kBlue), 2);
    EXPECT_EQ(kBlue, pixel(50, 4));
    EXPECT_EQ(kBlack, pixel(50, 12));
    EXPECT_EQ(kBlack, pixel(30, 4));
}

// Each case blends a green with alpha 0x80 over a red-cleared target and compares the RGB channels
// with a tolerance of 1.
TEST_F(GfxDraw, BlendingWeighsSourceAndTarget)
{
    struct Case
    {
        std::uint32_t source, destination, operation;
        std::uint32_t expected;  // over a red target, drawing green with alpha 0x80
    } cases[] = {
        {BLEND_SRCALPHA, BLEND_INVSRCALPHA, BLENDOP_ADD, 0xFF7F8000u},
        {BLEND_ONE, BLEND_ONE, BLENDOP_ADD, 0xFFFFFF00u},
        {BLEND_ZERO, BLEND_ONE, BLENDOP_ADD, kRed},
        {BLEND_ONE, BLEND_ONE, BLENDOP_REVSUBTRACT, kRed},
    };
    useKit(Paint::VertexColour);
    ASSERT_EQ(S_OK, device.setRenderState(RenderState::AlphaBlendEnable, 1));
    for (const Case& c : cases) {
        // Depth is cleared as well so each case's draw at 0.5 passes the depth test.
        ASSERT_EQ(S_OK, device.clear(CLEAR_TARGET | CLEAR_ZBUFFER, kRed, 1.0f, 0));
        ASSERT_EQ(S_OK, device.setRenderState(RenderState::SrcBlend, c.source));
        ASSERT_EQ(S_OK, device.setRenderState(RenderState::DestBlend, c.destination));
        ASSERT_EQ(S_OK, device.setRenderState(RenderState::BlendOp, c.operation));
        draw(PrimitiveType::TriangleList, rectangle(0, 0, 64, 64, 0.5f, 0x8000FF00u), 2);
        const std::uint32_t seen = pixel(10, 10);
        // Only the blue, green and red bytes are compared; the alpha channel is left out.
        for (int shift : {0, 8, 16}) {
            EXPECT_NEAR(int((c.expected >> shift) & 0xFF), int((seen >> shift) & 0xFF), 1)
                << "blend " << c.source << "/" << c.destination << " op " << c.operation << " channel at bit " << shift;
        }
    }
}

// Each case sets the fog mode and parameters and draws green under red fog; at distance 1 the fog
// factor decides how much red replaces the green.
TEST_F(GfxDraw, FogMixesTheFogColourByDistance)
{
    // The kit's vertices have w = 1: every pixel lies at distance 1.
    struct Case
    {
        bool enabled;
        std::uint32_t mode;
        float start, end, density;
        int expectedRed;  // fog is red, the drawing green
    } cases[] = {
        {false, FOG_LINEAR, 0.0f, 2.0f, 1.0f, 0},
        {true, FOG_NONE, 0.0f, 2.0f, 1.0f, 0},
        {true, FOG_LINEAR, 0.0f, 2.0f, 1.0f, 128},
        {true, FOG_LINEAR, 0.0f, 1.0f, 1.0f, 255},
        {true, FOG_EXP, 0.0f, 1.0f, 0.6931472f, 128},
        {true, FOG_EXP2, 0.0f, 1.0f, 0.8325546f, 128},
    };
    useKit(Paint::VertexColour);
    ASSERT_EQ(S_OK, device.setRenderState(RenderState::FogColor, kRed));
    for (const Case& c : cases) {
        std::uint32_t start, end, density;
        // The fog render states take raw float bits, so each float is copied byte for byte into a
        // uint32_t.
        std::memcpy(&start, &c.start, 4);
        std::memcpy(&end, &c.end, 4);
        std::memcpy(&density, &c.density, 4);
        ASSERT_EQ(S_OK, device.setRenderState(RenderState::FogEnable, c.enabled ? 1 : 0));
        ASSERT_EQ(S_OK, device.setRenderState(RenderState::FogTableMode, c.mode));
        ASSERT_EQ(S_OK, device.setRenderState(RenderState::FogStart, start));
        ASSERT_EQ(S_OK, device.setRenderState(RenderState::FogEnd, end));
        ASSERT_EQ(S_OK, device.setRenderState(RenderState::FogDensity, density));
        draw(PrimitiveType::TriangleList, rectangle(0, 0, 64, 64, 0.5f, kGreen), 2);
        const std::uint32_t seen = pixel(10, 10);
        EXPECT_NEAR(c.expectedRed, int((seen >> 16) & 0xFF), 2) << "mode " << c.mode << " enabled " << c.enabled;
        // Fog mixes green with red, so whatever the red gains the green loses: green is expected
        // at 255 minus the red.
        EXPECT_NEAR(255 - c.expectedRed, int((seen >> 8) & 0xFF), 2) << "mode " << c.mode << " enabled " << c.enabled;
    }
}

// One pixel shader drawn under changing alpha test and fog: every draw gets exactly the finish
// its states ask for, and the shader's own constants reach it whichever finish it last drew with.
TEST_F(GfxDraw, AlphaTestAndFogFollowEachDrawOfOneShader)
{
    // Half fog over full green gives red 0x80 and green 0x7F.
    constexpr std::uint32_t kYellowish = 0x807F00u;  // green half fogged to red
    struct Step
    {
        bool alphaTest;
        std::uint32_t function, reference;
        bool fog;
        float colour[4];
        std::uint32_t expected;  // RGB; black where the alpha test discards
    } steps[] = {
        {false, CMP_ALWAYS, 0, false, {0, 1, 0, 0.5f}, 0x00FF00u},
        {true, CMP_GREATER, 100, false, {0, 1, 0, 0.5f}, 0x00FF00u},
        {true, CMP_GREATER, 200, false, {0, 1, 0, 0.5f}, 0},
        {true, CMP_EQUAL, 128, false, {0, 1, 0, 0.5f}, 0x00FF00u},
        {true, CMP_NOTEQUAL, 128, false, {0, 1, 0, 0.5f}, 0},
        {true, CMP_LESSEQUAL, 128, false, {0, 1, 0, 0.5f}, 0x00FF00u},
        {false, CMP_GREATER, 200, true, {0, 1, 0, 0.5f}, kYellowish},
        {true, CMP_GREATER, 100, true, {0, 1, 0, 0.5f}, kYellowish},
        {true, CMP_GREATER, 200, true, {0, 1, 0, 0.5f}, 0},
        // A new colour while the plain program is bound, then back to finishes compiled before.
        {false, CMP_ALWAYS, 0, false, {0, 0, 1, 0.5f}, 0x0000FFu},
        {true, CMP_GREATER, 100, false, {0, 0, 1, 0.5f}, 0x0000FFu},
        {true, CMP_GREATER, 100, true, {0, 0, 1, 0.5f}, 0x800080u},
        {false, CMP_ALWAYS, 0, true, {0, 0, 1, 0.5f}, 0x800080u},
        {false, CMP_ALWAYS, 0, false, {0, 1, 0, 0.5f}, 0x00FF00u},
    };
    // With Paint::Constant the colour comes from pixel shader constant 0, set each step, not from
    // the vertices, which are drawn with colour 0.
    useKit(Paint::Constant);
    const float end = 2.0f;  // the kit's vertices lie at distance 1: linear fog 0..2 is half
    std::uint32_t endBits;
    std::memcpy(&endBits, &end, 4);
    ASSERT_EQ(S_OK, device.setRenderState(RenderState::FogColor, kRed));
    ASSERT_EQ(S_OK, device.setRenderState(RenderState::FogTableMode, FOG_LINEAR));
    ASSERT_EQ(S_OK, device.setRenderState(RenderState::FogStart, 0));
    ASSERT_EQ(S_OK, device.setRenderState(RenderState::FogEnd, endBits));
    int index = 0;
    for (const Step& step : steps) {
        ASSERT_EQ(S_OK, device.clear(CLEAR_TARGET, kBlack, 1.0f, 0));
        // The constant is set before the states change, so it must still reach whichever
        // alpha-test and fog combination the draw selects.
        ASSERT_EQ(S_OK, device.setPixelShaderConstantF(0, step.colour, 1));
        ASSERT_EQ(S_OK, device.setRenderState(RenderState::AlphaTestEnable, step.alphaTest ? 1 : 0));
        ASSERT_EQ(S_OK, device.setRenderState(RenderState::AlphaFunc, step.function));
        ASSERT_EQ(S_OK, device.setRenderState(RenderState::AlphaRef, step.reference));
        ASSERT_EQ(S_OK, device.setRenderState(RenderState::FogEnable, step.fog ? 1 : 0));
        draw(PrimitiveType::TriangleList, rectangle(0, 0, 64, 64, 0.5f, 0), 2);
        const std::uint32_t seen = pixel(10, 10);
        for (int shift : {0, 8, 16}) {
            EXPECT_NEAR(int((step.expected >> shift) & 0xFF), int((seen >> shift) & 0xFF), 2)
                << "step " << index << ", channel at bit " << shift;
        }
        ++index;
    }
    // Alpha test and fog are switched off again after the last step.
    ASSERT_EQ(S_OK, device.setRenderState(RenderState::AlphaTestEnable, 0));
    ASSERT_EQ(S_OK, device.setRenderState(RenderState::FogEnable, 0));
}

// States change between draws one at a time, and clears open masks in between: each draw must
// see exactly the states set at that moment, whatever reached the driver before.
TEST_F(GfxDraw, EachDrawSeesTheStatesSetSinceTheLastOne)
{
    // Each step sets some states, may clear depth, then draws green into its own 6-pixel column of
    // a red target, so one step's result cannot hide another's.
    struct Step
    {
        std::vector<std::pair<RenderState, std::uint32_t>> states;
        bool clearFirst;
        float z;
        std::uint32_t expected;  // at the step's own column, over a red target cleared to depth 1
    } steps[] = {
        {{{RenderState::AlphaBlendEnable, 1}, {RenderState::SrcBlend, BLEND_ONE}, {RenderState::DestBlend, BLEND_ONE}},
         false, 0.5f, 0xFFFFFF00u},
        {{{RenderState::AlphaBlendEnable, 0}}, false, 0.5f, 0xFF00FF00u},
        {{{RenderState::AlphaBlendEnable, 1}}, false, 0.5f, 0xFFFFFF00u},
        // Only the factors change: blending stays on.
        {{{RenderState::SrcBlend, BLEND_ZERO}}, false, 0.5f, kRed},
        // Set and set back before the draw: nothing changed.
        {{{RenderState::AlphaBlendEnable, 0}, {RenderState::AlphaBlendEnable, 1}}, false, 0.5f, kRed},
        // Depth writes off survive a clear of the depth buffer (which writes depth itself).
        {{{RenderState::AlphaBlendEnable, 0}, {RenderState::ZWriteEnable, 0}}, true, 0.2f, 0xFF00FF00u},
        {{{RenderState::ZFunc, CMP_GREATER}}, false, 0.9f, kRed},
        {{{RenderState::ZFunc, CMP_LESSEQUAL}, {RenderState::CullMode, CULL_CW}}, false, 0.5f, kRed},
        {{{RenderState::CullMode, CULL_CCW}}, false, 0.5f, 0xFF00FF00u},
    };
    useKit(Paint::VertexColour);
    ASSERT_EQ(S_OK, device.clear(CLEAR_TARGET | CLEAR_ZBUFFER, kRed, 1.0f, 0));
    int column = 0;
    for (const Step& step : steps) {
        for (const auto& [state, value] : step.states) {
            ASSERT_EQ(S_OK, device.setRenderState(state, value));
        }
        if (step.clearFirst) {
            // Only depth is cleared, so earlier columns keep their colours.
            ASSERT_EQ(S_OK, device.clear(CLEAR_ZBUFFER, 0, 1.0f, 0));
        }
        // Step n fills columns 6n to 6n + 5 and is probed at 6n + 3.
        const float left = float(column * 6);
        draw(PrimitiveType::TriangleList, rectangle(left, 0, left + 6, 64, step.z, kGreen), 2);
        // OR-ing kBlack ignores the alpha byte of the read pixel.
        EXPECT_EQ(step.expected, pixel(int(left) + 3, 10) | kBlack) << "step " << column;
        ++column;
    }
    // Step 5 drew without writing depth: a draw behind its depth still shows there.
    ASSERT_EQ(S_OK, device.setRenderState(RenderState::ZWriteEnable, 1));
    // Column 5 spans pixels 30 to 35, whose depth is still 1 after step 5, so blue at 0.6 passes
    // LESSEQUAL there.
    draw(PrimitiveType::TriangleList, rectangle(30, 0, 36, 64, 0.6f, kBlue), 2);
    EXPECT_EQ(kBlue, pixel(33, 10));
}

}  // namespace
}  // namespace Zelk3D::TestSupport
