// Bitmap fonts: a 256 x 256 glyph sheet of 16-pixel cells with a metrics file giving the common
// glyph height and each defined glyph's width.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Math/Z3D_Bounds.h"

#include <string>

namespace Zelk3D {

class Texture;

// One glyph's rectangle on the sheet, in texture coordinates (0..1); all zero when undefined.
class Glyph
{
public:
    Glyph() = default;
    Glyph(float x, float y, float width, float height) : m_rect(x, y, width, height) {}
    Glyph(const Glyph& other) = default;
    Glyph& operator=(const Glyph& other) = default;
    virtual ~Glyph() {}

    void setRect(float x, float y, float width, float height) { m_rect = Rect(x, y, width, height); }
    float getX() const { return m_rect.x; }
    float getY() const { return m_rect.y; }
    float getWidth() const { return m_rect.width; }
    float getHeight() const { return m_rect.height; }
    // The size in pixels of the 256-pixel sheet.
    float getPixelWidth() const { return m_rect.width * 256.0f; }
    float getPixelHeight() const { return m_rect.height * 256.0f; }

private:
    Rect m_rect;
};

class Font
{
public:
    static constexpr int NUM_GLYPHS = 256;
    // The side of one glyph cell and of the sheet, in pixels.
    static constexpr int CELL_SIZE = 16;
    static constexpr float SHEET_SIZE = 256.0f;

    // A font with 256 undefined glyphs and no texture; the caller owns it.
    static Font* createFont(const std::string& name, unsigned int cellsPerRow);

    Font(const std::string& name, unsigned int cellsPerRow);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads "./Fonts/<name>.ini" and takes the sheet "<name>.png" from the texture manager.
    // A file that cannot be opened leaves the font unchanged; a record that is not three
    // numbers or names a position outside 0..255 fails as a corrupt file, keeping the glyphs
    // read before it.
    void load();
    // Releases the texture; the glyphs stay.
    void unload();

    const std::string& getName() const { return m_name; }
    unsigned int getCellsPerRow() const { return m_cellsPerRow; }

    // A copy of the glyph of the character's unsigned code.
    Glyph getGlyph(char c) const { return m_glyphs[static_cast<unsigned char>(c)]; }
    const SharedPtr<Texture>& getTexture() const { return m_texture; }

    // Pixel widths summed over the text, without scale or spacing.
    float getTextWidth(const std::string& text) const;
    float getCharWidth(char c) const { return getGlyph(c).getPixelWidth(); }
    // The line height in pixels: that of glyph 0, so 0 when the file does not define it.
    float getHeight() const { return m_glyphs[0].getPixelHeight(); }

private:
    std::string m_name;
    unsigned int m_cellsPerRow;
    ScopedArray<Glyph> m_glyphs;
    SharedPtr<Texture> m_texture;
};

}  // namespace Zelk3D
