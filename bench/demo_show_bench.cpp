// The whole show, offscreen at 800 x 600 with the dummy audio driver, in one run: the demo main's
// start-up with its largest parts timed (engine and device, loading screen, effect construction,
// timeline, uploads and preparation, warm-up frame, show track decode), then every frame of the
// show until the music passes the end, each frame's time (update, render, engine frame, finished
// on the device) filed under the effects current in it, and, every frame, the drift between the
// music time and the play cursor of track 0. The empty engine frame (nothing current) is measured
// in the same run after the show. Figures go to standard output, with the count of frames over
// 50 ms (stalls) overall and per effects; the benchmark's own time is the whole show. Each run
// works in a folder of its own, so two runs side by side do not disturb each other.
#include "Base/Z3D_EngineBase.h"
#include "Common/Core/Z3D_Config.h"
#include "Common/Core/Z3D_Path.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Render/Z3D_Viewport.h"
#include "Common/Texture/Z3D_TextureManager.h"
#include "Image/Z3D_ImageManager.h"
#include "Main/Z3D_DemoEffects.h"
#include "Main/Z3D_LoadingScreen.h"
#include "Main/Z3D_Lyrics.h"
#include "Platform/SoundDevice.h"
#include "sonavex/oggplayerdx.h"
#include "sonavex/soundmanager.h"
#include "zds/ZDS_Effect.h"
#include "zds/ZDS_EffectLayer.h"
#include "zds/ZDS_EffectManager.h"
#include "zds/ZDS_Finish.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace Zelk3D;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A working folder of the run's own (links to the run folder's content), so that two runs side by
// side neither write into nor delete each other's; removed when the run is over.
class WorkingFolder
{
public:
    WorkingFolder()
    {
        const fs::path run = fs::canonical("/proc/self/exe").parent_path().parent_path() / "run";
        std::random_device device;
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
            const fs::path candidate = fs::temp_directory_path() / ("zelk3d-demo-show-bench-" + std::to_string(device()));
            if (fs::create_directory(candidate)) {
                m_path = candidate;
            }
        }
        if (m_path.empty()) {
            throw std::runtime_error("no working folder of its own could be made");
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(run)) {
            if (entry.path().filename() != "log.txt") {
                fs::create_symlink(entry.path(), m_path / entry.path().filename());
            }
        }
        fs::current_path(m_path);
    }
    ~WorkingFolder()
    {
        std::error_code ec;
        fs::current_path(fs::temp_directory_path(), ec);
        fs::remove_all(m_path, ec);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    fs::path m_path;
};

// A frame over this is a visible stall at the show's pace.
constexpr double SLOW_FRAME_MS = 50.0;

struct Samples
{
    std::vector<double> ms;
    void add(double value) { ms.push_back(value); }
    double median()
    {
        if (ms.empty()) return 0.0;
        std::vector<double> sorted = ms;
        std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
        return sorted[sorted.size() / 2];
    }
    double worst() const { return ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()); }
    std::size_t over(double limit) const
    {
        return std::size_t(std::count_if(ms.begin(), ms.end(), [limit](double v) { return v > limit; }));
    }
};

// The play cursor of track 0 in seconds.
double cursorSeconds(EffectManager& effects)
{
    auto* player = static_cast<OggPlayerDX*>(effects.getPlayer());
    std::uint32_t play = 0;
    player->getTrack(0).m_soundBuffer->getCurrentPosition(&play, nullptr);
    return play / OggPlayerDX::BYTES_PER_SECOND;
}

