// The shared cursor objects, one per shape.
#include "Gui/Z3D_GuiCursor.h"

#include <array>
#include <memory>

namespace Zelk3D::GUI {

Cursor* Cursor::shared(int shape)
{
    static std::array<std::unique_ptr<Cursor>, CURSOR_SHAPE_COUNT> cursors;
    if (shape < 0 || shape >= CURSOR_SHAPE_COUNT) return nullptr;
    if (!cursors[shape]) cursors[shape].reset(create(shape));
    return cursors[shape].get();
}

}  // namespace Zelk3D::GUI
