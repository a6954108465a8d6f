// The performance counter on std::chrono::steady_clock, and sleeping.
#include "Platform/SystemClock.h"

#include <chrono>
#include <thread>

namespace Zelk3D::Platform {

using Clock = std::chrono::steady_clock;

// The count is in steady_clock ticks since that clock's epoch, so only differences between two
// counts mean anything, divided by performanceFrequency to get seconds.
std::int64_t performanceCounter()
{
    return static_cast<std::int64_t>(Clock::now().time_since_epoch().count());
}

std::int64_t performanceFrequency()
{
    // Ticks per second from the clock's period ratio by integer division: a nanosecond period,
    // 1/1000000000, gives 1000000000.
    return static_cast<std::int64_t>(Clock::period::den / Clock::period::num);
}

void sleepMilliseconds(std::int32_t milliseconds)
{
    if (milliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

}  // namespace Zelk3D::Platform
