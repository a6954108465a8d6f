// A line of text at one of nine anchors, optionally on a filled background and followed by a
// small picture. Labels are ghosts: the mouse passes through them to the widget beneath.
#pragma once

#include "Common/Math/Z3D_Color.h"
#include "Gui/Z3D_Renderer2D.h"
#include "Gui/Z3D_Widget.h"

#include <string>

namespace Zelk3D::GUI {

class Label : public Widget
{
public:
    // The colours come from the widget's style: background its Color, text its FontColor.
    Label(const Bounds& bounds, const std::string& caption, Alignment alignment, bool transparent);
    ~Label() override;

    const char* getTypeName() const override { return "Label"; }
    int getTypeId() const override { return 4; }
    // The widget's keys, then "Caption", "TextAlign" and "Transparent".
    void serialize(Serializer& out) override;
    void deserialize(Deserializer& in) override;
    Widget* clone() const override;
    void draw(float x, float y, float depth) override;

    void setCaption(const std::string& caption, Alignment alignment);
    const std::string& getCaption() const { return m_caption; }
    void setTextAlign(Alignment alignment) { m_alignment = alignment; }
    Alignment getTextAlign() const { return m_alignment; }
    void setTextColor(const GColor4<float>& color) { m_textColor = color; }
    const GColor4<float>& getTextColor() const { return m_textColor; }
    void setBackgroundColor(const GColor4<float>& color) { m_backgroundColor = color; }
    const GColor4<float>& getBackgroundColor() const { return m_backgroundColor; }
    void setTransparent(bool transparent) { m_transparent = transparent; }
    bool isTransparent() const { return m_transparent; }
    void setImage(const TextureRegion& image) { m_image = image; }
    const TextureRegion& getImage() const { return m_image; }

protected:
    // A full copy: caption, alignment, colours, transparency and image.
    Label(const Label& other);

private:
    std::string m_caption;
    Alignment m_alignment;
    GColor4<float> m_backgroundColor;
    GColor4<float> m_textColor;
    bool m_transparent;
    TextureRegion m_image;
};

}  // namespace Zelk3D::GUI
