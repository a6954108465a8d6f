// Auto-reset event on a mutex and a condition variable.
#include "Platform/AutoResetEvent.h"

#include <chrono>

namespace Zelk3D::Platform {

void AutoResetEvent::signal()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The flag is set under the lock, so a waiter that is between checking the flag and
        // sleeping cannot miss the signal.
        m_signalled = true;
    }
    m_condition.notify_one();
}

void AutoResetEvent::wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate ignores spurious wake-ups. The flag is reset under the same lock, so only one
    // waiter takes each signal.
    m_condition.wait(lock, [this] { return m_signalled; });
    m_signalled = false;
}

bool AutoResetEvent::waitFor(std::int32_t milliseconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // A negative time is clamped to 0, which turns the call into a poll.
    if (!m_condition.wait_for(lock, std::chrono::milliseconds(milliseconds < 0 ? 0 : milliseconds),
                              [this] { return m_signalled; })) {
        return false;
    }
    m_signalled = false;
    return true;
}

}  // namespace Zelk3D::Platform
