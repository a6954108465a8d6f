// Speed of Scene::update over a tree of 10,000 nodes (100 groups of 99 children under the root),
// against a plain loop computing the same world matrices into an array.
#include "support/BenchEngine.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Scene/Z3D_Scene.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Zelk3D;

namespace {

// The engine starts only on the first call in the process. The image manager gets no search paths,
// because searchPaths is false.
void startEngine()
{
    ZelkBench::EngineSetup setup;
    setup.folder = "zelk3d-scene-update-bench";
    setup.name = "SceneBench";
    setup.width = 320;
    setup.height = 240;
    setup.searchPaths = false;
    ZelkBench::startEngine(setup);
}

constexpr int Groups = 100;
constexpr int PerGroup = 99;

Vector3 positionOf(int i)
{
    // The components repeat with periods 7, 5 and 3; for example, i = 8 gives (1, 1.5, 2).
    return Vector3(float(i % 7), float(i % 5) * 0.5f, float(i % 3));
}

Vector3 rotationOf(int i)
{
    // For example, i = 12 gives (0.01, 0.24, 0.36).
    return Vector3(0.01f * float(i % 11), 0.02f * float(i % 13), 0.03f * float(i % 17));
}

// The tree is built outside the timing loop, so only update and the matrix read are timed.
void sceneUpdate(benchmark::State& state)
{
    startEngine();
    SharedPtr<Scene> scene = Scene::create("Bench");
    // One counter numbers groups and children in creation order, so the k-th node created,
    // counting from 0, gets positionOf(k) and rotationOf(k).
    int n = 0;
    for (int g = 0; g < Groups; ++g) {
        SharedPtr<Node> group = scene->root()->createNode("G" + std::to_string(g));
        group->setPosition(positionOf(n));
        group->setRotation(rotationOf(n++));
        for (int c = 0; c < PerGroup; ++c) {
            SharedPtr<Node> child = group->createNode("C" + std::to_string(n));
            child->setPosition(positionOf(n));
            child->setRotation(rotationOf(n++));
        }
    }
    for (auto _ : state) {
        scene->update();
        // Reading the first group's world matrix keeps the update's result observed.
        benchmark::DoNotOptimize(scene->root()->getChild(0)->getWorldMatrix());
    }
    // n ends at 100 × 100 = 10000, and the + 1 counts the root.
    state.SetItemsProcessed(state.iterations() * (n + 1));
}
BENCHMARK(sceneUpdate)->Unit(benchmark::kMicrosecond);

// The same matrices from flat arrays: parent index, position, rotation, scale.
void plainLoop(benchmark::State& state)
{
    // 1 + 100 × 100 = 10001 slots. Slot 0 is the root, with parent -1, a zero position and
    // rotation, and unit scale.
    const int count = 1 + Groups * (PerGroup + 1);
    std::vector<int> parent(count, -1);
    std::vector<Vector3> position(count), rotation(count), scale(count, Vector3(1, 1, 1));
    int n = 1;
    for (int g = 0; g < Groups; ++g) {
        const int group = n;
        parent[n] = 0;
        // Slot n holds the node that sceneUpdate numbered n - 1, because slot 0 is the root.
        position[n] = positionOf(n - 1);
        rotation[n] = rotationOf(n - 1);
        ++n;
        for (int c = 0; c < PerGroup; ++c, ++n) {
            parent[n] = group;
            position[n] = positionOf(n - 1);
            rotation[n] = rotationOf(n - 1);
        }
    }
    std::vector<Matrix4f> world(count);
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            Matrix3f r;
            r.setRotation(rotation[i].x, rotation[i].y, rotation[i].z);
            const Vector3 t = r * position[i];
            // Each row of r is multiplied by the node's scale component. Every scale here is 1, so
            // values don't change.
            const Matrix4f local(Vector4(r[0] * scale[i].x, 0), Vector4(r[1] * scale[i].y, 0),
                                 Vector4(r[2] * scale[i].z, 0), Vector4(t, 1));
            // Parents always have lower indices than their children, so world[parent[i]] is
            // already filled in this pass.
            world[i] = parent[i] < 0 ? local : local * world[parent[i]];
        }
        benchmark::DoNotOptimize(world.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(plainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The engine is stopped after the benchmarks run and before the library shuts down.
    ZelkBench::stopEngine();
    benchmark::Shutdown();
    return 0;
}
