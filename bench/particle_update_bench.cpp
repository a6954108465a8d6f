// Particles at 800 x 600 offscreen, a steady 10,000 live per frame: ParticleSystem::update, alone
// and followed by Renderer::renderParticles, against a plain loop over a flat array that does the
// same arithmetic (the same generator draws, friction, wind, gravity and ageing), writes the same
// 40,000 vertices into the same surface and draws it the same way.
#include "support/BenchEngine.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_TimerBase.h"
#include "Common/Core/Z3D_Random.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Scene/Z3D_ParticleSystem.h"
#include "Common/Scene/Z3D_Scene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Zelk3D;

namespace {

// One frame at 60 frames per second.
constexpr float STEP = 1.0f / 60.0f;
// 100 births a frame living 100 frames: 10,000 live.
constexpr float RATE = 12.01f;
// Each update tests energy - STEP; starting 0.001 under 100 steps, the hundredth test lands at
// about -0.001, clear of zero.
constexpr float LIFE = 100.0f * STEP - 0.001f;
// Three lifetimes of warm-up, so births and deaths balance before timing starts.
constexpr int WARM_UP_FRAMES = 300;

void startEngine()
{
    ZelkBench::EngineSetup setup;
    setup.folder = "zelk3d-particle-bench";
    setup.name = "ParticleBench";
    setup.searchPaths = false;
    ZelkBench::startEngine(setup);
}

struct Stage
{
    SharedPtr<Scene> scene;
    SharedPtr<ParticleSystem> system;
};

// One system made once and shared by every benchmark: the same surface for both sides.
Stage& stage()
{
    // Built on the first call only, while the scene pointer is still invalid; main resets it
    // before stopping the engine.
    static Stage s;
    if (!s.scene.isValid()) {
        startEngine();
        s.scene = Scene::create("ParticleBench");
        s.system = s.scene->createParticleSystem("Bench");
        s.system->setEmissionRate(RATE);
        s.system->setEnergy(LIFE);
        s.system->setEnergyVariance(0.0f);
        s.system->setSpeed(2.0f);
        s.system->setSpeedVariance(4.0f);
        s.system->setSize(0.03f);
        s.system->setGravity(1.0f);
        s.system->setWindVelocity(Vector3(0.5f, 0, 0));
        Renderer& renderer = *getRenderer();
        renderer.setRenderTarget(*getRenderWindow());
        Matrix4f view = Matrix4f::IDENTITY;
        view[3] = Vector4(0, 0, 20, 1);
        Matrix4f projection;
        projection.setPerspective(1.2f, 0.9f, 0.1f, 100.0f);
        renderer.setViewMatrix(view);
        renderer.setProjectionMatrix(projection);
    }
    return s;
}

void drawFrame(Surface& surface)
{
    Renderer& renderer = *getRenderer();
    renderer.setWorldMatrix(Matrix4f::IDENTITY);
    renderer.renderParticles(surface);
    renderer.endFrame();
}

void systemFrames(benchmark::State& state, bool draw)
{
    Stage& s = stage();
    // The flat loop uses the same seed, so both sides draw the same generator sequence.
    seedRandom(7);
    // Measured from the engine timer's time, stepped by hand.
    s.system->start();
    // Time starts at the engine timer and advances by exactly STEP per update, whatever the real
    // time.
    float now = getTimer()->getTime();
    for (int i = 0; i < WARM_UP_FRAMES; ++i) {
        now += STEP;
        s.system->update(now);
    }
    for (auto _ : state) {
        now += STEP;
        s.system->update(now);
        if (draw) {
            drawFrame(*s.system->getSurface());
        }
    }
    state.counters["live"] = s.system->getLiveCount();
}

// The same simulation over a flat array of plain records, oldest first, compacted in place.
struct FlatParticle
{
    Vector3 position;
    Vector3 velocity;
    float energy;
    float size;
    float rotation;
    float rotationSpeed;
};

// It reads every setting from the system at each update, so the system must outlive it; 20,000
// reserved slots hold a steady population without reallocation.
class FlatLoop
{
public:
    explicit FlatLoop(ParticleSystem& settings) : m_settings(settings) { m_particles.reserve(20000); }

