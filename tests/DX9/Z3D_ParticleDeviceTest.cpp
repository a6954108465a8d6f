// Particle systems drawn by the renderer's particle pass through Scene::render on the device and
// read back: the quads sit where the simulated particles project, show texture x colour, add up
// where they overlap, turn with the particle's rotation and hide behind opaque models.
#include "DX9/Z3D_DX9TestContext.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_TimerBase.h"
#include "Common/Core/Z3D_Random.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Material/Z3D_MaterialManager.h"
#include "Common/Render/Z3D_RenderPassManager.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Scene/Z3D_ParticleSystem.h"
#include "Common/Scene/Z3D_ParticleSystemManager.h"
#include "Common/Scene/Z3D_Scene.h"
#include "Common/Scene/Z3D_SceneManager.h"
#include "Common/Shader/Z3D_ShaderManager.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Image/Z3D_Image.h"
#include "Support/EngineServices.h"
#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace Zelk3D::DX9 {
namespace {

using namespace TestSupport;

// One frame at sixty frames a second; step() adds this much to the timer unless told otherwise, so
// "a frame" in the tests means one call of step().
constexpr float STEP = 1.0f / 60.0f;

// A timer that moves only when setTime is called; update() leaves the stored time alone, so the
// time scene->update() sees is exactly what step() last set.
class ManualTimer : public TimerBase
{
public:
    void start() override { m_running = true; }
    void stop() override { m_running = false; }
    void setTime(float seconds) override { m_time = seconds; }
    void update() override {}
};

// Channels held as int, not bytes, so that differences taken by EXPECT_NEAR and sums like 2 x 76
// cannot wrap.
struct Rgb
{
    int r, g, b;
};

// The matrices of the scene's camera, which looks from (0, 0, -5) at the origin: +x to the right
// and +y up on the screen.
struct Eye
{
    // Copied from the camera in draw() just before rendering, so pixelOf maps points with the same
    // matrices the frame was drawn with; stale until the first draw().
    Matrix4f view;
    Matrix4f projection;

    // The window pixel where the world point lands.
    void pixelOf(const Vector3& world, int& px, int& py) const
    {
        // Takes the point to clip space; dividing x and y by w gives coordinates from -1 to 1
        // across the visible window.
        const Vector4 clip = (projection * view).transform(Vector4(world, 1.0f));
        // Maps -1..1 onto columns 0..kWindowSize, e.g. x/w = 0 lands on column kWindowSize / 2.
        px = int((clip.x / clip.w + 1.0f) * 0.5f * kWindowSize);
        // Flipped because window rows count downward: y/w = 1 gives row 0, y/w = -1 gives row
        // kWindowSize.
        py = int((1.0f - clip.y / clip.w) * 0.5f * kWindowSize);
    }

    // Reads the window pixel under a world point; a point off the window adds a non-fatal failure
    // and answers black, so the rest of the test still runs.
    Rgb at(const std::vector<std::uint32_t>& pixels, const Vector3& world) const
    {
        int px = 0;
        int py = 0;
        pixelOf(world, px, py);
        if (px < 0 || py < 0 || px >= kWindowSize || py >= kWindowSize) {
            ADD_FAILURE() << "(" << world.x << ", " << world.y << ", " << world.z << ") is off the window";
            return {0, 0, 0};
        }
        // The read-back pixels are row by row, kWindowSize to a row.
        const std::uint32_t p = pixels[std::size_t(py) * kWindowSize + std::size_t(px)];
        // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the top byte is dropped.
        return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
    }
};

// A texture of 4 x 4 pixels given by a function of the column.
SharedPtr<Texture> columnsTexture(const std::string& name, const std::function<Rgb(int)>& colour)
{
    SharedPtr<Image> image(new Image(4, 4, IMAGETYPE_R8G8B8));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const Rgb c = colour(x);
            // Three bytes a pixel, row by row: column 2 of row 1 starts at (1 x 4 + 2) x 3 = 18.
            std::uint8_t* p = image->data() + (y * 4 + x) * 3;
            p[0] = std::uint8_t(c.r);
            p[1] = std::uint8_t(c.g);
            p[2] = std::uint8_t(c.b);
        }
    }
    SharedPtr<Texture2D> texture(new Texture2D(name));
    texture->setDimensions(4, 4);
    // Only the one 4 x 4 image is added to the texture.
    texture->disableMipmaps();
    texture->addImage(image);
    return SharedPtr<Texture>(texture);
}

