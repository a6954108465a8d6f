// The scene view's cost on the show's draw path: frames of one scene effect drawn through the
// scene view in full view (its own viewport over the display, the cameras fitted, then viewport 1
// back), against the same effect rendered by the effect manager straight on the main viewport,
// both offscreen at 640 x 480 and each ending with the renderer's end of frame.
#include "support/BenchEngine.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Game/Z3D_SceneView.h"
#include "Gui/Z3D_GuiController.h"
#include "sonavex/soundmanager.h"
#include "zds/ZDS_Effect.h"
#include "zds/ZDS_EffectLayer.h"
#include "zds/ZDS_EffectManager.h"
#include "support/BenchTorusEffect.h"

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

using ZelkBench::TorusEffect;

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
