// fsync of files and folders.
#include "Platform/FileSync.h"

#include <cerrno>
#include <cstring>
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

}  // namespace

std::string syncFile(const std::string& path)
{
    return syncPath(path, O_RDONLY);
}

std::string syncFolder(const std::string& path)
{
    return syncPath(path.empty() ? std::string(".") : path, O_RDONLY | O_DIRECTORY);
}

}  // namespace Zelk3D::Platform
