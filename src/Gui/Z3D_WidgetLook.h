// Internal to the toolkit's widget files: what concrete widgets draw with. Their skin pictures
// ("windowsa.png", "windowsb.png", "panel_border_title.png") are taken from the texture manager's
// cache the first time a widget draws, so that widgets can be built and driven before the
// engine's texture manager exists; and their text is measured in the widget's font.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"

#include <string>

namespace Zelk3D {
class Font;
class Texture;
}

namespace Zelk3D::GUI {

// The slot's texture, loaded from the picture file into the slot when it is still empty.
const SharedPtr<Texture>& skinTexture(SharedPtr<Texture>& slot, const char* fileName);

// The picture's size in texels (1 x 1 for a texture that is not flat).
float skinWidth(const SharedPtr<Texture>& texture);
float skinHeight(const SharedPtr<Texture>& texture);

class Widget;

// The widget's own font, else its style's; null when neither has one.
Font* textFont(const Widget& widget);
// Width and height of the text in that font (0 without a font).
float textWidth(const Widget& widget, const std::string& text);
float fontHeight(const Widget& widget);

}  // namespace Zelk3D::GUI
