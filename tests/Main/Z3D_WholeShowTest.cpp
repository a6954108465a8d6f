// The whole show, headless, on the program as the README runs it (offscreen, dummy audio), in a
// copy of the run folder: it ends by itself once the music passes 155 s, with exit code 0, the
// start-up in its order, the 26 effects registered in the table's order and each one started,
// then the sound thread closed and the "Finish" text, and no engine shut-down after it. Frames
// read back through the preloaded capture (the loading screen, then one at each moment effects
// first start) are each non-black and each different from the others.
#include "Main/Z3D_Lyrics.h"
#include "Main/Z3D_ProgramRun.h"

#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace Zelk3D;
using namespace Zelk3D::TestSupport;
namespace fs = std::filesystem;

namespace {

struct Frame
{
    std::string label;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

Frame readFrame(const fs::path& path)
{
    Frame frame;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> frame.width >> frame.height >> maximum;
    in.get();
    frame.rgb.resize(std::size_t(frame.width) * frame.height * 3);
    in.read(reinterpret_cast<char*>(frame.rgb.data()), std::streamsize(frame.rgb.size()));
    EXPECT_EQ(magic, "P6");
    EXPECT_TRUE(in) << path;
    const std::string name = path.stem().string();
    frame.label = name.substr(name.find('-', 6) + 1);
    return frame;
}

// The share of pixels brighter than a dark grey.
double litShare(const Frame& frame)
{
    std::size_t lit = 0;
    for (std::size_t i = 0; i < frame.rgb.size(); i += 3) {
        lit += frame.rgb[i] + frame.rgb[i + 1] + frame.rgb[i + 2] > 3 * 24;
    }
    return double(lit) / double(frame.rgb.size() / 3);
}

double meanDifference(const Frame& a, const Frame& b)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i) {
        sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
    }
    return sum / double(a.rgb.size());
}

std::vector<std::string> split(const std::string& label)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    for (std::size_t plus = label.find('+'); plus != std::string::npos; plus = label.find('+', start)) {
        names.push_back(label.substr(start, plus - start));
        start = plus + 1;
    }
    names.push_back(label.substr(start));
    return names;
}

// The frame capture, after the sanitizer's runtime in a sanitized build (which must come first).
std::string framePreload()
{
#ifdef ZELK_SANITIZER_RUNTIME
    return std::string(ZELK_SANITIZER_RUNTIME) + ":" + ZELK_FRAME_CAPTURE;
#else
    return ZELK_FRAME_CAPTURE;
#endif
}

TEST(WholeShow, PlaysToTheEndInStepWithTheMusicAndExitsZero)
{
    TemporaryWorkingFolder folder;
    prepareRunCopy();
    fs::create_directory("frames");
    const LyricLines lyrics = readLyricLines("lyrics.txt");
    // A show that never ended would fail here instead of holding up the run.
    const ProgramRun run = runProgram(155.0 + 240.0, {}, SIGTERM,
                                      {{"LD_PRELOAD", framePreload()},
                                       {"ZELK_CAPTURE_DIR", (fs::current_path() / "frames").string()}});
    ASSERT_TRUE(run.exited) << (run.timedOut ? "still running" : "ended by a signal");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_GT(run.seconds, 155.0);
    const std::string& log = run.log;

    std::vector<std::string> startup = {
        "[CORE] Engine created", "[CORE] Configuring engine", "[CORE] Dimensions: 800x600 Windowed",
        "[CORE] SoundManager created", "[CORE] Creating SoundManagerDX thread",
        "[CORE] Finished uploading material: LoadingScreen", "[CORE] Loading textures from directory: .\\textures",
        "[CORE] Creating demo effects"};
    std::vector<std::string> names(lyrics.begin(), lyrics.end());
    for (const char* name : {"Sollmira", "Greets", "Morpher", "Environment", "Squidy", "UglyObject", "HierarchyTest",
                             "StaticTunnel", "Harmonics", "BlobTunnel", "Plasma", "Frame", "Frame2", "Frame3",
                             "Frame4", "Flash", "Radial blur", "Blur", "Glow", "Brightness", "Mosaic"}) {
        names.push_back(name);
    }
    for (const std::string& name : names) {
        startup.push_back("[CORE] Registering effect " + name);
    }
    startup.push_back("[CORE] Uploading all surfaces");
    const std::size_t started = expectInOrder(log, startup);
    EXPECT_EQ(countOf(log, "[CORE] Registering effect "), 26u);
    EXPECT_EQ(log.find("Error in event"), std::string::npos);
    for (const std::string& name : names) {
        EXPECT_NE(log.find("[CORE] Starting effect: " + name + " in layer: ", started), std::string::npos) << name;
    }

    const std::size_t closing = log.find("[CORE] Closing SoundManagerDX thread\n", started);
    ASSERT_NE(closing, std::string::npos);
    std::smatch finish;
    const std::string tail = log.substr(closing);
    EXPECT_TRUE(std::regex_search(tail, finish, std::regex("^\\[CORE\\] Closing SoundManagerDX thread\n"
                                                           "\\[CORE\\] Exception 'Finish' occurred in file '[^']*"
                                                           "ZDS_EffectManager\\.cpp' line:[0-9]+\n")))
        << tail.substr(0, 400);
    for (const char* line : {"[CORE] Shutting down engine", "[CORE] Destroying renderer", "[CORE] Destroying window",
                             "[CORE] Destroying render context"}) {
        EXPECT_EQ(log.find(line), std::string::npos) << line;
    }

    std::vector<Frame> frames;
    for (const auto& entry : fs::directory_iterator("frames")) {
        frames.push_back(readFrame(entry.path()));
    }
    std::sort(frames.begin(), frames.end(), [](const Frame& a, const Frame& b) { return a.label < b.label; });
    std::set<std::string> shown;
    bool loading = false;
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.label);
        EXPECT_EQ(frame.width, 200);
        EXPECT_EQ(frame.height, 150);
        EXPECT_GT(litShare(frame), 0.05);
        loading = loading || frame.label == "loading";
        for (const std::string& name : split(frame.label)) {
            shown.insert(name);
        }
        for (const Frame& other : frames) {
            if (&other != &frame) {
                EXPECT_GT(meanDifference(frame, other), 2.0) << "same as " << other.label;
            }
        }
    }
    EXPECT_TRUE(loading);
    for (const std::string& name : names) {
        EXPECT_TRUE(shown.count(name)) << "no frame while " << name << " runs";
    }
}

}  // namespace
