// The in-program editor: the scene view, the scene-graph and material panels, the timeline,
// settings and spectrum pages, built on the GUI root. Hidden, it only draws the scene view in
// full view, which is how the show reaches the screen.
#pragma once

#include "Base/Z3D_InputEvent.h"

namespace Zelk3D::GUI {
class HSplitter;
class ListBox;
class TabControl;
class VSplitter;
class Widget;
}

namespace Zelk3D::Game {

class GroupboxStack;
class MaterialEdit;
class NodeEdit;
class SceneView;
class SettingsEdit;
class SpectrumEdit;
class TimelineEdit;
class TransformTools;

class Editor : public InputHandler
{
public:
    // Builds the widget tree on the GUI root and joins the input manager; shown afterwards.
    Editor();
    // Leaves the input manager's list; the widgets belong to the GUI root.
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // Shown to hidden (GUI input off, scene view in full view) and back.
    void toggle();
    // Shown: the controller's frame. Hidden: only the scene view's drawing.
    void update();
    bool isShown() const;
    void onInput(const InputEvent& event) override;

    SceneView* getSceneView() const { return m_sceneView; }
    GroupboxStack* getGroupboxStack() const { return m_stack; }
    TimelineEdit* getTimelineEdit() const { return m_timelineEdit; }
    SettingsEdit* getSettingsEdit() const { return m_settingsEdit; }
    SpectrumEdit* getSpectrumEdit() const { return m_spectrumEdit; }
    NodeEdit* getNodeEdit() const { return m_nodeEdit; }
    MaterialEdit* getMaterialEdit() const { return m_materialEdit; }
    TransformTools* getTransformTools() const { return m_tools; }
    GUI::ListBox* getListBox() const { return m_list; }
    GUI::TabControl* getTabs() const { return m_tabs; }
    GUI::HSplitter* getHSplitter() const { return m_hsplitter; }
    GUI::VSplitter* getVSplitter() const { return m_vsplitter; }
    GUI::Widget* getLeftPanel() const { return m_leftPanel; }
    GUI::Widget* getRoot() const { return m_root; }

private:
    SceneView* m_sceneView = nullptr;
    GroupboxStack* m_stack = nullptr;
    TimelineEdit* m_timelineEdit = nullptr;
    SettingsEdit* m_settingsEdit = nullptr;
    SpectrumEdit* m_spectrumEdit = nullptr;
    GUI::Widget* m_root = nullptr;
    NodeEdit* m_nodeEdit = nullptr;
    MaterialEdit* m_materialEdit = nullptr;
    TransformTools* m_tools = nullptr;
    GUI::ListBox* m_list = nullptr;
    GUI::TabControl* m_tabs = nullptr;
    GUI::HSplitter* m_hsplitter = nullptr;
    GUI::VSplitter* m_vsplitter = nullptr;
    GUI::Widget* m_leftPanel = nullptr;
    bool m_registered = false;
};

}  // namespace Zelk3D::Game
