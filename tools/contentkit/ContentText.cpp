/*
 * Renders one line of text with FreeType into a one-channel coverage mask sized to fit it. The
 * Library holder owns the FreeType library and one face and releases both when renderText returns
 * or throws. renderText measures the text in one pass and draws it in a second; fontFaces returns
 * the compiled-in ZELK_FONT_FACES path.
 */
#include "ContentText.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <stdexcept>

namespace contentkit {

namespace {

struct Library
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    explicit Library(const std::filesystem::path& path)
    {
        if (FT_Init_FreeType(&library)) {
            throw std::runtime_error("FreeType failed to initialise");
        }
        // A throwing constructor skips the destructor, so the library is released here by hand.
        if (FT_New_Face(library, path.c_str(), 0, &face)) {
            FT_Done_FreeType(library);
            throw std::runtime_error("cannot open the face " + path.string());
        }
    }
    ~Library()
    {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

}  // namespace

Picture renderText(const std::filesystem::path& facePath, int pixelSize, const std::string& text)
{
    Library ft(facePath);
    FT_Set_Pixel_Sizes(ft.face, 0, FT_UInt(pixelSize));
    // Metrics are in 26.6 fixed point, so shifting by 6 gives whole pixels; the descender is
    // negative, hence the negation.
    const int ascender = int(ft.face->size->metrics.ascender >> 6);
    const int descender = int(-(ft.face->size->metrics.descender >> 6));

    // First pass measures, second draws.
    int width = 0;
    for (unsigned char c : text) {
        if (!FT_Load_Char(ft.face, c, FT_LOAD_DEFAULT)) {
            // Adding 32 rounds to the nearest pixel: an advance of 470 (7.34 px) gives 502 >> 6 =
            // 7. Characters that fail to load add no width.
            width += int((ft.face->glyph->advance.x + 32) >> 6);
        }
    }
    // Empty text still gives a 1 x 1 mask.
    Picture mask(std::max(width, 1), std::max(ascender + descender, 1), 1);
    int penX = 0;
    for (unsigned char c : text) {
        if (FT_Load_Char(ft.face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) {
            continue;
        }
        const FT_GlyphSlot slot = ft.face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const int x = penX + slot->bitmap_left + int(column);
                // Row `ascender` is the baseline, and bitmap_top counts rows above it.
                const int y = ascender - slot->bitmap_top + int(row);
                if (mask.contains(x, y)) {
                    std::uint8_t& p = *mask.at(x, y);
                    // Overlapping glyphs keep the higher coverage; pitch is the bitmap's row
                    // stride in bytes.
                    p = std::max(p, bitmap.buffer[row * unsigned(bitmap.pitch) + column]);
                }
            }
        }
        penX += int((slot->advance.x + 32) >> 6);
    }
    return mask;
}

std::filesystem::path fontFaces()
{
    return ZELK_FONT_FACES;
}

}  // namespace contentkit
