// The whole engine on the real device, offscreen: start-up and frames read back, the window
// procedure's reconfigurations once configured, the shut-down order, and the program itself
// ended by a signal. The engine is one per process, so each scenario runs in a child process.
#include "Base/Z3D_AdapterBase.h"
#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Exceptions.h"
#include "Base/Z3D_InputManagerBase.h"
#include "Base/Z3D_TimerBase.h"
#include "Common/Core/Z3D_Config.h"
#include "Common/Core/Z3D_Path.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Render/Z3D_Viewport.h"
#include "Common/Text/Z3D_Console.h"
#include "DX9/Z3D_RenderContextDX9.h"
#include "Gui/Z3D_GuiController.h"
#include "Image/Z3D_ImageManager.h"
#include "Platform/GfxDevice.h"
#include "Platform/GfxResources.h"
#include "Platform/NativeWindow.h"
#include "Platform/WindowMessages.h"
#include "Support/TestFolder.h"
#include "Win32/Z3D_RenderWindow.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace Zelk3D;
using namespace Zelk3D::Platform;

namespace {

// Runs the scenario in a child process, whose failures are printed there and make it exit 1.
void runAlone(const std::function<void()>& scenario)
{
    // The child runs in the process EXPECT_EXIT forks. It collects every failure, from any thread,
    // into results instead of reporting it, because the parent judges only the exit code.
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
        // Each failed part is printed as file:line: message on stderr, where the death test shows
        // it. A part without a file prints "?".
        for (int i = 0; i < results.size(); ++i) {
            const ::testing::TestPartResult& result = results.GetTestPartResult(i);
            if (result.failed()) {
                failed = true;
                std::fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?", result.line_number(),
                             result.message());
            }
        }
        // std::_Exit ends the process at once, without static destructors or atexit handlers, so
        // the engine left alive by the scenario is not torn down and cannot change the exit code.
        std::_Exit(failed ? 1 : 0);
    };
    // Passes only on exit code 0. The empty pattern accepts any stderr output.
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

// The program's start-up: engine, search paths, config.xml at the given size, init, configure.
void startEngine(std::uint32_t width = 320, std::uint32_t height = 240)
{
    // The last argument 0 keeps a video driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    TestSupport::linkRunContent();
    EngineBase::create("ZELK", 1);
    for (const char* folder : {".\\textures", ".\\maps", ".\\fonts", ".\\gui"}) {
        ImageManager::instance().addSearchPath(Path(folder, '\\'));
    }
    Config config;
    // The file is loaded first, then the size and VSync are overridden. With VSync off, a frame
    // does not wait for the display.
    config.load("config.xml");
    config.displayMode.width = width;
    config.displayMode.height = height;
    config.VSync = false;
    // init comes before configure, and configure is what brings up the window, context and
    // renderer, as the start-up log test below shows.
    getEngine()->init();
    getEngine()->configure(config);
}

// The window's back buffer as 0x00RRGGBB, rows top first.
std::vector<std::uint32_t> readWindow(int& width, int& height)
{
    RenderWindowBase* window = getRenderWindow();
    width = window->getWidth();
    height = window->getHeight();
    auto* context = static_cast<DX9::RenderContext*>(getRenderContext());
    std::vector<std::uint8_t> bytes;
    std::uint32_t pitch = 0;
    // readSurface copies the window's colour surface into bytes and reports its row pitch.
    EXPECT_EQ(S_OK, context->getDevice()->readSurface(static_cast<GfxSurface*>(window->getColorSurface()), bytes, pitch));
    // The back buffer must have the size the window records.
    EXPECT_GE(pitch, std::uint32_t(width) * 4);
    EXPECT_GE(bytes.size(), std::size_t(pitch) * height);
    // A short buffer returns an empty result, so the copy below never reads past it. The checks
    // above have already failed the test.
    if (pitch < std::uint32_t(width) * 4 || bytes.size() < std::size_t(pitch) * height) {
        return {};
    }
    std::vector<std::uint32_t> words(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        std::memcpy(&words[std::size_t(y) * width], bytes.data() + std::size_t(y) * pitch, std::size_t(width) * 4);
    }
    // The top byte is cleared, so pixels compare as 0x00RRGGBB whatever the surface holds there;
    // pure green reads 0x0000FF00.
    for (std::uint32_t& w : words) w &= 0x00FFFFFFu;
    return words;
}

