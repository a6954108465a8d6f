// The editor's "Settings" page: the show's duration and background colour. Nothing applies the
// page's values: its buttons are inert.
#pragma once

#include "Gui/Z3D_Widget.h"

namespace Zelk3D::Game {

class SettingsEdit : public GUI::Widget, public GUI::Observer
{
public:
    explicit SettingsEdit(const GUI::Bounds& bounds);

    void update(GUI::Observable&, int, void*) override {}
};

}  // namespace Zelk3D::Game
