#pragma once
// The start-up every engine benchmark shares: the engine offscreen, in a working folder of its
// own with the run folder's content linked in (beside bench/), and its teardown at exit.

#include <string>

namespace ZelkBench {

struct EngineSetup
{
    std::string folder;         // the working folder's name under the temporary folder
    std::string name = "ZELK";  // the engine's name
    int width = 800;
    int height = 600;
    bool windowed = true;       // false: as config.xml says
    bool searchPaths = true;    // the image manager searches textures, maps, fonts and gui
    bool dummyAudio = false;    // SDL's dummy audio driver unless one is set
};

// A fresh working folder with the run folder's content linked in; made the current folder.
void enterWorkingFolder(const std::string& folder);

// Creates, initialises and configures the engine in the current folder (no environment, no folder).
void createEngine(const EngineSetup& setup);

// Once per process: SDL offscreen (and dummy audio if asked), the working folder, the engine;
// true on the call that started it.
bool startEngine(const EngineSetup& setup);

// As the program's entry point does at exit: the sound thread, the effect operators, the widget
// controller, then the engine; each only where it exists.
void stopEngine();

}  // namespace ZelkBench
