// The editor's bar graph of the music's current frequency spectrum, drawn while the timeline
// plays: one vertical line per pixel column, green when quiet and turning yellow when loud.
#pragma once

#include "Gui/Z3D_Widget.h"

namespace Zelk3D::Game {

class SpectrumAnalyzer : public GUI::Widget
{
public:
    explicit SpectrumAnalyzer(const GUI::Bounds& bounds) : GUI::Widget(bounds) {}

    const char* getTypeName() const override { return "SpectrumAnalyzer"; }
    // Asks the player again on every draw; keeps nothing.
    void draw(float x, float y, float depth) override;
};

}  // namespace Zelk3D::Game
