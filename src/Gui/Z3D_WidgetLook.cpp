// Skin textures through the 2D renderer's loader; widget fonts.
#include "Gui/Z3D_WidgetLook.h"

#include "Common/Text/Z3D_Font.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_Renderer2D.h"

#include <algorithm>

namespace Zelk3D::GUI {

// While the slot holds no valid texture, each call asks the renderer's loader for the file. Once
// the slot is filled, later calls return the cached texture without loading again.
const SharedPtr<Texture>& skinTexture(SharedPtr<Texture>& slot, const char* fileName)
{
    if (!slot.isValid()) {
        TextureRegion region;
        getRenderer()->loadTexture(region, fileName);
        // The region is only a local, so just its texture is kept, in the caller's slot.
        slot = region.getTexture();
    }
    return slot;
}

float skinWidth(const SharedPtr<Texture>& texture)
{
    const auto* flat = dynamic_cast<const Texture2D*>(texture.get());
    // A texture that is not a Texture2D reads as 1, and max keeps a flat one at 1 or more, so a
    // width of 0 texels reads as 1.
    return flat ? static_cast<float>(std::max(flat->width(), 1)) : 1.0f;
}

float skinHeight(const SharedPtr<Texture>& texture)
{
    const auto* flat = dynamic_cast<const Texture2D*>(texture.get());
    return flat ? static_cast<float>(std::max(flat->height(), 1)) : 1.0f;
}

Font* textFont(const Widget& widget)
{
    if (Font* own = widget.getFont()) return own;
    // getStyle falls back to the controller's default style, and that style's font may be null,
    // which textWidth and fontHeight turn into 0.
    return widget.getStyle()->getFont();
}

float textWidth(const Widget& widget, const std::string& text)
{
    const Font* font = textFont(widget);
    return font ? font->getTextWidth(text) : 0.0f;
}

float fontHeight(const Widget& widget)
{
    const Font* font = textFont(widget);
    return font ? font->getHeight() : 0.0f;
}

}  // namespace Zelk3D::GUI
