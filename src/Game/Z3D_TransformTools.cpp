// The transform tool strip and its glyphs from "editor_glyphs.png".
#include "Game/Z3D_TransformTools.h"

#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_ButtonGroup.h"

namespace Zelk3D::Game {

namespace {

const char* const GLYPH_FILE = "editor_glyphs.png";

GUI::Bounds pixelBounds(float x, float y, float width, float height)
{
    return GUI::Bounds(GUI::Pixels(x), GUI::Pixels(y), GUI::Pixels(width), GUI::Pixels(height));
}

}  // namespace

TransformTools::TransformTools(const GUI::Bounds& bounds) : GUI::Widget(bounds)
{
    m_group = createButtonGroup(GUI::FULL_BOUNDS);
    // Each tool is a 40 × 40 button at x 0 showing a 32 × 32 cell of the glyph file, taken at
    // (glyphX, glyphY). The strip observes every button, but its update does nothing.
    auto makeButton = [this](float y, float glyphX, float glyphY, const char* hint) {
        GUI::Button* button = m_group->createButton(pixelBounds(0, y, 40, 40), "");
        button->getImage().set(GLYPH_FILE, glyphX, glyphY, 32, 32);
        button->addObserver(this);
        button->setHint(hint);
        return button;
    };
    // The buttons stack at y 0, 40 and 80. Their glyph cells are at (32, 0), (0, 0) and (0, 32).
    m_rotate = makeButton(0, 32, 0, "Rotate object");
    m_translate = makeButton(40, 0, 0, "Translate object");
    // Selecting Translate here makes it the group's button that starts down.
    m_translate->select();
    m_scale = makeButton(80, 0, 32, "Scale object");
}

}  // namespace Zelk3D::Game
