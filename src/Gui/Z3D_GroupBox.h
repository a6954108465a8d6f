// A framed box with a caption strip on top. Cleared DrawChildren collapses it to the strip;
// a release on the strip announces a caption click.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Gui/Z3D_Widget.h"

#include <string>

namespace Zelk3D {
class Texture;
}

namespace Zelk3D::GUI {

class GroupBox : public Widget
{
public:
    // Client margins 4 left, 16 top, 4 right, 8 bottom.
    GroupBox(const Bounds& bounds, const std::string& caption);
    GroupBox(const GroupBox& other);
    ~GroupBox() override;

    const char* getTypeName() const override { return "GroupBox"; }
    int getTypeId() const override { return 3; }
    // The widget's keys, then "Caption".
    void serialize(Serializer& out) override;
    void deserialize(Deserializer& in) override;
    // Collapsed, only the caption strip it draws: the area below belongs to what lies under it.
    bool containsPoint(float x, float y) const override;
    // While hovered: EVENT_GROUPBOX_CAPTION_CLICKED for the top 15 pixels, then
    // EVENT_GROUPBOX_RELEASED.
    void onMouseUp(MouseEvent& event) override;
    void onMouseEnter() override;
    void onMouseLeave() override;
    void draw(float x, float y, float depth) override;

    void setCaption(const std::string& caption) { m_caption = caption; }
    std::string getCaption() const { return m_caption; }
    bool isHovered() const { return m_hover; }

private:
    bool m_hover = false;
    std::string m_caption;
    SharedPtr<Texture> m_skin;
};

}  // namespace Zelk3D::GUI
