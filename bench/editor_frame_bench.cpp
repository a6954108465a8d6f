// The editor's cost per frame: the editor shown with every panel of its left-hand stack open
// (the controller's layout, hints and drawing of the whole tree, the scene view drawing the
// current effect into its rectangle), against the show alone (the editor hidden: only the scene
// view in full view), and the scene view's own share of the shown frame. Offscreen at 800 x 600,
// one scene effect current, each frame ending with the renderer's end of frame.
#include "Base/Z3D_EngineBase.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Game/Z3D_Editor.h"
#include "Game/Z3D_GroupboxStack.h"
#include "Game/Z3D_SceneView.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_GroupBox.h"
#include "Gui/Z3D_GuiController.h"
#include "sonavex/soundmanager.h"
#include "zds/ZDS_Effect.h"
#include "zds/ZDS_EffectLayer.h"
#include "zds/ZDS_EffectManager.h"

#include "support/BenchEngine.h"
#include "support/BenchTorusEffect.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace Zelk3D;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

void startEngine()
{
    ZelkBench::EngineSetup setup;
    setup.folder = "zelk3d-editor-frame-bench";
    setup.name = "EditorFrameBench";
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
        GUI::getRoot()->setBounds(GUI::Pixels(0), GUI::Pixels(0), GUI::Pixels(kWidth), GUI::Pixels(kHeight));
        editor = std::make_unique<Game::Editor>();
        editor->getSceneView()->setScene(effect->getScene());
        Game::GroupboxStack* stack = editor->getGroupboxStack();
        for (int i = 0; i < stack->getCount(); ++i) {
            stack->getGroupbox(i)->notify(GUI::EVENT_GROUPBOX_CAPTION_CLICKED);
        }
        // One frame each way first: shaders, glyphs and the driver's first draws are paid here.
        frame();
        editor->toggle();
        frame();
        editor->toggle();
    }

    void frame()
    {
        editor->update();
        getRenderer()->endFrame();
    }

    std::unique_ptr<TorusEffect> effect;
    EffectLayer* layer = nullptr;
    std::unique_ptr<Game::Editor> editor;
};

Stage& stage()
{
    static Stage* s = new Stage();
    return *s;
}

void showAloneEditorHidden(benchmark::State& state)
{
    Stage& s = stage();
    s.editor->toggle();
    for (auto _ : state) s.frame();
    s.editor->toggle();
}

void editorShownAllPanelsOpen(benchmark::State& state)
{
    Stage& s = stage();
    for (auto _ : state) s.frame();
}

// The shown frame's scene-view part alone: the view drawn at its place in the layout.
void sceneViewInItsRectangle(benchmark::State& state)
{
    Stage& s = stage();
    Game::SceneView* view = s.editor->getSceneView();
    const GVector2<float> at = view->pointToRoot(GVector2<float>(0, 0));
    for (auto _ : state) {
        view->draw(at.x, at.y, 0);
        getRenderer()->endFrame();
    }
}

BENCHMARK(showAloneEditorHidden)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(editorShownAllPanelsOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(sceneViewInItsRectangle)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The editor leaves the input manager before the engine goes; its widgets go with the controller.
    stage().editor.reset();
    GUI::Controller::destroyInstance();
    if (SoundManager* sound = SoundManager::instance()) {
        sound->closeThread();
    }
    if (EffectManager::exists()) {
        EffectManager::instance().releaseOperators();
    }
    if (EngineBase* engine = getEngine()) {
        engine->shutdown();
    }
    benchmark::Shutdown();
    return 0;
}
