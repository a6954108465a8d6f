// Fills, outlines, box and widget styles, the default style and their XML readers.
#include "Gui/Z3D_GuiStyle.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Enforce.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Common/Text/Z3D_FontManager.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_Renderer2D.h"

#include <cassert>
#include <string>

namespace Zelk3D::GUI {

namespace {

// Colours of the gradient fills that BoxStyle's default constructor and the WidgetStyle
// constructor make.
const GColor4<float> LIGHT_GREY(0.75f, 0.75f, 0.75f, 1.0f);
const GColor4<float> GREY(0.5f, 0.5f, 0.5f, 1.0f);
const GColor4<float> WHITE(1.0f, 1.0f, 1.0f, 1.0f);

// Fills made by the box-style reader before they read their keys use 255 for full intensity.
const GColor4<float> READER_BLACK(0.0f, 0.0f, 0.0f, 255.0f);
const GColor4<float> READER_WHITE(255.0f, 255.0f, 255.0f, 255.0f);

}  // namespace

// The index of the matching entry in the names table is the OutlineStyle value, e.g. "Stippled"
// gives 2.
void Outline::deserialize(Deserializer& in)
{
    in.readColor4("Color", color);
    std::string name;
    if (in.attribute("Style", name)) {
        static const char* const names[] = {"None", "Continuous", "Stippled", "Edges"};
        for (int i = 0; i < 4; ++i) {
            if (name == names[i]) style = i;
        }
    }
}

void SolidColor::deserialize(Deserializer& in)
{
    in.readColor4("Color", color);
}

void SolidColor::draw(float x, float y, float depth, float width, float height)
{
    getRenderer()->fillRect(x, y, depth, width, height, color);
}

void Gradient::deserialize(Deserializer& in)
{
    in.readColor4("Color1", color1);
    in.readColor4("Color2", color2);
    std::string name;
    in.attribute("Style", name);
    // Unlike the outline, the old style is never kept: any name other than "Vertical" or
    // "Diagonal" selects horizontal.
    style = name == "Vertical" ? GRADIENT_VERTICAL : name == "Diagonal" ? GRADIENT_DIAGONAL : GRADIENT_HORIZONTAL;
}

void Gradient::draw(float x, float y, float depth, float width, float height)
{
    getRenderer()->fillGradient(x, y, depth, width, height, *this);
}

Pattern::Pattern(const GColor4<float>& color, const SharedPtr<Texture>& texture) : color(color), texture(texture) {}

Pattern::~Pattern() = default;

void Pattern::deserialize(Deserializer& in)
{
    // The texture has no key: a pattern read from XML carries only its tint.
    in.readColor4("Color", color);
}

void Pattern::draw(float x, float y, float depth, float width, float height)
{
    getRenderer()->drawPattern(x, y, depth, width, height, *this);
}

// The box owns the fill, and its outline starts with Outline's default values.
BoxStyle::BoxStyle() : m_fill(new Gradient(LIGHT_GREY, GREY, GRADIENT_HORIZONTAL)) {}

void BoxStyle::draw(float x, float y, float depth, float width, float height)
{
    getRenderer()->drawOutline(x, y, depth, width, height, m_outline);
    // A box whose fill was set to null draws only its outline.
    if (m_fill) m_fill->draw(x, y, depth, width, height);
}

void BoxStyle::deserialize(Deserializer& in)
{
    in.read("Outline", m_outline);
    // Without a "FillStyle" element the box keeps its current fill.
    if (!in.enter("FillStyle")) return;
    // Calls leave on every exit after a successful enter, including when the unknown-type
    // exception or a reader error propagates, so the deserializer's nesting stays balanced for the
    // caller.
    struct Leave
    {
        Deserializer& in;
        ~Leave() { in.leave(); }
    } leave{in};
    std::string type;
    in.attribute("Type", type);
    // The new fill is held in a local owner first, so an unknown type throws before m_fill changes
    // and the box keeps its previous fill.
    std::unique_ptr<FillStyle> fill;
    if (type == "Gradient") {
        fill.reset(new Gradient(READER_BLACK, READER_WHITE, GRADIENT_HORIZONTAL));
    } else if (type == "Pattern") {
        fill.reset(new Pattern(READER_WHITE, SharedPtr<Texture>()));
    } else if (type == "SolidColor") {
        fill.reset(new SolidColor(READER_WHITE));
    } else {
        Z3D_THROW(GeneralException, "Unknown fill style");
    }
    m_fill = std::move(fill);
    m_fill->deserialize(in);
}

// The font may be null, and getFont resolves it later. Box 0 keeps BoxStyle's default fill, and
// boxes 1 to 7 get theirs below.
WidgetStyle::WidgetStyle(const GColor4<float>& color, Font* font, const GColor4<float>& fontColor,
                         const GColor4<float>& selectedColor, const GColor4<float>& selectedFontColor)
    : m_font(font),
      m_color(color),
      m_fontColor(fontColor),
      m_selectedColor(selectedColor),
      m_selectedFontColor(selectedFontColor)
{
    // Box 0 keeps the box default.
    m_boxes[1].setFill(new Gradient(LIGHT_GREY, WHITE, GRADIENT_HORIZONTAL));
    m_boxes[2].setFill(new Gradient(LIGHT_GREY, GREY, GRADIENT_HORIZONTAL));
    // Box 3 fades from white to a lighter grey than the other boxes use.
    m_boxes[3].setFill(new Gradient(WHITE, GColor4<float>(0.8f, 0.8f, 0.8f, 1.0f), GRADIENT_HORIZONTAL));
    m_boxes[4].setFill(new Gradient(LIGHT_GREY, GREY, GRADIENT_VERTICAL));
    m_boxes[5].setFill(new Gradient(LIGHT_GREY, GREY, GRADIENT_HORIZONTAL));
    m_boxes[6].setFill(new Gradient(LIGHT_GREY, GREY, GRADIENT_VERTICAL));
    m_boxes[7].setFill(new Gradient(LIGHT_GREY, GREY, GRADIENT_HORIZONTAL));
}

Font* WidgetStyle::getFont() const
{
    if (m_font) return m_font;
    return getFontManager().getDefaultFont();
}

// Only boxes 0 to 2 have keys, so boxes 3 to 7 keep the fills the constructor gave them.
void WidgetStyle::deserialize(Deserializer& in)
{
    in.readColor4("Color", m_color);
    in.readColor4("FontColor", m_fontColor);
    in.readColor4("SelectedColor", m_selectedColor);
    in.readColor4("SelectedFontColor", m_selectedFontColor);
    in.read("Style", m_boxes[0]);
    in.read("ButtonStyle", m_boxes[1]);
    in.read("PanelStyle", m_boxes[2]);
}

namespace {

// Built before main; its font is looked up when first needed, as the font manager comes later.
WidgetStyle g_defaultStyle(GColor4<float>(212.0f / 255.0f, 208.0f / 255.0f, 200.0f / 255.0f, 0.3f), nullptr,
                           GColor4<float>(0.0f, 0.0f, 0.0f, 0.0f), GColor4<float>(0.0f, 0.0f, 0.5f, 0.0f),
                           GColor4<float>(1.0f, 1.0f, 1.0f, 0.0f));

}  // namespace

// Returns the address of the file-scope object, so every caller shares, and can change, the same
// style for the whole run.
WidgetStyle* getDefaultStyle()
{
    return &g_defaultStyle;
}

}  // namespace Zelk3D::GUI
