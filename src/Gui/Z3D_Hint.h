// The tooltip: a child widget with one line of text that the controller places beside the
// pointer and shows after the mouse rests on its owner.
#pragma once

#include "Common/Math/Z3D_Color.h"
#include "Gui/Z3D_Widget.h"

#include <string>

namespace Zelk3D::GUI {

class Hint : public Widget
{
public:
    // Sized to the text in the style font (plus 2 each way), hidden.
    explicit Hint(const std::string& text);

    // Keeps the size.
    // The box grows or shrinks to the new text.
    void setText(const std::string& text);
    const std::string& getText() const { return m_text; }
    void setBackgroundColor(const GColor4<float>& c) { m_backgroundColor = c; }
    const GColor4<float>& getBackgroundColor() const { return m_backgroundColor; }
    // Also the frame's colour.
    void setTextColor(const GColor4<float>& c) { m_textColor = c; }
    const GColor4<float>& getTextColor() const { return m_textColor; }

    // Frame, background and text in front of the tree; then hides itself until shown again.
    void draw(float x, float y, float depth) override;

private:
    // Text width + 2 by font height + 2 in the font the hint draws with, so the text stays inside.
    void fitText();
    std::string m_text;
    GColor4<float> m_backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    GColor4<float> m_textColor;
};

}  // namespace Zelk3D::GUI
