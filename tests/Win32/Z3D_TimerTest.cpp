// The platform timer driven by a counter the test advances: running and stopped intervals,
// setTime and reset keeping the running state, and the factory.
#include "Base/Z3D_TimerBase.h"
#include "Win32/Z3D_Timer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

using namespace Zelk3D;

namespace {

// A counter at 1 000 000 counts per second that moves only when told.
class TimerTest : public testing::Test
{
protected:
    // One count per microsecond, so advance(0.25) adds 250 000 counts.
    static constexpr std::int64_t FREQUENCY = 1000000;

    // The cast truncates, so a fraction of a count is dropped.
    void advance(double seconds) { m_count += static_cast<std::int64_t>(seconds * FREQUENCY); }

    // Starting far from 0 shows that times are measured from the count read at start, not from
    // zero.
    std::int64_t m_count = 123456789;  // a counter does not start at 0
    // The timer reads m_count through this lambda and so sees each advance. m_count is declared
    // first and is therefore set before the timer is built.
    Win32::Timer m_timer{ [this] { return m_count; }, FREQUENCY };
};

}  // namespace

TEST_F(TimerTest, NewTimerIsStoppedAtZeroAndUpdateLeavesItThere)
{
    EXPECT_FALSE(m_timer.isRunning());
    advance(3.0);
    m_timer.update();
    EXPECT_EQ(m_timer.getTime(), 0.0f);
}

TEST_F(TimerTest, TimeAdvancesOnlyInUpdate)
{
    m_timer.start();
    advance(0.25);
    // getTime gives the value from the last update, not the live counter.
    EXPECT_EQ(m_timer.getTime(), 0.0f);
    m_timer.update();
    EXPECT_FLOAT_EQ(m_timer.getTime(), 0.25f);
}

TEST_F(TimerTest, StoppedIntervalIsLeftOut)
{
    m_timer.start();
    advance(1.5);
    m_timer.update();
    m_timer.stop();
    advance(7.0);
    m_timer.update();
    // 1.5 s ran. The 7 s while stopped are not counted, and the restart below adds 0.5 s, making
    // 2.0.
    EXPECT_FLOAT_EQ(m_timer.getTime(), 1.5f);

    m_timer.start();
    advance(0.5);
    m_timer.update();
    EXPECT_FLOAT_EQ(m_timer.getTime(), 2.0f);
}

TEST_F(TimerTest, StopKeepsTheValueOfTheLastUpdateNotOfTheStopMoment)
{
    m_timer.start();
    advance(1.0);
    m_timer.update();
    // This second passes after the last update and before stop, and is lost. Stop keeps 1.0, and
    // the update right after start adds nothing.
    advance(1.0);
    m_timer.stop();
    m_timer.start();
    m_timer.update();
    EXPECT_FLOAT_EQ(m_timer.getTime(), 1.0f);
}

TEST_F(TimerTest, SetTimeOnRunningTimerContinuesFromThere)
{
    m_timer.start();
    advance(4.0);
    // The 4 s since start, not yet taken by an update, are dropped. setTime also restarts the
    // interval at the current count, so the next update still reads 10.
    m_timer.setTime(10.0f);
    EXPECT_TRUE(m_timer.isRunning());
    EXPECT_EQ(m_timer.getTime(), 10.0f);
    m_timer.update();
    EXPECT_FLOAT_EQ(m_timer.getTime(), 10.0f);
    advance(0.5);
    m_timer.update();
    EXPECT_FLOAT_EQ(m_timer.getTime(), 10.5f);
}

TEST_F(TimerTest, SetTimeOnStoppedTimerIsWhereStartResumes)
{
    // On a stopped timer the value is only stored; update leaves it at 3 until start.
    m_timer.setTime(3.0f);
    EXPECT_FALSE(m_timer.isRunning());
    advance(2.0);
    m_timer.update();
    EXPECT_EQ(m_timer.getTime(), 3.0f);
    m_timer.start();
    advance(1.0);
    m_timer.update();
    EXPECT_FLOAT_EQ(m_timer.getTime(), 4.0f);
}

TEST_F(TimerTest, ResetKeepsTheRunningState)
{
    m_timer.start();
    advance(2.0);
    m_timer.update();
    m_timer.stop();
    // reset zeroes the time and leaves a stopped timer stopped.
    m_timer.reset();
    EXPECT_EQ(m_timer.getTime(), 0.0f);
    EXPECT_FALSE(m_timer.isRunning());
    advance(1.0);
    m_timer.update();
    EXPECT_EQ(m_timer.getTime(), 0.0f);

    m_timer.start();
    advance(1.0);
    // On a running timer, reset also drops the 1 s since start, so only the 0.75 s after it
    // counts.
    m_timer.reset();
    EXPECT_TRUE(m_timer.isRunning());
    advance(0.75);
    m_timer.update();
    EXPECT_FLOAT_EQ(m_timer.getTime(), 0.75f);
}

TEST(Timer, FactoryMakesAStoppedPlatformTimer)
{
    std::unique_ptr<TimerBase> timer(TimerBase::create());
    ASSERT_NE(dynamic_cast<Win32::Timer*>(timer.get()), nullptr);
    EXPECT_FALSE(timer->isRunning());
    timer->update();
    EXPECT_EQ(timer->getTime(), 0.0f);
    // The system counter never goes backwards.
    timer->start();
    timer->update();
    EXPECT_GE(timer->getTime(), 0.0f);
}
