// The schedulers of the timeline rows (see Z3D_Scheduler.h). A press picks what the gesture does
// (resize an edge of the selected item, select and move an item, or drag out a new one), moves
// follow it within its limits, and the release snaps, resolves overlaps and creates.
#include "Game/Z3D_Scheduler.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_KeyCodes.h"
#include "Game/Z3D_EditorFailure.h"
#include "Game/Z3D_InterpolationEdit.h"
#include "Game/Z3D_LayerEdit.h"
#include "Game/Z3D_TimeAxis.h"
#include "Game/Z3D_TimeSlider.h"
#include "Game/Z3D_TimelineEdit.h"
#include "Game/Z3D_TimelineItems.h"
#include "Game/Z3D_TimelineLists.h"
#include "Gui/Z3D_ContextMenu.h"
#include "Gui/Z3D_EditorEventIds.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiCursor.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_Renderer2D.h"
#include "zds/ZDS_EffectLayer.h"
#include "zds/ZDS_Param.h"

#include <algorithm>

namespace Zelk3D::Game {

namespace {

const GColor4<float> BLACK(0.0f, 0.0f, 0.0f, 1.0f);
const GColor4<float> WHITE(1.0f, 1.0f, 1.0f, 1.0f);
const GColor4<float> RED(1.0f, 0.0f, 0.0f, 1.0f);
const GColor4<float> DARK_GREY(0.25f, 0.25f, 0.25f, 1.0f);

// Shortest item length, half a second: resizing, creating and snapping keep an item's ends at
// least this far apart. It is also the beat length used when the BPM is zero or less.
constexpr float MIN_LENGTH = 0.5f;
// Stands for "no item follows"; std::min against a real start time replaces it.
constexpr float NO_UPPER_LIMIT = 1e30f;
// Depth given to item lines, arrows and fills, whatever depth draw() is called with.
constexpr float FRONT = 5000.0f;

// The lower bound wins when the bounds cross: it is the one that keeps the item off its
// neighbour or inside its range.
float clampLowFirst(float x, float lo, float hi) { return std::max(lo, std::min(x, hi)); }
// The upper bound wins when the bounds cross. It is used for the stop edge, where the upper bound
// is the next item's start.
float clampHighFirst(float x, float lo, float hi) { return std::min(hi, std::max(x, lo)); }

GColor4<float> darkened(const GColor4<float>& c)
{
    // Each colour channel drops by 0.2, floored at zero, and alpha is kept: (0.1, 0.5, 0.9, 1)
    // becomes (0, 0.3, 0.7, 1).
    return GColor4<float>(std::max(0.0f, c.r - 0.2f), std::max(0.0f, c.g - 0.2f), std::max(0.0f, c.b - 0.2f), c.a);
}

}  // namespace

// --- Scheduler ------------------------------------------------------------------------------------

Scheduler::Scheduler(const GUI::Bounds& bounds, TimelineEdit* timeline, LayerEdit* layerEdit)
    : GUI::Widget(bounds),
      m_timeline(timeline),
      m_slider(timeline->getTimeSlider()),
      m_layerEdit(layerEdit),
      m_menu(createContextMenu(GUI::Bounds(), false))
{
    m_menu->addItem("Delete");
    m_menu->resizeToItems();
    // The strip observes its own menu so that update() receives the chosen items; subclasses may
    // add items after "Delete".
    m_menu->addObserver(this);
    setContextMenu(m_menu);
}

void Scheduler::setTimeRange(float minimum, float maximum)
{
    // Equal bounds are accepted, giving a range of zero length.
    Z3D_ENFORCE(minimum <= maximum, "minTime should be smaller than maxTime");
    m_minTime = minimum;
    m_maxTime = maximum;
}

LayerBase* Scheduler::getLayer() const
{
    return m_layerEdit->getLayer();
}

bool Scheduler::isLocked() const
{
    return m_layerEdit->isLocked();
}

TimeSpan* Scheduler::selected()
{
    // A linear search checks that the stored pointer still belongs to the layer. When the layer no
    // longer holds the item, the pointer is cleared here so no later gesture or draw uses it.
    if (!m_selected) {
        return nullptr;
    }
    LayerBase* layer = getLayer();
    for (int i = 0, n = layer->getNumItems(); i < n; ++i) {
        if (layer->getItem(i) == m_selected) {
            return m_selected;
        }
    }
    m_selected = nullptr;
    return nullptr;
}

TimeSpan* Scheduler::getSelectedItem()
{
    return selected();
}

float Scheduler::snap(float time) const
{
    return m_timeline->isSnapping() ? snapToBeat(time, m_timeline->getBPM()) : time;
}

float Scheduler::beatLength() const
{
    const float bpm = m_timeline->getBPM();
    // At 120 BPM one beat is 60 / 120 = 0.5. A BPM of zero or less falls back to MIN_LENGTH
    // instead of dividing by zero or going negative.
    return bpm > 0.0f ? 60.0f / bpm : MIN_LENGTH;
}

void Scheduler::deleteSelected()
{
    TimeSpan* item = selected();
    if (!item) {
        return;
    }
    // Order matters. Subclasses see the item while it is still in the layer. The selection is
    // cleared before removal so selected() cannot return it. onItemRemoved comes last because the
    // effect scheduler deletes the item there.
    onItemRemoving(item);
    m_selected = nullptr;
    getLayer()->removeItem(item);
    onItemRemoved(item);
}

bool Scheduler::onMouseDown(GUI::MouseEvent& event)
{
    // A locked layer returns false and leaves the press unhandled; every other press is taken,
    // even one that starts nothing.
    if (isLocked()) {
        return false;
    }
    LayerBase* layer = getLayer();
    const float x = event.x;
    m_pressed = true;
    m_source = nullptr;
    const float t = m_slider->xToTime(x);
    // Resize flags from the previous press are cleared first. The checks below pick the gesture in
    // this order: start edge, stop edge, item body, new item.
    m_resizingStart = m_resizingStop = false;

    if (TimeSpan* item = selected()) {
        const float sx = m_slider->timeToX(item->getStartTime());
        const float ex = m_slider->timeToX(item->getStopTime());
        // The start edge catches 5 pixels left and 2 right of it and is tested before the stop
        // edge. On an item only a few pixels wide (sx 100, ex 103, press at 101) the start edge
        // wins.
        if (sx - 5.0f <= x && x <= sx + 2.0f) {
            m_resizingStart = true;
            // The start may go down to the latest stop of the items ending at or before it (0
            // without one) and up to half a second before the stop. With a neighbour ending at 4
            // and an item [6, 10], the limits are 4 and 9.5.
            m_lowerLimit = 0.0f;
            for (int i = 0, n = layer->getNumItems(); i < n; ++i) {
                TimeSpan* other = layer->getItem(i);
                if (other != item && other->getStopTime() <= item->getStartTime()) {
                    m_lowerLimit = std::max(m_lowerLimit, other->getStopTime());
                }
            }
            m_upperLimit = item->getStopTime() - MIN_LENGTH;
            return true;
        }
        if (ex - 2.0f <= x && x <= ex + 5.0f) {
            m_resizingStop = true;
            // The stop may go up to the earliest start of the items beginning at or after it,
            // without limit when there is none, and down to half a second past the start.
            m_upperLimit = NO_UPPER_LIMIT;
            for (int i = 0, n = layer->getNumItems(); i < n; ++i) {
                TimeSpan* other = layer->getItem(i);
                if (other != item && other->getStartTime() >= item->getStopTime()) {
                    m_upperLimit = std::min(m_upperLimit, other->getStartTime());
                }
            }
            m_lowerLimit = item->getStartTime() + MIN_LENGTH;
            return true;
        }
    }

    // A press inside an item, ends included, selects it. The press time and the item's ends are
    // recorded so that a move is measured from them. The first matching item in layer order wins.
    for (int i = 0, n = layer->getNumItems(); i < n; ++i) {
        TimeSpan* item = layer->getItem(i);
        if (item->getStartTime() <= t && t <= item->getStopTime()) {
            m_selected = item;
            m_pressTime = t;
            m_lowerLimit = 0.0f;
            m_startAtPress = item->getStartTime();
            m_stopAtPress = item->getStopTime();
            onItemSelected();
            notify(EVENT_SCHEDULER_PRESSED);
            return true;
        }
    }

    // Only a press outside every item gets here. Creating needs an item chosen in the effect list;
    // without one the press just clears the selection.
    m_selected = nullptr;
    m_source = m_timeline->getEffectList()->getSelected();
    if (m_source) {
        m_pressTime = m_dragTime = t;
        m_lowerLimit = 0.0f;
        m_upperLimit = NO_UPPER_LIMIT;
        // Finds the free stretch around t, from the latest stop before it to the earliest start
        // after it. With items [2, 4] and [7, 9] and a press at 5, the limits are 4 and 7.
        for (int i = 0, n = layer->getNumItems(); i < n; ++i) {
            TimeSpan* item = layer->getItem(i);
            if (item->getStartTime() < t && item->getStopTime() <= t) {
                m_lowerLimit = std::max(m_lowerLimit, item->getStopTime());
            }
            if (item->getStartTime() >= t) {
                m_upperLimit = std::min(m_upperLimit, item->getStartTime());
            }
        }
        // Dragging starts only with half a second free on one side. With items [2, 4] and [4.3, 9]
        // and a press at 4.1, the limits are 4 and 4.3, neither side has room, and nothing is
        // created.
        m_creating = (t - m_lowerLimit >= MIN_LENGTH) || (m_upperLimit - t >= MIN_LENGTH);
    }
    return true;
}

void Scheduler::onMouseMove(GUI::MouseEvent& event)
{
    const float x = event.x;
    const bool locked = isLocked();
    // While pressed, exactly one of creating, start resize, stop resize or move runs. A locked
    // layer skips editing but still updates the cursor below.
    if (m_pressed && !locked) {
        if (m_creating) {
            // The drag end is held inside the free stretch found on press, so the new item cannot
            // reach a neighbour.
            m_dragTime = clampLowFirst(m_slider->xToTime(x), m_lowerLimit, m_upperLimit);
        } else if (TimeSpan* item = selected()) {
            if (m_resizingStart) {
                item->setTimes(clampLowFirst(m_slider->xToTime(x), m_lowerLimit, m_upperLimit), item->getStopTime());
                notify(EVENT_SCHEDULER_CHANGED);
            } else if (m_resizingStop) {
                // clampHighFirst lets the next item's start win when it lies less than half a
                // second past the start. The item may then end shorter than MIN_LENGTH, but it
                // never runs into the neighbour.
                item->setTimes(item->getStartTime(), clampHighFirst(m_slider->xToTime(x), m_lowerLimit, m_upperLimit));
                notify(EVENT_SCHEDULER_CHANGED);
            } else {
                // A move ignores the other items; overlaps are settled only on release, by
                // resolveOverlaps.
                m_dragTime = m_slider->xToTime(x);
                // The item moves as a whole and keeps its length: the move stops where one end
                // reaches the range. An item longer than its range does not move.
                const float lowest = m_minTime - m_startAtPress;
                const float highest = m_maxTime - m_stopAtPress;
                // With the range [0, 300] and an item at [10, 20] on press, delta is held in [-10,
                // 280].
                const float delta = lowest <= highest ? std::clamp(m_dragTime - m_pressTime, lowest, highest) : 0.0f;
                item->setTimes(m_startAtPress + delta, m_stopAtPress + delta);
                notify(EVENT_SCHEDULER_CHANGED);
            }
        }
    }

    // The resize cursor shows over the same edge zones that onMouseDown tests. With the layer
    // unlocked and nothing selected, the cursor is left as it was.
    if (locked) {
        setCursor(GUI::Cursor::shared(GUI::CURSOR_ARROW));
    } else if (TimeSpan* item = selected()) {
        const float sx = m_slider->timeToX(item->getStartTime());
        const float ex = m_slider->timeToX(item->getStopTime());
        const bool onEdge = (sx - 5.0f <= x && x <= sx + 2.0f) || (ex - 2.0f <= x && x <= ex + 5.0f);
        setCursor(GUI::Cursor::shared(onEdge ? GUI::CURSOR_SIZEWE : GUI::CURSOR_ARROW));
    }
}

float Scheduler::snapWithin(float time, float lowest, float highest) const
{
    if (!m_timeline->isSnapping() || !(lowest <= highest)) {
        return time;
    }
    const float snapped = snap(time);
    if (lowest <= snapped && snapped <= highest) {
        return snapped;
    }
    // The beat on the other side of the time, snapped again so that it lands on the beat exactly.
    const float other = snap(snapped < time ? snapped + beatLength() : snapped - beatLength());
    if (lowest <= other && other <= highest) {
        return other;
    }
    // Neither beat fits, for example in a stretch shorter than one beat: the unsnapped time is
    // clamped into the bounds.
    return std::clamp(time, lowest, highest);
}

TimeSpan* Scheduler::firstOverlapping(TimeSpan* item)
{
    LayerBase* layer = getLayer();
    // Returns the first other item in layer order that spansOverlap reports, or nullptr when there
    // is none.
    for (int i = 0, n = layer->getNumItems(); i < n; ++i) {
        TimeSpan* other = layer->getItem(i);
        if (other != item && spansOverlap(*item, *other)) {
            return other;
        }
    }
    return nullptr;
}

void Scheduler::resolveOverlaps(TimeSpan* item)
{
    // The ends at drop are kept so that the backward attempt starts from the same place as the
    // forward one.
    const float start = item->getStartTime();
    const float stop = item->getStopTime();
    const int n = getLayer()->getNumItems();
    // Each shift puts one end of the item onto an end of another item, always the same way, so
    // every other item causes at most one shift.
    auto shiftWhileOverlapping = [&](bool forward) {
        // n + 1 rounds bound the loop, since no more shifts than there are other items are needed;
        // the check after the loop decides the result.
        for (int round = 0; round <= n; ++round) {
            TimeSpan* blocker = firstOverlapping(item);
            if (!blocker) {
                return true;
            }
            // Forward, the start is carried onto the blocker's stop: an item [2, 4] on a blocker
            // [3, 6] shifts by 4. Backward, the stop is carried onto the blocker's start.
            const float shift = forward ? blocker->getStopTime() - item->getStartTime()
                                        : blocker->getStartTime() - item->getStopTime();
            // A shift not strictly in the chosen direction, zero included, cannot clear the
            // blocker, so this direction fails.
            if (forward ? !(shift > 0.0f) : !(shift < 0.0f)) {
                return false;
            }
            item->setTimes(item->getStartTime() + shift, item->getStopTime() + shift);
        }
        return firstOverlapping(item) == nullptr;
    };
    // Right after the item it was dropped on; where that leaves the range, right before it; and
    // where neither fits, back where the move began.
    if (shiftWhileOverlapping(true) && item->getStopTime() <= m_maxTime) {
        return;
    }
    item->setTimes(start, stop);
    if (shiftWhileOverlapping(false) && item->getStartTime() >= m_minTime) {
        return;
    }
    item->setTimes(m_startAtPress, m_stopAtPress);
}

void Scheduler::finishCreating()
{
    // The press and drag times are sorted, so dragging left of the press works the same as
    // dragging right.
    float a = std::min(m_pressTime, m_dragTime);
    float b = std::max(m_pressTime, m_dragTime);
    // A drag that is too short, such as a plain click, gets half a second on a side with room, and
    // the drag direction picks when both sides have room. With press 10, drag 10.2 and limits 8
    // and 12, the item becomes [10, 10.5]. m_creating is set only when one side has room, so from
    // a release one branch applies.
    if (b - a < MIN_LENGTH) {
        const bool roomAfter = m_upperLimit - m_pressTime >= MIN_LENGTH;
        const bool roomBefore = m_pressTime - m_lowerLimit >= MIN_LENGTH;
        if (roomAfter && roomBefore) {
            if (m_dragTime < m_pressTime) {
                a = m_pressTime - MIN_LENGTH;
                b = m_pressTime;
            } else {
                a = m_pressTime;
                b = m_pressTime + MIN_LENGTH;
            }
        } else if (roomBefore) {
            a = m_pressTime - MIN_LENGTH;
            b = m_pressTime;
        } else if (roomAfter) {
            a = m_pressTime;
            b = m_pressTime + MIN_LENGTH;
        }
    }
    // Snapped ends stay inside the free stretch and half a second apart.
    a = snapWithin(a, m_lowerLimit, m_upperLimit - MIN_LENGTH);
    b = snapWithin(b, a + MIN_LENGTH, m_upperLimit);
    LayerBase* layer = getLayer();
    // createItem may add nothing, so the item counts are compared. The new item is taken to be the
    // last one in the layer and selected.
    const int before = layer->getNumItems();
    runEditorAction([&] { createItem(a, b); });
    if (layer->getNumItems() > before) {
        m_selected = layer->getItem(layer->getNumItems() - 1);
        notify(EVENT_SCHEDULER_CHANGED);
    }
}

void Scheduler::onMouseUp(GUI::MouseEvent&)
{
    if (!m_pressed) {
        return;
    }
    // On a locked layer the release ends the gesture without snapping, resolving or creating.
    if (isLocked()) {
        m_pressed = false;
        m_creating = false;
        return;
    }
    if (TimeSpan* item = selected()) {
        // A snapped edge keeps the limits of the drag: off the neighbours, half a second long.
        if (m_resizingStart) {
            item->setTimes(snapWithin(item->getStartTime(), m_lowerLimit, m_upperLimit), item->getStopTime());
            notify(EVENT_SCHEDULER_CHANGED);
        } else if (m_resizingStop) {
            item->setTimes(item->getStartTime(), snapWithin(item->getStopTime(), m_lowerLimit, m_upperLimit));
            notify(EVENT_SCHEDULER_CHANGED);
        } else {
            // A plain move, including a click that did not move the item, is settled against the
            // other items.
            resolveOverlaps(item);
            notify(EVENT_SCHEDULER_CHANGED);
        }
    }
    if (m_creating) {
        // The flag is reset first; finishCreating reads only the times and limits recorded during
        // the drag.
        m_creating = false;
        finishCreating();
    }
    m_pressed = false;
}

void Scheduler::onKeyDown(GUI::KeyEvent& event)
{
    if (event.keyCode == KEY_DELETE) {
        runEditorAction([this] { deleteSelected(); });
    }
}

void Scheduler::update(GUI::Observable& sender, int event, void*)
{
    // Only choices from this strip's own menu are handled; other senders and events are ignored.
    if (&sender != m_menu || event != GUI::EVENT_MENU_ITEM_CHOSEN) {
        return;
    }
    const GUI::ContextMenuItem* item = m_menu->getSelectedItem();
    if (!item) {
        return;
    }
    // The name is copied out before the action runs. "Delete" is handled here for every scheduler,
    // and any other name goes to onMenuChoice.
    const std::string name = item->getName();
    runEditorAction([&] {
        if (name == "Delete") {
            deleteSelected();
        } else {
            onMenuChoice(name);
        }
    });
}

void Scheduler::draw(float x, float y, float depth)
{
    GUI::Renderer2D* renderer = GUI::getRenderer();
    const float w = getWidth();
    const float h = getHeight();
    renderer->drawOutline(x, y, depth, w, h, GUI::Outline(BLACK, GUI::OUTLINE_CONTINUOUS));

    const float viewStart = m_slider->getStartTime();
    const float viewEnd = m_slider->getEndTime();
    TimeSpan* current = selected();
    LayerBase* layer = getLayer();
    for (int i = 0, n = layer->getNumItems(); i < n; ++i) {
        TimeSpan* item = layer->getItem(i);
        // Items outside the slider's visible span are skipped, including one that only touches the
        // view at an end, such as an item stopping exactly at viewStart.
        if (!(item->getStopTime() > viewStart && item->getStartTime() < viewEnd)) {
            continue;
        }
        const float sx = x + m_slider->timeToX(item->getStartTime());
        const float ex = x + m_slider->timeToX(item->getStopTime());
        renderer->drawLine(sx, y, FRONT, sx, y + h, BLACK);
        renderer->drawLine(ex, y, FRONT, ex, y + h, BLACK);
        GColor4<float> color = getItemColor(item);
        // The selected item gets arrows just outside each edge in view, red while that edge is
        // being dragged; every other item is drawn darker.
        if (item == current) {
            if (item->getStartTime() >= viewStart) {
                const GColor4<float>& arrow = m_resizingStart ? RED : BLACK;
                renderer->drawLine(sx - 1.0f, y + h * 0.25f, FRONT, sx - 5.0f, y + h * 0.5f, arrow);
                renderer->drawLine(sx - 1.0f, y + h * 0.75f, FRONT, sx - 5.0f, y + h * 0.5f, arrow);
            }
            if (item->getStopTime() <= viewEnd) {
                const GColor4<float>& arrow = m_resizingStop ? RED : BLACK;
                renderer->drawLine(ex + 1.0f, y + h * 0.25f, FRONT, ex + 5.0f, y + h * 0.5f, arrow);
                renderer->drawLine(ex + 1.0f, y + h * 0.75f, FRONT, ex + 5.0f, y + h * 0.5f, arrow);
            }
        } else {
            color = darkened(color);
        }
        renderer->fillRect(sx, y, FRONT, ex - sx, h, color);
    }

    // The item being dragged out is previewed in the source effect's colour between the press and
    // drag times.
    if (m_creating && m_source) {
        const float sx = x + m_slider->timeToX(std::min(m_pressTime, m_dragTime));
        const float ex = x + m_slider->timeToX(std::max(m_pressTime, m_dragTime));
        renderer->drawLine(sx, y, FRONT, sx, y + h, BLACK);
        renderer->drawLine(ex, y, FRONT, ex, y + h, BLACK);
        renderer->fillRect(sx, y, FRONT, ex - sx, h, m_source->getColor());
    }

    // The time-range band is clamped to the strip's width so a range reaching past the view stays
    // inside the widget. It is drawn at depth + 1, while the black background uses depth.
    const float rx0 = x + std::clamp(m_slider->timeToX(m_minTime), 0.0f, w);
    const float rx1 = x + std::clamp(m_slider->timeToX(m_maxTime), 0.0f, w);
    renderer->fillRect(rx0, y, depth + 1.0f, rx1 - rx0, h, m_highlight ? WHITE : DARK_GREY);
    renderer->fillRect(x, y, depth, w, h, BLACK);
}

// --- Effect scheduler -----------------------------------------------------------------------------

EffectScheduler::EffectScheduler(const GUI::Bounds& bounds, TimelineEdit* timeline, LayerEdit* layerEdit)
    : Scheduler(bounds, timeline, layerEdit)
{
}

EffectLayer* EffectScheduler::getEffectLayer() const
{
    // The cast relies on this row's layer being an EffectLayer.
    return static_cast<EffectLayer*>(getLayer());
}

TimeSpan* EffectScheduler::getSelectedItem()
{
    return selected();
}

EffectEvent* EffectScheduler::getSelectedEvent()
{
    return static_cast<EffectEvent*>(selected());
}

void EffectScheduler::createItem(float start, float stop)
{
    EffectItem* item = m_timeline->getEffectList()->getSelected();
    // Nothing is added when no effect item is selected or it has no effect; finishCreating then
    // selects nothing.
    if (item && item->getEffect()) {
        getEffectLayer()->addEvent(item->getEffect(), start, stop);
    }
}

void EffectScheduler::onItemSelected()
{
    notify(EVENT_EFFECT_EVENT_SELECTED);
}

void EffectScheduler::onItemRemoved(TimeSpan* item)
{
    // The layer hands a removed event back: nothing else refers to it any more.
    delete static_cast<EffectEvent*>(item);
}

GColor4<float> EffectScheduler::getItemColor(TimeSpan* item)
{
    return m_timeline->getEffectList()->getColor(static_cast<EffectEvent*>(item)->getEffect());
}

// --- Parameter scheduler --------------------------------------------------------------------------

ParamScheduler::ParamScheduler(const GUI::Bounds& bounds, TimelineEdit* timeline, LayerEdit* layerEdit)
    : Scheduler(bounds, timeline, layerEdit)
{
    m_menu->addItem("Edit");
    m_menu->resizeToItems();
}

SubLayer* ParamScheduler::getSubLayer() const
{
    return static_cast<SubLayer*>(getLayer());
}

Interpolation* ParamScheduler::getSelectedInterpolation()
{
    return static_cast<Interpolation*>(selected());
}

void ParamScheduler::createItem(float start, float stop)
{
    // The parameter comes from the timeline's selection, not from the effect list that the press
    // checked.
    Param* param = m_timeline->getSelectedParam();
    Z3D_ENFORCE(param, "No parameter");
    if (FloatParam* floatParam = param->asFloat()) {
        getSubLayer()->addFloatInterpolation(floatParam, start, stop, floatParam->getMin(), floatParam->getMax());
    } else if (Vector3Param* vectorParam = param->asVector3()) {
        getSubLayer()->addVector3Interpolation(vectorParam, start, stop, vectorParam->getMin(), vectorParam->getMax());
    } else {
        Z3D_THROW(GeneralException, "Unsupported parameter type");
    }
}

void ParamScheduler::onItemSelected()
{
    notify(EVENT_PARAM_EVENT_SELECTED);
}

GColor4<float> ParamScheduler::getItemColor(TimeSpan* item)
{
    return m_timeline->getParamList()->getColor(static_cast<Interpolation*>(item)->getParam());
}

void ParamScheduler::editSelected()
{
    InterpolationEdit* editor = m_timeline->getInterpolationEdit();
    // With nothing selected, the editor is handed nullptr.
    editor->setInterpolation(getSelectedInterpolation());
    editor->setVisible(true);
}

void ParamScheduler::onDoubleClick(GUI::MouseEvent&)
{
    runEditorAction([this] { editSelected(); });
}

void ParamScheduler::onMenuChoice(const std::string& name)
{
    if (name == "Edit") {
        editSelected();
    }
}

void ParamScheduler::onItemRemoving(TimeSpan* item)
{
    // Runs before removal, so the interpolation editor drops the item while it is still in the
    // layer.
    m_timeline->getInterpolationEdit()->forgetInterpolation(static_cast<Interpolation*>(item));
}

}  // namespace Zelk3D::Game