void wholeShow(benchmark::State& state)
{
    for (auto _ : state) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const WorkingFolder folder;
        std::map<std::string, double> startup;
        const Clock::time_point begin = Clock::now();

        Clock::time_point part = Clock::now();
        EngineBase::create("ZELK", 1);
        for (const char* folder : {".\\textures", ".\\maps", ".\\fonts", ".\\gui"}) {
            ImageManager::instance().addSearchPath(Path(folder, '\\'));
        }
        Config config;
        config.load("config.xml");
        EngineBase* engine = getEngine();
        engine->init();
        engine->configure(config);
        getRenderWindow()->getActiveViewport()->setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        startup["engine and device"] = msSince(part);

        part = Clock::now();
        EffectManager& effects = EffectManager::instance();
        effects.getPlayer()->load(0, "./oggs/loading.ogg");
        effects.getPlayer()->play(0);
        startup["sound and loading tune"] = msSince(part);
        part = Clock::now();
        showLoadingScreen();
        startup["loading screen"] = msSince(part);
        part = Clock::now();
        getTextureManager()->loadDirectory(Path(".\\textures", '\\'));
        getRenderer()->setShadowsEnabled(false);
        startup["textures folder"] = msSince(part);

        part = Clock::now();
        DemoEffects demoEffects(readLyricLines("lyrics.txt"));
        startup["effect construction"] = msSince(part);
        part = Clock::now();
        effects.load("demo.xml");
        getRenderer()->setShadowTechnique(0);
        startup["timeline"] = msSince(part);
        part = Clock::now();
        effects.initEffects();
        startup["uploads and effect preparation"] = msSince(part);
        part = Clock::now();
        effects.update();
        engine->frame();
        glFinish();
        startup["warm-up frame (shader compiles)"] = msSince(part);
        part = Clock::now();
        effects.getPlayer()->stop(0);
        effects.getPlayer()->load(0, "./oggs/velmora.ogg");
        startup["show track decode"] = msSince(part);
        effects.play();

        std::map<std::string, Samples> byEffects;
        Samples all, firstMinute, lastMinute, drift;
        bool firstFrame = true;
        try {
            for (;;) {
                const Clock::time_point frameStart = Clock::now();
                effects.update();
                const double musicTime = effects.getTime();
                drift.add(1000.0 * std::fabs(musicTime - cursorSeconds(effects)));
                std::string current;
                for (int l = 0; l < effects.getNumLayers(); ++l) {
                    if (Effect* effect = effects.getLayer(l)->getCurrentEffect()) {
                        current += (current.empty() ? "" : " + ") + effect->getName();
                    }
                }
                effects.render();
                engine->frame();
                glFinish();
                const double ms = msSince(frameStart);
                if (firstFrame) {
                    startup["to the first show frame (total)"] = msSince(begin);
                    firstFrame = false;
                }
                all.add(ms);
                byEffects[current.empty() ? "(nothing)" : current].add(ms);
                if (musicTime < 60.0) firstMinute.add(ms);
                if (musicTime > 95.0) lastMinute.add(ms);
            }
        } catch (const Finish&) {
        }

        // The empty engine frame, nothing current, in the same run.
        effects.stop();
        Samples empty;
        for (int i = 0; i < 300; ++i) {
            const Clock::time_point frameStart = Clock::now();
            engine->frame();
            glFinish();
            empty.add(msSince(frameStart));
        }

        std::printf("\nStart-up (ms):\n");
        for (auto& [name, ms] : startup) std::printf("  %-36s %9.1f\n", name.c_str(), ms);
        std::printf("\nFrames: %zu over the show\n", all.ms.size());
        std::printf("  show frame   median %7.2f ms  worst %7.2f ms  over %.0f ms: %zu\n", all.median(), all.worst(),
                    SLOW_FRAME_MS, all.over(SLOW_FRAME_MS));
        std::printf("  empty frame  median %7.2f ms  worst %7.2f ms\n", empty.median(), empty.worst());
        std::printf("  first minute median %7.2f ms; last minute median %7.2f ms\n", firstMinute.median(),
                    lastMinute.median());
        std::printf("  drift music time vs play cursor: median %.2f ms, worst %.2f ms\n", drift.median(),
                    drift.worst());
        std::printf("\nBy the effects current (frames, median ms, worst ms, frames over %.0f ms):\n", SLOW_FRAME_MS);
        for (auto& [name, samples] : byEffects) {
            std::printf("  %5zu %8.2f %8.2f %5zu  %s\n", samples.ms.size(), samples.median(), samples.worst(),
                        samples.over(SLOW_FRAME_MS), name.c_str());
        }
        state.counters["median_ms"] = all.median();
        state.counters["worst_ms"] = all.worst();
        state.counters["frames_over_50ms"] = double(all.over(SLOW_FRAME_MS));
        state.counters["empty_median_ms"] = empty.median();
        state.counters["startup_ms"] = startup["to the first show frame (total)"];
        state.counters["drift_worst_ms"] = drift.worst();
    }
}

BENCHMARK(wholeShow)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
