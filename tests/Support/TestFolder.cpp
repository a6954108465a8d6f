// Temporary working folders and run-folder content for tests.
#include "Support/TestFolder.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace Zelk3D::TestSupport {

// m_previous records the working folder before the body changes it, so the destructor can go back
// to it.
TemporaryWorkingFolder::TemporaryWorkingFolder() : m_previous(fs::current_path())
{
    std::random_device device;
    // Up to 100 random names are tried. create_directory returns false when the name already
    // exists, so a clash only moves on to the next number, and the constructor throws only after
    // 100 clashes.
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() / ("zelk3d-test-" + std::to_string(device()));
        if (fs::create_directory(candidate)) {
            m_path = candidate;
            fs::current_path(m_path);
            return;
        }
    }
    throw std::runtime_error("no temporary working folder could be made");
}

TemporaryWorkingFolder::~TemporaryWorkingFolder()
{
    // The error_code overloads keep the destructor from throwing, so a failure to leave or remove
    // the folder is ignored. The folder is left before it is removed, so the removal never acts on
    // the process's current folder.
    std::error_code ec;
    fs::current_path(m_previous, ec);
    fs::remove_all(m_path, ec);
}

fs::path runFolder()
{
    const char* dir = std::getenv("ZELK_DATA_DIR");
    // The environment variable wins. Without it, the folder fixed at build time by the
    // ZELK_RUN_DIR macro is used.
    return dir ? fs::path(dir) : fs::path(ZELK_RUN_DIR);
}

fs::path sourceFolder()
{
    const char* dir = std::getenv("ZELK_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::path(ZELK_SOURCE_DIR);
}

void linkRunContent()
{
    const fs::path run = runFolder();
    if (run.empty() || !fs::exists(run)) {
        throw std::runtime_error("ZELK_DATA_DIR does not name the run folder");
    }
    for (const auto& entry : fs::directory_iterator(run)) {
        // A log left by a run of the program is not content: each test writes its own.
        if (entry.path().filename() == "log.txt") {
            continue;
        }
        const fs::path target = fs::current_path() / entry.path().filename();
        // symlink_status does not follow links, so an existing link, even a dangling one, counts
        // as present and is kept. A second call in the same folder therefore makes no new links.
        if (!fs::exists(fs::symlink_status(target))) {
            fs::create_symlink(entry.path(), target);
        }
    }
}

std::string readFile(const fs::path& path)
{
    // A file that cannot be opened gives no characters, so the result is an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace Zelk3D::TestSupport
