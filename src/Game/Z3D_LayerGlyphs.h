// The layer glyph table: the picture file the editor's small icons come from and the rectangle
// (in texels) of each icon in it, numbered 1 to 16 as the editor's widgets refer to them.
#pragma once

#include "Common/Math/Z3D_Bounds.h"

namespace Zelk3D::Game {

extern const char* const LAYER_GLYPH_FILE;  // "layer_glyphs.png"

enum LayerGlyph {
    GLYPH_HIDE_SUBLAYERS = 1,
    GLYPH_SHOW_SUBLAYERS = 2,
    GLYPH_SAVE = 3,
    GLYPH_LOAD = 4,
    GLYPH_ADD = 5,
    GLYPH_DELETE = 6,
    GLYPH_NODE_1 = 7,
    GLYPH_NODE_2 = 8,
    GLYPH_NODE_3 = 9,
    GLYPH_NODE_4 = 10,
    GLYPH_NODE_5 = 11,
    GLYPH_ZOOM = 12,
    GLYPH_PLAY = 13,
    GLYPH_STOP = 14,
    GLYPH_BEGIN = 15,
    GLYPH_END = 16,
};

// The rectangle of glyph 1 to 16.
const Rect& layerGlyph(int glyph);

}  // namespace Zelk3D::Game
