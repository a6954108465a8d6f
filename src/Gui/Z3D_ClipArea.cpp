// The clipped frame of list boxes and tree lists.
#include "Gui/Z3D_ClipArea.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Core/Z3D_Config.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_Renderer2D.h"

namespace Zelk3D::GUI {

void beginClipArea(const Widget& widget, const SharedPtr<Texture>& skin, float x, float y, float depth)
{
    Renderer2D* renderer = getRenderer();
    renderer->flush();
    renderer->drawBorderedTexture(x, y, depth, widget.getWidth(), widget.getHeight(), 1, 1, 1, 1, 7, 7, 5, 5, skin,
                                  &widget.getStyle()->getBoxStyle(3), false);
    const float cw = widget.getClientWidth();
    const float ch = widget.getClientHeight();
    if (cw > 0.0f && ch > 0.0f) {
        renderer->setClipRect(x + widget.getLeftMargin(), y + widget.getTopMargin(), cw, ch);
        renderer->setClipping(true);
    }
}

void endClipArea()
{
    Renderer2D* renderer = getRenderer();
    renderer->flush();
    renderer->setClipping(false);
    const Config& config = getConfig();
    renderer->setClipRect(0.0f, 0.0f, static_cast<float>(config.displayMode.width),
                          static_cast<float>(config.displayMode.height));
}

}  // namespace Zelk3D::GUI
