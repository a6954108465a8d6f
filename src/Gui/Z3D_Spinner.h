// Spinners: a pair of arrow buttons that only announce EVENT_SPINNER_UP and EVENT_SPINNER_DOWN;
// the number fields step their own values on them. HSpinner puts the buttons side by side,
// VSpinner one above the other.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Gui/Z3D_Widget.h"

namespace Zelk3D {
class Texture;
}

namespace Zelk3D::GUI {

class Button;

class Spinner : public Widget, public Observer
{
public:
    explicit Spinner(const Bounds& bounds);
    ~Spinner() override;

    bool isFocusable() const override { return true; }
    void draw(float x, float y, float depth) override;
    void update(Observable& sender, int event, void* data) override;

    Button* getUpButton() const { return m_up; }
    Button* getDownButton() const { return m_down; }

protected:
    // Makes one button with its glyph from "windowsa.png" and observes it.
    Button* makeButton(float glyphX, float glyphY, float glyphWidth, float glyphHeight);

    SharedPtr<Texture> m_skin;
    Button* m_up = nullptr;
    Button* m_down = nullptr;
};

class HSpinner : public Spinner
{
public:
    explicit HSpinner(const Bounds& bounds);
    const char* getTypeName() const override { return "HSpinner"; }
    int getTypeId() const override;
    // Down on the left half, up on the right.
    void onLayout() override;
};

class VSpinner : public Spinner
{
public:
    explicit VSpinner(const Bounds& bounds);
    const char* getTypeName() const override { return "VSpinner"; }
    int getTypeId() const override;
    // Up on the top half, down below.
    void onLayout() override;
};

}  // namespace Zelk3D::GUI
