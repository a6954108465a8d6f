// Time from creating the engine to its first presented frame, at 800 x 600 offscreen: creation,
// initialisation (fonts), configuration (window, device, shaders, render passes, console) and
// one frame. The engine is one per process, so each start-up runs in a child process that
// reports its own time through a pipe.
#include "support/BenchEngine.h"

#include "Base/Z3D_EngineBase.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

using namespace Zelk3D;

namespace {

// In the child: the program's start-up and one frame; seconds taken, or a negative on failure.
double startToFirstFrame()
{
    const auto start = std::chrono::steady_clock::now();
    try {
        ZelkBench::EngineSetup setup;
        ZelkBench::createEngine(setup);
        getEngine()->frame();
    } catch (...) {
        return -1.0;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void firstPresentedFrame(benchmark::State& state)
{
    for (auto _ : state) {
        int channel[2];
        if (pipe(channel) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(channel[0]);
            const double seconds = startToFirstFrame();
            [[maybe_unused]] const ssize_t written = write(channel[1], &seconds, sizeof seconds);
            std::_Exit(0);
        }
        close(channel[1]);
        double seconds = -1.0;
        const bool read = ::read(channel[0], &seconds, sizeof seconds) == sizeof seconds;
        close(channel[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!read || seconds < 0) {
            state.SkipWithError("the engine did not start");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(firstPresentedFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ZelkBench::enterWorkingFolder("zelk3d-engine-startup-bench");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
