// The scratch folder of a fuzz target process.
#include "FuzzTarget.h"

#include <cstdlib>
#include <filesystem>
#include <random>

namespace Zelk3D::Fuzz {
namespace {

// Empty until the first enterScratchFolder call, then the folder this process works in.
std::filesystem::path g_folder;

void removeScratchFolder()
{
    std::error_code ignored;
    // Steps out of the folder before removing it; errors at exit are ignored.
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
    std::filesystem::remove_all(g_folder, ignored);
}

}  // namespace

void enterScratchFolder()
{
    // A second call keeps the folder already entered.
    if (!g_folder.empty()) {
        return;
    }
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    // create_directory returns false when the name exists, so a clashing random name is drawn
    // again.
    do {
        g_folder = base / ("zelk3d-fuzz-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(g_folder));
    std::filesystem::current_path(g_folder);
    // Engine logging goes to /dev/null.
    std::filesystem::create_symlink("/dev/null", "log.txt");
    std::atexit(removeScratchFolder);
}

}  // namespace Zelk3D::Fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Zelk3D::Fuzz::enterScratchFolder();
    return 0;
}
