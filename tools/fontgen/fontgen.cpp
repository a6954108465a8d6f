// Build-time generator of the text content: the bitmap fonts (metrics file and glyph sheet)
// rendered with FreeType from the system's DejaVu faces, and the console's background picture.
//
// Usage: fontgen <output folder> <folder of the TrueType faces>
// Writes <out>/fonts/verdana.ini, verdana.png, arial.ini, arial.png and <out>/console.jpg.
//
// Sheet convention: 256 x 256 pixels, 16 x 16-pixel cells, glyph p in column p % 16, row p / 16,
// its image starting 3 pixels below the cell top. The sheet is a grey PNG holding each pixel's
// coverage: the engine reads grey images with the grey value as alpha too, so glyphs are white
// and opaque, edges partly covered, and the rest black with alpha 0, which the font pass's alpha
// test drops. (The colour key is for colour pictures; it cannot mark partial coverage.)
#include <ft2build.h>
#include FT_FREETYPE_H

#include "ContentPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int SHEET_SIZE = 256;
constexpr int CELL = 16;
constexpr int CELLS_PER_ROW = SHEET_SIZE / CELL;
constexpr int TOP_MARGIN = 3;
// The line height written to the metrics file: what is left of a cell below the margin.
constexpr int GLYPH_HEIGHT = CELL - TOP_MARGIN;
using contentkit::Picture;

// The character codes a sheet holds: Latin-1 printable characters. Code 0 is recorded with width
// 0 so that the font's line height (the height of glyph 0) is defined.
bool isPrintable(int code)
{
    return (code >= 32 && code <= 126) || (code >= 160 && code <= 255);
}

// Renders one face into a sheet and writes its metrics file and sheet.
void makeFont(const fs::path& facePath, int pixelSize, const std::string& name, const fs::path& folder)
{
    FT_Library library;
    if (FT_Init_FreeType(&library)) {
        throw std::runtime_error("FreeType failed to initialise");
    }
    FT_Face face;
    if (FT_New_Face(library, facePath.c_str(), 0, &face)) {
        FT_Done_FreeType(library);
        throw std::runtime_error("cannot open the face " + facePath.string());
    }
    FT_Set_Pixel_Sizes(face, 0, pixelSize);
    // Baseline inside the glyph box: the ascender, rounded, kept so that descenders fit too.
    const int ascender = int(face->size->metrics.ascender >> 6);
    const int descender = int(-(face->size->metrics.descender >> 6));
    const int baseline = std::min(ascender, GLYPH_HEIGHT - descender);

    Picture sheet(SHEET_SIZE, SHEET_SIZE, 1);
    std::ofstream ini(folder / (name + ".ini"));
    if (!ini) {
        throw std::runtime_error("cannot create " + (folder / (name + ".ini")).string());
    }
    ini << GLYPH_HEIGHT << "\n";
    ini << 0 << "=" << 0 << "\n";

    for (int code = 0; code < 256; ++code) {
        if (!isPrintable(code)) {
            continue;
        }
        if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) {
            continue;
        }
        const FT_GlyphSlot slot = face->glyph;
        const int advance = std::min(CELL, int((slot->advance.x + 32) >> 6));
        const int cellX = (code % CELLS_PER_ROW) * CELL;
        const int cellY = (code / CELLS_PER_ROW) * CELL + TOP_MARGIN;
        const FT_Bitmap& bitmap = slot->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const int x = slot->bitmap_left + int(column);
                const int y = baseline - slot->bitmap_top + int(row);
                if (x < 0 || x >= CELL || y < 0 || y >= GLYPH_HEIGHT) {
                    continue;
                }
                *sheet.at(cellX + x, cellY + y) = bitmap.buffer[row * bitmap.pitch + column];
            }
        }
        ini << code << "=" << advance << "\n";
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    contentkit::writePng(sheet, folder / (name + ".png"));
}

// A dark blue vertical gradient with faint scan lines, far from the colour key (255, 0, 127)
// everywhere, so that no pixel turns transparent.
void makeConsolePicture(const fs::path& path)
{
    Picture picture(256, 256, 3);
    for (int y = 0; y < picture.height; ++y) {
        const double t = double(y) / (picture.height - 1);
        const bool line = (y % 4) == 0;
        for (int x = 0; x < picture.width; ++x) {
            const double glow = 0.5 + 0.5 * std::cos((double(x) / picture.width - 0.5) * 3.14159265);
            std::uint8_t* rgb = picture.at(x, y);
            rgb[0] = std::uint8_t(8 + 10 * glow);
            rgb[1] = std::uint8_t(16 + 30 * glow * (1.0 - t));
            rgb[2] = std::uint8_t((line ? 60 : 80) + 70 * (1.0 - t) * glow);
        }
    }
    contentkit::writeJpeg(picture, path);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: fontgen <output folder> <folder of the TrueType faces>\n";
        return 2;
    }
    try {
        const fs::path out = argv[1];
        const fs::path faces = argv[2];
        const fs::path fonts = out / "fonts";
        fs::create_directories(fonts);
        // Sans faces stand in for the fonts the engine names: a regular one and a narrower one.
        makeFont(faces / "DejaVuSans.ttf", 11, "verdana", fonts);
        makeFont(faces / "DejaVuSansCondensed.ttf", 11, "arial", fonts);
        makeConsolePicture(out / "console.jpg");
    } catch (const std::exception& e) {
        std::cerr << "fontgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
