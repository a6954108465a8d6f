// The toolkit's look as data: outlines, the three fills, box styles (an outline and a fill) and
// widget styles (a font, four colours and eight boxes), with their XML readers.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Math/Z3D_Color.h"

#include <memory>

namespace Zelk3D {
class Deserializer;
class Font;
class Texture;
}

namespace Zelk3D::GUI {

enum OutlineStyle { OUTLINE_NONE = 0, OUTLINE_CONTINUOUS = 1, OUTLINE_STIPPLED = 2, OUTLINE_EDGES = 3 };

struct Outline
{
    Outline() = default;
    Outline(const GColor4<float>& color, int style) : color(color), style(style) {}
    // "Color" element, then "Style" ("None", "Continuous", "Stippled", "Edges"; other text keeps it).
    void deserialize(Deserializer& in);

    GColor4<float> color{0.0f, 0.0f, 0.0f, 1.0f};
    int style = OUTLINE_NONE;
};

class FillStyle
{
public:
    virtual ~FillStyle() = default;
    virtual void deserialize(Deserializer& in) = 0;
    virtual void draw(float x, float y, float depth, float width, float height) = 0;
};

class SolidColor : public FillStyle
{
public:
    explicit SolidColor(const GColor4<float>& color) : color(color) {}
    void deserialize(Deserializer& in) override;
    void draw(float x, float y, float depth, float width, float height) override;

    GColor4<float> color;
};

enum GradientStyle { GRADIENT_HORIZONTAL = 0, GRADIENT_VERTICAL = 1, GRADIENT_DIAGONAL = 2 };

class Gradient : public FillStyle
{
public:
    Gradient(const GColor4<float>& color1, const GColor4<float>& color2, int style)
        : color1(color1), color2(color2), style(style)
    {
    }
    void deserialize(Deserializer& in) override;
    void draw(float x, float y, float depth, float width, float height) override;

    GColor4<float> color1;
    GColor4<float> color2;
    int style;
};

// A texture repeated one texel per pixel, tinted.
class Pattern : public FillStyle
{
public:
    Pattern(const GColor4<float>& color, const SharedPtr<Texture>& texture);
    ~Pattern() override;
    void deserialize(Deserializer& in) override;
    void draw(float x, float y, float depth, float width, float height) override;

    GColor4<float> color;
    SharedPtr<Texture> texture;
};

class BoxStyle
{
public:
    // Black outline of style none; a horizontal gradient from light grey to grey.
    BoxStyle();
    BoxStyle(const Outline& outline, FillStyle* fill) : m_outline(outline), m_fill(fill) {}
    BoxStyle(const BoxStyle&) = delete;
    BoxStyle& operator=(const BoxStyle&) = delete;

    Outline& getOutline() { return m_outline; }
    const Outline& getOutline() const { return m_outline; }
    void setOutline(const Outline& outline) { m_outline = outline; }
    FillStyle* getFill() const { return m_fill.get(); }
    // Takes ownership; the old fill is deleted.
    void setFill(FillStyle* fill) { m_fill.reset(fill); }

    // The outline, then the fill, over the same rectangle and depth.
    void draw(float x, float y, float depth, float width, float height);
    // "Outline" and "FillStyle" elements; an unknown fill "Type" fails with "Unknown fill style".
    void deserialize(Deserializer& in);

private:
    Outline m_outline;
    std::unique_ptr<FillStyle> m_fill;
};

class WidgetStyle
{
public:
    static constexpr int BOX_COUNT = 8;

    WidgetStyle(const GColor4<float>& color, Font* font, const GColor4<float>& fontColor,
                const GColor4<float>& selectedColor, const GColor4<float>& selectedFontColor);
    WidgetStyle(const WidgetStyle&) = delete;
    WidgetStyle& operator=(const WidgetStyle&) = delete;

    // The style's font; a style made without one (the default style, built before the font
    // manager exists) uses the font manager's default font.
    Font* getFont() const;
    void setFont(Font* font) { m_font = font; }
    const GColor4<float>& getColor() const { return m_color; }
    void setColor(const GColor4<float>& c) { m_color = c; }
    const GColor4<float>& getFontColor() const { return m_fontColor; }
    void setFontColor(const GColor4<float>& c) { m_fontColor = c; }
    const GColor4<float>& getSelectedColor() const { return m_selectedColor; }
    void setSelectedColor(const GColor4<float>& c) { m_selectedColor = c; }
    const GColor4<float>& getSelectedFontColor() const { return m_selectedFontColor; }
    void setSelectedFontColor(const GColor4<float>& c) { m_selectedFontColor = c; }
    BoxStyle& getBoxStyle(int index) { return m_boxes[index]; }

    // Colours "Color", "FontColor", "SelectedColor", "SelectedFontColor"; boxes "Style",
    // "ButtonStyle", "PanelStyle".
    void deserialize(Deserializer& in);

private:
    Font* m_font;
    GColor4<float> m_color;
    GColor4<float> m_fontColor;
    GColor4<float> m_selectedColor;
    GColor4<float> m_selectedFontColor;
    BoxStyle m_boxes[BOX_COUNT];
};

// The style of widgets that have none: built at start-up, lives until exit.
WidgetStyle* getDefaultStyle();

}  // namespace Zelk3D::GUI
