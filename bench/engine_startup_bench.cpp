// Time from creating the engine to its first presented frame, at 800 x 600 offscreen: creation,
// initialisation (fonts), configuration (window, device, shaders, render passes, console) and
// one frame. The engine is one per process, so each start-up runs in a child process that
// reports its own time through a pipe.
#include "Base/Z3D_EngineBase.h"
#include "Common/Core/Z3D_Config.h"
#include "Common/Core/Z3D_Path.h"
#include "Image/Z3D_ImageManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace Zelk3D;

namespace {

// A working folder of its own, with the run folder's content linked in (beside bench/).
void enterWorkingFolder()
{
    const fs::path run = fs::canonical("/proc/self/exe").parent_path().parent_path() / "run";
    const fs::path folder = fs::temp_directory_path() / "zelk3d-engine-startup-bench";
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(run)) {
        fs::create_symlink(entry.path(), folder / entry.path().filename());
    }
    fs::current_path(folder);
}

// In the child: the program's start-up and one frame; seconds taken, or a negative on failure.
double startToFirstFrame()
{
    const auto start = std::chrono::steady_clock::now();
    try {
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
    enterWorkingFolder();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
