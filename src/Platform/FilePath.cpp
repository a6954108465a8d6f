// Case-insensitive, separator-tolerant path resolution.
#include "Platform/FilePath.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Zelk3D::Platform {
namespace {

std::string toSlashes(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

bool equalNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// Resolves component by component; components that match nothing are kept as written.
fs::path resolveComponents(const fs::path& path)
{
    fs::path result = path.has_root_directory() ? path.root_path() : fs::path();
    bool matching = true;
    for (const fs::path& part : path.relative_path()) {
        const std::string name = part.string();
        if (name.empty() || name == ".") {
            continue;
        }
        if (name == "..") {
            result /= part;
            continue;
        }
        fs::path exact = result / part;
        std::error_code ec;
        if (!matching || fs::exists(exact, ec)) {
            result = exact;
            continue;
        }
        fs::path found;
        const fs::path folder = result.empty() ? fs::path(".") : result;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (equalNoCase(it->path().filename().string(), name)) {
                found = it->path().filename();
                break;
            }
        }
        if (found.empty()) {
            matching = false;
            result = exact;
        } else {
            result /= found;
        }
    }
    return result;
}

}  // namespace

std::string resolvePath(const std::string& name)
{
    const std::string slashed = toSlashes(name);
    if (slashed.empty()) {
        return slashed;
    }
    std::error_code ec;
    if (fs::exists(fs::path(slashed), ec)) {
        return slashed;
    }
    return resolveComponents(fs::path(slashed)).string();
}

std::string resolveSaveTarget(const std::string& name)
{
    fs::path path(resolvePath(name));
    std::error_code ec;
    // As many links as the system itself follows before it gives up on a loop.
    for (int links = 0; links < 40 && fs::is_symlink(fs::symlink_status(path, ec)); ++links) {
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) {
            break;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path.string();
}

std::string saveTargetRefusal(const std::string& target)
{
    struct stat entry;
    if (::lstat(target.c_str(), &entry) != 0) {
        // Nothing there, or a folder on the way that the save's own steps will report.
        return std::string();
    }
    if (S_ISREG(entry.st_mode)) {
        return std::string();
    }
    if (S_ISLNK(entry.st_mode)) {
        return std::generic_category().message(ELOOP);
    }
    if (S_ISDIR(entry.st_mode)) {
        return std::generic_category().message(EISDIR);
    }
    return "not a regular file";
}

bool readRegularFile(const std::string& path, std::string& bytes)
{
    struct stat entry;
    if (::lstat(path.c_str(), &entry) != 0 || !S_ISREG(entry.st_mode)) {
        return false;
    }
    // Should the name change hands since, the open neither follows a link nor waits on a pipe,
    // and what it opened is checked again.
    int descriptor = -1;
    do {
        descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        return false;
    }
    struct Closer
    {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer{ descriptor };
    if (::fstat(descriptor, &entry) != 0 || !S_ISREG(entry.st_mode)) {
        return false;
    }
    // A file larger than the machine's memory (a sparse one costs nothing to make) is not asked
    // for at all: the room would be refused, or granted and then filled until the system ends
    // the program.
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0 &&
        static_cast<std::uint64_t>(entry.st_size) >= static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize)) {
        return false;
    }
    // Straight into the string, with room for the size the file had and one byte more, which
    // tells its end; a file that grows meanwhile gets more room.
    std::size_t filled = 0;
    try {
        bytes.resize(static_cast<std::size_t>(entry.st_size) + 1);
        for (;;) {
            if (filled == bytes.size()) {
                bytes.resize(bytes.size() * 2);
            }
            const ssize_t count = ::read(descriptor, &bytes[filled], bytes.size() - filled);
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count <= 0) {
                bytes.resize(filled);
                return count == 0;
            }
            filled += static_cast<std::size_t>(count);
        }
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    // What did not fit in memory is not read.
    std::string().swap(bytes);
    return false;
}

bool fileExists(const std::string& name)
{
    std::error_code ec;
    return fs::is_regular_file(fs::path(resolvePath(name)), ec);
}

std::string readFailureReason(const std::string& name)
{
    const std::string path = resolvePath(name);
    std::error_code ec;
    // A folder opens for reading here; it fails only at the first read.
    if (fs::is_directory(fs::path(path), ec)) {
        return std::make_error_code(std::errc::is_a_directory).message();
    }
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return std::generic_category().message(errno);
    }
    ::close(descriptor);
    return std::string();
}

std::ifstream openInput(const std::string& name, std::ios::openmode mode)
{
    return std::ifstream(resolvePath(name), mode | std::ios::in);
}

std::ofstream openOutput(const std::string& name, std::ios::openmode mode)
{
    return std::ofstream(resolvePath(name), mode | std::ios::out);
}

}  // namespace Zelk3D::Platform
