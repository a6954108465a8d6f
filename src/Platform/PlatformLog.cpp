// Receiver of the platform layer's report lines.
#include "Platform/PlatformLog.h"

#include <iostream>
#include <mutex>

namespace Zelk3D::Platform {
namespace {

std::mutex& logMutex()
{
    // Function-local statics are built on first use, so a line logged during static initialisation
    // still finds the mutex and the receiver.
    static std::mutex mutex;
    return mutex;
}

PlatformLogCallback& receiver()
{
    static PlatformLogCallback callback;
    return callback;
}

}  // namespace

void setPlatformLog(PlatformLogCallback callback)
{
    std::lock_guard<std::mutex> lock(logMutex());
    receiver() = std::move(callback);
}

void platformLog(const std::string& line)
{
    // The receiver is copied under the lock and called outside it. A receiver that itself logs, or
    // calls setPlatformLog, therefore does not block on the mutex.
    PlatformLogCallback callback;
    {
        std::lock_guard<std::mutex> lock(logMutex());
        callback = receiver();
    }
    if (callback) {
        callback(line);
    } else {
        std::cerr << line << std::endl;
    }
}

}  // namespace Zelk3D::Platform
