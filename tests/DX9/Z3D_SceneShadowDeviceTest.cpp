// A whole scene drawn by the renderer on the device and read back: a closed box casts its
// stencil shadow onto a floor that casts none, under point, spot and directional lights.
#include "DX9/Z3D_DX9TestContext.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Material/Z3D_MaterialManager.h"
#include "Common/Render/Z3D_RenderPassManager.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Scene/Z3D_Light.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Scene/Z3D_Scene.h"
#include "Common/Scene/Z3D_SceneManager.h"
#include "Common/Scene/Z3D_ShadowVolume.h"
#include "Common/Shader/Z3D_ShaderManager.h"
#include "Common/Shader/Z3D_Var.h"
#include "Common/Texture/Z3D_RenderTexture.h"
#include "Support/EngineServices.h"
#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace Zelk3D::DX9 {
namespace {

using namespace TestSupport;

// The floor's green channel where the world point lands on the 64 x 64 window.
struct Eye
{
    // World-to-view matrix; lookAt makes it the inverse of the eye's frame.
    Matrix4f view;
    Matrix4f projection;

    // Projects the point with projection × view and divides by w. It then maps x from [-1, 1] to
    // [0, 64], and y flipped so that +1 is the top row: NDC (0, 0) lands on pixel (32, 32).
    // Indices are clamped into the window, so an off-screen point reads an edge pixel. pixels is
    // indexed row by row, and bits 8 to 15 of the packed value are the green byte.
    int green(const std::vector<std::uint32_t>& pixels, const Vector3& world) const
    {
        const Vector4 clip = (projection * view).transform(Vector4(world, 1.0f));
        const float x = (clip.x / clip.w + 1.0f) * 0.5f * kWindowSize;
        const float y = (1.0f - clip.y / clip.w) * 0.5f * kWindowSize;
        const int px = std::min(kWindowSize - 1, std::max(0, int(x)));
        const int py = std::min(kWindowSize - 1, std::max(0, int(y)));
        return int((pixels[std::size_t(py) * kWindowSize + std::size_t(px)] >> 8) & 0xFF);
    }
};

// Left-handed look-at: the view is the inverse of the eye's world frame.
Eye lookAt(const Vector3& from, const Vector3& to, float farPlane = 100.0f)
{
    // For from (0, 12, -14) to the origin, forward is (0, -12, 14) normalised, about (0, -0.65,
    // 0.76). World up × forward then gives right = (1, 0, 0), and forward × right gives the eye's
    // up. forward must not be parallel to the y axis, or right has length zero.
    Vector3 forward = to - from;
    forward = forward * (1.0f / std::sqrt(forward.dot(forward)));
    Vector3 right = Vector3(0, 1, 0).cross(forward);
    right = right * (1.0f / std::sqrt(right.dot(right)));
    const Vector3 up = forward.cross(right);
    // The rows are the eye's axes and position, a rigid transform, so inverse() gives the view
    // matrix.
    const Matrix4f frame(Vector4(right, 0), Vector4(up, 0), Vector4(forward, 0), Vector4(from, 1));
    Eye eye;
    eye.view = frame.inverse();
    eye.projection.setPerspective(1.6f, 1.6f, 0.1f, farPlane);
    return eye;
}

// The view-space depth of a world point.
float depthOf(const Eye& eye, const Vector3& world)
{
    // z in view space is the distance along the eye's forward axis, since lookAt puts forward in
    // the frame's third row.
    return eye.view.transform(Vector4(world, 1.0f)).z;
}

// Builds a closed box of 8 shared corners and 12 triangles spanning -1 to 1 on each axis, with
// every face wound outwards. The normals, face normals and edges are built on that finished index
// list.
SharedPtr<TriangleList> makeBox()
{
    SharedPtr<TriangleList> cube(new TriangleList("ProofBox", 8, 12));
    cube->createArrays(VERTEXDATA_INDICES | VERTEXDATA_POSITIONS | VERTEXDATA_NORMALS | VERTEXDATA_TANGENTS |
                           VERTEXDATA_UVCOORDS0,
                       false);
    for (int i = 0; i < 8; ++i) {
        // Bit 2 of i picks x, bit 1 picks y and bit 0 picks z: i = 5 (binary 101) is (1, -1, 1).
        cube->vertices()[i] = Vector3((i & 4) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 1) ? 1.0f : -1.0f);
        cube->tangents()[i] = Vector3(1, 0, 0);
    }
    const int faces[6][4] = { { 4, 6, 7, 5 }, { 0, 1, 3, 2 }, { 2, 3, 7, 6 },
                              { 0, 4, 5, 1 }, { 1, 5, 7, 3 }, { 0, 2, 6, 4 } };
    int k = 0;
    for (const auto& f : faces) {
        const Vector3 a = cube->vertices()[f[0]];
        // The corner a points out from the box centre at the origin, so a positive dot with the
        // face's cross product means the listed order already winds outward; otherwise corners 1
        // and 3 swap. For {4, 6, 7, 5}: a = (1, -1, -1), (0, 2, 0) × (0, 2, 2) = (4, 0, 0), the
        // dot is 4 > 0, and the order is kept.
        const Vector3 normal = (cube->vertices()[f[1]] - a).cross(cube->vertices()[f[2]] - a);
        const bool outwards = normal.dot(a) > 0.0f;
        const int loop[4] = { f[0], outwards ? f[1] : f[3], f[2], outwards ? f[3] : f[1] };
        // Splits the loop into triangles (0, 1, 2) and (0, 2, 3), so k ends at 36 after six faces.
        for (int index : { loop[0], loop[1], loop[2], loop[0], loop[2], loop[3] }) {
            cube->indices()[k++] = static_cast<std::uint16_t>(index);
        }
    }
    cube->computeNormals();
    cube->computeFaceNormals();
    cube->buildEdges();
    return cube;
}

