// A worker thread that runs one function and is joined when its owner lets it go.
#pragma once

#include <functional>
#include <thread>

namespace Zelk3D::Platform {

class Thread
{
public:
    Thread() = default;
    // Joins a thread that is still running: the function must be told to return first.
    ~Thread() { join(); }
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the function on a new thread; false when this object already runs one.
    bool start(std::function<void()> function);

    // Waits for the function to return; nothing when no thread runs.
    void join();

    bool isRunning() const { return m_thread.joinable(); }

private:
    std::thread m_thread;
};

}  // namespace Zelk3D::Platform
