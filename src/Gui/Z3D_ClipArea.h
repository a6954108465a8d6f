// Internal to the toolkit: the framed, clipped area that list boxes and tree lists draw their
// rows in.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"

namespace Zelk3D {
class Texture;
}

namespace Zelk3D::GUI {

class Widget;

// Flushes what was drawn so far, draws the frame (the skin's cell at (7, 7), box 3 inside) and
// clips what follows to the widget's client area when it has one.
void beginClipArea(const Widget& widget, const SharedPtr<Texture>& skin, float x, float y, float depth);
// Flushes the clipped drawing and opens the clip rectangle to the whole display again.
void endClipArea();

}  // namespace Zelk3D::GUI