// 20 x 20 in the XZ plane at y = 0, facing up.
SharedPtr<TriangleList> makeFloor()
{
    SharedPtr<TriangleList> floor(new TriangleList("ProofFloor", 4, 2));
    floor->createArrays(VERTEXDATA_INDICES | VERTEXDATA_POSITIONS | VERTEXDATA_NORMALS | VERTEXDATA_TANGENTS |
                            VERTEXDATA_UVCOORDS0,
                        false);
    // The corners run around the square in x and z, and triangles 0, 1, 2 and 0, 2, 3 cover it.
    // The material set in SetUp turns culling off, so the winding cannot hide the floor.
    const float corners[4][2] = { { -10, -10 }, { 10, -10 }, { 10, 10 }, { -10, 10 } };
    for (int i = 0; i < 4; ++i) {
        floor->vertices()[i] = Vector3(corners[i][0], 0.0f, corners[i][1]);
        floor->normals()[i] = Vector3(0, 1, 0);
        floor->tangents()[i] = Vector3(1, 0, 0);
        floor->uvCoords(0)[i] = Vector2(0, 0);
    }
    const std::uint16_t indices[] = { 0, 1, 2, 0, 2, 3 };
    for (int i = 0; i < 6; ++i) {
        floor->indices()[i] = indices[i];
    }
    return floor;
}

