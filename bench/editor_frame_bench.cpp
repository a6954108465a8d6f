// The editor's cost per frame: the editor shown with every panel of its left-hand stack open
// (the controller's layout, hints and drawing of the whole tree, the scene view drawing the
// current effect into its rectangle), against the show alone (the editor hidden: only the scene
// view in full view), and the scene view's own share of the shown frame. Offscreen at 800 x 600,
// one scene effect current, each frame ending with the renderer's end of frame.
#include "Base/Z3D_EngineBase.h"
#include "Common/Core/Z3D_Config.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Light.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Scene/Z3D_Scene.h"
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

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace Zelk3D;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

void startEngine()
{
    static bool started = false;
    if (started) return;
    started = true;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::filesystem::path run = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "run";
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zelk3d-editor-frame-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(run)) {
        std::filesystem::create_symlink(entry.path(), folder / entry.path().filename());
    }
    std::filesystem::current_path(folder);
    EngineBase::create("EditorFrameBench", 1);
    Config config;
    config.load("config.xml");
    config.displayMode.width = kWidth;
    config.displayMode.height = kHeight;
    config.Windowed = true;
    config.VSync = false;
    getEngine()->init();
    getEngine()->configure(config);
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
