// Listing the entries of a folder by name, in a repeatable order.
#pragma once

#include <string>
#include <vector>

namespace Zelk3D::Platform {

// The names (no folder part) of every entry of the folder, files and sub-folders alike, sorted
// byte by byte. The folder name takes Windows forms (see resolvePath). A folder that does not
// exist or cannot be read gives an empty list, not an error.
std::vector<std::string> listFolder(const std::string& folder);

}  // namespace Zelk3D::Platform
