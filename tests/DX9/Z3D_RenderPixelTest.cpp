// Frames drawn through the render context on the real device and read back, for the paths where
// the engine's Direct3D habits and OpenGL differ: clears limited to the viewport, culling of both
// windings, two-sided stencil, render textures sampled the right way up, matrix registers, and
// textures and surfaces made by the managers.
#include "DX9/Z3D_DX9TestContext.h"

#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Render/Z3D_Viewport.h"
#include "Common/Shader/Z3D_FragmentShader.h"
#include "Common/Shader/Z3D_VertexShader.h"
#include "Common/Texture/Z3D_RenderTexture.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Common/Texture/Z3D_TextureManager.h"
#include "Platform/GfxDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace Zelk3D::DX9 {
namespace {

using namespace TestSupport;

// Passes the position straight through as clip space and hands the vertex colour to the pixel
// stage at location 0.
const char* kColourVertex = R"(
layout(location = Z3D_IN_POSITION0) in vec3 position;
layout(location = Z3D_IN_COLOR0) in vec4 colour;
layout(location = 0) out vec4 vColour;
void main() { gl_Position = vec4(position, 1.0); vColour = colour; }
)";
const char* kColourPixel = R"(
layout(location = 0) in vec4 vColour;
void main() { oC0 = vColour; }
)";
// Same pass-through, handing the texture coordinate on at location 1, which kTexturePixel reads.
const char* kTextureVertex = R"(
layout(location = Z3D_IN_POSITION0) in vec3 position;
layout(location = Z3D_IN_TEXCOORD0) in vec2 uv;
layout(location = 1) out vec2 vUv;
void main() { gl_Position = vec4(position, 1.0); vUv = uv; }
)";
const char* kTexturePixel = R"(
layout(location = 1) in vec2 vUv;
layout(binding = 0) uniform sampler2D image;
void main() { oC0 = texture(image, vUv); }
)";

// Colour packed with alpha in the top byte: 0xFF00FF00 is opaque green and reads back as 0x00FF00.
struct Vertex
{
    float x, y, z;
    std::uint32_t colour;
};

// A triangle list of the given vertices, in clip space, each three a triangle.
SharedPtr<TriangleList> triangles(const std::string& name, const std::vector<Vertex>& vertices)
{
    const auto n = static_cast<std::int32_t>(vertices.size());
    // n / 3 triangles, so the vertex count must be a multiple of three.
    SharedPtr<TriangleList> surface(new TriangleList(name, n, n / 3));
    surface->createArrays(VERTEXDATA_INDICES | VERTEXDATA_POSITIONS | VERTEXDATA_COLORS, false);
    for (std::int32_t i = 0; i < n; ++i) {
        surface->vertices()[i] = Vector3(vertices[i].x, vertices[i].y, vertices[i].z);
        surface->colors()[i] = vertices[i].colour;
        // Each vertex is used once, in order; indices are 16 bits.
        surface->indices()[i] = static_cast<std::uint16_t>(i);
    }
    return surface;
}

// Two triangles covering the rectangle, wound clockwise on the screen (y up in clip space).
std::vector<Vertex> rectangle(float left, float top, float right, float bottom, float z, std::uint32_t colour,
                              bool clockwise = true)
{
    const Vertex tl{left, top, z, colour}, tr{right, top, z, colour}, bl{left, bottom, z, colour},
        br{right, bottom, z, colour};
    // Clockwise with y up: top-left, across to top-right, down to bottom-left; the anticlockwise
    // list swaps the second and third of each triangle.
    if (clockwise) return {tl, tr, bl, bl, tr, br};
    return {tl, bl, tr, bl, br, tr};
}

class RenderPixelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetFrame();
        colourVertex = makeVertexShader("ColourPass", kColourVertex);
        colourPixel = makeFragmentShader("ColourPass", kColourPixel);
    }

    void useColourShaders()
    {
        context.setVertexShader(*colourVertex);
        context.setFragmentShader(*colourPixel);
    }

    // Uploads the surface, binds its own vertex declaration, then draws it; every draw in these
    // tests goes through here.
    void draw(Surface& surface)
    {
        context.uploadSurface(surface);
        context.setVertexDeclaration(*surface.getVertexDecl());
        context.drawSurface(surface);
    }

    // The same device context for every test, so states a test turns on, such as cull mode or
    // stencil, are turned off again at its end.
    RenderContext& context = dx9Context();
    SharedPtr<VertexShader> colourVertex;
    SharedPtr<FragmentShader> colourPixel;
};

