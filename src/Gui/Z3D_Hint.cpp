// Hint size, look and one-frame display.
#include "Gui/Z3D_Hint.h"

#include "Common/Text/Z3D_Font.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_Renderer2D.h"

namespace Zelk3D::GUI {

Hint::Hint(const std::string& text)
    : Widget(Bounds(Dimension(), Dimension(), Dimension(), Dimension())), m_text(text)
{
    WidgetStyle* style = getStyle();
    Font* font = style->getFont();
    const float width = font ? font->getTextWidth(text) + 2.0f : 2.0f;
    const float height = font ? font->getHeight() + 2.0f : 2.0f;
    setPosition(Pixels(0.0f), Pixels(0.0f));
    setSize(Pixels(width), Pixels(height));
    m_textColor = style->getFontColor();
    setVisible(false);
}

void Hint::draw(float x, float y, float)
{
    constexpr float depth = 5800.0f;
    Renderer2D* renderer = getRenderer();
    renderer->drawOutline(x, y, depth, getWidth(), getHeight(), Outline(m_textColor, OUTLINE_CONTINUOUS));
    renderer->fillRect(x, y, depth, getWidth(), getHeight(), m_backgroundColor);
    applyFont();
    renderer->drawText(x + 1.0f, y + 1.0f, depth, ALIGNMENT_BOTTOMLEFT, m_text, m_textColor);
    setVisible(false);
}

}  // namespace Zelk3D::GUI
