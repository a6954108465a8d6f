// The engine's lighting shader files drawn on the device and read back: the ambient pass's
// material colours and maps, per-pixel point lighting of the interaction pass (distance, angle,
// range falloff of a scaled model, normal map, light colour, a light behind the surface), and
// the shadow-volume shader's extrusion and stencil counts through the engine's stencil shadow
// passes.
#include "DX9/Z3D_DX9TestContext.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Material/Z3D_TextureLayer.h"
#include "Common/Math/Z3D_Bounds.h"
#include "Common/Render/Z3D_RenderPass.h"
#include "Common/Render/Z3D_RenderPassManager.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Shader/Z3D_Shader.h"
#include "Common/Shader/Z3D_ShaderManager.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Image/Z3D_Image.h"
#include "Platform/GfxDevice.h"
#include "Support/TestFolder.h"
#include "Support/EngineServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace Zelk3D::DX9 {
namespace {

using namespace TestSupport;

struct Rgb
{
    int r, g, b;
};

Rgb rgbAt(const std::vector<std::uint32_t>& pixels, int x, int y)
{
    const std::uint32_t p = pixels[std::size_t(y) * kWindowSize + std::size_t(x)];
    return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
}

// The clip-space centre of a window pixel (clip +y is the top row).
float clipX(int x) { return (float(x) + 0.5f) / (kWindowSize / 2.0f) - 1.0f; }
float clipY(int y) { return 1.0f - (float(y) + 0.5f) / (kWindowSize / 2.0f); }

SharedPtr<Texture2D> solidTexture(const std::string& name, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    SharedPtr<Image> image(new Image(2, 2, IMAGETYPE_R8G8B8));
    for (int i = 0; i < 4; ++i) {
        image->data()[i * 3] = r;
        image->data()[i * 3 + 1] = g;
        image->data()[i * 3 + 2] = b;
    }
    SharedPtr<Texture2D> texture(new Texture2D(name));
    texture->setDimensions(2, 2);
    texture->disableMipmaps();
    texture->addImage(image);
    return texture;
}

SharedPtr<TextureLayer> solidLayer(const std::string& name, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    SharedPtr<TextureLayer> layer(new TextureLayer(name));
    layer->setTexture(solidTexture(name, r, g, b));
    return layer;
}

// A vertex buffer of float4 positions drawn as a triangle list straight on the device: the
// position stream of a shadow volume, whose w tells the copies to extrude.
class PositionStream
{
public:
    explicit PositionStream(const std::vector<float>& xyzw) : m_count(std::uint32_t(xyzw.size() / 4))
    {
        Platform::GfxDevice& device = dx9Device();
        const Platform::VertexElement elements[] = {
            {0, 0, Platform::DeclType::Float4, Platform::DeclUsage::Position, 0},
            Platform::VERTEX_ELEMENT_END,
        };
        EXPECT_EQ(S_OK, device.createVertexDeclaration(elements, &m_declaration));
        const std::uint32_t bytes = std::uint32_t(xyzw.size() * sizeof(float));
        EXPECT_EQ(S_OK, device.createVertexBuffer(bytes, Platform::USAGE_WRITEONLY, Platform::Pool::Default, &m_buffer));
        void* data = nullptr;
        EXPECT_EQ(S_OK, m_buffer->lock(0, 0, &data, 0));
        std::memcpy(data, xyzw.data(), bytes);
        EXPECT_EQ(S_OK, m_buffer->unlock());
    }
    ~PositionStream()
    {
        dx9Device().setStreamSource(0, nullptr, 0, 0);
        Platform::safeRelease(m_buffer);
        Platform::safeRelease(m_declaration);
    }
    PositionStream(const PositionStream&) = delete;
    PositionStream& operator=(const PositionStream&) = delete;

