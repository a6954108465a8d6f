// The timeline's frame: 26 registered effects that do nothing and a timeline of N events over
// eight layers, each layer with two sub-layers of float and vector interpolations, played at
// 60 frames per second of music time. N is 50, 200 and 800 side by side, so that the growth
// with the timeline's size shows; 16.7 ms is the frame budget the figures compare with.
// managerUpdate is EffectManager::update with the clock set to each frame's time through the
// player (the show track paused in slot 0, as in the tests) and every effect's float parameter
// bound to the spectrum; layersUpdate is the layers' share of it alone.
//
// timelineLoad reads a timeline file of N events in one layer, with a sub-layer of N float
// interpolations, at 1k, 10k and 40k; its "per_event" counter is the load time per event, which
// stays flat while reading is linear in the file.
#include "support/BenchEngine.h"

#include "Base/Z3D_EngineBase.h"
#include "zds/ZDS_Effect.h"
#include "zds/ZDS_EffectLayer.h"
#include "zds/ZDS_EffectManager.h"
#include "zds/ZDS_Param.h"
#include "ZDS_TestTrack.h"
#include "sonavex/oggplayerbase.h"
#include "sonavex/soundmanager.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

using namespace Zelk3D;

namespace {

constexpr int kEffects = 26;
constexpr int kLayers = 8;
constexpr float kShowLength = 150.0f;
constexpr float kFrame = 1.0f / 60.0f;

class IdleEffect : public Effect
{
public:
    explicit IdleEffect(const std::string& name) : Effect(name)
    {
        value = addFloatParam("Value", 0, 1, 0);
        position = addVector3Param("Position", Vector3());
    }
    FloatParam* value;
    Vector3Param* position;
};

std::vector<IdleEffect*>& effects()
{
    static std::vector<IdleEffect*> list;
    return list;
}

void start()
{
    ZelkBench::EngineSetup setup;
    setup.folder = "zelk3d-zds-update-bench";
    setup.width = 64;
    setup.height = 48;
    setup.windowed = false;
    setup.dummyAudio = true;
    if (!ZelkBench::startEngine(setup)) return;
    for (int i = 0; i < kEffects; ++i) {
        effects().push_back(new IdleEffect("Idle" + std::to_string(i)));
    }
    EffectManager::instance().getPlayer()->load(0, TestSupport::showTrack());
}

// Replaces the timeline by N back-to-back events spread over the layers; each event's span has
// one float and one vector interpolation on its effect's parameters.
void buildTimeline(int numEvents)
{
    EffectManager& manager = EffectManager::instance();
    while (manager.getNumLayers() > 0) {
        manager.destroyLayer(manager.getLayer(0));
    }
    const int perLayer = numEvents / kLayers;
    const float length = kShowLength / float(perLayer);
    for (int l = 0; l < kLayers; ++l) {
        EffectLayer* layer = manager.createLayer("Layer" + std::to_string(l));
        SubLayer* floats = layer->createSubLayer("Floats");
        SubLayer* vectors = layer->createSubLayer("Vectors");
        for (int e = 0; e < perLayer; ++e) {
            IdleEffect* effect = effects()[std::size_t((l * perLayer + e) % kEffects)];
            const float startTime = float(e) * length;
            layer->addEvent(effect, startTime, startTime + length);
            floats->addFloatInterpolation(effect->value, startTime, startTime + length, 0, 1);
            vectors->addVector3Interpolation(effect->position, startTime, startTime + length, Vector3(),
                                             Vector3(1, 2, 3));
        }
    }
}

// Every layer's per-frame rules at the frame's time, the work that grows with the timeline.
void layersUpdate(benchmark::State& state)
{
    start();
    buildTimeline(int(state.range(0)));
    EffectManager& manager = EffectManager::instance();
    float now = 0.0f;
    for (auto _ : state) {
        now += kFrame;
        if (now >= kShowLength) {
            now = 0.0f;
            for (int l = 0; l < manager.getNumLayers(); ++l) {
                manager.getLayer(l)->reset(now);
            }
        }
        for (int l = 0; l < manager.getNumLayers(); ++l) {
            manager.getLayer(l)->update(now);
        }
    }
    state.counters["events"] = double(state.range(0));
}

// The whole frame: the music clock, the spectrum read and level, the bound parameters, every
// layer and the notification, the clock set to each frame's time through the player.
void managerUpdate(benchmark::State& state)
{
    start();
    buildTimeline(int(state.range(0)));
    EffectManager& manager = EffectManager::instance();
    for (IdleEffect* effect : effects()) {
        effect->value->bindSpectrum(0, 1, 60);
    }
    OggPlayerBase* player = manager.getPlayer();
    manager.seek(0);
    manager.setPlaying(true);
    float now = 0.0f;
    for (auto _ : state) {
        now += kFrame;
        if (now >= kShowLength) {
            now = 0.0f;
            manager.seek(now);
        }
        player->seek(0, now);
        manager.update();
    }
    manager.setPlaying(false);
    for (IdleEffect* effect : effects()) {
        effect->value->unbindSpectrum();
    }
    state.counters["events"] = double(state.range(0));
}

// One layer of N back-to-back events and a sub-layer of N interpolations, as the writer writes them.
void writeTimelineFile(const std::string& fileName, int numEvents)
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out << "<Timeline>\n  <Layer Name=\"Long\" Active=\"true\">\n";
    for (int e = 0; e < numEvents; ++e) {
        out << "    <Event StartTime=\"" << e * 0.5f << "\" StopTime=\"" << e * 0.5f + 0.5f << "\" Effect=\"Idle"
            << e % kEffects << "\"/>\n";
    }
    out << "    <SubLayer Name=\"Values\" Active=\"true\">\n";
    for (int e = 0; e < numEvents; ++e) {
        out << "      <Interpolation StartTime=\"" << e * 0.5f << "\" StopTime=\"" << e * 0.5f + 0.5f
            << "\" Type=\"Linear\" StartValue=\"0\" StopValue=\"1\">\n        <Param Effect=\"Idle" << e % kEffects
            << "\" Name=\"Value\" Type=\"Float\"/>\n      </Interpolation>\n";
    }
    out << "    </SubLayer>\n  </Layer>\n</Timeline>\n";
}

void timelineLoad(benchmark::State& state)
{
    start();
    EffectManager& manager = EffectManager::instance();
    while (manager.getNumLayers() > 0) {
        manager.destroyLayer(manager.getLayer(0));
    }
    const int numEvents = int(state.range(0));
    const std::string fileName = "timeline" + std::to_string(numEvents) + ".xml";
    writeTimelineFile(fileName, numEvents);
    for (auto _ : state) {
        manager.load(fileName);
        state.PauseTiming();
        manager.destroyLayer(manager.getLayer(0));
        state.ResumeTiming();
    }
    state.counters["events"] = double(numEvents);
    state.counters["per_event"] =
        benchmark::Counter(double(numEvents), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(timelineLoad)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(managerUpdate)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);
BENCHMARK(layersUpdate)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // As the program's entry point does at exit: the sound thread ends before the process.
    if (SoundManager* sound = SoundManager::instance()) {
        sound->closeThread();
        EffectManager::instance().releaseOperators();
    }
    return 0;
}
