// Worker thread on std::thread.
#include "Platform/Thread.h"

#include <utility>

namespace Zelk3D::Platform {

bool Thread::start(std::function<void()> function)
{
    // Assigning over a joinable std::thread would call std::terminate, so a second start is
    // refused instead.
    if (m_thread.joinable()) {
        return false;
    }
    m_thread = std::thread(std::move(function));
    return true;
}

void Thread::join()
{
    // A joined thread is no longer joinable, so a later start may run again.
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

}  // namespace Zelk3D::Platform
