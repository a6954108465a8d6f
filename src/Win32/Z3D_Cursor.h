// The platform cursor of the GUI toolkit: sets one of the eleven system cursors.
#pragma once

#include "Gui/Z3D_GuiCursor.h"

namespace Zelk3D::Platform {
struct SystemCursor;
}

namespace Zelk3D::Win32 {

class Cursor : public GUI::Cursor
{
public:
    explicit Cursor(int shape) : GUI::Cursor(shape) {}

    // Makes the system cursor of the shape current; throws "Unable to load cursor" for a shape
    // outside 0 to 10.
    void apply() override;
};

// The cached system cursor of a shape 0 to 10 (loaded on first request); null for any other.
Platform::SystemCursor* loadSystemCursor(int shape);

}  // namespace Zelk3D::Win32
