// The settings page (see Z3D_SettingsEdit.h).
#include "Game/Z3D_SettingsEdit.h"

#include "Game/Z3D_ValueEdits.h"
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_ComboBox.h"
#include "Gui/Z3D_Label.h"

namespace Zelk3D::Game {

namespace {

GUI::Bounds pixels(float x, float y, float w, float h)
{
    return GUI::Bounds(GUI::Pixels(x), GUI::Pixels(y), GUI::Pixels(w), GUI::Pixels(h));
}

}  // namespace

SettingsEdit::SettingsEdit(const GUI::Bounds& bounds) : GUI::Widget(bounds)
{
    addChild(new GUI::Label(pixels(0, 0, 0, 15), "Demo duration:", GUI::ALIGNMENT_TOPLEFT, true));
    addChild(new TimeEdit(pixels(100, 0, 200, 15)));
    addChild(new Color4Edit(pixels(0, 30, 250, 50), "Background color:", GColor4<float>(0.0f, 0.0f, 0.0f, 1.0f)));
    auto* apply = new GUI::Button(pixels(0, 90, 50, 15), "Apply");
    addChild(apply);
    apply->addObserver(this);
    auto* undo = new GUI::Button(pixels(60, 90, 50, 15), "Undo");
    addChild(undo);
    undo->addObserver(this);
    // Beside the buttons, 10 pixels on as they are: further left it would cover part of Undo.
    auto* fruit = new GUI::ComboBox(pixels(120, 90, 100, 100));
    addChild(fruit);
    for (const char* item : {"Appel", "Peer", "Banaan", "Grapefruit", "Druif", "Sinaasappel", "Kiwi"}) {
        fruit->addItem(item);
    }
}

}  // namespace Zelk3D::Game
