// The end of the show: once the music passes the timeline's end (155 s) the program stops the
// sound thread and the operators, logs the "Finish" text and exits 0, with no engine shut-down
// after it and nothing failing in what runs at the process's exit.
#include "Main/Z3D_ProgramRun.h"

#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

using namespace Zelk3D::TestSupport;

namespace {

TEST(ShowEnd, TheMusicPassingTheEndExitsZeroAfterStoppingTheSound)
{
    TemporaryWorkingFolder folder;
    prepareRunCopy({"demo.xml", "config.xml"});
    writeText("demo.xml", "<Timeline/>\n");
    writeText("config.xml", configAtSize(160, 120));
    // A show that never ended would fail here instead of holding up the run.
    const ProgramRun run = runProgram(155.0 + 180.0);
    ASSERT_TRUE(run.exited) << (run.timedOut ? "still running" : "ended by a signal");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_GT(run.seconds, 155.0);

    const std::size_t closing = run.log.find("[CORE] Closing SoundManagerDX thread\n");
    ASSERT_NE(closing, std::string::npos);
    const std::string tail = run.log.substr(closing);
    EXPECT_TRUE(std::regex_search(tail, std::regex("\n\\[CORE\\] Exception 'Finish' occurred in file '[^']*"
                                                   "ZDS_EffectManager\\.cpp' line:[0-9]+\n$")))
        << tail;
    EXPECT_EQ(run.log.find("[CORE] Shutting down engine"), std::string::npos);
    EXPECT_EQ(countOf(run.log, "'Finish'"), 2u);  // the exception's own line and the handler's
}

}  // namespace