    void draw()
    {
        Platform::GfxDevice& device = dx9Device();
        ASSERT_EQ(S_OK, device.setVertexDeclaration(m_declaration));
        ASSERT_EQ(S_OK, device.setStreamSource(0, m_buffer, 0, 16));
        ASSERT_EQ(S_OK, device.drawPrimitive(Platform::PrimitiveType::TriangleList, 0, m_count / 3));
    }

private:
    std::uint32_t m_count;
    Platform::GfxVertexDecl* m_declaration = nullptr;
    Platform::GfxVertexBuffer* m_buffer = nullptr;
};

// An axis-aligned box from z0 to z1 over [x0, x1] x [y0, y1] in clip space, every face wound
// clockwise as seen from outside, all vertices with w = 1.
std::vector<float> box(float x0, float y0, float x1, float y1, float z0, float z1)
{
    const float c[8][3] = {{x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}, {x0, y0, z0},
                           {x0, y1, z1}, {x1, y1, z1}, {x1, y0, z1}, {x0, y0, z1}};
    // Near face 0 1 2 3 (top-left, top-right, bottom-right, bottom-left as seen by the viewer).
    const int faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 5, 1, 0}, {3, 2, 6, 7}, {4, 0, 3, 7}, {1, 5, 6, 2}};
    std::vector<float> out;
    for (const auto& f : faces) {
        for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]}) {
            out.insert(out.end(), {c[k][0], c[k][1], c[k][2], 1.0f});
        }
    }
    return out;
}

// The renderer and its managers on the DX9 tests' device, for this suite only.
class LightingShaderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dx9Context();
        linkRunContent();
        using S = EngineServices;
        geometry = std::make_unique<GeometryManager>();
        S::set(S::geometry, geometry.get());
        shaders = std::make_unique<ShaderManager>();
        S::set(S::shaders, shaders.get());
        passes = std::make_unique<RenderPassManager>();
        S::set(S::passes, passes.get());
        // The renderer opens a scene of its own.
        dx9Context().endScene();
        renderer = std::make_unique<Renderer>(&dx9Context());
        S::set(S::renderer, renderer.get());
        passes->createDefaultPasses();
    }

    static void TearDownTestSuite()
    {
        using S = EngineServices;
        S::set(S::renderer, static_cast<Renderer*>(nullptr));
        renderer.reset();
        dx9Context().beginScene();
        S::set(S::passes, static_cast<RenderPassManager*>(nullptr));
        passes.reset();
        S::set(S::shaders, static_cast<ShaderManager*>(nullptr));
        shaders.reset();
        S::set(S::geometry, static_cast<GeometryManager*>(nullptr));
        geometry.reset();
    }

    void SetUp() override
    {
        resetFrame();
        renderer->setWorldMatrix(Matrix4f::IDENTITY);
        renderer->setViewMatrix(Matrix4f::IDENTITY);
        renderer->setProjectionMatrix(Matrix4f::IDENTITY);
        dx9Context().setScissorRect(FloatRect(0.0f, 0.0f, float(kWindowSize), float(kWindowSize)));
    }

    // A material with the shader pairs the shader manager builds for its maps.
    static SharedPtr<Material> material(const std::string& name)
    {
        SharedPtr<Material> m(new Material(name));
        shaders->registerMaterial(*m);
        return m;
    }

    // A window-filling quad at depth 0.5 facing the viewer: normal -z, tangent +x.
    static SharedPtr<TriangleList> facingQuad()
    {
        SharedPtr<TriangleList> quad(new TriangleList("Facing", 4, 2));
        quad->createArrays(VERTEXDATA_INDICES | VERTEXDATA_POSITIONS | VERTEXDATA_NORMALS | VERTEXDATA_TANGENTS |
                               VERTEXDATA_UVCOORDS0,
                           false);
        const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
        for (int i = 0; i < 4; ++i) {
            quad->vertices()[i] = Vector3(corners[i][0], corners[i][1], 0.5f);
            quad->normals()[i] = Vector3(0, 0, -1);
            quad->tangents()[i] = Vector3(1, 0, 0);
            quad->uvCoords(0)[i] = Vector2((corners[i][0] + 1) / 2, (1 - corners[i][1]) / 2);
        }
        const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i) quad->indices()[i] = indices[i];
        return quad;
    }

    // Draws the quad with the pair, the material fed by the renderer, the light set by `light`.
    template <class Light>
    static std::vector<std::uint32_t> drawQuad(const SharedPtr<ShaderPair>& pair, Material& m, Light&& light)
    {
        resetFrame();
        renderer->bindShaderPair(pair);
        renderer->uploadMaterial(m);
        renderer->uploadMatrices();
        light(*pair);
        SharedPtr<TriangleList> quad = facingQuad();
        dx9Context().uploadSurface(*quad);
        dx9Context().setVertexDeclaration(*quad->getVertexDecl());
        dx9Context().drawSurface(*quad);
        return readPixels();
    }

    static inline std::unique_ptr<GeometryManager> geometry;
    static inline std::unique_ptr<ShaderManager> shaders;
    static inline std::unique_ptr<RenderPassManager> passes;
    static inline std::unique_ptr<Renderer> renderer;
};

