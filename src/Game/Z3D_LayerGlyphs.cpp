// The layer glyph table (see Z3D_LayerGlyphs.h); tools/glyphgen draws the picture to match.
#include "Game/Z3D_LayerGlyphs.h"

#include <cassert>

namespace Zelk3D::Game {

const char* const LAYER_GLYPH_FILE = "layer_glyphs.png";

namespace {

const Rect g_glyphs[16] = {
    Rect(32, 16, 10, 16), Rect(48, 16, 10, 16), Rect(32, 0, 16, 16),  Rect(48, 0, 16, 16),
    Rect(16, 16, 16, 16), Rect(0, 16, 16, 16),  Rect(0, 48, 15, 15),  Rect(16, 48, 15, 15),
    Rect(32, 48, 15, 15), Rect(48, 48, 15, 15), Rect(80, 32, 15, 15), Rect(64, 48, 15, 15),
    Rect(64, 0, 16, 16),  Rect(80, 0, 16, 16),  Rect(64, 16, 16, 16), Rect(80, 16, 16, 16),
};

}  // namespace

const Rect& layerGlyph(int glyph)
{
    assert(1 <= glyph && glyph <= 16);
    return g_glyphs[glyph - 1];
}

}  // namespace Zelk3D::Game
