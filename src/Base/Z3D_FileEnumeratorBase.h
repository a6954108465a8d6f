// The interface that lists a folder's entries to a callback, one name at a time.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"

#include <string>

namespace Zelk3D {

class Path;

class FileEnumeratorBase
{
public:
    // A new platform enumerator, owned by the returned holder.
    static ScopedPtr<FileEnumeratorBase> create();

    virtual ~FileEnumeratorBase() {}

    // Calls the callback once per entry name of the folder (names only; sub-folders included;
    // names that are empty or begin with "." left out). A folder that does not exist or cannot
    // be read gives no call and no error.
    virtual void enumerate(const Path& folder, Enumerate<std::string>& callback) = 0;
};

}  // namespace Zelk3D
