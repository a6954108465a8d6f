// Taking turns at a folder: saves that list a folder, write into it and remove from it hold its
// lock throughout, so that two programs saving one scene never remove each other's new files.
#pragma once

#include <string>

namespace Zelk3D::Platform {

class FolderLock
{
public:
    // Waits until no other holder has the folder ("" is the working folder; the path is used
    // as it is), then holds it. A folder that cannot be opened or locked (a file system without
    // locks) is not held: the caller goes on as it would alone.
    explicit FolderLock(const std::string& folder);
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // Lets the next holder in.
    ~FolderLock();

private:
    int m_descriptor;
};

}  // namespace Zelk3D::Platform