// A tolerance of 3 per channel absorbs rounding from colour products and blending, e.g. 0.3 x 255
// = 76.5 is checked against 76.
void expectColour(const Rgb& actual, const Rgb& expected, const std::string& what)
{
    EXPECT_NEAR(actual.r, expected.r, 3) << what;
    EXPECT_NEAR(actual.g, expected.g, 3) << what;
    EXPECT_NEAR(actual.b, expected.b, 3) << what;
}

class ParticleDeviceTest : public ::testing::Test
{
protected:
    // Sets up the services in order: each manager is made and registered in EngineServices before
    // the renderer is made, and the default passes are created only once the renderer is
    // registered. endScene here is paired with beginScene in TearDownTestSuite, so the context
    // ends the suite in the state it began. The renderer draws to the test window, which
    // readPixels reads back.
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
        timer = std::make_unique<ManualTimer>();
        S::set(S::timer, static_cast<TimerBase*>(timer.get()));
        dx9Context().endScene();
        renderer = std::make_unique<Renderer>(&dx9Context());
        S::set(S::renderer, renderer.get());
        passes->createDefaultPasses();
        renderer->setRenderTarget(dx9Window());
    }

    // Undoes SetUpTestSuite in reverse: scenes are cleared first, then each service is set to null
    // in EngineServices before its object is freed, so no registered pointer outlives its object.
    static void TearDownTestSuite()
    {
        using S = EngineServices;
        SceneManager::instance().clear();
        S::set(S::renderer, static_cast<Renderer*>(nullptr));
        renderer.reset();
        dx9Context().beginScene();
        S::set(S::timer, static_cast<TimerBase*>(nullptr));
        timer.reset();
        S::set(S::passes, static_cast<RenderPassManager*>(nullptr));
        passes.reset();
        S::set(S::shaders, static_cast<ShaderManager*>(nullptr));
        shaders.reset();
        S::set(S::geometry, static_cast<GeometryManager*>(nullptr));
        geometry.reset();
    }

    // Every test gets a new scene with a camera 5 units back on -z, lights off and the timer at 0,
    // so emission times are the same in each test.
    void SetUp() override
    {
        scene = Scene::create("Sky");
        camera = scene->root()->createCamera("Eye");
        camera->setPosition(0.0f, 0.0f, -5.0f);
        camera->setFieldOfView(1.6f);
        camera->setNearPlane(0.1f);
        camera->setFarPlane(100.0f);
        scene->setActiveCamera(camera);
        renderer->setLightsEnabled(false);
        timer->setTime(0.0f);
        white = columnsTexture("White", [](int) { return Rgb{255, 255, 255}; });
    }

    // Drops the test's own references before clearing the manager, so the next test starts with no
    // scenes.
    void TearDown() override
    {
        camera = SharedPtr<Camera>();
        scene = SharedPtr<Scene>();
        SceneManager::instance().clear();
    }

    // A system whose particles stay where they are born and live long, drawn with the texture.
    SharedPtr<ParticleSystem> still(const std::string& name, const SharedPtr<Texture>& texture)
    {
        SharedPtr<ParticleSystem> system = scene->root()->createParticleSystem(name);
        // No speed, gravity or friction: a particle stays at the emitter position it was born at.
        system->setSpeed(0.0f);
        system->setSpeedVariance(0.0f);
        system->setGravity(0.0f);
        system->setFriction(0.0f);
        // Energy 100 with no variance keeps every particle alive through the few frames these
        // tests step.
        system->setEnergy(100.0f);
        system->setEnergyVariance(0.0f);
        // One size for every quad, so the sampled offsets in the tests fall at the same place on
        // each.
        system->setSize(0.4f);
        system->setSizeVariance(0.0f);
        system->setTexture(texture);
        return system;
    }

    // Advances the timer by a step and updates the scene (particles, then transforms).
    void step(float dt = STEP)
    {
        // Time accumulates: after two default steps it reads 2/60 seconds.
        timer->setTime(timer->getTime() + dt);
        scene->update();
    }

    // Counters are reset first so the counts read afterwards cover only this frame; the camera
    // matrices are refreshed and copied into eye before rendering so that eye.pixelOf matches what
    // was drawn.
    std::vector<std::uint32_t> draw()
    {
        resetFrame();
        renderer->resetObjectCounts();
        renderer->resetVertexCounts();
        camera->updateMatrices();
        eye.view = camera->getViewMatrix();
        eye.projection = camera->getProjectionMatrix();
        scene->render();
        return readPixels();
    }

    // Static members shared by every test of the suite, alive from SetUpTestSuite to
    // TearDownTestSuite.
    static inline std::unique_ptr<GeometryManager> geometry;
    static inline std::unique_ptr<ShaderManager> shaders;
    static inline std::unique_ptr<RenderPassManager> passes;
    static inline std::unique_ptr<Renderer> renderer;
    static inline std::unique_ptr<ManualTimer> timer;
    SharedPtr<Scene> scene;
    SharedPtr<Camera> camera;
    SharedPtr<Texture> white;
    Eye eye;
};