// --- Ambient ------------------------------------------------------------------------------------

TEST_F(LightingShaderTest, AmbientIsMaterialTimesLightTimesMaps)
{
    struct Case
    {
        const char* what;
        Color4 light;
        bool diffuseMap;
        bool ambientMap;
        Rgb expected;
    };
    // Material ambient (0.5, 0.25, 1); maps: diffuse (200, 100, 50), ambient (255, 128, 0).
    const Case cases[] = {
        {"identity maps, white light", Color4(1, 1, 1, 1), false, false, {128, 64, 255}},
        {"light tints", Color4(1, 0.5f, 0, 1), false, false, {128, 32, 0}},
        {"diffuse map", Color4(1, 1, 1, 1), true, false, {100, 25, 50}},
        {"diffuse and ambient maps", Color4(1, 1, 1, 1), true, true, {100, 13, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SharedPtr<Material> m = material(std::string("Ambient ") + c.what);
        m->setAmbientColor(Color4(0.5f, 0.25f, 1.0f, 1.0f));
        if (c.diffuseMap) m->setDiffuseLayer(solidLayer(std::string("diffuse ") + c.what, 200, 100, 50));
        if (c.ambientMap) m->setAmbientLayer(solidLayer(std::string("ambient ") + c.what, 255, 128, 0));
        const auto pixels = drawQuad(m->getAmbientShader(), *m, [&](ShaderPair& pair) { pair.lightAmbient.set(c.light); });
        for (const auto& at : {std::make_pair(3, 3), std::make_pair(32, 32), std::make_pair(60, 50)}) {
            const Rgb p = rgbAt(pixels, at.first, at.second);
            EXPECT_NEAR(p.r, c.expected.r, 2) << at.first << "," << at.second;
            EXPECT_NEAR(p.g, c.expected.g, 2) << at.first << "," << at.second;
            EXPECT_NEAR(p.b, c.expected.b, 2) << at.first << "," << at.second;
        }
    }
}

// --- Interaction ----------------------------------------------------------------------------------

// Lambert times the range falloff of a point light at `light` over the facing quad at pixel
// (x, y), for a tangent-space normal n; diffuse colours white, no highlight. The quad and the
// light are in the model's own space; the model is scaled by `scale` into the world, where the
// range is measured.
float lit(int x, int y, const Vector3& light, float invRange, Vector3 n, float scale = 1.0f)
{
    const float dx = light.x - clipX(x), dy = light.y - clipY(y), dz = light.z - 0.5f;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Tangent +x, bitangent normal x tangent = -y, normal -z.
    const float l[3] = {dx / distance, -dy / distance, -dz / distance};
    const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    const float lambert = std::max(0.0f, (n.x * l[0] + n.y * l[1] + n.z * l[2]) / len);
    return lambert * std::clamp(1.0f - scale * distance * invRange, 0.0f, 1.0f);
}

// A white point light in front of the quad, at `position` in the model's own space and that
// times `scale` in the world; range 2 unless told, specular off.
auto pointLight(const Vector3& position, const Color4& colour = Color4(1, 1, 1, 1), float invRange = 0.5f,
                float scale = 1.0f)
{
    return [position, colour, invRange, scale](ShaderPair& pair) {
        pair.osLightPosition.set(Vector4(position.x, position.y, position.z, 1.0f));
        pair.lightPosition.set(Vector3(position.x * scale, position.y * scale, position.z * scale));
        pair.osViewPosition.set(Vector4(0.0f, 0.0f, -1.0f, 1.0f));
        pair.lightDiffuse.set(colour);
        pair.lightSpecular.set(Color4(0, 0, 0, 1));
        pair.lightInvRange.set(invRange);
    };
}

const std::pair<int, int> kSamples[] = {{16, 32}, {2, 32}, {32, 32}, {48, 32}, {62, 32}, {16, 2}, {16, 62}, {60, 4}};

TEST_F(LightingShaderTest, InteractionLightsByDistanceAndAngle)
{
    SharedPtr<Material> m = material("Lit");
    const Vector3 light(-0.5f, 0.0f, 0.0f);
    const auto pixels = drawQuad(m->getInteractionShader(), *m, pointLight(light));
    for (const auto& at : kSamples) {
        const float expected = 255.0f * lit(at.first, at.second, light, 0.5f, Vector3(0, 0, 1));
        const Rgb p = rgbAt(pixels, at.first, at.second);
        EXPECT_NEAR(p.r, expected, 3) << at.first << "," << at.second;
        EXPECT_EQ(p.r, p.g) << "white light, white material";
        EXPECT_EQ(p.r, p.b);
    }
    // Under the light is brighter than to its side, farther is darker still.
    EXPECT_GT(rgbAt(pixels, 16, 32).r, rgbAt(pixels, 32, 32).r + 40);
    EXPECT_GT(rgbAt(pixels, 32, 32).r, rgbAt(pixels, 62, 32).r + 40);
    EXPECT_GT(rgbAt(pixels, 16, 32).r, 150);
}

// The range is in world units: a model scaled down is not darkened, nor one scaled up lit
// farther, by its own units. Each case puts the light half a model unit in front of the quad
// with a range that leaves half the light under it, measured in the world.
TEST_F(LightingShaderTest, InteractionFalloffFollowsTheWorldDistanceOfAScaledModel)
{
    struct Case
    {
        const char* what;
        float scale;
        float invRange;
    };
    const Case cases[] = {
        {"scaled by 0.1, range 0.1", 0.1f, 10.0f},
        {"scaled by 2, range 2", 2.0f, 0.5f},
        {"unscaled, range 1", 1.0f, 1.0f},
    };
    const Vector3 light(-0.5f, 0.0f, 0.0f);
    SharedPtr<Material> m = material("Scaled");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The projection undoes the scale, so the quad fills the window as in the other tests.
        renderer->setWorldMatrix(Matrix4f(Vector3(c.scale, c.scale, c.scale)));
        renderer->setProjectionMatrix(Matrix4f(Vector3(1 / c.scale, 1 / c.scale, 1 / c.scale)));
        const auto pixels =
            drawQuad(m->getInteractionShader(), *m, pointLight(light, Color4(1, 1, 1, 1), c.invRange, c.scale));
        EXPECT_NEAR(rgbAt(pixels, 16, 32).r, 128, 4) << "half the light under it";
        for (const auto& at : kSamples) {
            const float expected = 255.0f * lit(at.first, at.second, light, c.invRange, Vector3(0, 0, 1), c.scale);
            EXPECT_NEAR(rgbAt(pixels, at.first, at.second).r, expected, 3) << at.first << "," << at.second;
        }
    }
}

TEST_F(LightingShaderTest, InteractionTakesTheLightColourAndTheDiffuseMapItsMacroSwitches)
{
    const Vector3 light(-0.5f, 0.0f, 0.0f);
    const float level = 255.0f * lit(16, 32, light, 0.5f, Vector3(0, 0, 1));
    struct Case
    {
        const char* what;
        Color4 lightColour;
        bool redDiffuseMap;   // a red map in the diffuse layer
        bool noDiffuseLayer;  // no layer: the shader is built without its diffuse map
        float r, g, b;
    };
    const Case cases[] = {
        {"yellow light", Color4(1, 1, 0, 1), false, false, 1, 1, 0},
        {"half blue light", Color4(0, 0, 0.5f, 1), false, false, 0, 0, 0.5f},
        {"red diffuse map", Color4(1, 1, 1, 1), true, false, 1, 0, 0},
        {"no diffuse layer", Color4(1, 1, 1, 1), false, true, 1, 1, 1},
    };
    // A red map left bound on the diffuse sampler must not show through a material without one.
    SharedPtr<Material> red = material("RedMapped");
    red->setDiffuseLayer(solidLayer("RedMap", 255, 0, 0));
    shaders->registerMaterial(*red);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SharedPtr<Material> m = c.redDiffuseMap ? red : material(std::string("Tinted ") + c.what);
        if (c.noDiffuseLayer) {
            m->setDiffuseLayer(SharedPtr<TextureLayer>());
            shaders->registerMaterial(*m);
        }
        drawQuad(red->getInteractionShader(), *red, pointLight(light));
        const auto pixels = drawQuad(m->getInteractionShader(), *m, pointLight(light, c.lightColour));
        const Rgb p = rgbAt(pixels, 16, 32);
        EXPECT_NEAR(p.r, c.r * level, 3);
        EXPECT_NEAR(p.g, c.g * level, 3);
        EXPECT_NEAR(p.b, c.b * level, 3);
    }
}