class SceneShadowDeviceTest : public ::testing::Test
{
protected:
    // Runs once for the suite. The context comes first, then the geometry, shader and pass
    // managers and the renderer are created in turn, each registered with EngineServices as it is
    // made. The default passes and the window as render target come last.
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
        // This endScene pairs with the beginScene in TearDownTestSuite, returning the context to
        // the scene state it had before the suite.
        dx9Context().endScene();
        renderer = std::make_unique<Renderer>(&dx9Context());
        S::set(S::renderer, renderer.get());
        passes->createDefaultPasses();
        renderer->setRenderTarget(dx9Window());
    }

    static void TearDownTestSuite()
    {
        using S = EngineServices;
        // Scenes are cleared while the renderer and managers still exist. Each service is then
        // unset before its object is destroyed, in reverse order of creation, so no registered
        // pointer outlives its object; the typed nulls give set each service's pointer type.
        SceneManager::instance().clear();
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
        // Every test starts with a new scene: a white, additive, unculled material shared by a box
        // at y = 3 (spanning 2 to 4) that casts and a floor at y = 0 that does not. The default
        // material is made additive too, and both materials are registered with the shader
        // manager.
        scene = Scene::create("Proof");
        SharedPtr<Material> material = scene->getMaterialManager()->createMaterial("ProofMtl");
        material->setBlendMode(BLENDMODE_ADD);
        material->setCullMode(CULLMODE_NONE);
        material->setAmbientColor(1, 1, 1, 1);
        material->setDiffuseColor(1, 1, 1, 1);
        material->setSpecularColor(0, 0, 0, 0);
        shaders->registerMaterial(*material);
        SharedPtr<Material> fallback = scene->getMaterialManager()->getDefaultMaterial();
        fallback->setBlendMode(BLENDMODE_ADD);
        shaders->registerMaterial(*fallback);
        caster = scene->root()->createModel("Box", SharedPtr<Surface>(makeBox()));
        caster->setPosition(0.0f, 3.0f, 0.0f);
        caster->setMaterial(material);
        floor = scene->root()->createModel("Floor", SharedPtr<Surface>(makeFloor()));
        floor->setMaterial(material);
        floor->setCastShadow(false);
        renderer->setLightsEnabled(true);
        renderer->setShadowsEnabled(true);
    }

    void TearDown() override
    {
        // Tests that switch to technique 1 would otherwise carry it into the next test, since the
        // renderer lives for the whole suite.
        renderer->setShadowTechnique(0);
        caster = floor = SharedPtr<Model>();
        scene = SharedPtr<Scene>();
        SceneManager::instance().clear();
    }

    // A point light of range 100 with a small ambient part.
    SharedPtr<Light> pointLight(Node& parent, const std::string& name, const Vector3& position)
    {
        SharedPtr<Light> light = parent.createPointLight(name);
        light->setPosition(position);
        light->setAmbientColor(0.2f, 0.2f, 0.2f, 1.0f);
        light->setDiffuseColor(0.6f, 0.6f, 0.6f, 1.0f);
        // Range 100 reaches every corner of the 20 × 20 floor from the light heights used in these
        // tests.
        static_cast<PointLight&>(*light).setRange(100.0f);
        return light;
    }

    // One frame of the scene seen by the eye.
    std::vector<std::uint32_t> draw(const Eye& eye)
    {
        // Each frame updates the scene and sets the eye's matrices before render, then returns the
        // window's pixels as read back.
        resetFrame();
        scene->update();
        renderer->resetObjectCounts();
        renderer->setViewMatrix(eye.view);
        renderer->setProjectionMatrix(eye.projection);
        scene->render();
        return readPixels();
    }

    // Static, so the managers and renderer persist across the suite's tests while scene, caster
    // and floor belong to one test.
    static inline std::unique_ptr<GeometryManager> geometry;
    static inline std::unique_ptr<ShaderManager> shaders;
    static inline std::unique_ptr<RenderPassManager> passes;
    static inline std::unique_ptr<Renderer> renderer;
    SharedPtr<Scene> scene;
    SharedPtr<Model> caster;
    SharedPtr<Model> floor;
};

// Under the box, inside its shadow from a light straight above; and well outside it.
const Vector3 kShadowed(0.0f, 0.0f, -1.3f);
// With the light at (0, 10, 0), the box's top edge at z = -1, y = 4 reaches the floor at z = -1 ×
// 10 / 6 ≈ -1.67, so z = -1.3 is shadowed yet outside the box's own footprint. The shadow's x
// extent is likewise about ±1.67, so x = 4 is lit.
const Vector3 kLit(4.0f, 0.0f, -1.3f);

// Thresholds on green from 0 to 255: lit above 150, shadowed below 80, and at least 100 apart.
void expectShadow(const Eye& eye, const std::vector<std::uint32_t>& pixels)
{
    const int shadowed = eye.green(pixels, kShadowed);
    const int lit = eye.green(pixels, kLit);
    EXPECT_GT(lit, 150);
    EXPECT_LT(shadowed, 80);
    EXPECT_GT(lit - shadowed, 100) << "lit " << lit << " shadowed " << shadowed;
}

