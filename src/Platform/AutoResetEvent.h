// An event that releases one waiting thread per signal and then resets itself.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Zelk3D::Platform {

class AutoResetEvent
{
public:
    explicit AutoResetEvent(bool signalled = false) : m_signalled(signalled) {}
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    // Sets the event; one waiter (present or future) consumes it. Signals do not accumulate.
    void signal();

    // Waits until the event is set and resets it.
    void wait();

    // Waits at most the given time; true when the event was set (and is now reset), false on
    // time-out.
    bool waitFor(std::int32_t milliseconds);

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_signalled;
};

}  // namespace Zelk3D::Platform
