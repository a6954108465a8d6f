// Group box caption clicks, frame and XML.
#include "Gui/Z3D_GroupBox.h"

#include "Common/Serialization/Z3D_Serialization.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_Renderer2D.h"
#include "Gui/Z3D_WidgetLook.h"

namespace Zelk3D::GUI {

namespace {

// The height of the caption strip a collapsed group box keeps.
constexpr float COLLAPSED_HEIGHT = 16.0f;

}  // namespace

// The 16-pixel top margin keeps children clear of the caption strip: draw writes the caption at y
// + 8, and a collapsed box keeps only COLLAPSED_HEIGHT of it.
GroupBox::GroupBox(const Bounds& bounds, const std::string& caption) : Widget(bounds), m_caption(caption)
{
    Margins margins;
    margins.left = Pixels(4);
    margins.top = Pixels(16);
    margins.right = Pixels(4);
    margins.bottom = Pixels(8);
    setMargins(margins);
}

GroupBox::GroupBox(const GroupBox& other)
    : Widget(other), m_hover(other.m_hover), m_caption(other.m_caption), m_skin(other.m_skin)
{
}

GroupBox::~GroupBox() = default;

void GroupBox::serialize(Serializer& out)
{
    Widget::serialize(out);
    out.attribute("Caption", m_caption);
}

// Reads the caption back under the same "Caption" key that serialize writes, after the base
// widget's keys, so a saved box loads with its caption.
void GroupBox::deserialize(Deserializer& in)
{
    Widget::deserialize(in);
    in.attribute("Caption", m_caption);
}

bool GroupBox::containsPoint(float x, float y) const
{
    if (!Widget::containsPoint(x, y)) return false;
    // When collapsed, a point counts only inside the strip. With the box at y 100, a point at y
    // 110 hits (10 < 16), while one at y 130 falls through to whatever lies below.
    return getDrawChildren() || y - getY() < COLLAPSED_HEIGHT;
}

void GroupBox::onMouseUp(MouseEvent& event)
{
    // onMouseEnter sets m_hover and onMouseLeave clears it, so a release after the pointer has
    // left the box sends no event at all.
    if (!m_hover) return;
    // Local y is measured less twice the 16-pixel top margin: below -17 is the top 15 pixels.
    if (event.y < -17.0f) {
        notify(EVENT_GROUPBOX_CAPTION_CLICKED, nullptr);
    }
    notify(EVENT_GROUPBOX_RELEASED, nullptr);
}

void GroupBox::onMouseEnter()
{
    m_hover = true;
}

void GroupBox::onMouseLeave()
{
    m_hover = false;
}

void GroupBox::draw(float x, float y, float depth)
{
    applyFont();
    WidgetStyle* style = getStyle();
    Renderer2D* renderer = getRenderer();
    // The caption is centred horizontally, 8 pixels down, one depth step above the frame that is
    // drawn next at depth.
    renderer->drawText(x + getWidth() * 0.5f, y + 8, depth + 1, ALIGNMENT_CENTER, m_caption, style->getFontColor());
    const SharedPtr<Texture>& skin = skinTexture(m_skin, "panel_border_title.png");
    // When collapsed, the frame shrinks to the caption strip, which matches what containsPoint
    // accepts.
    const float height = getDrawChildren() ? getHeight() : COLLAPSED_HEIGHT;
    renderer->drawBorderedTexture(x, y, depth, getWidth(), height, 3, 15, 3, 3, 0, 0, skinWidth(skin), skinHeight(skin),
                                  skin, &style->getBoxStyle(0), false);
}

}  // namespace Zelk3D::GUI
