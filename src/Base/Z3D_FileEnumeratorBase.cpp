// The file enumerator factory: the platform's enumerator.
#include "Base/Z3D_FileEnumeratorBase.h"

#include "Win32/Z3D_FileEnumerator.h"

namespace Zelk3D {

ScopedPtr<FileEnumeratorBase> FileEnumeratorBase::create()
{
    return ScopedPtr<FileEnumeratorBase>(new Win32::FileEnumerator());
}

}  // namespace Zelk3D
