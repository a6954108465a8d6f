// A check box: a glyph from the skin strip of eight frames plus a caption on one of four sides,
// toggled by mouse or Space. In a selection group a press on the caption selects the row.
#pragma once

#include "Gui/Z3D_Renderer2D.h"
#include "Gui/Z3D_Widget.h"

#include <string>

namespace Zelk3D::GUI {

// Where the caption lies beside the glyph of a check box or radio button; the names are those
// of the "Align" attribute.
enum TextSide { SIDE_LEFT = 0, SIDE_RIGHT = 1, SIDE_TOP = 2, SIDE_BOTTOM = 3 };

class CheckBox : public Widget
{
public:
    CheckBox(const Bounds& bounds, const std::string& caption, int textSide, bool checked);
    CheckBox(const CheckBox& other);
    ~CheckBox() override;

    const char* getTypeName() const override { return "CheckBox"; }
    int getTypeId() const override { return 15; }
    // The widget's keys, then "Align", "Checked", "Caption", "AutoSize", "Selected".
    void serialize(Serializer& out) override;
    void deserialize(Deserializer& in) override;
    bool isFocusable() const override { return true; }
    Widget* clone() const override;
    bool onMouseDown(MouseEvent& event) override;
    void onMouseUp(MouseEvent& event) override;
    void onMouseEnter() override;
    void onMouseLeave() override;
    void onKeyUp(KeyEvent& event) override;
    void onKeyDown(KeyEvent& event) override;
    void draw(float x, float y, float depth) override;
    // Selected = false, EVENT_DESELECTED. Selection itself comes from a press on the caption.
    void deselect() override;

    // With AutoSize the box takes the caption's width plus the glyph.
    void setCaption(const std::string& caption);
    std::string getCaption() const { return m_caption; }
    // Changes the state without an event.
    void setChecked(bool checked) { m_checked = checked; }
    bool isChecked() const { return m_checked; }
    void setTextSide(int side) { m_textSide = side; }
    int getTextSide() const { return m_textSide; }
    void setAutoSize(bool autoSize) { m_autoSize = autoSize; }
    bool isAutoSize() const { return m_autoSize; }
    bool isSelected() const { return m_selected; }
    bool isPressed() const { return m_pressed; }
    bool isHovered() const { return m_hovered; }
    // The skin frame the current state shows (0 to 7).
    int getFrame() const;
    // The glyph's and the caption's offsets from the widget's origin.
    GVector2<float> getGlyphOffset() const;
    GVector2<float> getCaptionOffset() const;

private:
    int m_textSide;
    TextureRegion m_region;
    bool m_checked;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_keyPressed = false;
    std::string m_caption;
    bool m_autoSize = true;
    bool m_selected = false;
};

}  // namespace Zelk3D::GUI
