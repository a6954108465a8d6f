// The ruler and the needle of the timeline editor (see Z3D_TimeSlider.h).
#include "Game/Z3D_TimeSlider.h"

#include "Game/Z3D_EditorFormat.h"
#include "Game/Z3D_TimeAxis.h"
#include "Gui/Z3D_EditorEventIds.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiCursor.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_Renderer2D.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Zelk3D::Game {

namespace {

const GColor4<float> BLACK(0.0f, 0.0f, 0.0f, 1.0f);
const GColor4<float> BLUE(0.0f, 0.0f, 1.0f, 1.0f);
const GColor4<float> DARK_RED(0.75f, 0.0f, 0.0f, 1.0f);
const GColor4<float> RED(1.0f, 0.0f, 0.0f, 1.0f);
const GColor4<float> GREY(0.5f, 0.5f, 0.5f, 1.0f);
const GColor4<float> LIGHT_GREY(0.75f, 0.75f, 0.75f, 1.0f);

// The needle is 10 px wide; its centre, half a width past its left edge, marks the time.
constexpr float NEEDLE_HALF_WIDTH = 5.0f;
constexpr float RULER_HEIGHT = 20.0f;

}  // namespace

// --- Needle ---------------------------------------------------------------------------------------

TimeNeedle::TimeNeedle(TimeSlider* slider, GUI::Widget* layerList)
    : GUI::Widget(GUI::Bounds(GUI::Pixels(120), GUI::Pixels(0), GUI::Pixels(10), GUI::Pixels(20))),
      m_slider(slider),
      m_layerList(layerList)
{
    setCursor(GUI::Cursor::shared(GUI::CURSOR_HAND));
}

bool TimeNeedle::onMouseDown(GUI::MouseEvent& event)
{
    // The needle's left edge and the grab point within it are kept so a drag moves it by the
    // mouse's travel instead of snapping its edge to the cursor.
    m_dragging = true;
    m_pressX = getX();
    m_grabOffset = event.x;
    return true;
}

void TimeNeedle::onMouseMove(GUI::MouseEvent& event)
{
    if (!m_dragging) {
        return;
    }
    // The mouse in the slider's frame, less where in the needle it was grabbed: the needle's new
    // left edge.
    GUI::MouseEvent moved;
    // Needle at 200, grabbed 3 px in, mouse now at 43: the new left edge is 200 + 43 - 3 = 240.
    // The slider adds the half width back to read the centre.
    moved.x = m_pressX + event.x - m_grabOffset;
    moved.y = 0.0f;
    notify(EVENT_TIME_DRAGGED, &moved);
}

void TimeNeedle::onMouseUp(GUI::MouseEvent&)
{
    m_dragging = false;
}

void TimeNeedle::draw(float x, float y, float depth)
{
    (void)depth;
    const float time = m_slider->getTime();
    // Nothing is drawn while the current time lies outside the view.
    if (time < m_slider->getStartTime() || time > m_slider->getEndTime()) {
        return;
    }
    GUI::Renderer2D* renderer = GUI::getRenderer();
    const GUI::Gradient gradient(DARK_RED, RED, GUI::GRADIENT_VERTICAL);
    renderer->fillGradient(x, y, 5000.0f, 10.0f, RULER_HEIGHT, gradient);
    renderer->drawOutline(x, y, 5000.0f, 10.0f, RULER_HEIGHT, GUI::Outline(BLACK, GUI::OUTLINE_CONTINUOUS));
    if (m_layerList) {
        const float top = y + getHeight();
        // The red line runs from the needle's foot down the full height of the layer list, across
        // every row.
        renderer->drawLine(x + NEEDLE_HALF_WIDTH, top, 5000.0f, x + NEEDLE_HALF_WIDTH, top + m_layerList->getHeight(),
                           DARK_RED);
    }
}

// --- Slider ---------------------------------------------------------------------------------------

TimeSlider::TimeSlider(const GUI::Bounds& bounds, TimelineEdit* timeline)
    : GUI::Widget(bounds), m_timeline(timeline), m_needle(new TimeNeedle(this, nullptr))
{
    addChild(m_needle);
    m_needle->addObserver(this);
    // Placed again in onLayout, since the axis width depends on the slider's width.
    placeNeedle();
}

float TimeSlider::timeToX(float time) const
{
    return timeToAxis(time, m_start, m_span, getAxisWidth());
}

