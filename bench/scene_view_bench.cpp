// The scene view's cost on the show's draw path: frames of one scene effect drawn through the
// scene view in full view (its own viewport over the display, the cameras fitted, then viewport 1
// back), against the same effect rendered by the effect manager straight on the main viewport,
// both offscreen at 640 x 480 and each ending with the renderer's end of frame.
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
#include "Game/Z3D_SceneView.h"
#include "Gui/Z3D_GuiController.h"
#include "sonavex/soundmanager.h"
#include "zds/ZDS_Effect.h"
#include "zds/ZDS_EffectLayer.h"
#include "zds/ZDS_EffectManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace Zelk3D;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

void startEngine()
{
    ZelkBench::EngineSetup setup;
    setup.folder = "zelk3d-scene-view-bench";
    setup.name = "SceneViewBench";
    setup.width = kWidth;
    setup.height = kHeight;
    setup.searchPaths = false;
    setup.dummyAudio = true;
    ZelkBench::startEngine(setup);
}

// A scene effect as the show has them: its own scene of lit toroids, cleared, updated and
// rendered every frame.
class TorusEffect : public Effect
{
public:
    TorusEffect() : Effect("TorusBench")
    {
        m_scene = Scene::create("TorusBench");
        for (int i = 0; i < 6; ++i) {
            SharedPtr<TriangleList> torus =
                getGeometryManager()->createToroid("BenchTorus" + std::to_string(i), 26, 21, 20.0f, 8.0f, true);
            torus->computeFaceNormals();
            torus->buildEdges();
            SharedPtr<Model> model =
                m_scene->root()->createModel("Torus" + std::to_string(i), SharedPtr<Surface>(torus));
            model->setPosition(float(i % 3) * 60.0f - 60.0f, float(i / 3) * 60.0f - 30.0f, 0.0f);
            model->setRotation(0.4f * float(i), 0.3f, 0.0f);
        }
        SharedPtr<Light> light = m_scene->root()->createPointLight("Lamp");
        light->setPosition(0.0f, 100.0f, -150.0f);
        SharedPtr<Camera> camera = m_scene->root()->createCamera("Eye");
        camera->setPosition(0.0f, 0.0f, -220.0f);
        m_scene->setActiveCamera(camera);
    }

    void render(float) override
    {
        getRenderer()->clearViewport();
        m_scene->update();
        m_scene->render();
    }
};

struct Stage
{
    Stage()
    {
        startEngine();
        effect = std::make_unique<TorusEffect>();
        layer = EffectManager::instance().createLayer("Bench");
        layer->addEvent(effect.get(), 0, 1000);
        layer->reset(1);
        // One frame first: shaders, surfaces and the driver's first draw are paid outside both runs.
        getRenderer()->setRenderTarget(*getRenderWindow());
        EffectManager::instance().render();
        getRenderer()->endFrame();
    }

    std::unique_ptr<TorusEffect> effect;
    EffectLayer* layer = nullptr;
};

Stage& stage()
{
    static Stage* s = new Stage();
    return *s;
}

void straightOnTheMainViewport(benchmark::State& state)
{
    stage();
    Renderer& renderer = *getRenderer();
    RenderWindowBase& window = *getRenderWindow();
    for (auto _ : state) {
        window.setActiveViewport(1);
        renderer.setRenderTarget(window);
        EffectManager::instance().render();
        renderer.endFrame();
    }
}

void throughTheSceneViewInFullView(benchmark::State& state)
{
    Stage& s = stage();
    auto* view = new Game::SceneView(GUI::Bounds(GUI::Pixels(0), GUI::Pixels(0), GUI::Pixels(200), GUI::Pixels(150)));
    GUI::getRoot()->addChild(view);
    view->setScene(s.effect->getScene());
    view->setFullView(true);
    Renderer& renderer = *getRenderer();
    for (auto _ : state) {
        view->draw(0, 0, 0);
        renderer.endFrame();
    }
}

BENCHMARK(straightOnTheMainViewport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(throughTheSceneViewInFullView)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    ZelkBench::stopEngine();
    benchmark::Shutdown();
    return 0;
}
