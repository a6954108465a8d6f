// The strips of the timeline rows: a scheduler draws the items of one layer against the time
// slider's axis and edits them with the mouse (select, move, resize an edge, drag out a new one)
// and the Delete key or its context menu. The effect scheduler works on an effect layer's events,
// the parameter scheduler on a sub-layer's interpolations.
#pragma once

#include "Common/Math/Z3D_Color.h"
#include "Gui/Z3D_Widget.h"

namespace Zelk3D {
class EffectEvent;
class EffectLayer;
class Interpolation;
class LayerBase;
class SubLayer;
class TimeSpan;
}

namespace Zelk3D::GUI {
class ContextMenu;
}

namespace Zelk3D::Game {

class EffectItem;
class LayerEdit;
class TimelineEdit;
class TimeSlider;

class Scheduler : public GUI::Widget, public GUI::Observer
{
public:
    // Builds the context menu ("Delete"), observes it and attaches it to the strip.
    Scheduler(const GUI::Bounds& bounds, TimelineEdit* timeline, LayerEdit* layerEdit);

    // The range a moved item stays in; fails "minTime should be smaller than maxTime" when
    // minimum > maximum.
    void setTimeRange(float minimum, float maximum);
    float getMinTime() const { return m_minTime; }
    float getMaxTime() const { return m_maxTime; }
    void clearSelection() { m_selected = nullptr; }
    // White time range when on, dark grey when off.
    void setActiveLook(bool active) { m_highlight = active; }
    bool hasActiveLook() const { return m_highlight; }
    // Takes the selected item (which must be in the layer) out of the layer; nothing when none
    // is selected.
    void deleteSelected();

    bool isPressed() const { return m_pressed; }
    bool isCreating() const { return m_creating; }
    bool isResizingStart() const { return m_resizingStart; }
    bool isResizingStop() const { return m_resizingStop; }
    // The layer of the row.
    LayerBase* getLayer() const;

    virtual TimeSpan* getSelectedItem();
    virtual void createItem(float start, float stop) = 0;
    virtual void onItemSelected() = 0;
    virtual GColor4<float> getItemColor(TimeSpan* item) = 0;

    bool isFocusable() const override { return true; }
    void onMouseMove(GUI::MouseEvent& event) override;
    bool onMouseDown(GUI::MouseEvent& event) override;
    void onMouseUp(GUI::MouseEvent& event) override;
    void onMouseEnter() override {}
    void onMouseLeave() override {}
    void onKeyDown(GUI::KeyEvent& event) override;
    void onFocusLost() override {}
    void draw(float x, float y, float depth) override;
    void update(GUI::Observable& sender, int event, void* data) override;

protected:
    // The selected item while it is still in the layer; a removed one is forgotten.
    TimeSpan* selected();
    // A menu choice other than "Delete".
    virtual void onMenuChoice(const std::string&) {}
    // Called before an item leaves the layer, and after.
    virtual void onItemRemoving(TimeSpan*) {}
    virtual void onItemRemoved(TimeSpan*) {}

    TimelineEdit* m_timeline;
    TimeSlider* m_slider;
    LayerEdit* m_layerEdit;
    GUI::ContextMenu* m_menu;

private:
    bool isLocked() const;
    float snap(float time) const;
    // One beat at the editor's BPM (half a second without one).
    float beatLength() const;
    // The snapped time when it lies in [lowest, highest], else the beat on the other side of the
    // time when that one does, else the time clamped: snapping never pushes an edge onto a
    // neighbour or below the shortest length. Unchanged without snapping or with crossed bounds.
    float snapWithin(float time, float lowest, float highest) const;
    TimeSpan* firstOverlapping(TimeSpan* item);
    // Moves a dropped item off the items it overlaps, keeping it inside the time range.
    void resolveOverlaps(TimeSpan* item);
    void finishCreating();

    bool m_pressed = false;
    bool m_creating = false;
    EffectItem* m_source = nullptr;
    float m_pressTime = 0.0f;
    float m_dragTime = 0.0f;
    float m_startAtPress = 0.0f;
    float m_stopAtPress = 0.0f;
    float m_lowerLimit = 0.0f;
    float m_upperLimit = 1e30f;
    bool m_highlight = true;
    float m_minTime = 0.0f;
    float m_maxTime = 300.0f;
    TimeSpan* m_selected = nullptr;
    bool m_resizingStart = false;
    bool m_resizingStop = false;
};

class EffectScheduler : public Scheduler
{
public:
    EffectScheduler(const GUI::Bounds& bounds, TimelineEdit* timeline, LayerEdit* layerEdit);

    EffectLayer* getEffectLayer() const;
    // The selected event.
    TimeSpan* getSelectedItem() override;
    EffectEvent* getSelectedEvent();

    // An event of the effect list's selected effect.
    void createItem(float start, float stop) override;
    // EVENT_EFFECT_EVENT_SELECTED.
    void onItemSelected() override;
    // The effect list's colour for the event's effect.
    GColor4<float> getItemColor(TimeSpan* item) override;

protected:
    void onItemRemoved(TimeSpan* item) override;
};

class ParamScheduler : public Scheduler
{
public:
    // Its menu adds "Edit".
    ParamScheduler(const GUI::Bounds& bounds, TimelineEdit* timeline, LayerEdit* layerEdit);

    SubLayer* getSubLayer() const;
    Interpolation* getSelectedInterpolation();

    // An interpolation of the parameter list's selected parameter over its range; fails "No
    // parameter" without one and throws "Unsupported parameter type" for kinds other than float
    // and vector.
    void createItem(float start, float stop) override;
    // EVENT_PARAM_EVENT_SELECTED.
    void onItemSelected() override;
    // The parameter list's colour for the interpolation's parameter.
    GColor4<float> getItemColor(TimeSpan* item) override;
    // Gives the selected interpolation to the interpolation editor and shows it.
    void editSelected();

    void onDoubleClick(GUI::MouseEvent& event) override;

protected:
    void onMenuChoice(const std::string& name) override;
    void onItemRemoving(TimeSpan* item) override;
};

}  // namespace Zelk3D::Game
