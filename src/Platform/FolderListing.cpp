// Sorted folder listing on std::filesystem.
#include "Platform/FolderListing.h"

#include "Platform/FilePath.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace Zelk3D::Platform {

// The folder name goes through resolvePath first, so a Windows-style or wrongly-cased name still
// finds the folder.
std::vector<std::string> listFolder(const std::string& folder)
{
    std::vector<std::string> names;
    const std::string resolved = resolvePath(folder);
    std::error_code ec;
    // An empty resolved name lists the working folder. If opening fails, ec is set and the loop
    // never runs.
    fs::directory_iterator it(resolved.empty() ? fs::path(".") : fs::path(resolved), ec);
    // An error while advancing ends the loop but keeps the names already read. The sort afterwards
    // makes the order byte-wise, whatever order the system gave.
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace Zelk3D::Platform
