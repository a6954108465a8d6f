// The program's endings, each in a copy of the run folder: a close during the show (a
// termination signal arrives as one) shuts everything down in order and exits 0; a failure at
// start-up exits 1 with its message logged by the entry point's handler after the sound thread
// is closed, without the engine's shut-down, naming the file at fault; the message is the last
// line of log.txt and goes to standard error too. An unwritable log does not stop the show. (The end of the show is the whole-show test's.)
#include "Main/Z3D_ProgramRun.h"

#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

using namespace Zelk3D::TestSupport;

namespace {

// A timeline without layers: the start-up and the show's clock without any effect, so that
// these tests follow the program's own steps.
const char* const kEmptyTimeline = "<Timeline/>\n";

// The engine's shut-down lines, in their order.
const std::vector<std::string> kShutdownLines = {
    "[CORE] Closing SoundManagerDX thread", "[CORE] Shutting down engine", "[CORE] Destroying renderer",
    "[CORE] Destroying window", "[CORE] Destroying render context"};

const std::vector<std::string> kStartupLines = {
    "[CORE] Engine created", "[CORE] Configuring engine", "[CORE] Dimensions: 160x120 Windowed",
    "[CORE] SoundManager created", "[CORE] Creating SoundManagerDX thread", "[CORE] Creating demo effects"};

TEST(ProgramEndings, ACloseDuringTheShowShutsDownInOrderAndExitsZero)
{
    TemporaryWorkingFolder folder;
    prepareRunCopy({"demo.xml", "config.xml"});
    writeText("demo.xml", kEmptyTimeline);
    writeText("config.xml", configAtSize(160, 120));
    const ProgramRun run = runProgram(120.0, [](const std::string& log) {
        return log.find("[CORE] Creating demo effects\n") != std::string::npos;
    });
    ASSERT_TRUE(run.exited) << run.log;
    EXPECT_EQ(run.exitCode, 0);
    const std::size_t started = expectInOrder(run.log, kStartupLines);
    expectInOrder(run.log, kShutdownLines, started);
    EXPECT_EQ(run.log.find("'Finish'"), std::string::npos);
}

struct Failure
{
    const char* what;
    std::vector<std::string> leftOut;
    const char* timeline;       // written as demo.xml when not null
    std::string message;        // the start of the handler's line
    bool soundStarted;
    std::string names = {};     // what the message must also say: the file, and where in it
};

TEST(ProgramEndings, FailuresExitOneWithTheirMessageLastInTheLogAndOnStandardError)
{
    const std::vector<Failure> failures = {
        {"no config.xml", {"config.xml"}, nullptr,
         "[CORE] Enforcement 'stream.good()' failed with message 'Invalid input stream state' in file '", false,
         "': unable to read config.xml (No such file or directory)"},
        {"no show track", {"oggs/velmora.ogg", "demo.xml"}, kEmptyTimeline,
         "[CORE] Exception 'Unable to open file ./oggs/velmora.ogg' occurred in file '", true},
        {"no lyric lines", {"lyrics.txt", "demo.xml"}, kEmptyTimeline,
         "[CORE] Unable to read the lyric lines from lyrics.txt", true},
        {"no loading picture", {"misc/loading.png", "demo.xml"}, kEmptyTimeline,
         "[CORE] Unable to load image .\\misc\\loading.png", true},
        {"a binding to an unknown effect", {"demo.xml"},
         "<Timeline>\n  <SpectrumBinding Min=\"0\" Max=\"1\" Frequency=\"0\">\n"
         "    <Param Effect=\"Nobody\" Name=\"Punch\" Type=\"Float\"/>\n  </SpectrumBinding>\n</Timeline>\n",
         "[CORE] Enforcement 'effect' failed with message 'Unknown effect for spectrum binding' in file '", true},
        {"a timeline with an unclosed tag", {"demo.xml"},
         "<Timeline>\n  <Layer Name=\"Main\">\n    <Event Effect=\"Plasma\" StartTime=\"0\" StopTime=\"10\">\n"
         "  </Layer>\n</Timeline>\n",
         "[CORE] Parse error: Element tag 'Layer' does not match with tag 'Event'.", true, " (demo.xml, line 4)"},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.what);
        TemporaryWorkingFolder folder;
        std::vector<std::string> leftOut = failure.leftOut;
        leftOut.push_back("config.xml");
        prepareRunCopy(leftOut);
        if (failure.timeline) {
            writeText("demo.xml", failure.timeline);
        }
        // A small window, except where config.xml is what fails.
        if (failure.leftOut.front() != "config.xml") {
            writeText("config.xml", configAtSize(160, 120));
        }
        const ProgramRun run = runProgram(120.0);
        ASSERT_TRUE(run.exited) << run.log;
        EXPECT_EQ(run.exitCode, 1);
        // The handler's line comes after the exception's own lines (and after the sound thread
        // is closed).
        const std::size_t error = run.log.rfind("\n[ERROR] ");
        const std::size_t handled = run.log.find("\n" + failure.message, error == std::string::npos ? 0 : error);
        ASSERT_NE(handled, std::string::npos) << run.log.substr(error == std::string::npos ? 0 : error, 600);
        const std::string line = run.log.substr(handled + 1, run.log.find('\n', handled + 1) - handled - 1);
        EXPECT_NE(line.find(failure.names), std::string::npos) << line;
        // What the process's exit then tears down logs after it; the message is logged again
        // last, and goes to standard error as well.
        EXPECT_EQ(lastLine(run.log), line);
        EXPECT_EQ(countOf(run.errors, "ZELK Exception: " + line.substr(std::string("[CORE] ").size()) + "\n"), 1u)
            << run.errors;
        if (failure.soundStarted) {
            EXPECT_EQ(run.log.rfind("\n[CORE] Closing SoundManagerDX thread\n", handled),
                      handled - std::string("\n[CORE] Closing SoundManagerDX thread").size());
        }
        EXPECT_EQ(run.log.find("[CORE] SoundManager created") != std::string::npos, failure.soundStarted);
        // The sound thread, where it ran, is stopped before the program ends; the engine is not
        // shut down.
        EXPECT_EQ(countOf(run.log, "[CORE] Closing SoundManagerDX thread\n"), failure.soundStarted ? 1u : 0u);
        EXPECT_EQ(run.log.find("[CORE] Shutting down engine"), std::string::npos);
    }
}

// A log that cannot be written (here a folder stands where log.txt would go, which stops root
// too) is said once on standard error, and the show goes on: the close reaches the main loop,
// the only place that takes it, and ends the program with 0.
TEST(ProgramEndings, AnUnwritableLogIsSaidOnceOnStandardErrorAndTheShowGoesOn)
{
    TemporaryWorkingFolder folder;
    prepareRunCopy({"demo.xml", "config.xml"});
    writeText("demo.xml", kEmptyTimeline);
    writeText("config.xml", configAtSize(160, 120));
    std::filesystem::create_directory("log.txt");
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun run = runProgram(120.0, [start](const std::string&) {
        return std::chrono::steady_clock::now() - start > std::chrono::seconds(8);
    });
    ASSERT_TRUE(run.exited) << run.errors;
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(countOf(run.errors, "Unable to write log.txt: "), 1u) << run.errors;
    EXPECT_TRUE(std::filesystem::is_empty("log.txt"));
}

}  // namespace