TEST_F(SceneShadowDeviceTest, BoxShadowIsDarkFromOutsideAndInsideTheVolume)
{
    pointLight(*scene->root(), "Light", Vector3(0, 10, 0));
    scene->findInteractions();
    const Eye outside = lookAt(Vector3(0, 12, -14), Vector3(0, 0, 0));
    expectShadow(outside, draw(outside));
    // Under the box, looking down at the floor ahead.
    const Eye inside = lookAt(Vector3(0, 1, 0), Vector3(0, 0, -2.5f));
    // The eye at (0, 1, 0) stands under the box and inside its shadow. kShadowed must still read
    // dark, and (0, 0, -5), beyond the shadow's edge at z ≈ -1.67, must read lit.
    const std::vector<std::uint32_t> pixels = draw(inside);
    EXPECT_LT(inside.green(pixels, kShadowed), 80);
    EXPECT_GT(inside.green(pixels, Vector3(0, 0, -5.0f)), 150);
}

// A volume that cannot hold the eye is counted where its sides pass the depth test and draws
// no caps; one that may hold it keeps depth-fail counting and its caps. Both darken the same
// floor, and the shadow volume polygon count tells which way each frame went.
TEST_F(SceneShadowDeviceTest, EyeOutsideTheVolumeSkipsTheCapsAndEyeInsideKeepsThem)
{
    SharedPtr<Light> light = pointLight(*scene->root(), "Light", Vector3(0, 10, 0));
    scene->findInteractions();
    struct Case
    {
        const char* what;
        Vector3 from;
        Vector3 to;
        Vector3 lit;
        bool capped;
    };
    const Case cases[] = {
        { "above, looking down", Vector3(0, 12, -14), Vector3(0, 0, 0), kLit, false },
        { "low beside the volume, looking through it", Vector3(7, 1, -1.3f), Vector3(-4, 0, -1.3f), kLit, false },
        { "under the caster", Vector3(0, 1, 0), Vector3(0, 0, -2.5f), Vector3(0, 0, -5), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Eye eye = lookAt(c.from, c.to);
        // The polygon counts run on across frames.
        const int before = renderer->getPolygonCount(POLYGONTYPE_SHADOWVOLUME);
        const std::vector<std::uint32_t> pixels = draw(eye);
        // The light's first shadow volume is taken as the box's, the only caster in the scene.
        ShadowVolume& volume = *light->getFirstShadowVolume();
        const int sides = volume.getSides()->numPrimitives();
        const int caps = volume.getCaps()->numPrimitives();
        ASSERT_GT(caps, 0);
        // The frame's shadow volume polygons are the sides alone when the eye is outside, and
        // sides plus caps when capped; caps > 0 is asserted first so that the two counts cannot
        // coincide.
        EXPECT_EQ(renderer->getPolygonCount(POLYGONTYPE_SHADOWVOLUME) - before, c.capped ? sides + caps : sides);
        EXPECT_LT(eye.green(pixels, kShadowed), 80);
        EXPECT_GT(eye.green(pixels, c.lit), 150);
    }
}

TEST_F(SceneShadowDeviceTest, LitSideOfTheCasterIsNotInItsOwnShadow)
{
    pointLight(*scene->root(), "Light", Vector3(0, 10, 0));
    scene->findInteractions();
    // Seen from near the light, the ray past the box's lit top runs through the box, through the
    // shadow under it and out through a side of the volume.
    const Eye eye = lookAt(Vector3(0, 14, -3), Vector3(0, 3, 0));
    // (0, 4, 0.2) lies on the box's top face, which faces the light; with shadows on, it must stay
    // within 3 of its shadow-free green.
    const Vector3 top(0.0f, 4.0f, 0.2f);
    renderer->setShadowsEnabled(false);
    const int unshadowed = eye.green(draw(eye), top);
    renderer->setShadowsEnabled(true);
    const std::vector<std::uint32_t> pixels = draw(eye);
    EXPECT_GT(unshadowed, 150);
    EXPECT_NEAR(eye.green(pixels, top), unshadowed, 3);
    expectShadow(eye, pixels);
}

TEST_F(SceneShadowDeviceTest, ShadowSurvivesAFarPlaneJustBehindTheFloor)
{
    pointLight(*scene->root(), "Light", Vector3(0, 10, 0));
    scene->findInteractions();
    const Vector3 from(0, 12, -14);
    const Eye probe = lookAt(from, Vector3(0, 0, 0));
    // The probe eye gives the view depth of both floor points, and the far plane goes 0.5 beyond
    // the deeper one. The second eye uses the same from and to, so only its projection differs.
    const float farPlane = std::max(depthOf(probe, kShadowed), depthOf(probe, kLit)) + 0.5f;
    const Eye eye = lookAt(from, Vector3(0, 0, 0), farPlane);
    expectShadow(eye, draw(eye));
}

TEST_F(SceneShadowDeviceTest, MovedRotatedScaledCasterAndLightUnderAMovedParent)
{
    // The parent at y = 5 carries a light at local (0, 5, 0); the box is turned, scaled by 1.2 and
    // raised to y = 3.5, spanning about 2.3 to 4.7.
    SharedPtr<Node> parent = scene->root()->createNode("Parent");
    parent->setPosition(0.0f, 5.0f, 0.0f);
    pointLight(*parent, "Light", Vector3(0, 5, 0));
    caster->setRotation(0.0f, 0.7f, 0.0f);
    caster->setScale(1.2f);
    caster->setPosition(0.0f, 3.5f, 0.0f);
    // Updated before findInteractions, so interactions see the moved, turned and scaled
    // transforms.
    scene->update();
    scene->findInteractions();
    const Eye eye = lookAt(Vector3(0, 12, -14), Vector3(0, 0, 0));
    // Unturned, the scaled box's top edge at x = 1.2, y = 4.7 would reach the floor at 1.2 × 10 /
    // 5.3 ≈ 2.26 with the light at y = 10, short of 2.4.
    const std::vector<std::uint32_t> pixels = draw(eye);
    expectShadow(eye, pixels);
    // The old box outline no longer bounds the shadow: the rotated corner reaches further.
    EXPECT_LT(eye.green(pixels, Vector3(2.4f, 0.0f, 0.0f)), 80);
}

TEST_F(SceneShadowDeviceTest, SpotLightGivesThePictureOfAPointLightOfTheSameRange)
{
    SharedPtr<Light> point = pointLight(*scene->root(), "Point", Vector3(0, 10, 0));
    scene->findInteractions();
    const Eye eye = lookAt(Vector3(0, 12, -14), Vector3(0, 0, 0));
    const std::vector<std::uint32_t> pointPicture = draw(eye);
    // The point light is disabled rather than removed; a spot at the same place, with the same
    // colours and range, must then give a picture equal pixel for pixel.
    point->disable();
    SharedPtr<Light> spot = scene->root()->createSpotLight("Spot");
    spot->setPosition(0, 10, 0);
    spot->setAmbientColor(0.2f, 0.2f, 0.2f, 1.0f);
    spot->setDiffuseColor(0.6f, 0.6f, 0.6f, 1.0f);
    static_cast<SpotLight&>(*spot).setRange(100.0f);
    static_cast<SpotLight&>(*spot).setSpotOuterAngle(0.3f);
    // Only the new light searches for interactions; the point light's search was done above.
    spot->findInteractions();
    EXPECT_EQ(draw(eye), pointPicture);
}

TEST_F(SceneShadowDeviceTest, DirectionalLightShadowsFromItsPosition)
{
    // Only ambient and direction are set here; the shadow must still fall under the box as it does
    // for the point light at the same position.
    SharedPtr<Light> sun = scene->root()->createDirectionalLight("Sun");
    sun->setPosition(0, 10, 0);
    sun->setAmbientColor(0.2f, 0.2f, 0.2f, 1.0f);
    static_cast<DirectionalLight&>(*sun).setDirection(0, -1, 0);
    scene->findInteractions();
    const Eye eye = lookAt(Vector3(0, 12, -14), Vector3(0, 0, 0));
    expectShadow(eye, draw(eye));
}

TEST_F(SceneShadowDeviceTest, TwoLightsGiveTwoShadowsEachLitByTheOtherLight)
{
    // The two lights are made inside the braces, so both get the dimmer colours before
    // findInteractions.
    for (const SharedPtr<Light>& light : { pointLight(*scene->root(), "Left", Vector3(-4, 10, 0)),
                                           pointLight(*scene->root(), "Right", Vector3(4, 10, 0)) }) {
        // Dimmer, so that two lights together stay below white.
        light->setAmbientColor(0.1f, 0.1f, 0.1f, 1.0f);
        light->setDiffuseColor(0.35f, 0.35f, 0.35f, 1.0f);
    }
    scene->findInteractions();
    const Eye eye = lookAt(Vector3(0, 14, -14), Vector3(0, 0, 0));
    const std::vector<std::uint32_t> pixels = draw(eye);
    // The left light's shadow falls right of the box, the right light's left of it.
    const int inLeftShadow = eye.green(pixels, Vector3(2.0f, 0.0f, -1.3f));
    const int inRightShadow = eye.green(pixels, Vector3(-2.0f, 0.0f, -1.3f));
    const int lit = eye.green(pixels, Vector3(0.0f, 0.0f, -6.0f));
    // 51 is the two lights' ambient parts 0.1 + 0.1 on the white material, 0.2 × 255. A point in
    // one light's shadow still gets the other light's diffuse, so it must sit more than 50 above
    // this.
    const int ambient = int(0.2f * 255.0f);
    EXPECT_GT(lit - inLeftShadow, 30) << lit << " " << inLeftShadow;
    EXPECT_GT(lit - inRightShadow, 30) << lit << " " << inRightShadow;
    EXPECT_GT(inLeftShadow - ambient, 50);
    EXPECT_GT(inRightShadow - ambient, 50);
}

TEST_F(SceneShadowDeviceTest, LightsDisabledLeaveAmbientTimesMaterialEverywhere)
{
    pointLight(*scene->root(), "Light", Vector3(0, 10, 0));
    scene->findInteractions();
    const Eye eye = lookAt(Vector3(0, 12, -14), Vector3(0, 0, 0));
    // Lights off after findInteractions: the frame keeps only the light's ambient part on the
    // white material, so shadowed and lit points read the same.
    renderer->setLightsEnabled(false);
    const std::vector<std::uint32_t> pixels = draw(eye);
    for (const Vector3& point : { kShadowed, kLit }) {
        EXPECT_NEAR(eye.green(pixels, point), 51, 2);  // 0.2 x 1.0
    }
}

TEST_F(SceneShadowDeviceTest, KeptVolumeDrawsAfterTheDynamicIndexPoolWasRefilled)
{
    pointLight(*scene->root(), "Light", Vector3(0, 10, 0));
    scene->findInteractions();
    const Eye eye = lookAt(Vector3(0, 12, -14), Vector3(0, 0, 0));
    expectShadow(eye, draw(eye));  // first update: rebuilt
    // Other dynamic geometry takes the pool's next indices.
    for (int i = 0; i < 40; ++i) {
        // Spheres far below the floor, at y = -50, take dynamic indices without touching the
        // picture.
        renderer->drawSphere(Color4(0, 0, 0, 1), BoundSphere(Vector3(0, -50, 0), 1.0f));
    }
    // Rendering and then resetting the debug lines submits that geometry, so the kept volume's
    // second draw comes after the pool has been used by others.
    renderer->renderDebugLines();
    renderer->getDebugLines().reset();
    expectShadow(eye, draw(eye));  // second update: the kept sides
}

TEST_F(SceneShadowDeviceTest, CastersFromTheFactoriesAndFromASceneFileDraw)
{
    struct Case
    {
        const char* what;
        std::function<SharedPtr<Model>(Scene&)> make;
        float scale;
        bool closed;       // only closed surfaces have a silhouette all round
        Vector3 shadowed;  // on the floor under the model
    };
    // Each stands where the box stood, unturned (the toroid upright in the XY plane), at about
    // the box's size.
    const Case cases[] = {
        {"toroid", [](Scene& s) { return s.root()->createToroid("Ring", 24, 16, 1.1f, 0.5f); }, 1.0f, true,
         Vector3(1.5f, 0.0f, 0.0f)},
        {"model read from a scene file",
         [](Scene& s) {
             // Loads the scene file through the scene manager and reuses the surface of its node
             // Hedra01 in a new model; the cast takes that node to be a Model.
             SharedPtr<Node> hedra = SceneManager::instance().loadScene(".\\scenes\\squidy1.xml")->findNode("Hedra01");
             return s.root()->createModel("Squidy", staticPtrCast<Model>(hedra)->getSurface());
         },
         1.6f / 96.0f, true, kShadowed},
        {"grid", [](Scene& s) { return s.root()->createGrid("Grid", 4, 4, 2.0f, 2.0f); }, 1.0f, false, kShadowed},
        {"plane", [](Scene& s) { return s.root()->createPlane("Plane", 2.0f, 2.0f); }, 1.0f, false, kShadowed},
    };
    const Eye eye = lookAt(Vector3(0, 12, -14), Vector3(0, 0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's SetUp already ran once; each case calls SetUp and TearDown itself for a
        // fresh scene, box and floor.
        SetUp();
        // The box neither draws nor casts, so any shadow comes from the model under test.
        caster->setCastShadow(false);
        caster->setVisible(false);
        SharedPtr<Model> model = c.make(*scene);
        ASSERT_TRUE(model.isValid() && model->getSurface().isValid());
        // Takes the floor's material, the one SetUp registered with the shader manager.
        model->setMaterial(floor->getSurface()->getMaterial());
        model->setPosition(0.0f, 3.0f, 0.0f);
        model->setScale(c.scale);
        pointLight(*scene->root(), "Light", Vector3(0, 10, 0));
        scene->update();
        scene->findInteractions();
        std::vector<std::uint32_t> pixels;
        // Open surfaces must also draw without throwing, even though only closed ones are checked
        // for a shadow.
        ASSERT_NO_THROW(pixels = draw(eye));
        EXPECT_GT(eye.green(pixels, kLit), 150);
        if (c.closed) {
            EXPECT_LT(eye.green(pixels, c.shadowed), 80);
        }
        model = SharedPtr<Model>();
        TearDown();
    }
    // Sets up once more, so the TearDown run after the test body finds the fixture in its usual
    // state.
    SetUp();
}

TEST_F(SceneShadowDeviceTest, RemovedModelNoLongerShadows)
{
    pointLight(*scene->root(), "Light", Vector3(0, 10, 0));
    scene->findInteractions();
    const Eye eye = lookAt(Vector3(0, 12, -14), Vector3(0, 0, 0));
    expectShadow(eye, draw(eye));
    Node& root = *scene->root();
    // Finds the box among the root's models by pointer and removes it by iterator; the caster
    // handle still refers to the model, but it is no longer in the scene.
    auto position = std::find_if(root.modelsBegin(), root.modelsEnd(),
                                 [&](const SharedPtr<Model>& m) { return m.get() == caster.get(); });
    ASSERT_NE(position, root.modelsEnd());
    root.removeModel(position);
    renderer->setShadowsEnabled(false);
    const int unshadowed = eye.green(draw(eye), kShadowed);
    renderer->setShadowsEnabled(true);
    // With the box gone, the point under it must match the shadow-free frame within 3.
    EXPECT_NEAR(eye.green(draw(eye), kShadowed), unshadowed, 3);
    // A light added and searched later finds no volume for the removed model either.
    SharedPtr<Light> second = pointLight(*scene->root(), "Second", Vector3(0, 10, 0));
    second->findInteractions();
    // The removed box leaves no volume for a light that searches after the removal.
    EXPECT_EQ(second->getFirstShadowVolume(), nullptr);
}

TEST_F(SceneShadowDeviceTest, ShadowBufferMadeTwiceIsTheFirst)
{
    // A second call keeps the first cube texture, shown by the same pointer.
    renderer->createShadowBuffer();
    const RenderTextureCube* first = renderer->getShadowBuffer().get();
    ASSERT_NE(first, nullptr);
    EXPECT_NO_THROW(renderer->createShadowBuffer());
    EXPECT_EQ(renderer->getShadowBuffer().get(), first);
}

TEST_F(SceneShadowDeviceTest, CubeShadowMapShadowsAndLeavesTheLitSideLit)
{
    renderer->setShadowTechnique(1);
    pointLight(*scene->root(), "Light", Vector3(0, 10, 0));
    struct View
    {
        const char* what;
        Eye eye;
    };
    const View views[] = {
        {"from the side", lookAt(Vector3(0, 12, -14), Vector3(0, 0, 0))},
        {"from above", lookAt(Vector3(0, 14, -3), Vector3(0, 3, 0))},
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.what);
        const Vector3 top(0.0f, 4.0f, 0.2f);
        renderer->setShadowsEnabled(false);
        // Each view is drawn once with shadows off as the reference; the lit floor point and the
        // box's top must then match it within 3.
        const std::vector<std::uint32_t> unshadowed = draw(v.eye);
        renderer->setShadowsEnabled(true);
        const std::vector<std::uint32_t> pixels = draw(v.eye);
        expectShadow(v.eye, pixels);
        EXPECT_NEAR(v.eye.green(pixels, kLit), v.eye.green(unshadowed, kLit), 3);
        EXPECT_NEAR(v.eye.green(pixels, top), v.eye.green(unshadowed, top), 3) << "the lit top";
    }
}

// A full-window white quad in front of everything, drawn as overlays are after the scenes.
void drawWhiteOverlay(Renderer& renderer)
{
    // Corners at ±1 with identity view and projection cover the whole clip square at depth 0, so
    // every pixel gets the quad's white vertex colour.
    SharedPtr<TriangleList> quad(new TriangleList("WhiteQuad", 4, 2));
    quad->createArrays(VERTEXDATA_INDICES | VERTEXDATA_POSITIONS | VERTEXDATA_COLORS, false);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        quad->vertices()[i] = Vector3(corners[i][0], corners[i][1], 0.0f);
        quad->colors()[i] = 0xFFFFFFFFu;
    }
    const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) {
        quad->indices()[i] = indices[i];
    }
    SharedPtr<Material> material(new Material("WhiteMtl"));
    material->setShader("Color");
    quad->setMaterial(material);
    quad->setTransform(Matrix4f::IDENTITY);
    renderer.setViewMatrix(Matrix4f::IDENTITY);
    renderer.setProjectionMatrix(Matrix4f::IDENTITY);
    renderer.renderOverlay(*quad);
}

