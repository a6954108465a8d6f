// The empty engine's frame at 800 x 600 offscreen, console shown and hidden, against a bare clear
// and present on the same device: the ratio is the engine's own cost per frame.
#include "Base/Z3D_EngineBase.h"
#include "Common/Core/Z3D_Config.h"
#include "Common/Core/Z3D_Path.h"
#include "Common/Core/Z3D_RenderContextBase.h"
#include "Common/Text/Z3D_Console.h"
#include "Gui/Z3D_GuiController.h"
#include "Image/Z3D_ImageManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using namespace Zelk3D;

namespace {

// A working folder of its own, with the run folder's content linked in (beside bench/).
void enterWorkingFolder()
{
    const fs::path run = fs::canonical("/proc/self/exe").parent_path().parent_path() / "run";
    const fs::path folder = fs::temp_directory_path() / "zelk3d-engine-frame-bench";
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(run)) {
        fs::create_symlink(entry.path(), folder / entry.path().filename());
    }
    fs::current_path(folder);
}

void startEngine()
{
    static bool started = false;
    if (started) return;
    started = true;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    enterWorkingFolder();
    EngineBase::create("ZELK", 1);
    for (const char* folder : {".\\textures", ".\\maps", ".\\fonts", ".\\gui"}) {
        ImageManager::instance().addSearchPath(Path(folder, '\\'));
    }
    Config config;
    config.load("config.xml");
    config.displayMode.width = 800;
    config.displayMode.height = 600;
    config.Windowed = true;
    config.VSync = false;
    getEngine()->init();
    getEngine()->configure(config);
}

// Argument 1: the console shown; 0: hidden.
void engineFrame(benchmark::State& state)
{
    startEngine();
    if (state.range(0)) {
        getConsole()->show();
    } else {
        getConsole()->hide();
    }
    for (auto _ : state) {
        getEngine()->frame();
    }
}
BENCHMARK(engineFrame)->ArgName("console")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void bareClearAndPresent(benchmark::State& state)
{
    startEngine();
    RenderContextBase* context = getRenderContext();
    for (auto _ : state) {
        context->setClearColor(Color4(0.0f, 0.0f, 0.0f, 1.0f));
        context->clear(true, true, 0, true);
        context->endScene();
        context->present();
        context->beginScene();
    }
}
BENCHMARK(bareClearAndPresent)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (EngineBase* engine = getEngine()) {
        GUI::Controller::destroyInstance();
        engine->shutdown();
    }
    benchmark::Shutdown();
    return 0;
}