TEST_F(ParticleDeviceTest, SeededParticlesAppearWhereTheirSimulatedPositionsProject)
{
    SharedPtr<ParticleSystem> system = scene->root()->createParticleSystem("Sparks");
    system->setTexture(columnsTexture("Brown", [](int) { return Rgb{200, 100, 50}; }));
    system->setColor(Color4(0.5f, 1.0f, 1.0f, 1.0f));
    system->setGravity(0.0f);
    system->setFriction(0.0f);
    system->setSpeed(1.0f);
    // Speed and direction variances spread the particles apart; the seed below makes the spread
    // the same every run.
    system->setSpeedVariance(2.0f);
    system->setAngularVariance(1.0f);
    system->setWeightVariance(0.0f);
    system->setEnergy(100.0f);
    system->setEnergyVariance(0.0f);
    system->setSize(0.5f);
    system->setSizeVariance(0.0f);
    system->setEmissionRate(0.25f);  // two particles a frame
    // Fixes the random draws, so the positions and the spacing check below repeat from run to run.
    seedRandom(4242);
    step();
    step();
    system->setEmissionRate(0.0f);
    // Sixty more frames, one second, let the particles travel from the emitter before the frame is
    // drawn.
    for (int frame = 0; frame < 60; ++frame) {
        step();
    }
    ASSERT_EQ(system->getLiveCount(), 2);
    const std::vector<std::uint32_t> pixels = draw();
    // Both particles belong to one system, which the renderer counts as a single object.
    EXPECT_EQ(renderer->getObjectCount(OBJECTTYPE_PARTICLESYSTEM), 1);
    // Four particle vertices per quad: 2 particles x 4 = 8.
    EXPECT_EQ(renderer->getVertexCount(VERTEXTYPE_PARTICLE), 8);

    std::vector<Vector3> positions;
    for (const Particle* p : system->getLiveParticles()) {
        positions.push_back(p->m_position);
    }
    // Apart on the screen, so that each shows alone: 0.5 x 200, 1 x 100, 1 x 50.
    int ax = 0, ay = 0, bx = 0, by = 0;
    eye.pixelOf(positions[0], ax, ay);
    eye.pixelOf(positions[1], bx, by);
    // Checked before the colours, so a seed that puts both on one spot fails here rather than with
    // a summed colour.
    ASSERT_GT(std::abs(ax - bx) + std::abs(ay - by), 10) << "the seed should spread the particles";
    for (const Vector3& p : positions) {
        expectColour(eye.at(pixels, p), {100, 100, 50}, "at a particle");
    }
    // Away from them the sky stays black.
    expectColour(eye.at(pixels, Vector3(-4.0f, -4.0f, 0.0f)), {0, 0, 0}, "in a corner");
    expectColour(eye.at(pixels, Vector3(4.0f, 4.0f, 0.0f)), {0, 0, 0}, "in the other corner");
}

