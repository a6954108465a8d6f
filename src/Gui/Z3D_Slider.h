// Sliders: a float value between a minimum and a maximum shown as the position of a thumb
// (SlidingButton) between two end buttons; dragged, stepped by the buttons, paged by clicks
// beside the thumb, moved by the arrow keys (on release) and the wheel. HSlider runs along x,
// VSlider along y. List boxes and tree lists scroll with a VSlider.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Math/Z3D_Bounds.h"
#include "Gui/Z3D_Widget.h"

namespace Zelk3D {
class Texture;
}

namespace Zelk3D::GUI {

class Button;

// The thumb: reports drags to its slider as EVENT_THUMB_DRAGGED with its new top-left corner in
// the slider's client frame.
class SlidingButton : public Widget
{
public:
    explicit SlidingButton(const Bounds& bounds);
    ~SlidingButton() override;

    const char* getTypeName() const override { return "SlidingButton"; }
    void onMouseMove(MouseEvent& event) override;
    bool onMouseDown(MouseEvent& event) override;
    void onMouseUp(MouseEvent&) override { m_dragging = false; }
    void onMouseEnter() override { m_hovered = true; }
    void onMouseLeave() override { m_hovered = false; }
    void draw(float x, float y, float depth) override;

    bool isDragging() const { return m_dragging; }

private:
    bool m_dragging = false;
    bool m_hovered = false;
    float m_grabX = 0.0f;
    float m_grabY = 0.0f;
    SharedPtr<Texture> m_skin;
};

class Slider : public Widget, public Observer
{
public:
    // The values are stored unchecked; the thumb is made here, the end buttons by the axis
    // classes.
    Slider(const Bounds& bounds, float minimum, float maximum, float position, float increment);
    ~Slider() override;

    void serialize(Serializer& out) override;
    void deserialize(Deserializer& in) override;
    bool isFocusable() const override { return true; }
    void onMouseWheel(MouseEvent& event, int steps) override;
    void draw(float x, float y, float depth) override;

    // Clamps to the range, notifies EVENT_VALUE_CHANGED when the value changed and places the
    // thumb.
    virtual void setPosition(float value) = 0;

    // GUI::Exception "Invalid range" / "Invalid minimum" / "Invalid maximum" for a minimum above
    // the maximum; each lays the slider out again.
    void setRange(float minimum, float maximum);
    void setMinimum(float minimum);
    void setMaximum(float maximum);
    float getMinimum() const { return m_minimum; }
    float getMaximum() const { return m_maximum; }
    float getPosition() const { return m_value; }
    float getIncrement() const { return m_increment; }
    // The thumb's length shows the visible share: slack units out of range + slack.
    void setRelative(bool relative);
    bool isRelative() const { return m_relative; }
    // GUI::Exception "relative slack must be at least 0" below 0.
    void setRelativeSlack(int slack);
    int getRelativeSlack() const { return m_relativeSlack; }
    void setHasBorder(bool border);
    bool hasBorder() const { return m_hasBorder; }
    bool hasButtons() const { return m_hasButtons; }
    bool hasTicks() const { return m_hasTicks; }

    Button* getDecreaseButton() const { return m_decrease; }
    Button* getIncreaseButton() const { return m_increase; }
    SlidingButton* getThumb() const { return m_thumb; }
    // Along the value axis, in pixels.
    float getThumbLength() const;

protected:
    // The end buttons, observed; their glyphs are cells of "windowsa.png".
    void makeButtons(const Bounds& decrease, const Rect& decreaseGlyph, const Bounds& increase,
                     const Rect& increaseGlyph);
    // Extent and thickness of the track.
    void placeButtons(float extent, float thickness, bool horizontal);
    void applyPosition(float value, bool horizontal);
    void onAxisLayout(bool horizontal);
    bool pageAt(const MouseEvent& event, bool horizontal);
    // The end buttons and the thumb's drags.
    void react(Observable& sender, int event, void* data, bool horizontal);
    float extent(bool horizontal) const { return horizontal ? getClientWidth() : getClientHeight(); }
    float thickness(bool horizontal) const { return horizontal ? getClientHeight() : getClientWidth(); }

    float m_minimum;
    float m_maximum;
    float m_value;
    float m_increment;
    bool m_relative = true;
    int m_relativeSlack = 1;
    bool m_hasButtons = true;
    bool m_hasTicks = false;
    bool m_hasBorder = true;
    Button* m_decrease = nullptr;
    Button* m_increase = nullptr;
    SlidingButton* m_thumb = nullptr;
    SharedPtr<Texture> m_skin;
    // The value axis: x for HSlider, y for VSlider.
    bool m_horizontal = false;
};

class HSlider : public Slider
{
public:
    HSlider(const Bounds& bounds, float minimum, float maximum, float position, float increment);

    const char* getTypeName() const override { return "HSlider"; }
    int getTypeId() const override;
    void onLayout() override { onAxisLayout(true); }
    bool onMouseDown(MouseEvent& event) override { return pageAt(event, true); }
    // Left and Right, on release.
    void onKeyUp(KeyEvent& event) override;
    void setPosition(float value) override { applyPosition(value, true); }
    void update(Observable& sender, int event, void* data) override { react(sender, event, data, true); }
};

class VSlider : public Slider
{
public:
    VSlider(const Bounds& bounds, float minimum, float maximum, float position, float increment);

    const char* getTypeName() const override { return "VSlider"; }
    int getTypeId() const override;
    void onLayout() override { onAxisLayout(false); }
    bool onMouseDown(MouseEvent& event) override { return pageAt(event, false); }
    // Up and Down, on release.
    void onKeyUp(KeyEvent& event) override;
    void setPosition(float value) override { applyPosition(value, false); }
    void update(Observable& sender, int event, void* data) override { react(sender, event, data, false); }
};

}  // namespace Zelk3D::GUI
