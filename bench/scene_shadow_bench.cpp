// Stencil shadows: a frame of N shadow-casting models under L point lights at 800 x 600
// offscreen with shadows on against the same frame with shadows off, and the silhouette and
// volume rebuild of one caster for one light at 1k, 10k and 30k triangles.
#include "support/BenchEngine.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Light.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Scene/Z3D_Scene.h"
#include "Common/Scene/Z3D_ShadowVolume.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace Zelk3D;

namespace {

void startEngine()
{
    ZelkBench::EngineSetup setup;
    setup.folder = "zelk3d-scene-shadow-bench";
    setup.name = "ShadowBench";
    setup.searchPaths = false;
    ZelkBench::startEngine(setup);
}

// A prepared toroid of about the given number of triangles, ready for silhouettes.
SharedPtr<Surface> caster(const std::string& name, int rings, int sides)
{
    SharedPtr<TriangleList> torus = getGeometryManager()->createToroid(name, rings, sides, 20.0f, 8.0f, true);
    torus->computeFaceNormals();
    torus->buildEdges();
    return SharedPtr<Surface>(torus);
}

// N toroids in a row over a floor that casts no shadow, L lights above, a camera looking down.
SharedPtr<Scene> shadowScene(int models, int lights)
{
    SharedPtr<Scene> scene = Scene::create("ShadowBench");
    for (int i = 0; i < models; ++i) {
        SharedPtr<Model> model = scene->root()->createModel("Caster" + std::to_string(i),
                                                            caster("Torus" + std::to_string(i), 26, 21));
        model->setPosition(float(i % 4) * 60.0f - 90.0f, 40.0f, float(i / 4) * 60.0f - 30.0f);
        model->setRotation(1.2f, 0.0f, 0.0f);
    }
    SharedPtr<Model> floor = scene->root()->createPlane("Floor", 600.0f, 600.0f);
    floor->setRotation(1.5708f, 0.0f, 0.0f);
    floor->setCastShadow(false);
    for (int i = 0; i < lights; ++i) {
        SharedPtr<Light> light = scene->root()->createPointLight("Light" + std::to_string(i));
        light->setPosition(float(i) * 80.0f - 40.0f, 300.0f, 0.0f);
    }
    SharedPtr<Camera> camera = scene->root()->createCamera("Eye");
    camera->setPosition(0.0f, 250.0f, -300.0f);
    camera->setRotation(0.7f, 0.0f, 0.0f);
    scene->setActiveCamera(camera);
    scene->findInteractions();
    return scene;
}

void frame(benchmark::State& state, bool shadows)
{
    startEngine();
    SharedPtr<Scene> scene = shadowScene(int(state.range(0)), int(state.range(1)));
    Renderer& renderer = *getRenderer();
    renderer.setRenderTarget(*getRenderWindow());
    renderer.setShadowsEnabled(shadows);
    for (auto _ : state) {
        renderer.clearViewport();
        scene->update();
        scene->render();
        renderer.endFrame();
    }
    renderer.setShadowsEnabled(true);
}

void frameShadowsOn(benchmark::State& state) { frame(state, true); }
void frameShadowsOff(benchmark::State& state) { frame(state, false); }
BENCHMARK(frameShadowsOff)->Args({ 8, 2 })->Unit(benchmark::kMillisecond);
BENCHMARK(frameShadowsOn)->Args({ 8, 2 })->Unit(benchmark::kMillisecond);

// One rebuild per iteration (every other update call rebuilds), counted per triangle.
void volumeRebuild(benchmark::State& state)
{
    startEngine();
    const int rings = int(state.range(0));
    const int sides = int(state.range(1));
    SharedPtr<Scene> scene = Scene::create("VolumeBench");
    SharedPtr<Model> model = scene->root()->createModel("Caster", caster("Big", rings, sides));
    SharedPtr<Light> light = scene->root()->createPointLight("Light");
    light->setPosition(10.0f, 100.0f, 5.0f);
    scene->update();
    ShadowVolume volume(scene.get(), model.get(), light.get());
    for (auto _ : state) {
        volume.update();
        volume.update();
    }
    state.SetItemsProcessed(state.iterations() * model->getSurface()->numPrimitives());
}
BENCHMARK(volumeRebuild)->Args({ 26, 21 })->Args({ 101, 51 })->Args({ 151, 101 })->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    ZelkBench::stopEngine();
    benchmark::Shutdown();
    return 0;
}