TEST_F(ParticleDeviceTest, OverlappingParticlesAddUp)
{
    SharedPtr<ParticleSystem> system = still("Glow", white);
    system->setColor(Color4(0.3f, 0.2f, 0.1f, 1.0f));
    system->setEmissionRate(0.125f);  // one particle a frame
    // Two frames of emission at -1.5 and two at 1.5; the count check below shows three particles
    // live, so one spot carries two.
    system->setEmitterPosition(Vector3(-1.5f, 0, 0));
    step();
    step();
    system->setEmitterPosition(Vector3(1.5f, 0, 0));
    step();
    step();
    system->setEmissionRate(0.0f);
    ASSERT_EQ(system->getLiveCount(), 3);
    const std::vector<std::uint32_t> pixels = draw();
    // One particle: 0.3, 0.2, 0.1 of white; two on one spot: twice that.
    expectColour(eye.at(pixels, Vector3(-1.5f, 0, 0)), {76, 51, 25}, "one particle");
    // Additive: 2 x 76.5 = 153, 2 x 51 = 102, 2 x 25.5 = 51.
    expectColour(eye.at(pixels, Vector3(1.5f, 0, 0)), {153, 102, 51}, "two particles");
}

TEST_F(ParticleDeviceTest, ALopsidedSpriteTurnsWithTheParticlesRotation)
{
    // Red on the left half of the picture, green on the right.
    SharedPtr<Texture> halves =
        columnsTexture("Halves", [](int x) { return x < 2 ? Rgb{255, 0, 0} : Rgb{0, 255, 0}; });
    SharedPtr<ParticleSystem> system = still("Turning", halves);
    system->setColor(Color4(1, 1, 1, 1));
    // Size 1.5, so the samples below, 0.75 from the centre along each axis, are half the size out.
    system->setSize(1.5f);
    // Keeps random rotation speed out, so the rotation checked is the one drawn.
    system->setRotationSpeedVariance(0.0f);
    system->setEmissionRate(0.125f);
    // A seed whose first rotation is well away from upright.
    unsigned int seed = 1;
    // Replays the emitter's draws for seed after seed until the rotation draw falls between 1.2
    // and 2.0 radians, well away from both upright and a half turn.
    for (;; ++seed) {
        seedRandom(seed);
        // Direction (three draws), speed, size and energy come before the rotation.
        for (int i = 0; i < 6; ++i) {
            nextRandom();
        }
        // The full circle, 2 pi radians.
        const float rotation = randomRange(0.0f, 6.2831853f);
        if (rotation > 1.2f && rotation < 2.0f) {
            break;
        }
    }
    // The first step emits nothing here (one particle is live after the second), so the seed is
    // set again just before the step whose draws make the particle.
    step();
    seedRandom(seed);
    step();
    ASSERT_EQ(system->getLiveCount(), 1);
    const Particle& p = *system->getLiveParticles().front();
    ASSERT_GT(p.m_rotation, 1.2f);
    ASSERT_LT(p.m_rotation, 2.0f);
    const std::vector<std::uint32_t> pixels = draw();

    // The picture's right half lies along the turned x axis of the quad, the left half opposite.
    const Vector3 along(std::cos(p.m_rotation) * 0.75f, std::sin(p.m_rotation) * 0.75f, 0.0f);
    const Rgb right = eye.at(pixels, p.m_position + along);
    const Rgb left = eye.at(pixels, p.m_position - along);
    // Loose thresholds: each sample must be mostly its half's colour, not exact.
    EXPECT_GT(right.g, 200);
    EXPECT_LT(right.r, 50);
    EXPECT_GT(left.r, 200);
    EXPECT_LT(left.g, 50);
    // The border between the halves runs along the turned y axis: there the two colours blend.
    const Vector3 across(-std::sin(p.m_rotation) * 0.75f, std::cos(p.m_rotation) * 0.75f, 0.0f);
    const Rgb border = eye.at(pixels, p.m_position + across);
    EXPECT_GT(border.r, 60);
    EXPECT_GT(border.g, 60);
}

