// The platform file enumerator: a folder's entries in sorted order.
#pragma once

#include "Base/Z3D_FileEnumeratorBase.h"

namespace Zelk3D::Win32 {

class FileEnumerator : public FileEnumeratorBase
{
public:
    void enumerate(const Path& folder, Enumerate<std::string>& callback) override;
};

}  // namespace Zelk3D::Win32
