// The platform timer on the high-resolution performance counter.
#pragma once

#include "Base/Z3D_TimerBase.h"

#include <cstdint>
#include <functional>

namespace Zelk3D::Win32 {

class Timer : public TimerBase
{
public:
    using Counter = std::function<std::int64_t()>;

    // Reads the system's performance counter.
    Timer();
    // Reads the given counter, which runs at the given counts per second (tests drive the
    // timer with a counter of their own).
    Timer(Counter counter, std::int64_t frequency);

    void start() override;
    void stop() override;
    void setTime(float seconds) override;
    void update() override;

private:
    // The counter value that corresponds to the given time.
    std::int64_t countAt(float seconds) const;

    Counter m_counter;
    double m_frequency;
    std::int64_t m_startCount;
};

}  // namespace Zelk3D::Win32