TEST_F(SceneShadowDeviceTest, FailedSceneRenderLeavesTheOverlayOfTheSameFrameDrawn)
{
    pointLight(*scene->root(), "Light", Vector3(0, 10, 0));
    scene->findInteractions();
    // Declared by the ambient and lit shaders but not by either shadow shader: the shadow pass
    // of each technique stops the scene.
    const Var unknownToShadows("ambientTexMatrixS", Vector4(1, 0, 0, 0));
    // Set on the default material and on the box's surface material, which the floor shares, so
    // every drawn surface carries the variable.
    scene->getMaterialManager()->getDefaultMaterial()->setVar(unknownToShadows);
    caster->getSurface()->getMaterial()->setVar(unknownToShadows);
    const Eye eye = lookAt(Vector3(0, 12, -14), Vector3(0, 0, 0));
    // For both techniques, render must throw, leaving the renderer in the overlay pass, on the
    // window, with the eye's view matrix, so that a white overlay drawn afterwards still fills the
    // frame.
    for (int technique : {0, 1}) {
        SCOPED_TRACE(technique);
        renderer->setShadowTechnique(technique);
        resetFrame();
        scene->update();
        renderer->setViewMatrix(eye.view);
        renderer->setProjectionMatrix(eye.projection);
        EXPECT_ANY_THROW(scene->render());
        EXPECT_EQ(renderer->getPass(), PASS_OVERLAY);
        EXPECT_EQ(renderer->getRenderTarget(), static_cast<RenderTarget*>(&dx9Window()));
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                EXPECT_EQ(renderer->getViewMatrix()[r][c], eye.view[r][c]) << "view " << r << c;
            }
        }
        drawWhiteOverlay(*renderer);
        const std::vector<std::uint32_t> pixels = readPixels();
        // The centre pixel, row 32 column 32, and pixel 5 of the top row are checked; alpha is
        // masked off, so only RGB must be white.
        EXPECT_EQ(pixels[std::size_t(kWindowSize / 2) * kWindowSize + kWindowSize / 2] & 0xFFFFFFu, 0xFFFFFFu);
        EXPECT_EQ(pixels[5] & 0xFFFFFFu, 0xFFFFFFu);
    }
}

}  // namespace
}  // namespace Zelk3D::DX9
