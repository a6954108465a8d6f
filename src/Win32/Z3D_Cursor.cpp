// System cursors for the GUI toolkit.
#include "Win32/Z3D_Cursor.h"

#include "Base/Z3D_Enforce.h"
#include "Platform/SystemCursors.h"

namespace Zelk3D {

GUI::Cursor* GUI::Cursor::create(int shape)
{
    // The GUI toolkit's factory makes the platform cursor on the heap; the shape is not checked
    // until apply.
    return new Win32::Cursor(shape);
}

namespace Win32 {

Platform::SystemCursor* loadSystemCursor(int shape)
{
    return Platform::loadSystemCursor(shape);
}

void Cursor::apply()
{
    Platform::SystemCursor* cursor = loadSystemCursor(getShape());
    // Checked before setCursor, so an unknown shape throws here and the current cursor stays as it
    // was.
    Z3D_ENFORCE(cursor!=NULL, "Unable to load cursor");
    Platform::setCursor(cursor);
}

}  // namespace Win32
}  // namespace Zelk3D
