// Splitters: a client area divided between two panes along a bar that the mouse drags. The
// split is a fraction of the client height (HSplitter: top and bottom panes) or width
// (VSplitter: left and right panes), kept between a minimum and a maximum.
#pragma once

#include "Gui/Z3D_Widget.h"

namespace Zelk3D::GUI {

class Splitter : public Widget
{
public:
    // Stores the range, then the position, which lays the panes out.
    Splitter(const Bounds& bounds, float position, float minimum, float maximum);

    // Each value clamped to [0, 1]; neither reordered nor applied to the position.
    void setRange(float minimum, float maximum);
    // min(max(p, minimum), maximum), then the layout.
    void setPosition(float position);
    float getPosition() const { return m_position; }
    float getMinimum() const { return m_minimum; }
    float getMaximum() const { return m_maximum; }
    bool isDragging() const { return m_dragging; }

    bool isFocusable() const override { return true; }
    void onMouseUp(MouseEvent&) override { m_dragging = false; }
    void onMouseLeave() override { m_dragging = false; }

protected:
    // The widget's keys, then "Position", "Minimum" and "Maximum"; reading applies them.
    void writeSplit(Serializer& out);
    void readSplit(Deserializer& in);
    // A press anywhere captures the mouse; only one on the bar drags it.
    bool pressAt(bool onBar);
    // The bar's cursor or the arrow; then, while dragging, the new position.
    void moveOver(bool onBar, int barCursor, float position);
    // The frame and the bar line, in the selected colour while dragging.
    void drawFrame(float x, float y, float depth);

    float m_position = 0.0f;
    float m_minimum = 0.0f;
    float m_maximum = 1.0f;
    bool m_dragging = false;
};

// Top and bottom panes; the bar is horizontal.
class HSplitter : public Splitter
{
public:
    HSplitter(const Bounds& bounds, float position, float minimum, float maximum);

    const char* getTypeName() const override { return "HSplitter"; }
    int getTypeId() const override;
    void serialize(Serializer& out) override { writeSplit(out); }
    // The first two children read become the panes when the splitter has none.
    void deserialize(Deserializer& in) override;
    void onLayout() override;
    void onMouseMove(MouseEvent& event) override;
    bool onMouseDown(MouseEvent& event) override;
    void draw(float x, float y, float depth) override;

    // Panes are children the caller made; setting one does not lay it out.
    void setTop(Widget* pane) { m_top = pane; }
    Widget* getTop() const { return m_top; }
    void setBottom(Widget* pane) { m_bottom = pane; }
    Widget* getBottom() const { return m_bottom; }

private:
    bool barHit(const MouseEvent& event) const;

    Widget* m_top = nullptr;
    Widget* m_bottom = nullptr;
};

// Left and right panes; the bar is vertical.
class VSplitter : public Splitter
{
public:
    VSplitter(const Bounds& bounds, float position, float minimum, float maximum);

    const char* getTypeName() const override { return "VSplitter"; }
    int getTypeId() const override;
    void serialize(Serializer& out) override { writeSplit(out); }
    void deserialize(Deserializer& in) override;
    void onLayout() override;
    void onMouseMove(MouseEvent& event) override;
    bool onMouseDown(MouseEvent& event) override;
    void draw(float x, float y, float depth) override;

    void setLeft(Widget* pane) { m_left = pane; }
    Widget* getLeft() const { return m_left; }
    void setRight(Widget* pane) { m_right = pane; }
    Widget* getRight() const { return m_right; }

private:
    bool barHit(const MouseEvent& event) const;

    Widget* m_left = nullptr;
    Widget* m_right = nullptr;
};

}  // namespace Zelk3D::GUI
