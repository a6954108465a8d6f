// The demo's scene effects: the blob tunnel's marching cubes alone on growing grids (a ball
// field whose surface stays under the vertex limit) beside the tunnel's whole field evaluation,
// then one frame of each effect at 800 x 600 offscreen against the empty frame in the same run.
// Every frame ends with a read-back of the window, so the device has finished drawing it.
#include "support/BenchEngine.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "DX9/Z3D_RenderContextDX9.h"
#include "Kova/Kova_BlobTunnel.h"
#include "Kova/Kova_Environment.h"
#include "Kova/Kova_Harmonics.h"
#include "Kova/Kova_HierarchyTest.h"
#include "Kova/Kova_MarchingCubes.h"
#include "Kova/Kova_Plasma.h"
#include "Kova/Kova_Squidy.h"
#include "Kova/Kova_StaticTunnel.h"
#include "Platform/GfxDevice.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Zelk3D;

namespace {

void startEngine()
{
    ZelkBench::EngineSetup setup;
    setup.folder = "zelk3d-kova-scene-effects-bench";
    setup.name = "KovaBench";
    setup.dummyAudio = true;
    ZelkBench::startEngine(setup);
}

// ---- Marching cubes alone -------------------------------------------------------------------

std::vector<Kova::GridPoint> ballField(int n)
{
    std::vector<Kova::GridPoint> grid(std::size_t(n) * n * n);
    const float c = 0.5f * float(n - 1) + 0.13f;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            for (int k = 0; k < n; ++k) {
                Kova::GridPoint& g = grid[std::size_t((i * n + j) * n + k)];
                g.position = Vector3(float(i), float(j), float(k));
                g.value = 1.0f / (g.position - Vector3(c, c, c)).length();
            }
        }
    }
    return grid;
}

void BM_Polygonise(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::vector<Kova::GridPoint> grid = ballField(n);
    std::vector<Vector3> vertices(65536);
    std::vector<std::uint16_t> indices(3 * 65536);
    Kova::PolygonOutput out;
    out.vertices = vertices.data();
    out.indices = indices.data();
    out.maxVertices = 65536;
    out.maxTriangles = 65536;
    // The ball's radius grows with the grid, a third of it.
    const float iso = 1.0f / (0.33f * float(n));
    Kova::PolygonCounts counts;
    for (auto _ : state) {
        counts = Kova::polygonise(grid.data(), n, iso, out);
        benchmark::DoNotOptimize(counts);
    }
    if (counts.truncated) state.SkipWithError("the ball passed the vertex limit");
    const double cells = double(n - 1) * (n - 1) * (n - 1);
    state.counters["cells"] = cells;
    state.counters["vertices"] = counts.vertices;
    state.counters["time_per_cell"] =
        benchmark::Counter(cells * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Polygonise)->Arg(20)->Arg(30)->Arg(40)->Arg(60)->Arg(80)->Unit(benchmark::kMicrosecond);

Kova::BlobTunnel& blobTunnel()
{
    startEngine();
    static Kova::BlobTunnel effect(20, 20, 20, 10.0f, 10.0f, 100.0f);
    return effect;
}

// The demo's field (8000 points, three square roots each) and its polygonisation, with the
// normals, texture coordinates and tangents of the surface.
void BM_BlobFieldAndSurface(benchmark::State& state)
{
    Kova::BlobTunnel& effect = blobTunnel();
    float tau = 0;
    for (auto _ : state) {
        effect.evaluateField(tau);
        tau += 0.02f;
    }
    state.counters["vertices"] = effect.getSurface()->numVertices();
}
BENCHMARK(BM_BlobFieldAndSurface)->Unit(benchmark::kMicrosecond);

// ---- Whole frames -----------------------------------------------------------------------------

void finishFrame()
{
    auto* context = static_cast<DX9::RenderContext*>(getRenderContext());
    std::vector<std::uint8_t> bytes;
    std::uint32_t pitch = 0;
    context->getDevice()->readSurface(static_cast<Platform::GfxSurface*>(getRenderWindow()->getColorSurface()), bytes,
                                      pitch);
    benchmark::DoNotOptimize(bytes.data());
}

void clearWindow()
{
    getRenderer()->setRenderTarget(*getRenderWindow());
    getRenderer()->clearViewport();
}

template <class E>
E& kept()
{
    startEngine();
    static E* effect = new E();
    return *effect;
}

void BM_EmptyFrame(benchmark::State& state)
{
    startEngine();
    for (auto _ : state) {
        clearWindow();
        finishFrame();
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

template <class E>
void BM_EffectFrame(benchmark::State& state)
{
    Effect& effect = kept<E>();
    float t = 1.0f;
    for (auto _ : state) {
        clearWindow();
        effect.render(t);
        finishFrame();
        t += 0.02f;
    }
    getRenderer()->setShadowsEnabled(false);
}
// The same frames with the lit pass switched off: what is left is the CPU work, the upload and
// the ambient pass; the difference is the per-pixel lighting (and the shadow volumes).
template <class E>
void BM_EffectFrameAmbientOnly(benchmark::State& state)
{
    Effect& effect = kept<E>();
    getRenderer()->setLightsEnabled(false);
    float t = 1.0f;
    for (auto _ : state) {
        clearWindow();
        effect.render(t);
        finishFrame();
        t += 0.02f;
    }
    getRenderer()->setLightsEnabled(true);
    getRenderer()->setShadowsEnabled(false);
}

BENCHMARK_TEMPLATE(BM_EffectFrame, Kova::Environment)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_EffectFrame, Kova::Squidy)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_EffectFrame, Kova::HierarchyTest)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_EffectFrame, Kova::StaticTunnel)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_EffectFrame, Kova::Harmonics)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_EffectFrame, Kova::Plasma)->Unit(benchmark::kMillisecond);

void BM_BlobTunnelFrame(benchmark::State& state)
{
    Kova::BlobTunnel& effect = blobTunnel();
    float t = 1.0f;
    for (auto _ : state) {
        clearWindow();
        effect.render(t);
        finishFrame();
        t += 0.02f;
    }
}
BENCHMARK(BM_BlobTunnelFrame)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_EffectFrameAmbientOnly, Kova::Environment)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_EffectFrameAmbientOnly, Kova::Squidy)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_EffectFrameAmbientOnly, Kova::StaticTunnel)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_EffectFrameAmbientOnly, Kova::Plasma)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
