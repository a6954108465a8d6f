// Particle systems, magnets and the particle-system cache on the recording render context, with
// a clock the tests set and the engine's seeded generator.
#include "Common/Scene/Z3D_SceneTestSupport.h"

#include "Base/Z3D_Exceptions.h"
#include "Base/Z3D_TimerBase.h"
#include "Common/Core/Z3D_Random.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Scene/Z3D_Magnet.h"
#include "Common/Scene/Z3D_ParticleSystem.h"
#include "Common/Scene/Z3D_ParticleSystemManager.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Common/Texture/Z3D_Texture.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <new>
#include <iterator>
#include <sstream>

// Every allocation of this test program is counted, so that a test can tell that a stretch of
// work allocated nothing.
namespace {
// Incremented by the replaced global operator new on every call; atomic so that allocations from
// any thread are counted without a data race. Tests read it before and after a stretch of work and
// compare.
std::atomic<long> g_allocations{0};
}

// Replaces the global throwing operator new: each call counts once, even a zero-size request, and
// on failure it throws std::bad_alloc rather than returning null.
void* operator new(std::size_t size)
{
    ++g_allocations;
    // malloc(0) may return null, which would read here as a failure, so a zero-byte request asks
    // for one byte and still gets a distinct non-null pointer.
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

// Kept out of line: inlined, the compiler would see memory from new handed to free.
[[gnu::noinline]] void operator delete(void* p) noexcept
{
    // Memory from the replaced new came from malloc, so it goes back through free. Deallocations
    // are not counted, so the counter only ever rises.
    std::free(p);
}

// Sized deletes ignore the size and take the same free path as the unsized one.
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace Zelk3D::TestSupport {
namespace {

// One frame at 60 Hz. Many expected counts follow from it: one step emits 500 x STEP x rate
// particles, truncated, so 8.33 gives 8 at the default rate of 1.
constexpr float STEP = 1.0f / 60.0f;

// Exact component-wise comparison, so a test can compare colours without needing an equality
// operator on Color4.
bool sameColor(const Color4& a, const Color4& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// A clock that moves only when a test calls setTime. update does nothing, so the engine's time
// stays at the last value set. start, stop and setTime write the running flag and time inherited
// from TimerBase.
class ManualTimer : public TimerBase
{
public:
    void start() override { m_running = true; }
    void stop() override { m_running = false; }
    void setTime(float seconds) override { m_time = seconds; }
    void update() override {}
};

class ParticleSystemTest : public SceneTest
{
protected:
    // The timer service is pointed at this fixture's clock before the scene is created, so the
    // scene and its systems read the time the tests set.
    ParticleSystemTest()
    {
        EngineServices::set(EngineServices::timer, static_cast<TimerBase*>(&m_timer));
        scene = Scene::create("Stage");
    }
    // The scene is released first, while the timer service still points at the live clock. Only
    // then is the service cleared, so it does not keep a pointer to m_timer after the fixture is
    // gone.
    ~ParticleSystemTest() override
    {
        scene = SharedPtr<Scene>();
        EngineServices::set(EngineServices::timer, static_cast<TimerBase*>(nullptr));
    }

    // A system whose particles start at rest at the emitter and feel nothing but what a test
    // switches on: no friction, no gravity, a fixed size and a long life.
    SharedPtr<ParticleSystem> quietSystem(const std::string& name)
    {
        SharedPtr<ParticleSystem> system = scene->createParticleSystem(name);
        system->setSpeed(0.0f);
        system->setSpeedVariance(0.0f);
        system->setFriction(0.0f);
        system->setGravity(0.0f);
        system->setSize(0.2f);
        system->setSizeVariance(0.0f);
        // Ten seconds with no variance outlives every run of the tests that use it, the longest
        // being 0.5 s, so no particle dies unless a test changes the energy.
        system->setEnergy(10.0f);
        system->setEnergyVariance(0.0f);
        return system;
    }

    // The first update only takes its starting time; the second simulates one step.
    static void startAndStep(ParticleSystem& system, float dt = STEP)
    {
        system.update(0.0f);
        // update takes an absolute time, not a delta: the step simulated is dt minus the 0 taken
        // as the start.
        system.update(dt);
    }

    // The front of the live list is the oldest particle; see the drawing-order test. Callers use
    // it only after a step that left particles alive, since front() needs a non-empty list.
    static const Particle& oldest(const ParticleSystem& system) { return *system.getLiveParticles().front(); }

    // Checks each vertex position together with the size and rotation, which the surface carries
    // per vertex in blend weights and blend indices respectively. Colours are packed integers and
    // cannot be non-finite, so they are not checked.
    static bool allFinite(const Surface& surface)
    {
        for (std::int32_t i = 0; i < surface.numVertices(); ++i) {
            const Vector3& p = surface.vertices()[i];
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) ||
                !std::isfinite(surface.blendWeights(0)[i]) || !std::isfinite(surface.blendIndices(0)[i])) {
                return false;
            }
        }
        return true;
    }

    ManualTimer m_timer;
    SharedPtr<Scene> scene;
};

TEST_F(ParticleSystemTest, ConstructionBuildsTheQuadSurfaceMaterialDefaultsAndPool)
{
    // Marks the log so that only the lines written by this creation are searched.
    const std::size_t before = loggedLineCount();
    SharedPtr<ParticleSystem> system = scene->createParticleSystem("Smoke");
    const std::vector<std::string> lines = linesLoggedSince(before);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[CORE] Allocating 5000 particles"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[CORE] Adding particlesystem: Smoke to the cache"), lines.end());
    EXPECT_EQ(system->getType(), NODETYPE_PARTICLE_SYSTEM);
    EXPECT_EQ(system->getScene(), scene.get());
    EXPECT_EQ(scene->findNode("Smoke").get(), system.get());
    EXPECT_EQ(system->getPoolSize(), 5000);
    EXPECT_EQ(system->getLiveCount(), 0);

    Surface& surface = *system->getSurface();
    EXPECT_EQ(surface.getName(), "ParticleSystem_Smoke");
    EXPECT_EQ(surface.surfaceType(), SURFACETYPE_TRIANGLE_LIST);
    // Room for no quad yet: a system that never emits costs no surface memory and no upload.
    EXPECT_EQ(system->getQuadCapacity(), 0);
    EXPECT_EQ(surface.numVertices(), 0);
    EXPECT_EQ(surface.numPrimitives(), 0);
    // Builds the transcript entry the recording context writes for an upload of this surface; a
    // count of zero shows that construction uploaded nothing.
    const std::string uploaded = "uploadSurface(" + m_engine.context().objectName(&surface) + ")";
    const std::vector<std::string> calls = m_engine.context().transcript();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), uploaded), 0) << uploaded;
    // Indices and UVs are static because they are filled only when the surface grows; positions,
    // colours, sizes and rotations change every step and are dynamic.
    EXPECT_FALSE(surface.indices().isDynamic());
    EXPECT_FALSE(surface.uvCoords(0).isDynamic());
    for (const DataArray* dynamicArray : std::initializer_list<const DataArray*>{
             &surface.vertices(), &surface.colors(), &surface.blendWeights(0), &surface.blendIndices(0)}) {
        EXPECT_TRUE(dynamicArray->isDynamic());
    }
    ASSERT_TRUE(surface.getMaterial().isValid());
    EXPECT_EQ(surface.getMaterial()->getName(), "Particle");
    EXPECT_EQ(surface.getMaterial()->getShader(), "Particle");
    ASSERT_TRUE(system->getTexture().isValid());
    EXPECT_EQ(system->getTexture()->getName(), "particle01.jpg");

    // Pairs each value read with its expected default, so a failure names the key.
    struct Default
    {
        const char* name;
        float value;
        float expected;
    } defaults[] = {
        {"Speed", system->getSpeed(), 100.0f},
        {"SpeedVariance", system->getSpeedVariance(), 20.0f},
        {"AngularVariance", system->getAngularVariance(), 0.25f},
        {"EmissionRate", system->getEmissionRate(), 1.0f},
        {"Size", system->getSize(), 0.2f},
        {"SizeVariance", system->getSizeVariance(), 0.1f},
        {"Energy", system->getEnergy(), 1.0f},
        {"EnergyVariance", system->getEnergyVariance(), 0.5f},
        {"WeightVariance", system->getWeightVariance(), 0.25f},
        {"Friction", system->getFriction(), 0.7f},
        {"RotationSpeed", system->getRotationSpeed(), 0.0f},
        {"RotationSpeedVariance", system->getRotationSpeedVariance(), 2.0f},
        {"Gravity", system->getGravity(), 10.8f},
    };
    for (const Default& d : defaults) {
        EXPECT_EQ(d.value, d.expected) << d.name;
    }
    EXPECT_TRUE(sameColor(system->getColor(), Color4(1, 1, 0, 1)));
    EXPECT_TRUE(sameColor(system->getFadeColor(), Color4(0, 0, 0, 1)));
    EXPECT_EQ(system->getEmitterPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(system->getWindVelocity(), Vector3(0, 0, 0));
    EXPECT_FALSE(system->isStopped());
}

