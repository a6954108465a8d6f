// The text writer: lays strings out as glyph quads of a bitmap font in clip space, collects them
// in one dynamic surface and draws them with one overlay draw per flush.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Math/Z3D_Color.h"
#include "Common/Math/Z3D_Vector.h"

#include <cstdint>
#include <string>

namespace Zelk3D {

class Font;
class TriangleList;

// The pixel size of the active viewport of the renderer's current render target.
float getScreenWidth();
float getScreenHeight();

class TextWriter
{
public:
    // Vertices one batch can address with 16-bit indices.
    static constexpr std::int32_t MAX_VERTICES = 65535;

    // The font is not owned and must outlive the writer. Needs the engine's geometry manager
    // and texture manager.
    explicit TextWriter(Font* font);
    // Releases the batch surface and its material.
    ~TextWriter();
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    void setFont(Font* font) { m_font = font; }
    Font* getFont() const { return m_font; }
    // Alpha is always 1.
    void setColor(float r, float g, float b) { m_color = GColor4<float>(r, g, b, 1.0f); }
    void setColor(const GColor3<float>& c) { setColor(c.r, c.g, c.b); }
    GColor3<float> getColor() const { return GColor3<float>(m_color.r, m_color.g, m_color.b); }
    void setScale(float scale) { m_scale = scale; }
    float getScale() const { return m_scale; }
    // Linear (true) or point (false) magnification of the glyph sheet.
    void setFiltered(bool filtered) { m_filtered = filtered; }
    bool isFiltered() const { return m_filtered; }
    void setDepth(float depth) { m_depth = depth; }
    void setSpacing(float x, float y) { m_spacing.set(x, y); }
    void resetSpacing() { m_spacing.set(0.0f, 0.0f); }
    // The pen: the top-left corner of the next glyph, in pixels from the viewport's top-left.
    void setPosition(float x, float y) { m_pen.set(x, y); }
    void movePosition(float dx, float dy) { m_pen.set(m_pen.x + dx, m_pen.y + dy); }
    GVector2<float> getPosition() const { return m_pen; }

    // Appends the text's glyph quads at the pen and advances it; draws nothing, except that a
    // full batch is flushed first. Characters are not interpreted.
    void write(const std::string& text);
    void writeAt(float x, float y, const std::string& text);
    // Draws everything appended since the last flush in one overlay draw, then empties the batch.
    void flush();

    // The batch, for inspection.
    const SharedPtr<TriangleList>& getSurface() const { return m_surface; }

private:
    void appendGlyph(char c);

    SharedPtr<TriangleList> m_surface;
    Font* m_font;
    float m_depth = 0.0f;
    GColor4<float> m_color{ 1.0f, 1.0f, 1.0f, 1.0f };
    GVector2<float> m_spacing;
    float m_scale = 1.0f;
    bool m_filtered = false;
    GVector2<float> m_pen;
};

}  // namespace Zelk3D
