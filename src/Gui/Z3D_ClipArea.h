// Internal to the toolkit: the frame of the clipped area that list boxes and tree lists draw
// their rows in. The clipping itself is the widget base's (Widget::setClipChildren), so that it
// holds in both drawing passes and nests.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"

namespace Zelk3D {
class Texture;
}

namespace Zelk3D::GUI {

class Widget;

// Draws the frame (the skin's cell at (7, 7), box 3 inside) at the widget's outer corner.
void drawClipAreaFrame(const Widget& widget, const SharedPtr<Texture>& skin, float x, float y, float depth);

}  // namespace Zelk3D::GUI
