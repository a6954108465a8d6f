// Making written data durable: what a save has written reaches the disk before the save
// counts on it (before the rename that makes it the file a reader finds); and removing the
// files a save replaced, which costs the disk more once their data was synced.
#pragma once

#include <string>
#include <vector>

namespace Zelk3D::Platform {

// Flushes the file's data and size to the disk. Returns "" on success, otherwise the reason
// the system gives. The path is used as it is (no Windows forms).
std::string syncFile(const std::string& path);

// Flushes every file of the list as syncFile does, several at once: the file system then
// commits them together, several times faster than one after another. Returns one reason per
// file, "" for each that reached the disk.
std::vector<std::string> syncFiles(const std::vector<std::string>& paths);

// Removes every file of the list (paths as they are), several at once: freeing the blocks of
// synced files is slow on some file systems (online discard) but overlaps well. A file that
// cannot be removed stays; nothing is reported.
void removeFiles(const std::vector<std::string>& paths);

// Flushes the folder's entries (names created, renamed or removed in it) to the disk; "" is
// the working folder. Returns "" on success, otherwise the reason the system gives.
std::string syncFolder(const std::string& path);

}  // namespace Zelk3D::Platform
