// Panel frames and XML.
#include "Gui/Z3D_Panel.h"

#include "Common/Serialization/Z3D_Serialization.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_Renderer2D.h"
#include "Gui/Z3D_WidgetLook.h"
#include "Gui/Z3D_WidgetTypes.h"

namespace Zelk3D::GUI {

// Whatever edge style is passed is stored unchecked. The border width becomes the client margin on
// every side, so children start that many pixels inside each edge.
Panel::Panel(const Bounds& bounds, int edgeStyle, int borderWidth) : Widget(bounds), m_edgeStyle(edgeStyle)
{
    setMargins(Margins(Pixels(static_cast<float>(borderWidth))));
}

Panel::~Panel() = default;

void Panel::serialize(Serializer& out)
{
    Widget::serialize(out);
    out.attribute("Edge", edgeStyleToString(m_edgeStyle));
}

void Panel::deserialize(Deserializer& in)
{
    Widget::deserialize(in);
    std::string edge;
    // A missing "Edge" attribute keeps the style that was already set.
    if (in.attribute("Edge", edge)) {
        m_edgeStyle = edgeStyleFromString(edge);
    }
}

void Panel::onLayout()
{
    notify(EVENT_PANEL_LAYOUT, nullptr);
}

void Panel::draw(float x, float y, float depth)
{
    // Box style 2 serves twice: as the whole fill when there is no edge, and as the centre inside
    // the skin frame.
    BoxStyle& box = getStyle()->getBoxStyle(2);
    if (m_edgeStyle == EDGE_NONE) {
        box.draw(x, y, depth, getWidth(), getHeight());
        return;
    }
    // The edge cells lie side by side on the skin's third row: up, down, raised, sunken.
    float cellX = 0.0f;
    // Each cell is 7 pixels wide, so EDGE_SUNKEN (4) reads the cell at x 21. EDGE_UP and any
    // unknown value read the cell at x 0.
    switch (m_edgeStyle) {
    case EDGE_DOWN: cellX = 7.0f; break;
    case EDGE_RAISED: cellX = 14.0f; break;
    case EDGE_SUNKEN: cellX = 21.0f; break;
    default: cellX = 0.0f; break;
    }
    // The frame is 2 pixels on each side, taken from the 7 x 7 cell at (cellX, 14). The box is
    // drawn in the area left inside it.
    getRenderer()->drawBorderedTexture(x, y, depth, getWidth(), getHeight(), 2, 2, 2, 2, cellX, 14, 7, 7,
                                       skinTexture(m_skin, "windowsa.png"), &box, false);
}

}  // namespace Zelk3D::GUI
