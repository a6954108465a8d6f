// A rectangle with one of five frame looks and equal client margins on all sides.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Gui/Z3D_Widget.h"

namespace Zelk3D {
class Texture;
}

namespace Zelk3D::GUI {

// The panel frames; the names are those of the "Edge" attribute.
enum EdgeStyle { EDGE_NONE = 0, EDGE_UP = 1, EDGE_DOWN = 2, EDGE_RAISED = 3, EDGE_SUNKEN = 4 };

class Panel : public Widget
{
public:
    // All four client margins are the border width in pixels.
    Panel(const Bounds& bounds, int edgeStyle, int borderWidth);
    ~Panel() override;

    const char* getTypeName() const override { return "Panel"; }
    int getTypeId() const override { return 2; }
    // The widget's keys, then "Edge". The border width lives in the "Client" margins.
    void serialize(Serializer& out) override;
    void deserialize(Deserializer& in) override;
    // Only announces EVENT_PANEL_LAYOUT: children place themselves.
    void onLayout() override;
    // No edge: the style's panel box. Otherwise the edge's skin cell around the panel box.
    void draw(float x, float y, float depth) override;

    void setEdgeStyle(int edgeStyle) { m_edgeStyle = edgeStyle; }
    int getEdgeStyle() const { return m_edgeStyle; }

private:
    SharedPtr<Texture> m_skin;
    int m_edgeStyle;
};

}  // namespace Zelk3D::GUI
