// Bitmap font loading: the metrics file's glyph rectangles and the glyph sheet texture.
#include "Common/Text/Z3D_Font.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_Log.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Common/Texture/Z3D_TextureManager.h"
#include "Platform/FilePath.h"

#include <cstdint>
#include <istream>

namespace Zelk3D {

namespace {

// Pixel-format id of A8R8G8B8: the sheet keeps its colour-key alpha on the device.
constexpr std::int32_t SHEET_FORMAT = 3;

// Reads one "<position><separator><width>" record. False when the stream holds nothing but
// whitespace any more; a record that is not made of numbers reads as position -1, which the
// caller's range check rejects.
bool readRecord(std::istream& in, int& position, int& width)
{
    in >> std::ws;
    if (in.eof()) {
        return false;
    }
    char separator = 0;
    if (!(in >> position >> separator >> width)) {
        position = -1;
    }
    return true;
}

}  // namespace

Font* Font::createFont(const std::string& name, unsigned int cellsPerRow)
{
    return new Font(name, cellsPerRow);
}

Font::Font(const std::string& name, unsigned int cellsPerRow)
    : m_name(name), m_cellsPerRow(cellsPerRow), m_glyphs(new Glyph[NUM_GLYPHS])
{
}

Font::~Font() {}

void Font::load()
{
    logMessage("Loading font: " + m_name);
    const std::string path = "./Fonts/" + m_name + ".ini";
    logMessage("Loading font ini file: " + path);
    std::ifstream in = Platform::openInput(path);
    Z3D_ENFORCE(in.is_open(), "Unable to open font .ini file");

    int height = 0;
    in >> std::ws;
    if (!in.eof()) {
        in >> height;
    }
    int position = 0;
    int width = 0;
    while (readRecord(in, position, width)) {
        // A record that cannot be read stops the file here: reading on would never reach its end.
        Z3D_ENFORCE(position >= 0 && position <= 255 && height > 0, "Font ini file is corrupt");
        const unsigned int column = m_cellsPerRow ? unsigned(position) % m_cellsPerRow : 0;
        const unsigned int row = m_cellsPerRow ? unsigned(position) / m_cellsPerRow : 0;
        m_glyphs[position].setRect(float(column * CELL_SIZE) / SHEET_SIZE,
                                   float(row * CELL_SIZE + 3) / SHEET_SIZE,
                                   float(width) / SHEET_SIZE, float(height) / SHEET_SIZE);
    }

    TextureManager* textures = getTextureManager();
    Z3D_ENFORCE(textures, "No texture manager for the font sheet");
    m_texture = textures->createTextureFromImage(m_name + ".png");
    m_texture->setFormat(SHEET_FORMAT);
    m_texture->disableMipmaps();
}

void Font::unload()
{
    m_texture.reset();
}

float Font::getTextWidth(const std::string& text) const
{
    float width = 0.0f;
    for (char c : text) {
        width += getCharWidth(c);
    }
    return width;
}

}  // namespace Zelk3D