TEST_F(RenderPixelTest, ClearFillsOnlyTheViewportWhateverThePassLeftOff)
{
    useColourShaders();
    // A pass that leaves colour and depth writes off and the scissor on.
    context.setColorWriteMask(0);
    context.setDepthWriteEnabled(false);
    context.setScissorRect(FloatRect(0, 0, 4, 4));
    context.setScissorEnabled(true);

    // Covers window pixels 16 to 47 in both directions.
    context.setViewport(Viewport(false, 16, 16, 32, 32));
    context.setClearColor(Color4(1.0f, 0.0f, 0.0f, 1.0f));
    context.setClearDepth(0.25f);
    // Clears colour to red and depth to 0.25 even with colour writes off, depth writes off and the
    // scissor set to a 4 x 4 corner.
    context.clear(true, true, 0, false);

    // Depth 0.5 passes where the clear left 1 and fails inside the cleared viewport.
    context.setViewport(Viewport(false, 0, 0, kWindowSize, kWindowSize));
    context.setScissorEnabled(false);
    context.setColorWriteMask(-1);
    context.setDepthEnabled(true);
    auto quad = triangles("Green", rectangle(-1, 1, 1, -1, 0.5f, 0xFF00FF00u));
    draw(*quad);

    // Inside the viewport the clear wrote red and depth 0.25, so the green quad at 0.5 fails
    // there; the scissor, which lies wholly outside the viewport, did not stop the clear.
    EXPECT_EQ(0xFF0000u, windowPixel(20, 20));
    EXPECT_EQ(0xFF0000u, windowPixel(47, 47));
    // Just outside the viewport on each side, and inside the old scissor corner, nothing was
    // cleared and the quad shows.
    EXPECT_EQ(0x00FF00u, windowPixel(15, 15));
    EXPECT_EQ(0x00FF00u, windowPixel(48, 30));
    EXPECT_EQ(0x00FF00u, windowPixel(2, 2));
}

TEST_F(RenderPixelTest, StencilOnlyClearTouchesNeitherColourNorDepth)
{
    context.setClearColor(Color4(0.0f, 0.0f, 1.0f, 1.0f));
    // Colour alone goes to blue first, to show what the stencil-only clear must leave alone.
    context.clear(true, false, 0, false);
    context.setClearStencil(0x80);
    // White is set as the clear colour only to show that the stencil-only clear ignores it.
    context.setClearColor(Color4(1.0f, 1.0f, 1.0f, 1.0f));
    context.clear(false, false, 0, true);
    EXPECT_EQ(0x0000FFu, windowPixel(10, 10));
    EXPECT_EQ(0x80, readStencil()[10 * kWindowSize + 10]);
}

// Which half of the window each cull mode should leave drawn.
struct CullCase
{
    CullMode mode;
    bool clockwiseDrawn;
    bool anticlockwiseDrawn;
};

TEST_F(RenderPixelTest, CullModesCullTheScreenWindingOfTheirDeviceValue)
{
    // The render-pass files were written for this map: "acw" culls the faces that are clockwise
    // on the screen, "cw" the anticlockwise ones.
    const CullCase cases[] = {
        {CULLMODE_ACW, false, true},
        {CULLMODE_CW, true, false},
        {CULLMODE_NONE, true, true},
    };
    useColourShaders();
    for (const CullCase& c : cases) {
        resetFrame();
        context.setCullMode(c.mode);
        // Left half wound clockwise, right half anticlockwise; columns 16 and 48 sample one of
        // each.
        std::vector<Vertex> vertices = rectangle(-1, 1, 0, -1, 0.5f, 0xFFFFFFFFu, true);
        const std::vector<Vertex> acw = rectangle(0, 1, 1, -1, 0.5f, 0xFFFFFFFFu, false);
        vertices.insert(vertices.end(), acw.begin(), acw.end());
        auto surface = triangles("Windings", vertices);
        draw(*surface);
        EXPECT_EQ(c.clockwiseDrawn ? 0xFFFFFFu : 0u, windowPixel(16, 32)) << "cull mode " << c.mode;
        EXPECT_EQ(c.anticlockwiseDrawn ? 0xFFFFFFu : 0u, windowPixel(48, 32)) << "cull mode " << c.mode;
    }
    // Cull mode is context state that carries to later tests.
    context.setCullMode(CULLMODE_NONE);
}