// The positions of the lines in the log, in order; fails for a missing or misplaced line.
void expectInOrder(const std::string& log, const std::vector<std::string>& lines, std::size_t from = 0)
{
    // Each line is searched together with its newline, so it must end a log line. Each search
    // resumes where the previous match ended, which enforces the order, and "from" lets a caller
    // skip earlier log content.
    std::size_t at = from;
    for (const std::string& line : lines) {
        const std::size_t found = log.find(line + "\n", at);
        // An ASSERT returns from this helper only; the caller carries on after the failure.
        ASSERT_NE(found, std::string::npos) << "missing after position " << at << ": " << line;
        at = found + line.size();
    }
}

// Calls the window procedure directly and synchronously, with the engine window's handle, in place
// of a message the system would deliver.
LRESULT send(std::uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    auto* window = static_cast<Win32::RenderWindow*>(getRenderWindow());
    return Win32::windowProcedure(window->handle(), message, wParam, lParam);
}

// What the person at the machine does: the window takes the new size, then its size message.
void resizeByHand(int width, int height)
{
    auto* window = static_cast<Win32::RenderWindow*>(getRenderWindow());
    window->handle()->setClientSize(width, height);
    // The size is packed with the width in the low word and the height in the high word, each cut
    // to 16 bits.
    send(WM_SIZE, SIZE_RESTORED, makeLParam(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height)));
}

std::size_t countOf(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    // Restarts one character past each match, so overlapping occurrences count too.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(EngineRun, FramesClearToTheViewportColourAndTheShownConsoleDrawsItsPanelAndText)
{
    runAlone([] {
        startEngine();
        // The active viewport: set to green, it reads 0x0000FF00 after the alpha mask.
        Zelk3D::Viewport* viewport = getRenderWindow()->getActiveViewport();
        ASSERT_NE(viewport, nullptr);
        EXPECT_EQ(getRenderWindow()->getNumViewports(), 2);
        viewport->setClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        const float before = getTimer()->getTime();
        for (int i = 0; i < 3; ++i) getEngine()->frame();
        // Three frames must advance the timer.
        EXPECT_GT(getTimer()->getTime(), before);

        int width = 0, height = 0;
        std::vector<std::uint32_t> pixels = readWindow(width, height);
        ASSERT_EQ(width, 320);
        ASSERT_EQ(height, 240);
        // ASSERT stops at the first wrong pixel instead of failing once per pixel.
        for (std::uint32_t p : pixels) {
            ASSERT_EQ(p, 0x0000FF00u);
        }

        // The console over the upper half, with the log's lines in white on its dark picture.
        getConsole()->show();
        getConsole()->update();
        pixels = readWindow(width, height);
        int panel = 0, text = 0, cleared = 0;
        // Rows within two of the middle are skipped, so the console's edge counts neither way.
        // Above them, bluish pixels count as panel and near-white ones as text; below them, only
        // the exact clear colour counts.
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t p = pixels[std::size_t(y) * width + x];
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                if (y < height / 2 - 2) {
                    if (b > r && b > g) ++panel;
                    if (r > 200 && g > 200 && b > 200) ++text;
                } else if (y > height / 2 + 2) {
                    if (p == 0x0000FF00u) ++cleared;
                }
            }
        }
        // At 320x240 the upper part is 320*118 = 37760 pixels, so more than 18880 must be panel.
        // The lower part is rows 123 to 239, 117 rows, so all 37440 of its pixels must still be
        // green.
        const int half = width * (height / 2 - 2);
        EXPECT_GT(panel, half / 2);
        EXPECT_GT(text, 50);
        EXPECT_EQ(cleared, width * (height - height / 2 - 3));

        // The next frame draws it again and then clears for the one after.
        getEngine()->frame();
        pixels = readWindow(width, height);
        // Only the top-left pixel is checked. It lies inside the console's area, and after this
        // frame it holds the clear colour.
        EXPECT_EQ(pixels[0], 0x0000FF00u);
    });
}

