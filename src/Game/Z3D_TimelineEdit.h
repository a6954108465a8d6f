// The editor's "Timeline" page: the ruler with its needle, one row per effect layer (with its
// sub-layer rows), the colour-coded effect and parameter lists, the interpolation editor and a
// toolbar with Ctrl shortcuts. It drives the effect manager (seek, play, stop, layers, save and
// load of the timeline file) and follows its clock through the manager's time notification.
#pragma once

#include "Gui/Z3D_Widget.h"

#include <vector>

namespace Zelk3D {
class Effect;
class EffectLayer;
class Param;
class SubLayer;
}

namespace Zelk3D::GUI {
class Button;
class CheckBox;
class EditBox;
class HSlider;
class Label;
class ListBox;
class Panel;
class TabControl;
class VSplitter;
}

namespace Zelk3D::Game {

class EffectLayerEdit;
class EffectList;
class HSVBar;
class InterpolationEdit;
class LayerEdit;
class NumberEdit;
class ParamList;
class SceneView;
class SubLayerEdit;
class TimeSlider;

class TimelineEdit : public GUI::Widget, public GUI::Observer
{
public:
    TimelineEdit(const GUI::Bounds& bounds, SceneView* sceneView);
    // Stops observing the effect manager and frees the rows taken out of the page.
    ~TimelineEdit() override;

    EffectList* getEffectList() const { return m_effectList; }
    ParamList* getParamList() const { return m_paramList; }
    GUI::ListBox* getLayerList() const { return m_layerList; }
    TimeSlider* getTimeSlider() const { return m_timeSlider; }
    InterpolationEdit* getInterpolationEdit() const { return m_interpolationEdit; }
    GUI::HSlider* getScrollBar() const { return m_scrollBar; }
    GUI::TabControl* getTabControl() const { return m_tabs; }

    // The shown effect's parameter at the parameter list's selected index; null when nothing is
    // selected or no effect is shown.
    Param* getSelectedParam() const;
    bool isBpmMode() const { return m_bpmMode; }
    float getBPM() const;
    bool isSnapping() const;

    EffectLayerEdit* createLayerEdit(EffectLayer* layer);
    EffectLayerEdit* addLayerRow(EffectLayer* layer);
    SubLayerEdit* createSubLayerEdit(EffectLayerEdit* row, SubLayer* subLayer);
    void newSubLayer(EffectLayerEdit* row);
    // Effect rows light up while the "Effects" tab is open, sub-layer rows otherwise.
    void updateHighlights();

    // The effect rows, in list order.
    int getRowCount() const { return int(m_rows.size()); }
    EffectLayerEdit* getRow(int index) const { return m_rows[std::size_t(index)]; }
    EffectLayerEdit* findRow(const EffectLayer* layer) const;

    // The toolbar, for the tests and the shortcuts.
    GUI::Button* getAddLayerButton() const { return m_addLayer; }
    GUI::Button* getDeleteLayersButton() const { return m_deleteLayers; }
    GUI::Button* getSaveButton() const { return m_save; }
    GUI::Button* getLoadButton() const { return m_load; }
    GUI::Button* getPlayButton() const { return m_play; }
    GUI::Button* getZoomButton() const { return m_zoom; }
    GUI::Button* getBeginButton() const { return m_begin; }
    GUI::Button* getEndButton() const { return m_end; }
    GUI::Button* getSecsButton() const { return m_secs; }
    GUI::CheckBox* getSnapBox() const { return m_snap; }
    NumberEdit* getBpmField() const { return m_bpmField; }
    GUI::EditBox* getLayerNameField() const { return m_layerName; }
    GUI::EditBox* getFileNameField() const { return m_fileName; }
    GUI::Label* getTimeLabel() const { return m_timeLabel; }

    // A widget that must outlive the notification that removed it: freed at the next frame.
    void destroyLater(GUI::Widget* widget);
    // Hides the interpolation editor when what it edits is no longer in any sub-layer.
    void checkInterpolationEdit();

    void draw(float x, float y, float depth) override;
    void update(GUI::Observable& sender, int event, void* data) override;

private:
    void handle(GUI::Observable& sender, int event, void* data);
    void removeRow(EffectLayerEdit* row);
    void deleteLayer(EffectLayerEdit* row);
    void freeRemoved();
    void togglePlay();
    void loadTimeline();

    SceneView* m_sceneView;
    bool m_bpmMode = false;
    bool m_observingManager = false;
    GUI::VSplitter* m_splitter = nullptr;
    GUI::Panel* m_leftPanel = nullptr;
    GUI::Panel* m_rightPanel = nullptr;
    GUI::TabControl* m_tabs = nullptr;
    EffectList* m_effectList = nullptr;
    HSVBar* m_effectHue = nullptr;
    ParamList* m_paramList = nullptr;
    HSVBar* m_paramHue = nullptr;
    InterpolationEdit* m_interpolationEdit = nullptr;
    GUI::HSlider* m_scrollBar = nullptr;
    TimeSlider* m_timeSlider = nullptr;
    GUI::ListBox* m_layerList = nullptr;
    NumberEdit* m_bpmField = nullptr;
    GUI::Button* m_secs = nullptr;
    GUI::CheckBox* m_snap = nullptr;
    GUI::Label* m_headerIcons[2] = {nullptr, nullptr};
    GUI::Label* m_timeLabel = nullptr;
    GUI::Button* m_addLayer = nullptr;
    GUI::EditBox* m_layerName = nullptr;
    GUI::Button* m_deleteLayers = nullptr;
    GUI::Button* m_save = nullptr;
    GUI::EditBox* m_fileName = nullptr;
    GUI::Button* m_load = nullptr;
    GUI::Button* m_zoom = nullptr;
    GUI::Button* m_begin = nullptr;
    GUI::Button* m_play = nullptr;
    GUI::Button* m_end = nullptr;
    std::vector<EffectLayerEdit*> m_rows;
    std::vector<GUI::Widget*> m_removed;
};

}  // namespace Zelk3D::Game
