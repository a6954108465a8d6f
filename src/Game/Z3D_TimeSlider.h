// The timeline editor's ruler and its needle. The time slider owns the editor's time axis (view
// start, span, current time): its origin lies 125 px from its left edge and its usable width is
// its width less 145 px; every scheduler converts with the slider's width, not its own. The
// needle marks the current time across all rows and can be dragged to seek.
#pragma once

#include "Gui/Z3D_Widget.h"

namespace Zelk3D::Game {

class TimelineEdit;
class TimeSlider;

class TimeNeedle : public GUI::Widget
{
public:
    // At x 120, y 0, 10 x 20 px, with the shared hand cursor.
    TimeNeedle(TimeSlider* slider, GUI::Widget* layerList);

    // The widget whose height the needle's line spans (the layer list); may come later.
    void setLayerList(GUI::Widget* layerList) { m_layerList = layerList; }
    bool isDragging() const { return m_dragging; }

    bool onMouseDown(GUI::MouseEvent& event) override;
    void onMouseMove(GUI::MouseEvent& event) override;
    void onMouseUp(GUI::MouseEvent& event) override;
    void draw(float x, float y, float depth) override;

private:
    TimeSlider* m_slider;
    GUI::Widget* m_layerList;
    bool m_dragging = false;
    float m_grabOffset = 0.0f;
    // Where the needle stood at the press: the controller's local frame stays the press's while
    // the mouse is captured.
    float m_pressX = 0.0f;
};

class TimeSlider : public GUI::Widget, public GUI::Observer
{
public:
    static constexpr float ORIGIN = 125.0f;
    static constexpr float MARGINS = 145.0f;

    // Makes the needle as its child. The timeline editor (may be null) owns the slider.
    TimeSlider(const GUI::Bounds& bounds, TimelineEdit* timeline);

    // The ruler's small marks: one per second, or in BPM mode one per beat.
    void setBeatMarks(bool bpmMode, float bpm);
    bool isBpmMode() const { return m_bpmMode; }

    // Current time t; EVENT_TIME_PAST_END when t lies beyond the view end; the needle follows.
    void setTime(float time);
    float getTime() const { return m_time; }
    // View start s; the needle follows.
    void setStartTime(float start);
    float getStartTime() const { return m_start; }
    float getEndTime() const { return m_start + m_span; }
    void setSpan(float span) { m_span = span; }
    float getSpan() const { return m_span; }
    void setTicks(int ticks) { m_ticks = ticks; }
    int getTicks() const { return m_ticks; }

    // The usable width W = width - 145 px.
    float getAxisWidth() const { return getWidth() - MARGINS; }
    // x(t) and t(x) on this view (x = 0 is the axis origin).
    float timeToX(float time) const;
    float xToTime(float x) const;

    TimeNeedle* getNeedle() const { return m_needle; }
    TimelineEdit* getTimeline() const { return m_timeline; }

    void onMouseUp(GUI::MouseEvent& event) override;
    void onLayout() override;
    void draw(float x, float y, float depth) override;
    void update(GUI::Observable& sender, int event, void* data) override;

private:
    void placeNeedle();
    // Sets the current time from a picked time inside the view and announces it.
    void select(float time);

    TimelineEdit* m_timeline;
    TimeNeedle* m_needle;
    bool m_bpmMode = false;
    float m_bpm = 128.0f;
    float m_start = 0.0f;
    float m_span = 60.0f;
    float m_time = 0.0f;
    int m_ticks = 8;
};

}  // namespace Zelk3D::Game