TEST_F(ParticleSystemTest, SizeVarianceNeverExceedsSize)
{
    struct Case
    {
        const char* what;
        std::function<void(ParticleSystem&)> change;
        float size;
        float variance;
    } cases[] = {
        {"a smaller size lowers the variance", [](ParticleSystem& s) { s.setSize(0.05f); }, 0.05f, 0.05f},
        {"a larger size keeps it", [](ParticleSystem& s) { s.setSize(3.0f); }, 3.0f, 0.1f},
        {"a variance above the size is cut to it", [](ParticleSystem& s) { s.setSizeVariance(0.5f); }, 0.2f, 0.2f},
        {"a variance below the size stays", [](ParticleSystem& s) { s.setSizeVariance(0.15f); }, 0.2f, 0.15f},
    };
    for (const Case& c : cases) {
        // Each case gets its own system, named after the case, in the shared scene, so the cases
        // do not see each other's settings.
        SharedPtr<ParticleSystem> system = scene->createParticleSystem(c.what);
        c.change(*system);
        EXPECT_EQ(system->getSize(), c.size) << c.what;
        EXPECT_EQ(system->getSizeVariance(), c.variance) << c.what;
    }
}

TEST_F(ParticleSystemTest, TextureAndPlanesAreKeptAsSet)
{
    SharedPtr<ParticleSystem> system = scene->createParticleSystem("Smoke");
    SharedPtr<Texture> puff = getTextureManager()->createTextureFromImage("particle04.jpg");
    system->setTexture(puff);
    EXPECT_EQ(system->getTexture().get(), puff.get());
    // setTexture also places the texture in the material's ambient layer, which is what the
    // surface draws with.
    EXPECT_EQ(system->getSurface()->getMaterial()->getLayerTexture(MAPTYPE_AMBIENT).get(), puff.get());

    system->addCollisionPlane(Plane(Vector3(0, 1, 0), 0.0f));
    system->addCollisionPlane(Plane(Vector3(1, 0, 0), 2.0f));
    system->addCullPlane(Plane(Vector3(0, -1, 0), -5.0f));
    ASSERT_EQ(system->getNumCollisionPlanes(), 2);
    EXPECT_EQ(system->getCollisionPlane(1).getDistance(), 2.0f);
    // Removing index 0 shifts the remaining plane down to index 0.
    system->removeCollisionPlane(0);
    ASSERT_EQ(system->getNumCollisionPlanes(), 1);
    EXPECT_EQ(system->getCollisionPlane(0).getNormal(), Vector3(1, 0, 0));
    ASSERT_EQ(system->getNumCullPlanes(), 1);
    EXPECT_EQ(system->getCullPlane(0).getDistance(), -5.0f);
    system->removeCullPlane(0);
    EXPECT_EQ(system->getNumCullPlanes(), 0);
}

