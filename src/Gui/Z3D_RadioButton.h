// A radio button: a glyph from the skin strip of eight frames plus a caption, toggled by mouse or
// Space. A radio group keeps one of its buttons checked.
#pragma once

#include "Gui/Z3D_CheckBox.h"
#include "Gui/Z3D_Renderer2D.h"
#include "Gui/Z3D_Widget.h"

#include <string>

namespace Zelk3D::GUI {

class RadioButton : public Widget
{
public:
    RadioButton(const Bounds& bounds, const std::string& caption, int textSide, bool checked);
    RadioButton(const RadioButton& other);
    ~RadioButton() override;

    const char* getTypeName() const override { return "RadioButton"; }
    int getTypeId() const override { return 7; }
    // The widget's keys, then "AutoSize", "Checked", "Align", "Caption".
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

    // With AutoSize the button takes the caption's width plus the glyph.
    void setCaption(const std::string& caption);
    std::string getCaption() const { return m_caption; }
    // Changes the state without an event.
    void setChecked(bool checked) { m_checked = checked; }
    bool isChecked() const { return m_checked; }
    void setTextSide(int side) { m_textSide = side; }
    int getTextSide() const { return m_textSide; }
    bool isAutoSize() const { return m_autoSize; }
    // The skin frame the current state shows (0 to 7).
    int getFrame() const;
    GVector2<float> getGlyphOffset() const;
    GVector2<float> getCaptionOffset() const;

private:
    TextureRegion m_region;
    bool m_autoSize = true;
    bool m_checked;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_keyPressed = false;
    int m_textSide;
    std::string m_caption;
};

}  // namespace Zelk3D::GUI