// Records the elapsed times that the input manager hands its handlers.
struct ElapsedRecorder : InputHandler
{
    // One entry per update call, in call order.
    std::vector<float> elapsed;
    void onInput(const InputEvent&) override {}
    void update(float seconds) override { elapsed.push_back(seconds); }
};

TEST(EngineRun, StartUpLogsItsStepsChoosesTheFirstAdapterAndFramesHandInputTheTimersTime)
{
    runAlone([] {
        startEngine(320, 240);
        EngineBase* engine = getEngine();
        // At least one adapter must exist. The first one is the adapter the engine chose, while
        // the requested config stays without an adapter.
        ASSERT_NE(engine->adapterBegin(), engine->adapterEnd());
        const AdapterBase* adapter = *engine->adapterBegin();
        EXPECT_EQ(getConfig().adapter, adapter);
        EXPECT_EQ(engine->getRequestedConfig().adapter, nullptr);

        // The framing line around the driver information: the prefix followed by 61 '=' signs.
        const std::string rule = "[DX9] " + std::string(61, '=');
        // "[CORE] Evaluating adapter" is listed both plain and with the name. Each entry matches a
        // separate line, since every match must end a log line.
        expectInOrder(TestSupport::readFile("log.txt"),
                      {"[CORE] Creating geometry manager", "[CORE] Loading fonts", "[CORE] Creating Direct3D COM object",
                       "[CORE] Detecting available display adapters", "[CORE] Found 1 display adapters",
                       "[CORE] Detected display adapter", rule, "[DX9] Driver information: ", rule,
                       "[DX9] Creating input manager", "[DX9] Creating Direct Input COM object",
                       "[DX9] Creating high-precision timer", "[CORE] Starting timer", "[CORE] Configuring engine",
                       "[CORE] Evaluating adapter", "[CORE] Evaluating adapter: " + adapter->getName(),
                       "[CORE] Creating render window", "[CORE] Dimensions: 320x240 Windowed",
                       "[CORE] Creating render context", "[CORE] Initializing renderer",
                       "[CORE] Setting display mode to:320x240x32 Windowed", "[CORE] Creating renderer",
                       "[CORE] Creating render passes", "[CORE] Enumerating input devices", "[DX9] Enumerating keyboards",
                       "[DX9] Enumerating joysticks", "[DX9] Enumerating mouses", "[CORE] Bringing up the console"});

        // The window's own viewport, then the full-window one, which is active.
        RenderWindowBase* window = getRenderWindow();
        ASSERT_EQ(window->getNumViewports(), 2);
        Zelk3D::Viewport* active = window->getActiveViewport();
        // Setting index 1 to its own viewport returns that viewport, whether the old or the new
        // one is returned, so the check shows the active viewport is the one at index 1.
        EXPECT_EQ(active, window->setViewport(1, window->getViewport(1)));
        EXPECT_EQ(active->getTarget(), window);
        // Relative, with left 0, top 0, width 320 and height 240, it covers the whole 320x240
        // window.
        EXPECT_TRUE(active->isRelative());
        EXPECT_EQ(active->getLeft(), 0);
        EXPECT_EQ(active->getTop(), 0);
        EXPECT_EQ(active->getWidth(), 320);
        EXPECT_EQ(active->getHeight(), 240);
        EXPECT_TRUE(active->getClearColorBuffer());
        EXPECT_TRUE(active->getClearDepthBuffer());
        EXPECT_TRUE(active->getClearStencilBuffer());
        const GColor4<float> black = active->getClearColor();
        EXPECT_EQ(black.r, 0.0f);
        EXPECT_EQ(black.g, 0.0f);
        EXPECT_EQ(black.b, 0.0f);
        EXPECT_EQ(black.a, 1.0f);

        // The input manager gets the timer's time itself: a jump of the timer between two frames
        // reaches the handlers whole.
        ElapsedRecorder recorder;
        getInputManager()->addInputHandler(&recorder);
        engine->frame();
        const float first = getTimer()->getTime();
        // The jump is made between the two frames, and the handler must see all of it.
        getTimer()->setTime(first + 100.0f);
        engine->frame();
        const float second = getTimer()->getTime();
        EXPECT_GE(second, first + 100.0f);
        // Across the two frames the handler gets one update. Its elapsed time must equal exactly
        // the difference of the two timer readings.
        ASSERT_EQ(recorder.elapsed.size(), 1u);
        EXPECT_EQ(recorder.elapsed[0], second - first);
        // Removed before the recorder goes out of scope at the end of the lambda.
        getInputManager()->removeInputHandler(&recorder);
    });
}

