// Child processes for the engine scenarios.
#include "Main/Z3D_EngineChild.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_ExceptionBase.h"
#include "Common/Core/Z3D_Config.h"
#include "Common/Core/Z3D_Path.h"
#include "Image/Z3D_ImageManager.h"
#include "Support/TestFolder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace Zelk3D::TestSupport {

// Runs the scenario in a child process forked by EXPECT_EXIT, and fails the calling test unless
// the child ends with exit code 0.
void runAlone(const std::function<void()>& scenario)
{
    auto child = [&] {
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
            try {
                scenario();
            } catch (const ExceptionBase& e) {
                ADD_FAILURE() << "exception: " << e.message();
            }
        }
        bool failed = false;
        for (int i = 0; i < results.size(); ++i) {
            const ::testing::TestPartResult& result = results.GetTestPartResult(i);
            if (result.failed()) {
                failed = true;
                std::fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?",
                             result.line_number(), result.message());
            }
        }
        // _Exit skips atexit handlers and static destructors, so the child's engine is never torn
        // down; any recorded failure gives status 1.
        std::_Exit(failed ? 1 : 0);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

void startDemoEngine(int width, int height)
{
    // The third argument 1 overwrites values already in the environment, so every run is offscreen
    // and silent.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    linkRunContent();
    EngineBase::create("ZELK", 1);
    for (const char* folder : {".\\textures", ".\\maps", ".\\fonts", ".\\gui"}) {
        ImageManager::instance().addSearchPath(Path(folder, '\\'));
    }
    Config config;
    // The file's settings load first; the requested size and VSync off then override whatever
    // config.xml holds.
    config.load("config.xml");
    config.displayMode.width = std::uint32_t(width);
    config.displayMode.height = std::uint32_t(height);
    config.VSync = false;
    getEngine()->init();
    getEngine()->configure(config);
}

}  // namespace Zelk3D::TestSupport