TEST_F(ParticleDeviceTest, AParticleBehindAnOpaqueModelIsHidden)
{
    // The wall, centred at x = -2, sits at z 0, between the camera at z -5 and the particle
    // emitted at z 2.
    SharedPtr<Model> wall = scene->root()->createPlane("Wall", 3.0f, 3.0f);
    wall->setPosition(-2.0f, 0.0f, 0.0f);
    SharedPtr<Material> material = scene->getMaterialManager()->createMaterial("WallMtl");
    // No culling, so the wall is drawn whichever way its plane faces the camera.
    material->setCullMode(CULLMODE_NONE);
    // The material is registered with the shader manager before the wall uses it.
    shaders->registerMaterial(*material);
    wall->setMaterial(material);

    SharedPtr<ParticleSystem> system = still("Behind", white);
    system->setColor(Color4(0, 1, 0, 1));
    system->setEmissionRate(0.125f);
    system->setEmitterPosition(Vector3(-2.0f, 0, 2.0f));
    step();
    step();
    system->setEmitterPosition(Vector3(2.0f, 0, 2.0f));
    step();
    ASSERT_EQ(system->getLiveCount(), 2);
    const std::vector<std::uint32_t> pixels = draw();
    // Sampled on the wall above the particle's quad; its green below 200 makes the wall
    // distinguishable from the green particle in the last check.
    const Rgb wallAlone = eye.at(pixels, Vector3(-2.0f, 1.2f, 0.0f));
    ASSERT_LT(wallAlone.g, 200);
    expectColour(eye.at(pixels, Vector3(2.0f, 0, 2.0f)), {0, 255, 0}, "the particle beside the wall");
    // Behind the wall the pixel must equal the bare wall: the particle neither shows through nor
    // adds to it.
    expectColour(eye.at(pixels, Vector3(-2.0f, 0, 2.0f)), wallAlone, "the particle behind the wall");
}

TEST_F(ParticleDeviceTest, TheCacheDrawsEachNameOnceAndNotTheRemoved)
{
    // Two systems share the name "Twin"; the manager can find only one of them by that name.
    SharedPtr<ParticleSystem> first = still("Twin", white);
    SharedPtr<ParticleSystem> second = still("Twin", white);
    SharedPtr<ParticleSystem> gone = still("Gone", white);
    for (const auto& [system, x] : {std::pair{first, -2.5f}, std::pair{second, 0.0f}, std::pair{gone, 2.5f}}) {
        system->setColor(Color4(1, 1, 1, 1));
        system->setEmissionRate(0.125f);
        system->setEmitterPosition(Vector3(x, 0, 0));
    }
    // Removed from the manager before any step, yet the count check shows it still emits.
    scene->getParticleSystemManager()->remove("Gone");
    step();
    step();
    // All three move on ...
    EXPECT_EQ(first->getLiveCount(), 1);
    EXPECT_EQ(second->getLiveCount(), 1);
    EXPECT_EQ(gone->getLiveCount(), 1);
    // ... but only the one found by the name "Twin" is drawn.
    const std::vector<std::uint32_t> pixels = draw();
    EXPECT_EQ(renderer->getObjectCount(OBJECTTYPE_PARTICLESYSTEM), 1);
    // The drawn "Twin" is the second one made: the first, at -2.5, stays dark, and the removed one
    // at 2.5 is not drawn.
    EXPECT_LT(eye.at(pixels, Vector3(-2.5f, 0, 0)).r, 10);
    EXPECT_GT(eye.at(pixels, Vector3(0.0f, 0, 0)).r, 250);
    EXPECT_LT(eye.at(pixels, Vector3(2.5f, 0, 0)).r, 10);
}

}  // namespace
}  // namespace Zelk3D::DX9