TEST_F(LightingShaderTest, InteractionNormalMapTurnsTheSurface)
{
    const Vector3 light(-0.5f, 0.0f, 0.0f);
    SharedPtr<Material> flat = material("Flat");
    SharedPtr<Material> tilted = material("Tilted");
    // Tangent-space normal +x: the surface faces the side the tangent points to.
    tilted->setNormalLayer(solidLayer("TiltedNormals", 255, 128, 128));
    shaders->registerMaterial(*tilted);

    const auto flatPixels = drawQuad(flat->getInteractionShader(), *flat, pointLight(light));
    const auto tiltedPixels = drawQuad(tilted->getInteractionShader(), *tilted, pointLight(light));
    for (const auto& at : kSamples) {
        const float expected = 255.0f * lit(at.first, at.second, light, 0.5f, Vector3(1.0f, 1.0f / 255, 1.0f / 255));
        EXPECT_NEAR(rgbAt(tiltedPixels, at.first, at.second).r, expected, 3) << at.first << "," << at.second;
    }
    // Right of the light the turned surface faces away: dark where the flat one is lit.
    EXPECT_GT(rgbAt(flatPixels, 32, 32).r, 60);
    EXPECT_LE(rgbAt(tiltedPixels, 32, 32).r, 2);
    // Under the light it stands edge-on to it: dark where the flat surface is brightest; left of
    // the light it faces the light and is lit.
    EXPECT_LE(rgbAt(tiltedPixels, 16, 32).r, 2);
    EXPECT_GT(rgbAt(flatPixels, 16, 32).r, 150);
    EXPECT_GT(rgbAt(tiltedPixels, 2, 32).r, 80);
}

