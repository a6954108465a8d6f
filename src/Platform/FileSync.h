// Making written data durable: what a save has written reaches the disk before the save
// counts on it (before the rename that makes it the file a reader finds).
#pragma once

#include <string>

namespace Zelk3D::Platform {

// Flushes the file's data and size to the disk. Returns "" on success, otherwise the reason
// the system gives. The path is used as it is (no Windows forms).
std::string syncFile(const std::string& path);

// Flushes the folder's entries (names created, renamed or removed in it) to the disk; "" is
// the working folder. Returns "" on success, otherwise the reason the system gives.
std::string syncFolder(const std::string& path);

}  // namespace Zelk3D::Platform