// The behaviours of one simulation step, each on a fresh system.
TEST_F(ParticleSystemTest, OneStepOfTheSimulation)
{
    struct Case
    {
        const char* what;
        std::function<void(Scene&, ParticleSystem&)> prepare;
        std::function<void(ParticleSystem&)> check;
    } cases[] = {
        {"500 x dt x rate particles, truncated: 8 at 1/60 s", [](Scene&, ParticleSystem&) {},
         [](ParticleSystem& s) {
             // 500 x (1/60) x 1 = 8.33, truncated to 8. At 4 vertices and 2 triangles per quad
             // that is 32 vertices and 16 primitives. A second step adds another 8, giving 16.
             EXPECT_EQ(s.getLiveCount(), 8);
             EXPECT_EQ(s.getSurface()->numVertices(), 32);
             EXPECT_EQ(s.getSurface()->numPrimitives(), 16);
             EXPECT_FALSE(s.getSurface()->isUploaded());
             s.update(2 * STEP);
             EXPECT_EQ(s.getLiveCount(), 16);
         }},
        {"a particle whose energy equals dt dies in that update",
         [](Scene&, ParticleSystem& s) { s.setEnergy(STEP); },
         [](ParticleSystem& s) {
             // Energy reaches 0 within the emitting step and the particle is gone before drawing.
             // The pool stays at 5000: dead records return to it and it does not shrink.
             EXPECT_EQ(s.getLiveCount(), 0);
             EXPECT_EQ(s.getSurface()->numVertices(), 0);
             EXPECT_EQ(s.getPoolSize(), 5000);
         }},
        {"a particle with a little more energy lives", [](Scene&, ParticleSystem& s) { s.setEnergy(2 * STEP); },
         [](ParticleSystem& s) { EXPECT_EQ(s.getLiveCount(), 8); }},
        {"the collision plane pushes to exactly the size and mirrors v_y",
         [](Scene&, ParticleSystem& s) {
             // Emitted at y = 0.1, the particle already lies within its size of 0.2 of the plane y
             // = 0. Gravity 10 makes v_y = -10 x STEP. The collision sets y to exactly 0.2 and
             // flips v_y to +10 x STEP.
             s.setEmitterPosition(Vector3(0, 0.1f, 0));
             s.setGravity(10.0f);
             s.addCollisionPlane(Plane(Vector3(0, 1, 0), 0.0f));
         },
         [](ParticleSystem& s) {
             const Particle& p = oldest(s);
             EXPECT_NEAR(p.m_position.y, 0.2f, 1e-6f);
             EXPECT_FLOAT_EQ(p.m_velocity.y, STEP * 10.0f);
             EXPECT_EQ(p.m_velocity.x, 0.0f);
             EXPECT_EQ(p.m_velocity.z, 0.0f);
         }},
        {"a cull plane kills what reaches it",
         [](Scene&, ParticleSystem& s) { s.addCullPlane(Plane(Vector3(0, 1, 0), 0.0f)); },
         [](ParticleSystem& s) { EXPECT_EQ(s.getLiveCount(), 0); }},
        {"a magnet of strength 1 without attenuation adds the vector to it",
         [](Scene& scene, ParticleSystem& s) {
             // The cache finds the system quietSystem made under the name "S". updateTransform
             // with the identity puts the magnet's world position at (3, 4, 0) before the step.
             SharedPtr<Magnet> magnet = scene.root()->createMagnet("Pull", scene.getParticleSystemManager()->find("S"));
             magnet->setStrength(1.0f);
             magnet->setPosition(3.0f, 4.0f, 0.0f);
             magnet->updateTransform(Matrix4f::IDENTITY);
             (void)s;
         },
         [](ParticleSystem& s) {
             const Particle& p = oldest(s);
             // The particle is at rest at the origin, so the vector to the magnet is (3, 4, 0).
             // With strength 1 the velocity gains (3, 4, 0) x STEP.
             EXPECT_FLOAT_EQ(p.m_velocity.x, 3.0f * STEP);
             EXPECT_FLOAT_EQ(p.m_velocity.y, 4.0f * STEP);
             EXPECT_EQ(p.m_velocity.z, 0.0f);
         }},
        {"a disabled magnet adds nothing",
         [](Scene& scene, ParticleSystem&) {
             SharedPtr<Magnet> magnet = scene.root()->createMagnet("Off", scene.getParticleSystemManager()->find("S"));
             magnet->setStrength(1.0f);
             magnet->setPosition(3.0f, 4.0f, 0.0f);
             magnet->updateTransform(Matrix4f::IDENTITY);
             magnet->disable();
         },
         [](ParticleSystem& s) { EXPECT_EQ(oldest(s).m_velocity, Vector3(0, 0, 0)); }},
        {"energy 0.25 shows 25 % Color and 75 % FadeColor",
         [](Scene&, ParticleSystem& s) {
             s.setColor(Color4(1, 0, 0, 1));
             s.setFadeColor(Color4(0, 0, 1, 1));
             // After one step the energy is exactly 0.25. Red becomes 0.25 x 255 = 63.75, stored
             // as 0x3F, which shows truncation rather than rounding. Blue becomes 0.75 x 255 =
             // 191.25, stored as 0xBF. The packed colour reads alpha, red, green, blue from the
             // high byte down.
             s.setEnergy(0.25f + STEP);
         },
         [](ParticleSystem& s) {
             EXPECT_NEAR(oldest(s).m_energy, 0.25f, 1e-6f);
             for (int k = 0; k < 4; ++k) {
                 EXPECT_EQ(s.getSurface()->colors()[k], 0xFF3F00BFu) << "corner " << k;
             }
         }},
        {"energy of 1 or more shows the pure Color",
         [](Scene&, ParticleSystem& s) {
             s.setColor(Color4(1, 0, 0, 1));
             s.setFadeColor(Color4(0, 0, 1, 1));
         },
         [](ParticleSystem& s) { EXPECT_EQ(s.getSurface()->colors()[0], 0xFFFF0000u); }},
        {"wind, friction and gravity act in that order",
         [](Scene&, ParticleSystem& s) {
             s.setWindVelocity(Vector3(6, 0, 0));
             s.setFriction(0.5f);
             s.setGravity(2.0f);
         },
         [](ParticleSystem& s) {
             // Wind adds 6 x STEP to v_x. Friction then scales the velocity by 0.5 to the power
             // dt, about 0.9885 for one frame. Gravity subtracts 2 x STEP from v_y last, so
             // gravity is not scaled by friction.
             const float f = std::pow(0.5f, STEP);
             EXPECT_FLOAT_EQ(oldest(s).m_velocity.x, 6.0f * STEP * f);
             EXPECT_FLOAT_EQ(oldest(s).m_velocity.y, -STEP * 2.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scene per case is stored in the fixture member, because quietSystem creates in
        // that member. This keeps the name "S" unique in the cache that the magnet cases search.
        // Assigning it releases the previous case's scene.
        SharedPtr<Scene> own = Scene::create(c.what);
        scene = own;
        SharedPtr<ParticleSystem> system = quietSystem("S");
        c.prepare(*scene, *system);
        startAndStep(*system);
        c.check(*system);
    }
}

TEST_F(ParticleSystemTest, TheFirstParticleFollowsTheGeneratorSequence)
{
    SharedPtr<ParticleSystem> system = scene->root()->createParticleSystem("Sparks");
    system->setFriction(0.0f);
    system->setGravity(0.0f);
    system->setEmitterPosition(Vector3(1, 2, 3));
    // The node sits at (10, 0, 0) and the emitter at (1, 2, 3), so particles are born at x = 11 in
    // world space once the transform is updated.
    system->setPosition(10, 0, 0);
    system->setRotationSpeed(1.5f);
    scene->root()->updateTransform(Matrix4f::IDENTITY);
    // The update that only takes the start time runs before seeding, so the seed applies to the
    // emitting update.
    system->update(0.0f);

    // Replays the system's draws for its first particle, in its order, with the default ranges:
    // weight and both angles within ±0.25. The speed is drawn between Speed 100 and SpeedVariance
    // 20. Then come size 0.2 ± 0.1, energy 1 ± 0.5, a rotation in 0 to 2π and a rotation speed of
    // 1.5 ± 2. The common factor 0.2 does not change the normalised direction.
    seedRandom(1234);
    const float weight = randomRange(-0.25f, 0.25f);
    const float angleX = randomRange(-0.25f, 0.25f);
    const float angleY = randomRange(-0.25f, 0.25f);
    Vector3 direction(0.2f * angleX, 0.2f * angleY, 0.2f * weight);
    direction.normalize();
    const Vector3 velocity = direction * randomRange(100.0f, 20.0f);
    const float size = randomRange(0.1f, 0.3f);
    const float energy = randomRange(0.5f, 1.5f);
    const float rotation = randomRange(0.0f, 6.2831853f);
    const float rotationSpeed = randomRange(-0.5f, 3.5f);

    seedRandom(1234);
    // Reseeding with the same value makes the system draw exactly the sequence replayed above.
    system->update(STEP);
    ASSERT_EQ(system->getLiveCount(), 8);
    const Particle& p = **system->getLiveParticles().begin();
    EXPECT_NEAR(p.m_velocity.x, velocity.x, 1e-4f);
    EXPECT_NEAR(p.m_velocity.y, velocity.y, 1e-4f);
    EXPECT_NEAR(p.m_velocity.z, velocity.z, 1e-4f);
    // The particle moves a full step in the update that emits it, and its energy and rotation
    // advance by that step as well.
    EXPECT_NEAR(p.m_position.x, 11.0f + velocity.x * STEP, 1e-4f);
    EXPECT_NEAR(p.m_position.y, 2.0f + velocity.y * STEP, 1e-4f);
    EXPECT_NEAR(p.m_position.z, 3.0f + velocity.z * STEP, 1e-4f);
    EXPECT_NEAR(p.m_size, size, 1e-6f);
    EXPECT_NEAR(p.m_energy, energy - STEP, 1e-6f);
    EXPECT_NEAR(p.m_rotation, rotation + rotationSpeed * STEP, 1e-5f);
    EXPECT_FLOAT_EQ(p.m_rotationSpeed, rotationSpeed);
    // The speed lies between Speed and SpeedVariance, not around Speed.
    EXPECT_GE(p.m_velocity.length(), 20.0f - 1e-3f);
    EXPECT_LE(p.m_velocity.length(), 100.0f + 1e-3f);
    // The quad's four corners carry the particle.
    const Surface& surface = *system->getSurface();
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(surface.vertices()[k], p.m_position);
        EXPECT_EQ(surface.blendWeights(0)[k], p.m_size);
        EXPECT_EQ(surface.blendIndices(0)[k], p.m_rotation);
    }
}

// The surface grows with what is drawn, doubling from 64 quads up to the 15000 drawn at most;
// each growth refills the static quads and sizes the device buffers for the new room.
TEST_F(ParticleSystemTest, TheSurfaceGrowsWithTheLiveCount)
{
    struct Case
    {
        // For example, rate 1.4 gives 70 particles, which doubles past 64 to 128. Rate 40 gives
        // 2000, which gives 2048. Rate 299 gives 14950, which would double to 16384 but stops at
        // 15000.
        float rate;       // one step of 0.1 s emits 50 x rate particles
        int capacity;     // quads afterwards
    } cases[] = {
        {0.0f, 0}, {1.0f, 64}, {1.4f, 128}, {40.0f, 2048}, {299.0f, 15000}, {500.0f, 15000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        // The pointer difference gives each case its own index, and so a unique system name.
        SharedPtr<ParticleSystem> system = quietSystem("Growing" + std::to_string(&c - cases));
        system->setEmissionRate(c.rate);
        system->update(0.0f);
        system->update(0.1f);
        EXPECT_EQ(system->getQuadCapacity(), c.capacity);
        const Surface& surface = *system->getSurface();
        EXPECT_EQ(surface.vertexCapacity(), 4 * c.capacity);
        EXPECT_EQ(surface.indexCapacity(), 6 * c.capacity);
        // The index and vertex arrays are sized to the full capacity, not to the live count.
        ASSERT_EQ(surface.indices().size(), 6 * c.capacity);
        ASSERT_EQ(surface.vertices().size(), 4 * c.capacity);
        if (c.capacity == 0) {
            continue;
        }
        // Quad q uses vertices 4q to 4q+3 in the triangles (0,1,2) and (0,2,3). At the cap the
        // highest vertex index is 4 x 15000 - 1 = 59999, within the 16-bit indices checked here.
        for (int quad : {0, 1, c.capacity - 1}) {
            const std::uint16_t v = static_cast<std::uint16_t>(4 * quad);
            const std::uint16_t expected[6] = {v, std::uint16_t(v + 1), std::uint16_t(v + 2),
                                               v, std::uint16_t(v + 2), std::uint16_t(v + 3)};
            for (int k = 0; k < 6; ++k) {
                EXPECT_EQ(surface.indices()[6 * quad + k], expected[k]) << "quad " << quad << " index " << k;
            }
            const GVector2<float> corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(surface.uvCoords(0)[v + k].x, corners[k].x);
                EXPECT_EQ(surface.uvCoords(0)[v + k].y, corners[k].y);
            }
        }
        EXPECT_EQ(surface.numVertices(), 4 * std::min(system->getLiveCount(), 15000));
    }
}

// Rates no system can honour are refused by the setter (kept within 0 and the rate that fills
// the pool in one longest step) and bounded in the update for values set any other way (a file):
// one update emits at most what the pool has room for, and the pool stops at MAX_PARTICLES.
TEST_F(ParticleSystemTest, EmissionIsBoundedByThePool)
{
    struct Case
    {
        const char* what;
        float rate;
        bool throughFile;
        float kept;   // the rate held afterwards
        int live;     // after one step of 0.1 s
    } cases[] = {
        {"a million a second", 1e6f, false, MAX_EMISSION_RATE, MAX_PARTICLES},
        {"infinite", INFINITY, false, MAX_EMISSION_RATE, MAX_PARTICLES},
        {"negative", -5.0f, false, 0.0f, 0},
        {"not a number", NAN, false, 0.0f, 0},
        {"the highest honoured", MAX_EMISSION_RATE, false, MAX_EMISSION_RATE, MAX_PARTICLES},
        {"1e30 read from a file", 1e30f, true, 1e30f, MAX_PARTICLES},
        {"1e6 read from a file", 1e6f, true, 1e6f, MAX_PARTICLES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SharedPtr<ParticleSystem> system = quietSystem(std::string("Burst ") + c.what);
        if (c.throughFile) {
            // Going through the reader sets the rate without the setter's clamp, which is how 1e30
            // is kept as is.
            std::istringstream in("<ParticleSystem EmissionRate=\"" + toString(c.rate) + "\"/>\n");
            Deserializer deserializer(in);
            ASSERT_TRUE(deserializer.read("ParticleSystem", *system));
        } else {
            system->setEmissionRate(c.rate);
        }
        EXPECT_EQ(system->getEmissionRate(), c.kept);
        system->update(0.0f);
        system->update(0.1f);
        EXPECT_EQ(system->getLiveCount(), c.live);
        // More steps while they all live: the pool stays full, and stays bounded.
        for (int step = 2; step <= 5; ++step) {
            system->update(0.1f * step);
        }
        EXPECT_LE(system->getLiveCount(), MAX_PARTICLES);
        EXPECT_LE(system->getPoolSize(), std::max(MAX_PARTICLES, INITIAL_PARTICLES));
        // The pool reaches exactly MAX_PARTICLES when, and only when, the first step filled it.
        EXPECT_EQ(system->getPoolSize() == MAX_PARTICLES, c.live == MAX_PARTICLES);
    }
}

TEST_F(ParticleSystemTest, OnlyTheOldest15000LiveParticlesAreDrawn)
{
    SharedPtr<ParticleSystem> system = quietSystem("Many");
    // A non-zero speed spreads the particles apart, so positions can tell particles from each
    // other below.
    system->setSpeed(5.0f);
    system->setEmissionRate(400.0f);  // 20000 in a step of 0.1 s
    system->update(0.0f);
    system->update(0.1f);
    // 400 x 50 = 20000 live particles. The pool has grown from 5000 to 20000, but only 15000 quads
    // are drawn: 60000 vertices and 30000 triangles.
    ASSERT_EQ(system->getLiveCount(), 20000);
    EXPECT_EQ(system->getPoolSize(), 20000);
    const Surface& surface = *system->getSurface();
    EXPECT_EQ(surface.numVertices(), 60000);
    EXPECT_EQ(surface.numPrimitives(), 30000);
    const ParticleSystem::ParticleList& live = system->getLiveParticles();
    auto it = live.begin();
    for (int j = 0; j < 15000; ++j, ++it) {
        // Quad j's fourth corner must show the j-th particle of the live list, which runs oldest
        // first.
        if (surface.vertices()[4 * j + 3] != (*it)->m_position) {
            FAIL() << "quad " << j << " does not show the " << j << "th oldest particle";
        }
    }
}

TEST_F(ParticleSystemTest, StartStopAndTheTimingGuards)
{
    struct Case
    {
        const char* what;
        std::vector<float> times;
        int live;
    } cases[] = {
        {"the first update only takes its starting time, however late", {60.0f}, 0},
        {"a step after a long gap simulates 0.1 s: 50 particles, not 30000", {0.0f, 60.0f}, 50},
        {"the first update a minute in, then a frame", {60.0f, 60.0f + STEP}, 8},
        {"a step back in time restarts from there", {10.0f, 5.0f}, 0},
        {"and goes on from the new time", {10.0f, 5.0f, 5.0f + STEP}, 8},
    };
    for (const Case& c : cases) {
        SharedPtr<ParticleSystem> system = quietSystem(c.what);
        for (float t : c.times) {
            system->update(t);
        }
        EXPECT_EQ(system->getLiveCount(), c.live) << c.what;
        // The guards must also leave no NaN or infinity in the surface arrays.
        EXPECT_TRUE(allFinite(*system->getSurface())) << c.what;
    }

    SharedPtr<ParticleSystem> system = quietSystem("Stopped");
    system->stop();
    EXPECT_TRUE(system->isStopped());
    system->update(0.0f);
    system->update(1.0f);
    EXPECT_EQ(system->getLiveCount(), 0);
    // start takes its starting time from the engine timer. If it did not, the update at 3 + STEP
    // would follow the last update at 1.0 and emit the clamped 50, not 8.
    m_timer.setTime(3.0f);
    system->start();
    EXPECT_FALSE(system->isStopped());
    system->update(3.0f + STEP);
    EXPECT_EQ(system->getLiveCount(), 8);
}

TEST_F(ParticleSystemTest, AMagnetWhoseDenominatorVanishesAddsNoForce)
{
    struct Case
    {
        const char* what;
        Vector3 magnetAt;
        float linear;
        float squared;
    } cases[] = {
        // 1 - d x 1 = 0 at distance 1 from the emitter.
        {"linear attenuation cancelling at the particle", Vector3(1, 0, 0), 1.0f, 0.0f},
        // 1 - 2d + d^2 = (1 - d)^2 = 0 at distance 1.
        {"linear and squared attenuation cancelling", Vector3(0, 1, 0), 2.0f, 1.0f},
        {"the particle exactly at the magnet", Vector3(0, 0, 0), 1.0f, 0.0f},
    };
    // Each particle sits at rest at the origin, at distance 1 from the magnet or exactly on it.
    // Either way the magnet adds no force, so velocities stay zero and the arrays stay finite.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SharedPtr<ParticleSystem> system = quietSystem(c.what);
        SharedPtr<Magnet> magnet = scene->createMagnet("M", system);
        magnet->setStrength(5.0f);
        magnet->setLinearAttenuation(c.linear);
        magnet->setSquaredAttenuation(c.squared);
        magnet->setPosition(c.magnetAt);
        magnet->updateTransform(Matrix4f::IDENTITY);
        startAndStep(*system);
        system->update(2 * STEP);
        EXPECT_EQ(system->getLiveCount(), 16);
        EXPECT_EQ(oldest(*system).m_velocity, Vector3(0, 0, 0));
        EXPECT_TRUE(allFinite(*system->getSurface()));
    }
}

TEST_F(ParticleSystemTest, TwoRunsWithTheSameSeedAndStepsGiveTheSameArrays)
{
    auto run = [this](const std::string& name) {
        SharedPtr<ParticleSystem> system = scene->createParticleSystem(name);
        system->addCollisionPlane(Plane(Vector3(0, 1, 0), -1.0f));
        // The seed is set after creation and before the first update in both runs, so both systems
        // draw the same sequence over 90 frames, that is 1.5 s.
        seedRandom(99);
        system->update(0.0f);
        for (int frame = 1; frame <= 90; ++frame) {
            system->update(frame * STEP);
        }
        return system;
    };
    SharedPtr<ParticleSystem> a = run("A");
    SharedPtr<ParticleSystem> b = run("B");
    const Surface& sa = *a->getSurface();
    const Surface& sb = *b->getSurface();
    ASSERT_GT(sa.numVertices(), 0);
    ASSERT_EQ(sa.numVertices(), sb.numVertices());
    for (std::int32_t i = 0; i < sa.numVertices(); ++i) {
        // Equality is exact: the same seed and the same times must give the same bits.
        ASSERT_EQ(sa.vertices()[i], sb.vertices()[i]) << i;
        ASSERT_EQ(sa.colors()[i], sb.colors()[i]) << i;
        ASSERT_EQ(sa.blendWeights(0)[i], sb.blendWeights(0)[i]) << i;
        ASSERT_EQ(sa.blendIndices(0)[i], sb.blendIndices(0)[i]) << i;
    }
}

TEST_F(ParticleSystemTest, ASteadyStateReusesItsRecords)
{
    const long atStart = g_allocations.load();
    SharedPtr<ParticleSystem> system = scene->createParticleSystem("Steady");
    // A non-zero count shows that the replaced operator new is the one in use.
    ASSERT_GT(g_allocations.load() - atStart, 0) << "the allocation counter counts nothing";
    system->setEmissionRate(2.0f);
    system->update(0.0f);
    // Ten seconds of warm-up, so that records and surface room reach their steady size before
    // counting starts.
    for (int frame = 1; frame <= 600; ++frame) {
        system->update(frame * STEP);
    }
    // About 1000 a second living up to 1.5 s: the first block of 5000 is never exhausted.
    EXPECT_GT(system->getLiveCount(), 500);
    EXPECT_EQ(system->getPoolSize(), 5000);
    // And the frames of the steady state allocate nothing at all.
    const long before = g_allocations.load();
    for (int frame = 601; frame <= 660; ++frame) {
        system->update(frame * STEP);
    }
    // Sixty more frames allocate nothing: records of dead particles are reused from the pool.
    EXPECT_EQ(g_allocations.load() - before, 0);
}

std::string written(ParticleSystem& system)
{
    std::ostringstream out;
    Serializer serializer(out);
    serializer.write("ParticleSystem", system);
    // Flushing before reading the stream makes any buffered output appear in the returned text.
    serializer.flush();
    return out.str();
}

TEST_F(ParticleSystemTest, XmlHoldsTheNodePartAndTheSystemsKeysInOrderAndReadsBack)
{
    SharedPtr<ParticleSystem> system = scene->createParticleSystem("Smoke");
    system->setWeightVariance(0.75f);
    system->setEmitterPosition(Vector3(1, 2, 3));
    system->setWindVelocity(Vector3(0.5f, 0, 0));
    system->setColor(Color4(0.5f, 0.25f, 1, 1));
    system->setGravity(3.0f);
    system->setPosition(7, 7, 7);
    system->createNode("Child");
    system->addCollisionPlane(Plane(Vector3(0, 1, 0), -2.0f));
    system->addCullPlane(Plane(Vector3(0, -1, 0), -9.0f));
    system->setRotation(0.5f, 0, 0);
    const std::string text = written(*system);

    const char* order[] = {"Name=", "Type=\"particleSystem\"", "EmissionRate=", "Size=", "SizeVariance=", "Energy=",
                           "EnergyVariance=", "Speed=", "SpeedVariance=", "Friction=", "AngularVariance=",
                           "WeightVariance=", "Gravity=", "<Position X=\"7\"", "<Rotation", "<Scale",
                           "<Node Name=\"Child\"", "<EmitterPosition X=\"1\"", "<WindVelocity", "<Color",
                           "<FadeColor", "<CollisionPlane", "<CullPlane"};
    std::size_t last = 0;
    for (const char* key : order) {
        // The leading space matches only an attribute named exactly Size, not one whose name
        // merely ends in Size.
        const std::size_t at = text.find(std::string(key) == "Size=" ? " Size=" : key);
        ASSERT_NE(at, std::string::npos) << key << " in " << text;
        // Each key must be found at or after the one before it, which checks the order.
        EXPECT_GE(at, last) << key << " in " << text;
        last = at;
    }

    SharedPtr<ParticleSystem> copy = scene->createParticleSystem("Copy");
    copy->addCollisionPlane(Plane(Vector3(1, 0, 0), 0.0f));
    std::istringstream in(text);
    Deserializer deserializer(in);
    deserializer.setScene(scene.get());
    ASSERT_TRUE(deserializer.read("ParticleSystem", *copy));
    EXPECT_EQ(copy->getName(), "Smoke");
    EXPECT_EQ(copy->getWeightVariance(), 0.75f);
    EXPECT_EQ(copy->getEmitterPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(copy->getWindVelocity(), Vector3(0.5f, 0, 0));
    EXPECT_TRUE(sameColor(copy->getColor(), Color4(0.5f, 0.25f, 1, 1)));
    EXPECT_EQ(copy->getGravity(), 3.0f);
    // The node position read is (7, 7, 7), distinct from the emitter's (1, 2, 3), so the two are
    // not confused.
    EXPECT_EQ(copy->getPosition(), Vector3(7, 7, 7));
    EXPECT_EQ(copy->getRotation(), Vector3(0.5f, 0, 0));
    EXPECT_EQ(copy->getType(), NODETYPE_PARTICLE_SYSTEM);
    ASSERT_EQ(copy->getNumChildren(), 1);
    EXPECT_EQ(copy->getChild(0)->getName(), "Child");
    // Planes read are appended to those held.
    ASSERT_EQ(copy->getNumCollisionPlanes(), 2);
    EXPECT_EQ(copy->getCollisionPlane(1).getDistance(), -2.0f);
    ASSERT_EQ(copy->getNumCullPlanes(), 1);
    EXPECT_EQ(copy->getCullPlane(0).getNormal(), Vector3(0, -1, 0));

    // The older form held only the system's keys, its emitter position in "Position".
    std::istringstream older("<ParticleSystem Name=\"Old\" Speed=\"5\"><Position X=\"4\" Y=\"5\" Z=\"6\"/>"
                             "</ParticleSystem>");
    Deserializer olderReader(older);
    SharedPtr<ParticleSystem> old = scene->createParticleSystem("Old");
    ASSERT_TRUE(olderReader.read("ParticleSystem", *old));
    EXPECT_EQ(old->getEmitterPosition(), Vector3(4, 5, 6));
    // In the older form Position is the emitter's, and the node position stays at the origin.
    EXPECT_EQ(old->getPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(old->getSpeed(), 5.0f);
}

TEST_F(ParticleSystemTest, MagnetsAttachDetachAndKeepTheirKeys)
{
    SharedPtr<ParticleSystem> first = scene->createParticleSystem("First");
    SharedPtr<ParticleSystem> second = scene->createParticleSystem("Second");
    {
        // A magnet built directly registers with its system. When the block's last SharedPtr goes,
        // the magnet is destroyed and unregisters, bringing the count back to 0.
        SharedPtr<Magnet> loose(new Magnet("Loose", first));
        EXPECT_EQ(first->getNumMagnets(), 1);
    }
    EXPECT_EQ(first->getNumMagnets(), 0);

    // Created under the root, the magnet becomes the root's only child as well as one of First's
    // magnets.
    SharedPtr<Magnet> magnet = scene->root()->createMagnet("Pull", first);
    EXPECT_EQ(magnet->getType(), NODETYPE_MAGNET);
    EXPECT_EQ(first->getNumMagnets(), 1);
    EXPECT_EQ(scene->findNode("Pull").get(), magnet.get());
    EXPECT_EQ(scene->root()->getNumChildren(), 1);
    magnet->setStrength(2.0f);
    magnet->setLinearAttenuation(0.5f);
    magnet->setSquaredAttenuation(0.25f);

    std::ostringstream out;
    Serializer serializer(out);
    serializer.write("Magnet", *magnet);
    serializer.flush();
    const std::string text = out.str();
    // The magnet stores its system by name.
    EXPECT_NE(text.find("ParticleSystem=\"First\""), std::string::npos) << text;
    EXPECT_NE(text.find("Type=\"magnet\""), std::string::npos) << text;

    // Read into a magnet of the second system: it moves over to the first.
    SharedPtr<Magnet> other = scene->createMagnet("Other", second);
    std::istringstream in(text);
    Deserializer deserializer(in);
    ASSERT_TRUE(deserializer.read("Magnet", *other));
    // Reading looks the name up in the cache, detaches the magnet from Second and attaches it to
    // First.
    EXPECT_EQ(other->getParticleSystem().get(), first.get());
    EXPECT_EQ(other->getStrength(), 2.0f);
    EXPECT_EQ(other->getLinearAttenuation(), 0.5f);
    EXPECT_EQ(other->getSquaredAttenuation(), 0.25f);
    EXPECT_EQ(first->getNumMagnets(), 2);
    EXPECT_EQ(second->getNumMagnets(), 0);

    // A name the cache does not hold.
    std::istringstream unknown("<Magnet ParticleSystem=\"Nowhere\" Strength=\"1\"/>");
    Deserializer reader(unknown);
    // Entering the element directly lets deserialize be called on its own, so the exception can be
    // caught.
    ASSERT_TRUE(reader.enter("Magnet"));
    // The lookup of an unknown name yields an invalid pointer, and dereferencing it throws. By
    // then the magnet has already left First and holds no system.
    const NullPointerException e = catchException<NullPointerException>([&] { other->deserialize(reader); });
    EXPECT_EQ(e.message(), "Unable to dereference pointer");
    EXPECT_FALSE(other->getParticleSystem().isValid());
    EXPECT_EQ(first->getNumMagnets(), 1);
}

TEST_F(ParticleSystemTest, CreateNodeMakesParticleSystemsAndMagnets)
{
    SharedPtr<Node> system = scene->createNode(NODETYPE_PARTICLE_SYSTEM, "Smoke");
    EXPECT_NE(dynamic_cast<ParticleSystem*>(system.get()), nullptr);
    EXPECT_EQ(scene->getParticleSystemManager()->find("Smoke").get(), system.get());
    // The type name "particleSystem" is the one the writer puts in the Type attribute.
    SharedPtr<Node> byName = scene->createNode("particleSystem", "Dust");
    EXPECT_NE(dynamic_cast<ParticleSystem*>(byName.get()), nullptr);
    SharedPtr<Node> magnet = scene->createNode(NODETYPE_MAGNET, "Pull");
    Magnet* asMagnet = dynamic_cast<Magnet*>(magnet.get());
    ASSERT_NE(asMagnet, nullptr);
    // A magnet made by type alone has no particle system.
    EXPECT_FALSE(asMagnet->getParticleSystem().isValid());
    EXPECT_EQ(scene->findNode("Pull").get(), magnet.get());
    // Appended, not threaded.
    scene->root()->createParticleSystem("Sparks");
    EXPECT_EQ(scene->root()->getNumChildren(), 1);
    EXPECT_EQ(threadNames(scene->root()), std::vector<std::string>{"Stage"});
}

class CountingVisitor : public Enumerate<SharedPtr<ParticleSystem>>
{
public:
    // Records each item as a raw pointer, in the order the cache enumerates.
    void enumerate(SharedPtr<ParticleSystem> item) override { items.push_back(item.get()); }
    std::vector<ParticleSystem*> items;
};

TEST_F(ParticleSystemTest, TheCacheKeepsAListForUpdatesAndAMapForNames)
{
    ParticleSystemManager& cache = *scene->getParticleSystemManager();
    SharedPtr<ParticleSystem> b = scene->createParticleSystem("b");
    SharedPtr<ParticleSystem> a1 = scene->createParticleSystem("a");
    SharedPtr<ParticleSystem> a2 = scene->createParticleSystem("a");
    SharedPtr<ParticleSystem> c = scene->createParticleSystem("c");
    // With a duplicate name, find returns the system created last.
    EXPECT_EQ(cache.find("a").get(), a2.get());
    EXPECT_FALSE(cache.find("z").isValid());

    const std::size_t before = loggedLineCount();
    cache.remove("b");
    // remove drops only the name entry: find fails, but the update list still holds b.
    EXPECT_EQ(linesLoggedSince(before), std::vector<std::string>{"[CORE] Removing particlesystem: b from the cache"});
    EXPECT_FALSE(cache.find("b").isValid());

    CountingVisitor visitor;
    cache.enumerate(visitor);
    // The list keeps creation order and holds both systems named "a", plus the removed b.
    EXPECT_EQ(visitor.items, (std::vector<ParticleSystem*>{b.get(), a1.get(), a2.get(), c.get()}));

    // The scene's update moves every system of the list on the engine timer, the removed one too.
    m_timer.setTime(1.0f);
    // The first scene update gives each system its start time of 1.0. The second moves each by one
    // frame, giving 8 particles apiece.
    scene->update();
    m_timer.setTime(1.0f + STEP);
    scene->update();
    for (ParticleSystem* system : visitor.items) {
        EXPECT_EQ(system->getLiveCount(), 8) << system->getName();
    }
}

}  // namespace
}  // namespace Zelk3D::TestSupport