TEST_F(LightingShaderTest, InteractionLightBehindTheSurfaceGivesBlack)
{
    SharedPtr<Material> flat = material("Behind");
    SharedPtr<Material> tilted = material("BehindTilted");
    tilted->setNormalLayer(solidLayer("BehindNormals", 200, 128, 200));
    shaders->registerMaterial(*tilted);
    for (Material* m : {flat.get(), tilted.get()}) {
        SCOPED_TRACE(m->getName());
        const auto pixels = drawQuad(m->getInteractionShader(), *m, pointLight(Vector3(-0.25f, 0.0f, 0.9f)));
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            ASSERT_EQ(pixels[i] & 0xFFFFFFu, 0u) << "pixel " << i % kWindowSize << "," << i / kWindowSize;
        }
    }
}

// --- Shadow volumes --------------------------------------------------------------------------------

// Binds the shadow pair with identity matrices and the light at the centre of the window.
void bindShadowPair(Renderer& renderer, ShaderManager& shaders, float extrusion)
{
    const SharedPtr<ShaderPair> pair = shaders.getShadowShader();
    renderer.bindShaderPair(pair);
    renderer.uploadMatrices();
    pair->osLightPosition.set(Vector4(0.0f, 0.0f, 0.5f, 1.0f));
    pair->extrusionFactor.set(extrusion);
}

