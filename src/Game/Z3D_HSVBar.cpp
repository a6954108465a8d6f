// The hue strip: drawn a column at a time at value 0.7, picked at full value.
#include "Game/Z3D_HSVBar.h"

#include "Game/Z3D_ColorSpace.h"
#include "Gui/Z3D_EditorEventIds.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_Renderer2D.h"

namespace Zelk3D::Game {

void HSVBar::onMouseUp(GUI::MouseEvent& event)
{
    // A release only counts while the mouse is over the bar.
    if (!m_mouseOver) {
        return;
    }
    // The horizontal position over the width spans six sextants. On a 200-pixel bar, x of 50 gives
    // hue 1.5.
    m_color = hsvToRgb(6.0f * event.x / getWidth(), 1.0f, 1.0f);
    notify(EVENT_HSV_PICKED, nullptr);
}

void HSVBar::draw(float x, float y, float depth)
{
    GUI::Renderer2D* renderer = GUI::getRenderer();
    const float width = getWidth();
    const float height = getHeight();
    // The outline is drawn one pixel inside, so it stays within the widget's size.
    renderer->drawOutline(x, y, depth, width - 1.0f, height - 1.0f,
                          GUI::Outline(GColor4<float>(0.0f, 0.0f, 0.0f, 1.0f), GUI::OUTLINE_CONTINUOUS));
    // One vertical line per pixel column, drawn at value 0.7, so the strip looks darker than the
    // colour a click picks.
    for (int i = 0; float(i) < width; ++i) {
        renderer->drawLine(x + float(i), y, depth, x + float(i), y + height, hsvToRgb(6.0f * float(i) / width, 1.0f, 0.7f));
    }
}

}  // namespace Zelk3D::Game