    void update(float dt, Surface& surface)
    {
        const ParticleSystem& p = m_settings;
        // This turns friction per second into a per-step factor: with friction 0.5 and dt 1/60,
        // 0.5^(1/60) is about 0.9885.
        const float friction = std::pow(1.0f - p.getFriction(), dt);
        // 500 × (1/60) × 12.01 = 100.08, truncated to 100 births a frame.
        const int births = static_cast<int>(500.0f * dt * p.getEmissionRate());
        for (int i = 0; i < births; ++i) {
            FlatParticle f;
            const float weight = randomRange(-p.getWeightVariance(), p.getWeightVariance());
            const float angleX = randomRange(-p.getAngularVariance(), p.getAngularVariance());
            const float angleY = randomRange(-p.getAngularVariance(), p.getAngularVariance());
            Vector3 direction(0.2f * angleX, 0.2f * angleY, 0.2f * weight);
            direction.normalize();
            f.velocity = direction * randomRange(p.getSpeed(), p.getSpeedVariance());
            f.position = p.getEmitterPosition();
            f.size = randomRange(p.getSize() - p.getSizeVariance(), p.getSize() + p.getSizeVariance());
            f.energy = randomRange(p.getEnergy() - p.getEnergyVariance(), p.getEnergy() + p.getEnergyVariance());
            f.rotation = randomRange(0.0f, 6.2831853f);
            f.rotationSpeed = randomRange(p.getRotationSpeed() - p.getRotationSpeedVariance(),
                                          p.getRotationSpeed() + p.getRotationSpeedVariance());
            m_particles.push_back(f);
        }
        const Vector3 wind = p.getWindVelocity();
        const float fall = dt * p.getGravity();
        std::size_t kept = 0;
        // Compaction in place: kept never exceeds i, so no unread record is overwritten, and
        // survivors keep their oldest-first order.
        for (std::size_t i = 0; i < m_particles.size(); ++i) {
            FlatParticle f = m_particles[i];
            // A particle whose energy would reach zero this step is dropped before ageing.
            if (f.energy - dt <= 0.0f) {
                continue;
            }
            f.energy -= dt;
            f.rotation += f.rotationSpeed * dt;
            // Wind is added before friction scales the velocity; gravity is applied after, to y
            // only.
            f.velocity = (f.velocity + wind * dt) * friction;
            f.velocity.y -= fall;
            f.position += f.velocity * dt;
            m_particles[kept++] = f;
        }
        m_particles.resize(kept);

        const Color4 color = p.getColor();
        const Color4 fade = p.getFadeColor();
        const std::int32_t drawn = std::min<std::int32_t>(static_cast<std::int32_t>(kept), MAX_DRAWN_PARTICLES);
        Vector3* positions = surface.vertices().data();
        std::uint32_t* colors = surface.colors().data();
        float* sizes = surface.blendWeights(0).data();
        float* rotations = surface.blendIndices(0).data();
        for (std::int32_t j = 0; j < drawn; ++j) {
            const FlatParticle& f = m_particles[static_cast<std::size_t>(j)];
            // Energy at or above 1 gives the full colour; energy 0.25 gives 25% colour and 75%
            // fade colour.
            const float c = std::min(f.energy, 1.0f);
            const std::uint32_t packed = toARGB(toByteColor(color * c + fade * (1.0f - c)));
            // Each particle fills four vertices with the same position, colour, size and rotation;
            // size and rotation go into the blend weight and index channels.
            for (std::int32_t k = 4 * j; k < 4 * j + 4; ++k) {
                positions[k] = f.position;
                colors[k] = packed;
                sizes[k] = f.size;
                rotations[k] = f.rotation;
            }
        }
        // 10,000 drawn particles give 40,000 vertices and 20,000 triangles; the surface is flagged
        // for upload again.
        surface.setUploaded(false);
        surface.setNumVertices(4 * drawn);
        static_cast<TriangleList&>(surface).setNumTriangles(2 * drawn);
    }

    std::size_t live() const { return m_particles.size(); }

private:
    ParticleSystem& m_settings;
    std::vector<FlatParticle> m_particles;
};

void flatFrames(benchmark::State& state, bool draw)
{
    Stage& s = stage();
    seedRandom(7);
    // It writes into the system's own surface, so both sides draw the same buffers.
    FlatLoop loop(*s.system);
    Surface& surface = *s.system->getSurface();
    for (int i = 0; i < WARM_UP_FRAMES; ++i) {
        loop.update(STEP, surface);
    }
    for (auto _ : state) {
        loop.update(STEP, surface);
        if (draw) {
            drawFrame(surface);
        }
    }
    state.counters["live"] = static_cast<double>(loop.live());
}

void systemUpdate(benchmark::State& state) { systemFrames(state, false); }
void flatUpdate(benchmark::State& state) { flatFrames(state, false); }
void systemUpdateAndDraw(benchmark::State& state) { systemFrames(state, true); }
void flatUpdateAndDraw(benchmark::State& state) { flatFrames(state, true); }
BENCHMARK(flatUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(systemUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(flatUpdateAndDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(systemUpdateAndDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // If no benchmark ran, this call builds the stage first; either way the scene and system are
    // released before the engine stops.
    stage() = Stage();
    ZelkBench::stopEngine();
    benchmark::Shutdown();
    return 0;
}
