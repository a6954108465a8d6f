// The post-processing filters at 800 x 600 offscreen, each against a plain "Copy" draw of the
// same buffers on the same device; and a whole frame start -> glow (2 passes) -> final against
// start -> final. Every iteration waits for the device, so the times (wall clock: the drawing runs
// on the device's own threads) are the drawing's own.
#include "support/BenchEngine.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/PostProcess/Z3D_PostProcessFilters.h"
#include "Common/PostProcess/Z3D_PostProcessing.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Gui/Z3D_GuiController.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <functional>
#include <memory>

using namespace Zelk3D;

namespace {

void startEngine()
{
    ZelkBench::EngineSetup setup;
    setup.folder = "zelk3d-postprocess-bench";
    ZelkBench::startEngine(setup);
}

// A source holding one pool buffer, as the start operator does during a frame.
class HeldSource : public SourceOperator
{
public:
    RenderBuffer getOutput() override { return m_buffer; }

private:
    RenderBuffer m_buffer;
};

// One filter output per iteration from a held buffer.
void runFilter(benchmark::State& state, const std::function<std::unique_ptr<Filter>()>& make)
{
    startEngine();
    HeldSource first, second;
    std::unique_ptr<Filter> filter = make();
    filter->setInput(&first);
    if (filter->getNumInputs() > 1) {
        filter->setInput(1, &second);
    }
    filter->setViewport(getRenderWindow()->getActiveViewportCopy());
    FinalOperator final(getRenderWindow());
    final.setViewport(getRenderWindow()->getActiveViewportCopy());
    final.fitQuadToViewport();
    for (auto _ : state) {
        RenderBuffer output = filter->getOutput();
        glFinish();
    }
}

std::unique_ptr<Filter> plainCopy()
{
    auto copy = std::make_unique<Filter>(1);
    copy->getMaterial()->setShader("Copy");
    return copy;
}

void copyPass(benchmark::State& state) { runFilter(state, plainCopy); }
void brightness(benchmark::State& state) { runFilter(state, [] { return std::make_unique<BrightnessFilter>(); }); }
void add(benchmark::State& state) { runFilter(state, [] { return std::make_unique<AddFilter>(); }); }
void scanline(benchmark::State& state) { runFilter(state, [] { return std::make_unique<ScanlineFilter>(); }); }
void blur1D(benchmark::State& state) { runFilter(state, [] { return std::make_unique<Blur1DFilter>(1); }); }
// Radius 1.1: samples 4.4 texels apart fall between texels, as every radius does at 1920 x 1080.
void blur1DBetweenTexels(benchmark::State& state)
{
    runFilter(state, [] {
        auto f = std::make_unique<Blur1DFilter>(1);
        f->setRadius(1.1f);
        return f;
    });
}
void blur(benchmark::State& state) { runFilter(state, [] { return std::make_unique<BlurFilter>(); }); }
void mosaic(benchmark::State& state)
{
    runFilter(state, [] {
        auto f = std::make_unique<MosaicFilter>();
        f->setScale(0.9f);
        return f;
    });
}
void radialBlur(benchmark::State& state) { runFilter(state, [] { return std::make_unique<RadialBlurFilter>(); }); }
void glow2(benchmark::State& state) { runFilter(state, [] { return std::make_unique<GlowFilter>(2); }); }

BENCHMARK(copyPass)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(brightness)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(add)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(scanline)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(blur1D)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(blur1DBetweenTexels)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(blur)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(mosaic)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(radialBlur)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(glow2)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

// A whole frame as the effect manager runs it, with nothing drawn into the start buffer.
void runChain(benchmark::State& state, Filter* filter)
{
    startEngine();
    RenderWindowBase* window = getRenderWindow();
    Renderer* renderer = getRenderer();
    StartOperator start;
    FinalOperator final(window);
    if (filter) {
        filter->setInput(&start);
        final.setInput(filter);
    } else {
        final.setInput(&start);
    }
    for (auto _ : state) {
        const Viewport viewport = window->getActiveViewportCopy();
        if (filter) {
            filter->setViewport(viewport);
        }
        final.setViewport(viewport);
        final.fitQuadToViewport();
        start.begin();
        renderer->clearViewport();
        final.execute();
        start.end();
        glFinish();
    }
}

void chainStartFinal(benchmark::State& state) { runChain(state, nullptr); }
void chainStartGlowFinal(benchmark::State& state)
{
    startEngine();
    GlowFilter glow(2);
    runChain(state, &glow);
}

BENCHMARK(chainStartFinal)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(chainStartGlowFinal)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    ZelkBench::stopEngine();
    benchmark::Shutdown();
    return 0;
}