TEST(EngineRun, ShutdownLogsItsStepsInOrderAndLeavesNoService)
{
    runAlone([] {
        startEngine();
        getEngine()->frame();
        GUI::Controller::destroyInstance();
        // The log's length before shutdown, so the order check starts at the shutdown's own lines.
        const std::size_t start = TestSupport::readFile("log.txt").size();
        getEngine()->shutdown();
        const std::string log = TestSupport::readFile("log.txt");
        expectInOrder(log,
                      {"[CORE] Shutting down engine", "[CORE] Clearing scene manager cache", "[CORE] Destroying renderer",
                       "[CORE] Destroying timer", "[CORE] Destroying input manager", "[CORE] Destroying texture manager",
                       "[CORE] Destroying shader manager", "[CORE] Destroying render pass manager",
                       "[CORE] Destroying geometry manager", "[CORE] Destroying console", "[CORE] Destroying window",
                       "[CORE] Unloading fonts", "[CORE] Destroying render context", "[DX9] Releasing device"},
                      start);
        // Every service pointer is null afterwards, read through the engine object, which still
        // exists.
        EngineBase* engine = getEngine();
        EXPECT_EQ(engine->getRenderer(), nullptr);
        EXPECT_EQ(engine->getTimer(), nullptr);
        EXPECT_EQ(engine->getInputManager(), nullptr);
        EXPECT_EQ(engine->getTextureManager(), nullptr);
        EXPECT_EQ(engine->getShaderManager(), nullptr);
        EXPECT_EQ(engine->getRenderPassManager(), nullptr);
        EXPECT_EQ(engine->getGeometryManager(), nullptr);
        EXPECT_EQ(engine->getConsole(), nullptr);
        EXPECT_EQ(engine->getRenderWindow(), nullptr);
        EXPECT_EQ(engine->getRenderContext(), nullptr);
    });
}

TEST(EngineRun, PlainEngineShutsDownEveryStepEvenWithoutServices)
{
    runAlone([] {
        TestSupport::linkRunContent();
        ImageManager::instance().addSearchPath(Path(".\\fonts", '\\'));
        EngineBase::create("plain", 0);
        getEngine()->init();
        // A default Config leaves the engine without a window or render context, while init has
        // still made a texture manager.
        getEngine()->configure(Config());
        EXPECT_EQ(getRenderWindow(), nullptr);
        EXPECT_EQ(getRenderContext(), nullptr);
        EXPECT_NE(getTextureManager(), nullptr);
        // A frame must refuse to run when the engine has no window.
        try {
            getEngine()->frame();
            ADD_FAILURE() << "a frame ran unconfigured";
        } catch (const GeneralException& e) {
            EXPECT_NE(std::string(e.message()).find("The engine is not configured"), std::string::npos);
        }
        const std::size_t start = TestSupport::readFile("log.txt").size();
        getEngine()->shutdown();
        // Only the shutdown's part of the log is checked. Unlike the full run, there is no
        // scene-cache line and no DX9 device release, yet every other destroying step is logged.
        const std::string log = TestSupport::readFile("log.txt").substr(start);
        expectInOrder(log, {"[CORE] Shutting down engine", "[CORE] Destroying renderer", "[CORE] Destroying timer",
                            "[CORE] Destroying input manager", "[CORE] Destroying texture manager",
                            "[CORE] Destroying shader manager", "[CORE] Destroying render pass manager",
                            "[CORE] Destroying geometry manager", "[CORE] Destroying console", "[CORE] Destroying window",
                            "[CORE] Unloading fonts", "[CORE] Destroying render context"});
    });
}

