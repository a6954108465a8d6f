// The high-resolution performance counter: a monotonic count and its rate, from the steady clock.
#pragma once

#include <cstdint>

namespace Zelk3D::Platform {

// The current count of the monotonic counter; never goes backwards.
std::int64_t performanceCounter();

// Counts per second of performanceCounter (constant for the process).
std::int64_t performanceFrequency();

// Blocks the calling thread for at least the given number of milliseconds (none for 0 or less).
void sleepMilliseconds(std::int32_t milliseconds);

}  // namespace Zelk3D::Platform
