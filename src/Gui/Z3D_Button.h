// The push button, or a two-state button once made toggleable: the toolkit's command widget.
// Mouse clicks, Space and Return (without modifiers) and Ctrl shortcuts all announce a click.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Gui/Z3D_Renderer2D.h"
#include "Gui/Z3D_Widget.h"

#include <string>

namespace Zelk3D {
class Texture;
}

namespace Zelk3D::GUI {

class Button : public Widget
{
public:
    Button(const Bounds& bounds, const std::string& caption);
    ~Button() override;

    const char* getTypeName() const override { return "Button"; }
    int getTypeId() const override { return 8; }
    // The widget's keys, then "Caption".
    void serialize(Serializer& out) override;
    void deserialize(Deserializer& in) override;
    bool isFocusable() const override { return true; }
    // A copy with the caption, image and toggle mode; it starts up and untouched.
    Widget* clone() const override;
    // Ctrl shortcuts click the button, toggling a toggle button as a mouse click does.
    void activate() override;
    void onLayout() override {}
    bool onMouseDown(MouseEvent& event) override;
    void onMouseUp(MouseEvent& event) override;
    void onMouseEnter() override;
    void onMouseLeave() override;
    void onKeyUp(KeyEvent& event) override;
    void onKeyDown(KeyEvent& event) override;
    void draw(float x, float y, float depth) override;
    // Down, EVENT_SELECTED; up, EVENT_DESELECTED.
    void select() override;
    void deselect() override;

    void setCaption(const std::string& caption) { m_caption = caption; }
    std::string getCaption() const { return m_caption; }
    // An icon drawn centred on the button (none by default).
    TextureRegion& getImage() { return m_image; }
    void setToggleable(bool toggleable) { m_toggleable = toggleable; }
    bool isToggleable() const { return m_toggleable; }
    bool isDown() const { return m_down; }
    bool isPressed() const { return m_pressed; }
    bool isHovered() const { return m_hovered; }
    bool isKeyPressed() const { return m_keyPressed; }

protected:
    Button(const Button& other);

private:
    std::string m_caption;
    SharedPtr<Texture> m_skin;
    TextureRegion m_image;
    bool m_pressed = false;
    bool m_hovered = false;
    bool m_keyPressed = false;
    bool m_toggleable = false;
    bool m_down = false;
};

}  // namespace Zelk3D::GUI