TEST_F(LightingShaderTest, ShadowCopiesWithWZeroMoveAwayFromTheLight)
{
    struct Case
    {
        const char* what;
        float extrusion;
        float farW;  // w of the vertex that may extrude
        bool coversNear, coversFar;
    };
    // Two vertices at x = -0.5 stay; the third starts between them, on the line from the light.
    const Case cases[] = {
        {"w = 1 stays: a sliver", 0.4f, 1.0f, false, false},
        {"extruded by 0.4 to x = -0.9", 0.4f, 0.0f, true, false},
        {"extruded towards infinity", 1e11f, 0.0f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetFrame(0xFFFFFFFFu);  // the shadow shader writes black
        bindShadowPair(*renderer, *shaders, c.extrusion);
        PositionStream triangle({-0.5f, 0.25f, 0.5f, 1.0f, -0.5f, -0.25f, 0.5f, 1.0f, -0.5f, 0.0f, 0.5f, c.farW});
        triangle.draw();
        const auto pixels = readPixels();
        const auto covered = [&](float x) {
            const int px = int((x + 1.0f) * kWindowSize / 2);
            return (pixels[std::size_t(kWindowSize / 2) * kWindowSize + std::size_t(px)] & 0xFFFFFFu) == 0u;
        };
        EXPECT_EQ(covered(-0.7f), c.coversNear) << "x = -0.7";
        EXPECT_EQ(covered(-0.97f), c.coversFar) << "x = -0.97";
        EXPECT_FALSE(covered(-0.3f)) << "nothing moves towards the light";
    }
}

// A floor at depth 0.6 and three closed boxes: one through the floor, one wholly in front of it,
// one wholly behind it. Only the box through the floor shadows it.
const std::vector<float> kFloor = {-1, 1, 0.6f, 1, 1, 1, 0.6f, 1, 1, -1, 0.6f, 1,
                                   -1, 1, 0.6f, 1, 1, -1, 0.6f, 1, -1, -1, 0.6f, 1};

struct Volume
{
    std::vector<float> box;
    int x, y;  // a pixel it covers
    bool shadowed;
};

std::vector<Volume> volumes()
{
    return {
        {box(-0.75f, 0.25f, -0.25f, 0.75f, 0.4f, 0.8f), 16, 16, true},
        {box(0.25f, 0.25f, 0.75f, 0.75f, 0.2f, 0.4f), 48, 16, false},
        {box(-0.75f, -0.75f, -0.25f, -0.25f, 0.7f, 0.9f), 16, 48, false},
    };
}

// Draws the floor into the depth buffer, then the volumes with the pass's states; returns the
// stencil buffer.
std::vector<std::uint8_t> countShadows(Renderer& renderer, ShaderManager& shaders, RenderPassManager& passes,
                                       const char* passName)
{
    resetFrame();
    DX9::RenderContext& context = dx9Context();
    bindShadowPair(renderer, shaders, 0.0f);
    context.setDepthEnabled(true);
    PositionStream(kFloor).draw();

    SharedPtr<RenderPass> pass = passes.getPass(passName);
    EXPECT_TRUE(pass.isValid());
    renderer.applyPass(*pass);
    // The stencil test itself is switched on by the shadow drawing code that uses these states.
    context.setStencilEnabled(true);
    bindShadowPair(renderer, shaders, 0.0f);
    for (const Volume& v : volumes()) {
        PositionStream(v.box).draw();
    }
    EXPECT_EQ(readPixels()[std::size_t(16) * kWindowSize + 16] & 0xFFFFFFu, 0u) << "volumes add no colour";
    return readStencil();
}

TEST_F(LightingShaderTest, ShadowVolumesCountThroughTheZPassPass)
{
    const std::vector<std::uint8_t> stencil = countShadows(*renderer, *shaders, *passes, "StencilShadowZPass");
    for (const Volume& v : volumes()) {
        // Front faces in front of the floor count up, back faces in front of it count down.
        EXPECT_EQ(int(stencil[std::size_t(v.y) * kWindowSize + std::size_t(v.x)]), v.shadowed ? 1 : 0)
            << "box at " << v.x << "," << v.y;
    }
    EXPECT_EQ(int(stencil[std::size_t(48) * kWindowSize + 48]), 0) << "no volume";
}

// Only the box through the floor has a side behind it and one in front: the other two boxes
// count up and down alike.
TEST_F(LightingShaderTest, ShadowVolumesCountThroughTheZFailPass)
{
    const std::vector<std::uint8_t> stencil = countShadows(*renderer, *shaders, *passes, "StencilShadowZFail");
    for (const Volume& v : volumes()) {
        // The lit pass draws where the count is 0; its sign is the pass's choice.
        EXPECT_EQ(stencil[std::size_t(v.y) * kWindowSize + std::size_t(v.x)] != 0, v.shadowed)
            << "box at " << v.x << "," << v.y;
    }
    EXPECT_EQ(int(stencil[std::size_t(48) * kWindowSize + 48]), 0) << "no volume";
}

}  // namespace
}  // namespace Zelk3D::DX9
