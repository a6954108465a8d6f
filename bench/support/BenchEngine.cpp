/*
 * Sets up and tears down the engine for the benchmarks. startEngine works once per process: it
 * sets SDL's drivers without overriding any already in the environment, rebuilds a scratch folder
 * under the temporary folder, links the run folder's entries into it and moves there. createEngine
 * then reads config.xml from that folder and applies the size and windowed choice from the setup.
 * stopEngine checks each part before shutting it down, so it can run when the engine was never
 * started.
 */
#include "BenchEngine.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Core/Z3D_Config.h"
#include "Common/Core/Z3D_Path.h"
#include "Gui/Z3D_GuiController.h"
#include "Image/Z3D_ImageManager.h"
#include "sonavex/soundmanager.h"
#include "zds/ZDS_EffectManager.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using namespace Zelk3D;

namespace ZelkBench {

void enterWorkingFolder(const std::string& name)
{
    // With the executable at <root>/<dir>/<exe>, this resolves to <root>/run.
    const fs::path run = fs::canonical("/proc/self/exe").parent_path().parent_path() / "run";
    const fs::path folder = fs::temp_directory_path() / name;
    // Leftovers from an earlier run are removed first, because create_symlink throws when the link
    // name already exists.
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(run)) {
        fs::create_symlink(entry.path(), folder / entry.path().filename());
    }
    // The relative "config.xml" and search paths in createEngine resolve against this folder.
    fs::current_path(folder);
}

void createEngine(const EngineSetup& setup)
{
    EngineBase::create(setup.name.c_str(), 1);
    if (setup.searchPaths) {
        for (const char* folder : {".\\textures", ".\\maps", ".\\fonts", ".\\gui"}) {
            ImageManager::instance().addSearchPath(Path(folder, '\\'));
        }
    }
    Config config;
    config.load("config.xml");
    config.displayMode.width = setup.width;
    config.displayMode.height = setup.height;
    // Only true forces windowed mode; false leaves whatever config.xml holds.
    if (setup.windowed) config.Windowed = true;
    config.VSync = false;
    getEngine()->init();
    getEngine()->configure(config);
}

bool startEngine(const EngineSetup& setup)
{
    static bool started = false;
    // Later calls return false, which lets callers skip their own one-time setup.
    if (started) return false;
    started = true;
    // The last argument 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (setup.dummyAudio) setenv("SDL_AUDIODRIVER", "dummy", 0);
    enterWorkingFolder(setup.folder);
    createEngine(setup);
    return true;
}

void stopEngine()
{
    if (SoundManager* sound = SoundManager::instance()) {
        sound->closeThread();
    }
    if (EffectManager::exists()) {
        EffectManager::instance().releaseOperators();
    }
    if (EngineBase* engine = getEngine()) {
        GUI::Controller::destroyInstance();
        engine->shutdown();
    }
}

}  // namespace ZelkBench
