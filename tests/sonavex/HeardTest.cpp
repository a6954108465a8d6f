// What is heard, read back from SDL's disk driver: each format's tone plays at its pitch and for
// its length, and only the left channel of a right-only tone is silent.
#include "sonavex/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace Zelk3D;
using namespace Zelk3D::SoundTest;

namespace {

class HeardTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        m_output = std::filesystem::absolute("heard.raw");
        // Restore the environment before setting it again (a test may set up more than once).
        m_delay.reset();
        m_file.reset();
        m_driver.reset();
        m_driver = std::make_unique<ScopedEnvironment>("SDL_AUDIODRIVER", "disk");
        m_file = std::make_unique<ScopedEnvironment>("SDL_DISKAUDIOFILE", m_output.string());
        // Faster than real time: 512 frames every 2 ms.
        m_delay = std::make_unique<ScopedEnvironment>("SDL_DISKAUDIODELAY", "2");
        PlayerTest::SetUp();
        ASSERT_EQ(m_device->driverName(), "disk");
    }

    // Plays the track to its end, closes the device and returns what it wrote.
    std::vector<std::int16_t> playToEnd(int track)
    {
        m_player->play(track);
        waitUntilStopped(track);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        TearDown();
        return readRaw(m_output);
    }

    std::filesystem::path m_output;
    std::unique_ptr<ScopedEnvironment> m_file;
    std::unique_ptr<ScopedEnvironment> m_delay;
};

}  // namespace

TEST_F(HeardTest, EachFormatsToneIsHeardAtItsPitchForItsLength)
{
    for (const Fixture& f : toneFixtures()) {
        SCOPED_TRACE(f.what);
        if (m_player == nullptr) {
            SetUp();
        }
        m_player->load(0, fixture(f.file));
        const std::vector<std::int16_t> heard = playToEnd(0);
        const auto [first, end] = soundingFrames(heard);
        EXPECT_NEAR((end - first) / 44100.0, TONE_SECONDS, 0.01);
        for (int channel = 0; channel < 2; ++channel) {
            EXPECT_NEAR(zeroCrossingFrequency(heard, first + 2000, end - first - 4000, channel, 44100), TONE_HZ,
                        TONE_HZ * 0.002)
                << "channel " << channel;
        }
    }
}

TEST_F(HeardTest, RightOnlyToneIsHeardOnTheRightOnly)
{
    m_player->load(0, fixture("right.ogg"));
    const std::vector<std::int16_t> heard = playToEnd(0);
    int left = 0;
    int right = 0;
    for (std::size_t i = 0; i + 1 < heard.size(); i += 2) {
        left = std::max(left, std::abs(static_cast<int>(heard[i])));
        right = std::max(right, std::abs(static_cast<int>(heard[i + 1])));
    }
    EXPECT_GT(right, 15000);
    EXPECT_LT(left, 200);
}
