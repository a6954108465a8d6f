// Hint size, look and one-frame display.
#include "Gui/Z3D_Hint.h"

#include "Common/Text/Z3D_Font.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_Renderer2D.h"

namespace Zelk3D::GUI {

// The font colour is read from the style only here, so later style changes do not recolour an
// existing hint.
Hint::Hint(const std::string& text)
    : Widget(Bounds(Dimension(), Dimension(), Dimension(), Dimension())), m_text(text)
{
    WidgetStyle* style = getStyle();
    setPosition(Pixels(0.0f), Pixels(0.0f));
    fitText();
    m_textColor = style->getFontColor();
    setVisible(false);
}

void Hint::setText(const std::string& text)
{
    m_text = text;
    fitText();
}

void Hint::fitText()
{
    // The hint's own font wins over the style's. For example, text 40 wide in a 12-high font gives
    // a 42 by 14 box. With no font at all, the box is 2 by 2.
    Font* font = getFont() ? getFont() : getStyle()->getFont();
    const float width = font ? font->getTextWidth(m_text) + 2.0f : 2.0f;
    const float height = font ? font->getHeight() + 2.0f : 2.0f;
    // Only a real change reaches setSize, which matters because draw calls this every frame.
    if (width != getWidth() || height != getHeight()) {
        setSize(Pixels(width), Pixels(height));
    }
}

void Hint::draw(float x, float y, float)
{
    constexpr float depth = 5800.0f;
    // A font loaded (or changed) after the hint was made measures the text anew.
    fitText();
    Renderer2D* renderer = getRenderer();
    renderer->drawOutline(x, y, depth, getWidth(), getHeight(), Outline(m_textColor, OUTLINE_CONTINUOUS));
    renderer->fillRect(x, y, depth, getWidth(), getHeight(), m_backgroundColor);
    applyFont();
    renderer->drawText(x + 1.0f, y + 1.0f, depth, ALIGNMENT_BOTTOMLEFT, m_text, m_textColor);
    setVisible(false);
}

}  // namespace Zelk3D::GUI