TEST_F(RenderPixelTest, TwoSidedStencilGivesEachWindingItsOwnOperations)
{
    useColourShaders();
    // Colour writes off, so only the stencil changes.
    context.setColorWriteMask(0);
    context.setStencilEnabled(true);
    context.setTwoSidedStencilEnabled(true);
    context.setStencilFunction(COMPAREFUNCTION_ALWAYS);
    context.setStencilMask(0xFF);
    context.setStencilWriteMask(0xFF);
    // With the function ALWAYS, the third op is the one the results below show: clockwise faces
    // increment, and the ACW set makes anticlockwise faces decrement.
    context.setStencilOps(STENCILOP_KEEP, STENCILOP_KEEP, STENCILOP_INCREMENT);
    context.setAcwStencilOps(STENCILOP_KEEP, STENCILOP_KEEP, STENCILOP_DECREMENT);
    // Clockwise over the left two thirds, anticlockwise over the right two thirds.
    std::vector<Vertex> vertices = rectangle(-1, 1, 0.25f, -1, 0.5f, 0xFFFFFFFFu, true);
    const std::vector<Vertex> acw = rectangle(-0.25f, 1, 1, -1, 0.5f, 0xFFFFFFFFu, false);
    vertices.insert(vertices.end(), acw.begin(), acw.end());
    auto surface = triangles("Shadow", vertices);
    draw(*surface);

    // Columns 4, 32 and 60 lie at clip x -0.875, 0 and 0.875: clockwise only, both rectangles, and
    // anticlockwise only.
    const std::vector<std::uint8_t> stencil = readStencil();
    EXPECT_EQ(1, stencil[32 * kWindowSize + 4]);    // clockwise only: incremented
    EXPECT_EQ(0, stencil[32 * kWindowSize + 32]);   // both: one up, one down
    EXPECT_EQ(255, stencil[32 * kWindowSize + 60]); // anticlockwise only: decremented, wrapping
    // Stencil state carries to later tests, so it is turned off here.
    context.setStencilEnabled(false);
    context.setTwoSidedStencilEnabled(false);
}

TEST_F(RenderPixelTest, FourRegisterMatrixReachesTheVertexStageAsStoredAndThePixelStageTransposed)
{
    auto vertex = makeVertexShader("MatrixColumns", R"(
layout(location = Z3D_IN_POSITION0) in vec3 position;
layout(location = 4) uniform mat4 m;
layout(location = 0) out vec4 vColour;
void main() { gl_Position = vec4(position, 1.0); vColour = m[0]; }
)");
    auto pixel = makeFragmentShader("MatrixColumns", R"(
layout(location = 0) in vec4 vColour;
layout(location = 4) uniform mat4 m;
void main() { oC0 = gl_FragCoord.x < 32.0 ? vColour : m[0]; }
)");
    // Row 0 is red; column 0 is magenta.
    const Matrix4f matrix(Vector4(1, 0, 0, 1), Vector4(0, 0, 0, 0), Vector4(1, 0, 0, 0), Vector4(1, 0, 0, 0));
    context.setVertexShader(*vertex);
    context.setFragmentShader(*pixel);
    // Register 4 matches location 4 of both shaders; the mat4 fills registers 4 to 7.
    context.setVertexShaderConstant(4, matrix);
    context.setFragmentShaderConstant(4, matrix);
    auto quad = triangles("Matrix", rectangle(-1, 1, 1, -1, 0.5f, 0xFFFFFFFFu));
    draw(*quad);
    // The left half shows the vertex stage's m[0], red, which is row 0 as stored; the right half
    // shows the pixel stage's m[0], magenta, which is column 0.
    EXPECT_EQ(0xFF0000u, windowPixel(10, 32));
    EXPECT_EQ(0xFF00FFu, windowPixel(50, 32));
}

// Adds texture-sampling shaders and a geometry manager of its own to each test.
class ManagedResourcesTest : public RenderPixelTest
{
protected:
    void SetUp() override
    {
        RenderPixelTest::SetUp();
        textureVertex = makeVertexShader("TexturePass", kTextureVertex);
        texturePixel = makeFragmentShader("TexturePass", kTexturePixel);
    }

