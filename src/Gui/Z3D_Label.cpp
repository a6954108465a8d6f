// Label drawing and XML.
#include "Gui/Z3D_Label.h"

#include "Common/Math/Z3D_Math.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Common/Text/Z3D_Font.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_WidgetTypes.h"

#include <cassert>

namespace Zelk3D::GUI {

// The style is read during construction, so both colours are the style's at that moment, and later
// style edits do not reach the label.
Label::Label(const Bounds& bounds, const std::string& caption, Alignment alignment, bool transparent)
    : Widget(bounds),
      m_caption(caption),
      m_alignment(alignment),
      m_backgroundColor(getStyle()->getColor()),
      m_textColor(getStyle()->getFontColor()),
      m_transparent(transparent)
{
    setGhost(true);
}

Label::Label(const Label& other)
    : Widget(other),
      m_caption(other.m_caption),
      m_alignment(other.m_alignment),
      m_backgroundColor(other.m_backgroundColor),
      m_textColor(other.m_textColor),
      m_transparent(other.m_transparent),
      m_image(other.m_image)
{
    // The copy is a ghost whatever the source's ghost flag was.
    setGhost(true);
}

Label::~Label() = default;

Widget* Label::clone() const
{
    return new Label(*this);
}

void Label::setCaption(const std::string& caption, Alignment alignment)
{
    m_caption = caption;
    m_alignment = alignment;
}

void Label::serialize(Serializer& out)
{
    Widget::serialize(out);
    out.attribute("Caption", m_caption);
    out.attribute("TextAlign", alignmentToString(m_alignment));
    out.attribute("Transparent", m_transparent);
}

void Label::deserialize(Deserializer& in)
{
    Widget::deserialize(in);
    in.attribute("Caption", m_caption);
    std::string align;
    // The alignment changes only when "TextAlign" is read; otherwise the current one stays.
    if (in.attribute("TextAlign", align)) {
        m_alignment = static_cast<Alignment>(alignmentFromString(align));
    }
    in.attribute("Transparent", m_transparent);
}

void Label::draw(float x, float y, float depth)
{
    applyFont();
    const float w = getWidth();
    const float h = getHeight();
    // Text grows down from the pen: the top row of anchors lies on the bottom edge.
    float ax = 0.0f, ay = 0.0f;
    Alignment code = m_alignment;
    // Picks the anchor inside the widget, and drawText receives the same code so the text is laid
    // out around it. For a 100 by 20 label, ALIGNMENT_TOPRIGHT anchors at (100, 20) and
    // ALIGNMENT_CENTER at (50, 10).
    switch (m_alignment) {
    case ALIGNMENT_TOPLEFT: ax = 0.0f; ay = h; break;
    case ALIGNMENT_TOPCENTER: ax = w / 2; ay = h; break;
    case ALIGNMENT_TOPRIGHT: ax = w; ay = h; break;
    case ALIGNMENT_LEFTCENTER: ax = 0.0f; ay = h / 2; break;
    case ALIGNMENT_CENTER: ax = w / 2; ay = h / 2; break;
    case ALIGNMENT_RIGHTCENTER: ax = w; ay = h / 2; break;
    case ALIGNMENT_BOTTOMLEFT: ax = 0.0f; ay = 0.0f; break;
    case ALIGNMENT_BOTTOMCENTER: ax = w / 2; ay = 0.0f; break;
    case ALIGNMENT_BOTTOMRIGHT: ax = w; ay = 0.0f; break;
    // An unknown code asserts in debug builds. Otherwise the text is centred on the widget's
    // origin, as ax and ay stay 0.
    default:
        assert(false);
        code = ALIGNMENT_CENTER;
        break;
    }
    Renderer2D* renderer = getRenderer();
    // The anchor is rounded to whole pixels, e.g. x 10.4 plus an ax of 50 draws at 60.
    renderer->drawText(roundToInt(x + ax), roundToInt(y + ay), depth, code, m_caption, m_textColor);
    if (!m_transparent) {
        renderer->fillRect(x, y, depth, w, h, m_backgroundColor);
    }
    // The image follows the caption: it is drawn at the anchor moved right by the caption's width
    // in the renderer's current font, which applyFont set above. With no font, the image sits on
    // the anchor.
    const Font* font = renderer->getFont();
    const float captionWidth = font ? font->getTextWidth(m_caption) : 0.0f;
    m_image.draw(roundToInt(x + ax + captionWidth), roundToInt(y + ay), depth, 0, code);
}

}  // namespace Zelk3D::GUI
