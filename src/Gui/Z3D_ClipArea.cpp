// The frame of list boxes and tree lists.
#include "Gui/Z3D_ClipArea.h"

#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_Renderer2D.h"

namespace Zelk3D::GUI {

void drawClipAreaFrame(const Widget& widget, const SharedPtr<Texture>& skin, float x, float y, float depth)
{
    getRenderer()->drawBorderedTexture(x, y, depth, widget.getWidth(), widget.getHeight(), 1, 1, 1, 1, 7, 7, 5, 5,
                                       skin, &widget.getStyle()->getBoxStyle(3), false);
}

}  // namespace Zelk3D::GUI
