// fsync of files and folders, and the removal of many files, on POSIX.
#include "Platform/FileSync.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <system_error>
#include <thread>
#include <fcntl.h>
#include <unistd.h>

namespace Zelk3D::Platform {

namespace {

std::string syncPath(const std::string& path, int flags)
{
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return std::strerror(errno);
    }
    int result = 0;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    const std::string reason = result == 0 ? std::string() : std::strerror(errno);
    ::close(fd);
    return reason;
}

// Runs task(i) for every index below count in a few threads: the waiting is the disk's, and
// the file system groups what arrives together (journal commits, freed blocks).
void forEachAtOnce(std::size_t count, const std::function<void(std::size_t)>& task)
{
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next++) < count;) {
            task(i);
        }
    };
    const std::size_t helpers = std::min<std::size_t>(7, count / 2);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < helpers; ++t) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer threads, same result
        }
    }
    work();
    for (std::thread& thread : threads) {
        thread.join();
    }
}

}  // namespace

std::string syncFile(const std::string& path)
{
    return syncPath(path, O_RDONLY);
}

std::vector<std::string> syncFiles(const std::vector<std::string>& paths)
{
    std::vector<std::string> reasons(paths.size());
    forEachAtOnce(paths.size(), [&](std::size_t i) { reasons[i] = syncFile(paths[i]); });
    return reasons;
}

void removeFiles(const std::vector<std::string>& paths)
{
    forEachAtOnce(paths.size(), [&](std::size_t i) { ::unlink(paths[i].c_str()); });
}

std::string syncFolder(const std::string& path)
{
    return syncPath(path.empty() ? std::string(".") : path, O_RDONLY | O_DIRECTORY);
}

}  // namespace Zelk3D::Platform
