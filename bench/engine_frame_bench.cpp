// The empty engine's frame at 800 x 600 offscreen, console shown and hidden, against a bare clear
// and present on the same device: the ratio is the engine's own cost per frame.
#include "support/BenchEngine.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Core/Z3D_RenderContextBase.h"
#include "Common/Text/Z3D_Console.h"
#include "Gui/Z3D_GuiController.h"

#include <benchmark/benchmark.h>


using namespace Zelk3D;

namespace {

void startEngine()
{
    ZelkBench::EngineSetup setup;
    setup.folder = "zelk3d-engine-frame-bench";
    ZelkBench::startEngine(setup);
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
    ZelkBench::stopEngine();
    benchmark::Shutdown();
    return 0;
}
