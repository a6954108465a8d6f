// The music clock and the play cursor on the dummy driver: seek positions, play, pause, stop and
// seek moving both together, the clock following the cursor within one cursor step while a track
// plays, and running on after the track's end.
#include "sonavex/SoundTestSupport.h"

#include "Base/Z3D_Exceptions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

using namespace Zelk3D;
using namespace Zelk3D::SoundTest;

namespace {

constexpr double BYTES_PER_SECOND = 176400.0;

class MusicClockTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        Platform::SoundCaps caps;
        caps.size = sizeof(caps);
        ASSERT_TRUE(succeeded(m_device->getCaps(&caps)));
        m_step = caps.cursorStepBytes / BYTES_PER_SECOND;
        m_player->load(0, fixture("tone44s.ogg"));
        m_size = m_player->getTrack(0).size;
    }

    double cursorTime() const { return cursor(0) / BYTES_PER_SECOND; }

    // Samples the clock between two cursor reads for the given time: each time lies between the
    // cursor before and a step past the cursor after, and never goes back.
    void expectClockFollowsCursor(double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        float previous = m_player->getTime();
        int samples = 0;
        while (std::chrono::steady_clock::now() < end && isPlaying(0)) {
            const double before = cursorTime();
            const float time = m_player->getTime();
            const double after = cursorTime();
            if (after < before) {
                continue;  // the cursor was set meanwhile
            }
            ASSERT_GE(time, before - 1e-4) << "sample " << samples;
            ASSERT_LE(time, after + m_step + 1e-4) << "sample " << samples;
            ASSERT_GE(time, previous) << "sample " << samples;
            previous = time;
            ++samples;
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        EXPECT_GT(samples, 10);
    }

    static void sleep(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

    // Seconds since the given moment; a loaded machine oversleeps, so bounds use what passed.
    static double since(std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    double m_step = 0.0;
    int m_size = 0;
};

}  // namespace

TEST_F(MusicClockTest, SeekTakesTheWholeFrameAtOrBeforeTheTime)
{
    struct Case
    {
        float time;
        std::uint32_t byte;
    };
    const Case cases[] = {
        { 0.0f, 0 },
        { 0.25f, 44100 },
        { 1.0f, 176400 },
        { 1.00001f, 176400 },   // 176401.76 bytes in single precision: not a frame boundary
        { 0.1f, 17640 },
        { 1.5f / 44100.0f, 4 },
        { 1.99999f, 352796 },   // frame 88199.56: the last whole frame before it
        { 3.0f, 352796 },       // past the end: the last frame
        { 1000.0f, 352796 },
    };
    ASSERT_EQ(m_size, 352800);
    for (const Case& c : cases) {
        m_player->seek(0, c.time);
        EXPECT_EQ(cursor(0), c.byte) << c.time;
        EXPECT_EQ(m_player->getTime(), c.time) << "the clock takes the time asked for";
    }
}

TEST_F(MusicClockTest, ClockStartsStoppedAtZero)
{
    sleep(30);
    EXPECT_EQ(m_player->getTime(), 0.0f);
    EXPECT_EQ(cursor(0), 0u);
}

TEST_F(MusicClockTest, PlayingClockFollowsTheCursor)
{
    m_player->play(0);
    expectClockFollowsCursor(1.2);
    EXPECT_GT(m_player->getTime(), 1.0f);
}

TEST_F(MusicClockTest, PauseStopsClockAndCursorTogetherAndPlayResumesBoth)
{
    const auto start = std::chrono::steady_clock::now();
    m_player->play(0);
    sleep(400);
    m_player->pause(0);
    const double played = since(start);
    const float paused = m_player->getTime();
    EXPECT_GE(paused, 0.4 - 2 * m_step);
    EXPECT_LE(paused, played + m_step);
    EXPECT_FLOAT_EQ(paused, static_cast<float>(cursorTime()));
    sleep(200);
    EXPECT_EQ(m_player->getTime(), paused);
    EXPECT_FLOAT_EQ(paused, static_cast<float>(cursorTime()));
    m_player->play(0);
    expectClockFollowsCursor(0.4);
    EXPECT_GT(m_player->getTime(), paused + 0.3f);
}

TEST_F(MusicClockTest, StopRewindsClockAndCursorAndPlayStartsBothFromZero)
{
    m_player->play(0);
    sleep(300);
    m_player->stop(0);
    EXPECT_FALSE(isPlaying(0));
    EXPECT_EQ(cursor(0), 0u);
    EXPECT_EQ(m_player->getTime(), 0.0f);
    sleep(100);
    EXPECT_EQ(m_player->getTime(), 0.0f);
    const auto restart = std::chrono::steady_clock::now();
    m_player->play(0);
    expectClockFollowsCursor(0.5);
    // The clock is read before the time since the restart, which bounds it: read in the other
    // order, a busy machine lets the clock move on between the two.
    const float time = m_player->getTime();
    EXPECT_LT(time, since(restart) + m_step + 1e-3);
}

TEST_F(MusicClockTest, SeekWhilePlayingMovesBothAndTheClockFollowsFromThere)
{
    m_player->play(0);
    sleep(200);
    const auto seeked = std::chrono::steady_clock::now();
    m_player->seek(0, 1.25f);
    const float time = m_player->getTime();
    EXPECT_GE(time, 1.25f);
    EXPECT_LT(time, 1.25 + since(seeked) + m_step + 1e-3);
    expectClockFollowsCursor(0.4);
    // Back again: the clock goes back with the cursor.
    const auto back = std::chrono::steady_clock::now();
    m_player->seek(0, 0.1f);
    EXPECT_LT(m_player->getTime(), 0.1 + since(back) + m_step + 1e-3);
    expectClockFollowsCursor(0.3);
}

TEST_F(MusicClockTest, SeekWhilePausedMovesBothAndKeepsThemStill)
{
    m_player->seek(0, 1.5f);
    sleep(50);
    EXPECT_EQ(m_player->getTime(), 1.5f);
    EXPECT_EQ(cursor(0), 264600u);
    EXPECT_FALSE(isPlaying(0));
}

TEST_F(MusicClockTest, SeekToATimeThatIsNoNumberIsRefusedAndChangesNothing)
{
    m_player->seek(0, 1.5f);
    const float times[] = {std::nanf(""), INFINITY, -INFINITY};
    for (float time : times) {
        SCOPED_TRACE(time);
        try {
            m_player->seek(0, time);
            ADD_FAILURE() << "no exception";
        } catch (const GeneralException& e) {
            EXPECT_NE(e.message().find("Unable to seek track 0 to "), std::string::npos) << e.message();
        }
        EXPECT_EQ(m_player->getTime(), 1.5f);
        EXPECT_EQ(cursor(0), 264600u);
    }
    // The clock still runs from there.
    m_player->play(0);
    sleep(100);
    EXPECT_GT(m_player->getTime(), 1.55f);
}

TEST_F(MusicClockTest, ClockRunsOnAfterTheTrackEnds)
{
    m_player->seek(0, 1.8f);
    m_player->play(0);
    waitUntilStopped(0);
    EXPECT_EQ(cursor(0), static_cast<std::uint32_t>(m_size));
    const float atEnd = m_player->getTime();
    EXPECT_GE(atEnd, 1.9f);
    sleep(300);
    const float later = m_player->getTime();
    EXPECT_GT(later, atEnd + 0.2f);
    EXPECT_GT(later, 2.1f);
}

TEST_F(MusicClockTest, SeekPastTheEndKeepsTheTimeAskedForAndRunsOn)
{
    const auto start = std::chrono::steady_clock::now();
    m_player->seek(0, 10.0f);
    m_player->play(0);
    sleep(200);
    const float time = m_player->getTime();
    EXPECT_GT(time, 10.1f);
    EXPECT_LT(time, 10.0 + since(start) + 1e-3);
    EXPECT_FALSE(isPlaying(0));
}