float TimeSlider::xToTime(float x) const
{
    return axisToTime(x, m_start, m_span, getAxisWidth());
}

void TimeSlider::setBeatMarks(bool bpmMode, float bpm)
{
    m_bpmMode = bpmMode;
    m_bpm = bpm;
}

void TimeSlider::setTime(float time)
{
    m_time = time;
    if (time > getEndTime()) {
        notify(EVENT_TIME_PAST_END);
    }
    placeNeedle();
}

void TimeSlider::setStartTime(float start)
{
    m_start = start;
    placeNeedle();
}

void TimeSlider::placeNeedle()
{
    // With start 0, span 60 and width 745 (W 600), t 30 gives x 300 and a left edge of 125 + 300 -
    // 5 = 420, which centres the needle at 425.
    m_needle->setX(GUI::Pixels(ORIGIN + timeToX(m_time) - NEEDLE_HALF_WIDTH));
}

void TimeSlider::onLayout()
{
    // The axis scales with the width.
    placeNeedle();
}

void TimeSlider::select(float time)
{
    // A picked time is clamped into the visible view before it becomes current and is announced.
    m_time = std::clamp(time, m_start, getEndTime());
    placeNeedle();
    notify(EVENT_TIME_SELECTED);
}

void TimeSlider::onMouseUp(GUI::MouseEvent& event)
{
    // event.x is in the slider's frame; taking off ORIGIN gives the axis x, which axisToTime
    // clamps to the view.
    select(xToTime(event.x - ORIGIN));
}

void TimeSlider::update(GUI::Observable& sender, int event, void* data)
{
    if (&sender == m_needle && event == EVENT_TIME_DRAGGED && data) {
        const auto* moved = static_cast<const GUI::MouseEvent*>(data);
        // moved->x is the needle's left edge; adding the half width gives back the centre that
        // timeToX placed.
        select(xToTime(moved->x - ORIGIN + NEEDLE_HALF_WIDTH));
    }
}

void TimeSlider::draw(float x, float y, float depth)
{
    GUI::Renderer2D* renderer = GUI::getRenderer();
    const float x0 = x + ORIGIN;
    const float w = getAxisWidth();
    const GUI::Gradient gradient(GREY, LIGHT_GREY, GUI::GRADIENT_VERTICAL);
    renderer->fillGradient(x0, y, depth, w, RULER_HEIGHT, gradient);
    renderer->drawOutline(x0, y, depth, w, RULER_HEIGHT, GUI::Outline(BLACK, GUI::OUTLINE_CONTINUOUS));

    applyFont();
    // There are m_ticks + 1 labels, both ends included; 6 ticks over 60 s read every 10 s. The
    // m_ticks > 0 test keeps the division off zero.
    for (int i = 0; i <= m_ticks && m_ticks > 0; ++i) {
        const float tx = x0 + w * float(i) / float(m_ticks);
        renderer->drawText(tx, y + 10.0f, depth, GUI::ALIGNMENT_CENTER,
                           formatMinutesSeconds(m_start + m_span * float(i) / float(m_ticks)), BLACK);
        renderer->drawLine(tx, y, depth, tx, y + RULER_HEIGHT, BLUE);
    }

    auto mark = [&](float mx, const GColor4<float>& color) {
        // Marks touch only the top 4 px and bottom 4 px of the 20 px ruler, leaving the middle to
        // the labels.
        renderer->drawLine(mx, y, 5000.0f, mx, y + 4.0f, color);
        renderer->drawLine(mx, y + 16.0f, 5000.0f, mx, y + RULER_HEIGHT, color);
    };
    if (m_bpmMode) {
        // Beats in the view, truncated: 128 bpm over 60 s gives 128, drawn as 129 marks with every
        // fourth one black.
        const int marks = static_cast<int>(std::trunc(m_bpm / 60.0f * m_span));
        for (int j = 0; j <= marks && marks > 0; ++j) {
            mark(x0 + w * float(j) / float(marks), j % 4 == 0 ? BLACK : BLUE);
        }
    } else if (m_span > 0.0f) {
        const int seconds = static_cast<int>(std::trunc(m_span));
        // One mark per whole second, spaced w / span apart: a 15 s span over 600 px draws 16 marks
        // 40 px apart.
        for (int j = 0; j <= seconds; ++j) {
            mark(x0 + w * float(j) / m_span, BLACK);
        }
    }
}

}  // namespace Zelk3D::Game
