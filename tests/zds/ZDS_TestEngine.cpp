// The timeline tests' engine: started once per test program before any test, offscreen at a
// small size, because the effect manager is built on first use on top of the configured engine
// (render window, post-processing operators, sound manager).
#include "ZDS_TestEngine.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Core/Z3D_Config.h"
#include "Common/Core/Z3D_Path.h"
#include "Image/Z3D_ImageManager.h"
#include "Support/TestFolder.h"
#include "sonavex/soundmanager.h"
#include "zds/ZDS_EffectManager.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Zelk3D::TestSupport {

namespace {

class TimelineEngine : public testing::Environment
{
public:
    void SetUp() override { startTimelineEngine(); }
    // As the program's entry point does at exit: the sound thread ends, the operators go, then
    // the engine shuts down.
    void TearDown() override
    {
        if (SoundManager* sound = SoundManager::instance()) {
            sound->closeThread();
        }
        if (EffectManager::exists()) {
            EffectManager::instance().releaseOperators();
        }
        if (EngineBase* engine = getEngine()) {
            engine->shutdown();
        }
    }
};

const auto* g_environment = testing::AddGlobalTestEnvironment(new TimelineEngine);

}  // namespace

void startTimelineEngine()
{
    if (getEngine()) {
        return;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    linkRunContent();
    EngineBase::create("ZELK", 1);
    for (const char* folder : {".\\textures", ".\\maps", ".\\fonts", ".\\gui"}) {
        ImageManager::instance().addSearchPath(Path(folder, '\\'));
    }
    Config config;
    config.load("config.xml");
    config.displayMode.width = kEngineWidth;
    config.displayMode.height = kEngineHeight;
    config.VSync = false;
    getEngine()->init();
    getEngine()->configure(config);
}

}  // namespace Zelk3D::TestSupport
