// The timeline page's cost. pageRedraw is one redraw of the editor's "Timeline" page at 800 x 600
// offscreen (the controller's layout, draw and flush) with 26 layers of 200 events each, spread
// over the 150 s show; pageRedrawInViewOnly is the same page holding only the events that lie
// inside the 60 s view, so the two side by side show what the events out of view cost.
// The two redraws are compared in CPU time (the software rasteriser drawing on the calling
// thread), each after the same untimed warm-up on a fresh page, over enough iterations to
// average out a shared machine.
// showFrame is one frame of the show (EffectManager::update while playing) with the page built
// and hidden, observing the manager as it does during the show; showFrameWithoutPage is the same
// frame with no page.
#include "Base/Z3D_EngineBase.h"
#include "Common/Core/Z3D_Config.h"
#include "Common/Core/Z3D_Path.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Text/Z3D_Font.h"
#include "Common/Text/Z3D_FontManager.h"
#include "Game/Z3D_TimelineEdit.h"
#include "Gui/Z3D_GuiController.h"
#include "Image/Z3D_ImageManager.h"
#include "ZDS_TestTrack.h"
#include "sonavex/oggplayerbase.h"
#include "zds/ZDS_Effect.h"
#include "zds/ZDS_EffectLayer.h"
#include "zds/ZDS_EffectManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace Zelk3D;

namespace {

constexpr int kEffects = 26;
constexpr int kLayers = 26;
constexpr int kEvents = 200;
constexpr float kShowLength = 150.0f;
constexpr float kView = 60.0f;

void enterWorkingFolder()
{
    const fs::path run = fs::canonical("/proc/self/exe").parent_path().parent_path() / "run";
    const fs::path folder = fs::temp_directory_path() / "zelk3d-timeline-page-bench";
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(run)) {
        fs::create_symlink(entry.path(), folder / entry.path().filename());
    }
    fs::current_path(folder);
}

class IdleEffect : public Effect
{
public:
    explicit IdleEffect(const std::string& name) : Effect(name) { addFloatParam("Value", 0, 1, 0); }
};

std::vector<IdleEffect*>& effects()
{
    static std::vector<IdleEffect*> list;
    return list;
}

void start()
{
    static bool started = false;
    if (started) return;
    started = true;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The rasteriser draws on the calling thread: its work is counted once, without the
    // spinning of idle worker threads that a busy machine turns into noise.
    setenv("LP_NUM_THREADS", "0", 0);
    enterWorkingFolder();
    EngineBase::create("ZELK", 1);
    for (const char* folder : {".\\textures", ".\\maps", ".\\fonts", ".\\gui"}) {
        ImageManager::instance().addSearchPath(Path(folder, '\\'));
    }
    Config config;
    config.load("config.xml");
    config.displayMode.width = 800;
    config.displayMode.height = 600;
    config.VSync = false;
    getEngine()->init();
    getEngine()->configure(config);
    getFontManager().getDefaultFont()->load();
    for (int i = 0; i < kEffects; ++i) {
        effects().push_back(new IdleEffect("Idle" + std::to_string(i)));
    }
    EffectManager::instance().getPlayer()->load(0, TestSupport::showTrack());
}

// 26 layers of 200 back-to-back events each over the whole show; with inViewOnly only those that
// lie inside the first 60 s are kept.
void buildTimeline(bool inViewOnly)
{
    EffectManager& manager = EffectManager::instance();
    while (manager.getNumLayers() > 0) {
        manager.destroyLayer(manager.getLayer(0));
    }
    const float length = kShowLength / float(kEvents);
    for (int l = 0; l < kLayers; ++l) {
        EffectLayer* layer = manager.createLayer("Layer" + std::to_string(l));
        for (int e = 0; e < kEvents; ++e) {
            const float startTime = float(e) * length;
            if (inViewOnly && startTime >= kView) {
                continue;
            }
            layer->addEvent(effects()[std::size_t((l + e) % kEffects)], startTime, startTime + length);
        }
    }
}

// A fresh controller holding the page over the whole root.
Game::TimelineEdit* buildPage()
{
    GUI::Controller::destroyInstance();
    GUI::Widget* root = GUI::getRoot();
    root->setBounds(GUI::Pixels(0), GUI::Pixels(0), GUI::Pixels(800), GUI::Pixels(600));
    auto* page = new Game::TimelineEdit(GUI::Bounds(GUI::Pixels(0), GUI::Pixels(0), GUI::Percent(100), GUI::Percent(100)),
                                        nullptr);
    root->addChild(page);
    root->updateLayout();
    return page;
}

constexpr int kWarmUpRedraws = 20;

void redrawOnce(GUI::Controller* controller, RenderWindowBase* window)
{
    getRenderer()->setRenderTarget(*window);
    getRenderer()->clearViewport();
    controller->getRoot()->updateLayout();
    controller->update();
}

void redraw(benchmark::State& state, bool inViewOnly)
{
    start();
    buildTimeline(inViewOnly);
    buildPage();
    GUI::Controller* controller = GUI::getController();
    RenderWindowBase* window = getRenderWindow();
    // Textures, glyphs and shader variants the page needs are made by its first redraws.
    for (int i = 0; i < kWarmUpRedraws; ++i) {
        redrawOnce(controller, window);
    }
    for (auto _ : state) {
        redrawOnce(controller, window);
    }
    GUI::Controller::destroyInstance();
}

void pageRedraw(benchmark::State& state) { redraw(state, false); }
void pageRedrawInViewOnly(benchmark::State& state) { redraw(state, true); }

void frame(benchmark::State& state, bool withPage)
{
    start();
    buildTimeline(false);
    GUI::Controller::destroyInstance();
    if (withPage) {
        buildPage();
        GUI::getRoot()->setVisible(false);
    }
    EffectManager& manager = EffectManager::instance();
    manager.seek(30.0f);
    manager.setPlaying(true);
    for (auto _ : state) {
        manager.update();
    }
    manager.setPlaying(false);
    GUI::Controller::destroyInstance();
}

void showFrame(benchmark::State& state) { frame(state, true); }
void showFrameWithoutPage(benchmark::State& state) { frame(state, false); }

}  // namespace

BENCHMARK(pageRedraw)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->MinTime(2.0);
BENCHMARK(pageRedrawInViewOnly)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->MinTime(2.0);
BENCHMARK(showFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(showFrameWithoutPage)->Unit(benchmark::kMicrosecond);
// Repeated and interleaved at random by default, so that both pages meet the same machine on
// average; flags given on the command line come later and win.
int main(int argc, char** argv)
{
    static char repetitions[] = "--benchmark_repetitions=12";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, {repetitions, interleave});
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
