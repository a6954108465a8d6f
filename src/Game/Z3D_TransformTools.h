// The editor's tool strip: "Rotate object", "Translate object" and "Scale object" as glyph
// buttons of which exactly one is down. The strip only keeps the choice.
#pragma once

#include "Gui/Z3D_Widget.h"

namespace Zelk3D::GUI {
class Button;
class ButtonGroup;
}

namespace Zelk3D::Game {

class TransformTools : public GUI::Widget, public GUI::Observer
{
public:
    // "Translate object" starts down.
    explicit TransformTools(const GUI::Bounds& bounds);

    const char* getTypeName() const override { return "TransformTools"; }
    void update(GUI::Observable&, int, void*) override {}

    GUI::ButtonGroup* getGroup() const { return m_group; }
    GUI::Button* getRotateButton() const { return m_rotate; }
    GUI::Button* getTranslateButton() const { return m_translate; }
    GUI::Button* getScaleButton() const { return m_scale; }

private:
    GUI::ButtonGroup* m_group = nullptr;
    GUI::Button* m_rotate = nullptr;
    GUI::Button* m_translate = nullptr;
    GUI::Button* m_scale = nullptr;
};

}  // namespace Zelk3D::Game