    // A full-window quad of the geometry manager, sampling the texture.
    void drawTextured(Texture& texture)
    {
        context.setVertexShader(*textureVertex);
        context.setFragmentShader(*texturePixel);
        context.setTexture(0, texture);
        // Point filtering with no mip filter gives each window pixel one texel, so a 2 x 2 texture
        // fills the window in four 32 x 32 blocks.
        context.setSamplerFilter(0, TEXTUREFILTER_POINT, TEXTUREFILTER_POINT, TEXTUREFILTER_NONE);
        // Clamping keeps samples at the edges from wrapping to the opposite texels.
        context.setSamplerAddress(0, TEXTUREADDRESS_CLAMP, TEXTUREADDRESS_CLAMP, TEXTUREADDRESS_CLAMP);
        SharedPtr<TriangleList> quad = geometry.createQuad("FullWindow", 1.0f, 1.0f, true);
        draw(*quad);
        // Unbound after the draw so the texture is not left bound to sampler 0 when it is unloaded
        // or released.
        context.clearTexture(0);
    }

    GeometryManager geometry;
    SharedPtr<VertexShader> textureVertex;
    SharedPtr<FragmentShader> texturePixel;
};

TEST_F(ManagedResourcesTest, ManagedTextureShowsItsColoursTheRightWayUp)
{
    TextureManager& textures = dx9TextureManager();
    SharedPtr<Texture2D> texture = textures.create2D("Quadrants", 2, 2);
    texture->disableMipmaps();
    // One level only, matching the single image added below.
    texture->setNumLevels(1);
    // Bytes red, green, blue, alpha: top-left red, top-right green, bottom-left blue,
    // bottom-right white.
    SharedPtr<Image> image(new Image(2, 2, IMAGETYPE_R8G8B8A8));
    const std::uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::copy(std::begin(pixels), std::end(pixels), image->data());
    texture->addImage(image);
    texture->upload();
    ASSERT_TRUE(texture->isUploaded());

    drawTextured(*texture);
    // One sample in the middle of each 32 x 32 quadrant: top-left red, top-right green,
    // bottom-left blue, bottom-right white.
    EXPECT_EQ(0xFF0000u, windowPixel(8, 8));
    EXPECT_EQ(0x00FF00u, windowPixel(56, 8));
    EXPECT_EQ(0x0000FFu, windowPixel(8, 56));
    EXPECT_EQ(0xFFFFFFu, windowPixel(56, 56));
    texture->unload();
}

TEST_F(ManagedResourcesTest, RenderTextureIsSampledTheRightWayUp)
{
    RenderTexture2D target("Offscreen", 32, 32, false);
    context.setRenderTarget(target);
    // The viewport is set to the target's own 32 x 32 size.
    context.setViewport(Viewport(false, 0, 0, 32, 32));
    context.setClearColor(Color4(0.0f, 0.0f, 1.0f, 1.0f));
    context.clear(true, false, 0, false);
    useColourShaders();
    // Red over the top half of clip space, y 0 to 1; the rest of the target stays blue.
    auto top = triangles("TopHalf", rectangle(-1, 1, 1, 0, 0.5f, 0xFFFF0000u));
    draw(*top);

    resetFrame();
    drawTextured(*target.getTexture());
    // Sampled back onto the window: row 8, near the top, must be red and row 56 blue, so the
    // target's top shows at the top.
    EXPECT_EQ(0xFF0000u, windowPixel(32, 8));
    EXPECT_EQ(0x0000FFu, windowPixel(32, 56));
    target.releaseResources();
}

TEST_F(ManagedResourcesTest, GeometryManagerSurfaceDrawsWithAShaderConstant)
{
    auto vertex = makeVertexShader("Flat", R"(
layout(location = Z3D_IN_POSITION0) in vec3 position;
void main() { gl_Position = vec4(position, 1.0); }
)");
    auto pixel = makeFragmentShader("Flat", R"(
layout(location = 0) uniform vec4 colour;
void main() { oC0 = colour; }
)");
    context.setVertexShader(*vertex);
    context.setFragmentShader(*pixel);
    // Register 0 matches the uniform at location 0 of the pixel shader.
    context.setFragmentShaderConstant(0, Vector4(0.0f, 1.0f, 0.0f, 1.0f));
    SharedPtr<TriangleList> quad = geometry.createQuad("Middle", 0.5f, 0.5f, false);
    draw(*quad);
    EXPECT_EQ(0x00FF00u, windowPixel(32, 32));
    // Samples near two corners stay black, so the quad covers only the middle of the window.
    EXPECT_EQ(0x000000u, windowPixel(4, 4));
    EXPECT_EQ(0x000000u, windowPixel(60, 60));
}

}  // namespace
}  // namespace Zelk3D::DX9