TEST(EngineRun, ResizeReconfiguresOnceConfiguredAndAMinimisedWindowKeepsTheDevice)
{
    runAlone([] {
        startEngine(320, 240);
        // Each reconfiguration logs this line once, so counting it shows how many resets happened.
        const std::string resets = "[CORE] Resetting engine";
        resizeByHand(400, 300);
        // The current config follows the window to 400x300, while the requested config keeps the
        // 320 it was started with.
        EXPECT_EQ(getConfig().displayMode.width, 400u);
        EXPECT_EQ(getConfig().displayMode.height, 300u);
        EXPECT_EQ(getEngine()->getRequestedConfig().displayMode.width, 320u);
        EXPECT_EQ(getRenderWindow()->getWidth(), 400);
        // The GUI root takes the new size too.
        EXPECT_EQ(GUI::getRoot()->getWidth(), 400.0f);
        EXPECT_EQ(GUI::getRoot()->getHeight(), 300.0f);
        // The reconfiguring flag is clear again once the resize is done.
        EXPECT_FALSE(Win32::isReconfiguring());
        EXPECT_EQ(countOf(TestSupport::readFile("log.txt"), resets), 1u);

        // Minimised: 0 x 0 changes nothing; the same size again neither.
        send(WM_SIZE, SIZE_MINIMIZED, 0);
        send(WM_SIZE, SIZE_RESTORED, makeLParam(400, 300));
        EXPECT_EQ(countOf(TestSupport::readFile("log.txt"), resets), 1u);
        EXPECT_EQ(getRenderWindow()->getWidth(), 400);
        EXPECT_EQ(getConfig().displayMode.width, 400u);

        // A frame after the resize reads back a 400x300 back buffer, so the device itself took the
        // new size.
        getEngine()->frame();
        int width = 0, height = 0;
        readWindow(width, height);
        EXPECT_EQ(width, 400);
        EXPECT_EQ(height, 300);
    });
}

TEST(EngineRun, AltEnterRoundTripKeepsTheGuiAndTheBackBufferAtTheConfiguredSize)
{
    runAlone([] {
        startEngine(320, 240);
        resizeByHand(400, 300);
        ASSERT_EQ(getRenderWindow()->getWidth(), 400);

        // Alt+Enter arrives as a system key-down of Return. It switches to full screen at the
        // requested 320x240, not at the 400x300 the window was resized to.
        send(WM_SYSKEYDOWN, VK_RETURN, 0);
        EXPECT_FALSE(getConfig().Windowed);
        EXPECT_EQ(getConfig().displayMode.width, 320u);
        EXPECT_EQ(getConfig().displayMode.height, 240u);
        EXPECT_EQ(getRenderWindow()->getWidth(), 320);
        EXPECT_EQ(getRenderWindow()->getHeight(), 240);
        EXPECT_EQ(GUI::getRoot()->getWidth(), 320.0f);
        EXPECT_EQ(GUI::getRoot()->getHeight(), 240.0f);
        EXPECT_FALSE(Win32::isReconfiguring());
        getEngine()->frame();

        // The second toggle returns to a window. Its size is not fixed here; the checks only
        // require the window, the GUI root and the back buffer to agree.
        send(WM_SYSKEYDOWN, VK_RETURN, 0);
        EXPECT_TRUE(getConfig().Windowed);
        EXPECT_EQ(getRenderWindow()->getWidth(), static_cast<std::int32_t>(GUI::getRoot()->getWidth()));
        EXPECT_EQ(getRenderWindow()->getHeight(), static_cast<std::int32_t>(GUI::getRoot()->getHeight()));
        getEngine()->frame();
        int width = 0, height = 0;
        readWindow(width, height);
        EXPECT_EQ(width, getRenderWindow()->getWidth());
        EXPECT_EQ(height, getRenderWindow()->getHeight());
        // The toggles change the current config only; the requested config keeps Windowed true.
        EXPECT_TRUE(getEngine()->getRequestedConfig().Windowed);
    });
}

