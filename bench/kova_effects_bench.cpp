// The demo effects' frames at 800 x 600 offscreen: EffectManager::render with one effect current
// plus the engine frame, each against the empty show frame (nothing current) in the same run;
// and each filter effect's chain alone (render through its filter and the final copy) against a
// chain whose filter is one plain "Copy" draw, so that the cost per full-screen draw compares
// with a copy's. Every iteration waits for the device: the drawing runs on its own threads.
#include "support/BenchEngine.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/PostProcess/Z3D_PostProcessing.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Gui/Z3D_GuiController.h"
#include "Kova/Kova_Credits.h"
#include "Kova/Kova_OverlayEffects.h"
#include "Kova/Kova_ParticleMorpher.h"
#include "Main/Z3D_FilterEffects.h"
#include "sonavex/soundmanager.h"
#include "zds/ZDS_EffectLayer.h"
#include "zds/ZDS_EffectManager.h"
#include "zds/ZDS_Param.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <functional>
#include <memory>

using namespace Zelk3D;

namespace {

void startEngine()
{
    ZelkBench::EngineSetup setup;
    setup.folder = "zelk3d-kova-effects-bench";
    setup.dummyAudio = true;
    if (!ZelkBench::startEngine(setup)) return;
    getRenderer()->setShadowsEnabled(false);
    EffectManager::instance();
}

// The effect current in a layer of its own for the benchmark's life (no music: local time 0).
class CurrentEffect
{
public:
    explicit CurrentEffect(Effect* effect) : m_effect(effect)
    {
        if (effect) {
            m_layer = EffectManager::instance().createLayer("Bench");
            m_layer->addEvent(effect, 0.0f, 1000.0f);
            m_layer->reset(0.0f);
        }
    }
    ~CurrentEffect()
    {
        if (m_layer) {
            m_layer->reset(2000.0f);
            EffectManager::instance().destroyLayer(m_layer);
        }
        EffectManager::instance().setFilter(nullptr);
    }

private:
    std::unique_ptr<Effect> m_effect;
    EffectLayer* m_layer = nullptr;
};

void showFrame(benchmark::State& state, const std::function<Effect*()>& make)
{
    startEngine();
    CurrentEffect current(make ? make() : nullptr);
    for (auto _ : state) {
        EffectManager::instance().render();
        getEngine()->frame();
        glFinish();
    }
}

void emptyFrame(benchmark::State& state) { showFrame(state, nullptr); }
void sollmira(benchmark::State& state) { showFrame(state, [] { return new Kova::Sollmira(); }); }
void flash(benchmark::State& state) { showFrame(state, [] { return new Kova::Flash(); }); }
void lyrics(benchmark::State& state) { showFrame(state, [] { return new Kova::Lyrics("Under a glass moon", "text1"); }); }
void frameOverlay(benchmark::State& state) { showFrame(state, [] { return new Kova::Overlay("Frame"); }); }
void greets(benchmark::State& state) { showFrame(state, [] { return new Kova::Greets(); }); }
void morpher(benchmark::State& state) { showFrame(state, [] { return new Kova::ParticleMorpher("Morpher", 5000); }); }
void credits(benchmark::State& state) { showFrame(state, [] { return new Kova::Credits(); }); }
void radialBlur(benchmark::State& state) { showFrame(state, [] { return new Kova::RadialBlur(); }); }
void blur(benchmark::State& state) { showFrame(state, [] { return new Kova::Blur(); }); }
void glow(benchmark::State& state) { showFrame(state, [] { return new Kova::Glow(); }); }
void brightness(benchmark::State& state) { showFrame(state, [] { return new Kova::Brightness(); }); }
void mosaic(benchmark::State& state)
{
    showFrame(state, [] {
        auto* effect = new Kova::Mosaic();
        effect->findParam("X Mosaic")->asFloat()->setValue(0.9f);
        effect->findParam("Y Mosaic")->asFloat()->setValue(0.9f);
        return effect;
    });
}
void distort(benchmark::State& state) { showFrame(state, [] { return new Kova::Distort(); }); }

#define FRAME_BENCHMARK(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()
FRAME_BENCHMARK(emptyFrame);
FRAME_BENCHMARK(sollmira);
FRAME_BENCHMARK(flash);
FRAME_BENCHMARK(lyrics);
FRAME_BENCHMARK(frameOverlay);
FRAME_BENCHMARK(greets);
FRAME_BENCHMARK(morpher);
FRAME_BENCHMARK(credits);
FRAME_BENCHMARK(radialBlur);
FRAME_BENCHMARK(blur);
FRAME_BENCHMARK(glow);
FRAME_BENCHMARK(brightness);
FRAME_BENCHMARK(mosaic);
FRAME_BENCHMARK(distort);

// The chain alone: EffectManager::render with only the filter effect current. "draws" counts the
// full-screen draws: the filter's own and the final copy.
void chain(benchmark::State& state, const std::function<Effect*()>& make, int draws)
{
    startEngine();
    CurrentEffect current(make());
    for (auto _ : state) {
        EffectManager::instance().render();
        glFinish();
    }
    state.counters["draws"] = draws;
}

// A filter effect whose filter is one plain copy.
class CopyEffect : public Kova::FilterEffect
{
public:
    CopyEffect() : FilterEffect("Copy"), m_filter(1) { m_filter.getMaterial()->setShader("Copy"); }
    ~CopyEffect() override { uninstall(&m_filter); }
    void start(float) override { install(&m_filter); }

private:
    Filter m_filter;
};

void chainCopy(benchmark::State& state) { chain(state, [] { return new CopyEffect(); }, 2); }
void chainBrightness(benchmark::State& state) { chain(state, [] { return new Kova::Brightness(); }, 2); }
void chainDistort(benchmark::State& state) { chain(state, [] { return new Kova::Distort(); }, 2); }
void chainBlur(benchmark::State& state) { chain(state, [] { return new Kova::Blur(); }, 3); }
void chainMosaic(benchmark::State& state) { chain(state, [] { return new Kova::Mosaic(); }, 3); }
void chainGlow(benchmark::State& state) { chain(state, [] { return new Kova::Glow(); }, 7); }
void chainRadialBlur(benchmark::State& state) { chain(state, [] { return new Kova::RadialBlur(); }, 9); }

FRAME_BENCHMARK(chainCopy);
FRAME_BENCHMARK(chainBrightness);
FRAME_BENCHMARK(chainDistort);
FRAME_BENCHMARK(chainBlur);
FRAME_BENCHMARK(chainMosaic);
FRAME_BENCHMARK(chainGlow);
FRAME_BENCHMARK(chainRadialBlur);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    ZelkBench::stopEngine();
    benchmark::Shutdown();
    return 0;
}
