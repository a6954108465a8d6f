// A show track that ends before the timeline: the program refuses it at start, naming the file,
// its length and the end time, instead of playing until the track runs out.
#include "Main/Z3D_ProgramRun.h"

#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace Zelk3D::TestSupport;

namespace {

TEST(ShowTrack, ATrackCutToHalfIsRefusedAtStartWithItsLengthAndTheEndTime)
{
    TemporaryWorkingFolder folder;
    prepareRunCopy({"oggs/velmora.ogg", "demo.xml", "config.xml"});
    writeText("demo.xml", "<Timeline/>\n");
    writeText("config.xml", configAtSize(160, 120));
    // The first half of the run folder's show track, as a copy cut short would be.
    const std::filesystem::path whole = std::filesystem::canonical("oggs/loading.ogg").parent_path() / "velmora.ogg";
    std::ifstream in(whole, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 0u);
    std::ofstream("oggs/velmora.ogg", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() / 2));

    const ProgramRun run = runProgram(120.0);
    ASSERT_TRUE(run.exited) << run.log;
    EXPECT_EQ(run.exitCode, 1);
    const std::string start = "\n[CORE] The show track ./oggs/velmora.ogg lasts ";
    const std::size_t line = run.log.rfind(start);
    ASSERT_NE(line, std::string::npos) << run.log.substr(run.log.size() > 2000 ? run.log.size() - 2000 : 0);
    const std::string message = run.log.substr(line + 1, run.log.find('\n', line + 1) - line - 1);
    EXPECT_NE(message.find(" s and ends before the timeline, which ends at 155 s"), std::string::npos) << message;
    // Refused at start: the show never played.
    EXPECT_EQ(run.log.find("'Finish'"), std::string::npos);
    EXPECT_EQ(run.log.find("Track finished?"), std::string::npos);
}

}  // namespace