TEST(EngineRun, AFailedReconfigurationLetsLaterResizesThrough)
{
    runAlone([] {
        startEngine(320, 240);
        // A full-screen format the device cannot take makes the toggle's reset fail.
        getConfig().displayMode.format = 4;
        try {
            send(WM_SYSKEYDOWN, VK_RETURN, 0);
            ADD_FAILURE() << "the toggle did not fail";
        } catch (const GeneralException& e) {
            EXPECT_NE(std::string(e.message()).find("Pixelformat not supported."), std::string::npos) << e.message();
        }
        // After the throw, the reconfiguring flag is clear and the config is still windowed.
        EXPECT_FALSE(Win32::isReconfiguring());
        EXPECT_TRUE(getConfig().Windowed);
        // With format 3 back, a later resize reconfigures normally.
        getConfig().displayMode.format = 3;
        resizeByHand(400, 300);
        EXPECT_EQ(getConfig().displayMode.width, 400u);
        EXPECT_EQ(getRenderWindow()->getWidth(), 400);
    });
}

// After an exception ended the main loop the engine is not shut down: the program's exit deletes
// it with its window and device still alive, and must do so cleanly.
TEST(EngineRun, ExitWithoutShutdownDeletesTheEngineCleanly)
{
    // Unlike runAlone, this ends with std::exit, which runs static destructors and atexit
    // handlers. The engine's deletion at exit therefore happens in the child, and a crash there
    // changes the exit code.
    auto child = [] {
        startEngine();
        getEngine()->frame();
        std::exit(0);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

// The program, run in a working folder of its own and ended by a signal.
TEST(Program, RunsUntilASignalClosesItAndShutsDownInOrder)
{
    // The built program in the run folder, started afresh for each signal.
    const std::string program = (TestSupport::runFolder() / "zelk3d").string();
    for (int signal : {SIGTERM, SIGINT}) {
        // A new working folder per signal, so each run writes its own log.txt.
        TestSupport::TemporaryWorkingFolder folder;
        TestSupport::linkRunContent();
        // The engine's life is the subject here, not the show: a timeline without layers.
        std::filesystem::remove("demo.xml");
        std::ofstream("demo.xml") << "<Timeline/>\n";
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // In the child only: offscreen video and dummy audio, overriding any value already
            // set.
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            // Reached only if execl failed. _Exit keeps the forked copy of the test process from
            // running on.
            std::_Exit(127);
        }
        // Up to a minute for the start-up on a slow machine; the frames run meanwhile.
        bool running = false;
        // Polls every 100 ms, at most 600 times, until start-up has reached creating the demo
        // effects.
        for (int i = 0; i < 600 && !running; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            running = TestSupport::readFile("log.txt").find("[CORE] Creating demo effects\n") != std::string::npos;
        }
        EXPECT_TRUE(running);
        // A few more frames run before the signal is sent.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(pid, signal);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A normal exit with status 0 means the program handled the signal and shut down, rather
        // than being killed by it.
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << signal;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const std::string log = TestSupport::readFile("log.txt");
        // The default config runs at 800x600, and the shutdown steps must follow the whole
        // start-up in the log.
        expectInOrder(log, {"[CORE] Engine created", "[CORE] Creating texture manager", "[CORE] Loading fonts",
                            "[CORE] Creating Direct3D COM object", "[CORE] Found 1 display adapters",
                            "[CORE] Detected display adapter", "[DX9] Creating input manager", "[CORE] Starting timer",
                            "[CORE] Configuring engine", "[CORE] Creating render window",
                            "[CORE] Dimensions: 800x600 Windowed", "[CORE] Creating render context",
                            "[CORE] Setting display mode to:800x600x32 Windowed", "[CORE] Creating renderer",
                            "[CORE] Creating render passes", "[CORE] Enumerating input devices",
                            "[CORE] Bringing up the console", "[CORE] Shutting down engine", "[CORE] Destroying renderer",
                            "[CORE] Destroying window", "[CORE] Destroying render context"});
    }
}

}  // namespace
