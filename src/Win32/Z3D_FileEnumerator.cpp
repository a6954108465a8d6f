// File enumerator on the system layer's sorted folder listing, so that runs are repeatable.
#include "Win32/Z3D_FileEnumerator.h"

#include "Common/Core/Z3D_Path.h"
#include "Platform/FolderListing.h"

namespace Zelk3D::Win32 {

void FileEnumerator::enumerate(const Path& folder, Enumerate<std::string>& callback)
{
    // The copy joins with "/": ".\textures" is listed as "./textures".
    const Path copy(folder);
    for (const std::string& name : Platform::listFolder(copy.toString())) {
        // Leaves out ".", ".." and hidden Unix-style names.
        if (name.empty() || name[0] == '.') {
            continue;
        }
        callback.enumerate(name);
    }
}

}  // namespace Zelk3D::Win32
