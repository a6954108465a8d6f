// The editor's "Material" panel: the materials of the scene in view, Add, Delete and Save, the
// render modes and shininess, and one texture-map editor for each of the five map slots.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Gui/Z3D_GroupBox.h"

namespace Zelk3D {
class Material;
}

namespace Zelk3D::GUI {
class Button;
class CheckBox;
class ComboBox;
class EditBox;
class HSlider;
class ListBox;
class TabControl;
}

namespace Zelk3D::Game {

class GroupboxStack;
class MapEdit;
class SceneView;

class MaterialEdit : public GUI::GroupBox, public GUI::Observer, public Enumerate<SharedPtr<Material>>
{
public:
    static constexpr int MAP_COUNT = 5;

    // Registers with the scene view; the list stays empty until the view announces a scene.
    MaterialEdit(const GUI::Bounds& bounds, SceneView* sceneView);
    ~MaterialEdit() override;

    // Sets the map editors' layers, shininess and the mode lists without writing anything back.
    void showMaterial(SharedPtr<Material> material);
    SharedPtr<Material> getMaterial() const { return m_material; }

    // A failing action is reported and leaves the material as it was.
    void update(GUI::Observable& sender, int event, void* data) override;
    void enumerate(SharedPtr<Material> material) override;

    GUI::ListBox* getMaterialList() const { return m_list; }
    GUI::EditBox* getNameBox() const { return m_name; }
    GUI::Button* getAddButton() const { return m_add; }
    GUI::Button* getDeleteButton() const { return m_delete; }
    GUI::Button* getSaveButton() const { return m_save; }
    GUI::TabControl* getTabs() const { return m_tabs; }
    GUI::CheckBox* getTransparentBox() const { return m_transparent; }
    GUI::CheckBox* getDebugBox() const { return m_debug; }
    GUI::ComboBox* getShaderCombo() const { return m_shader; }
    GUI::ListBox* getDepthList() const { return m_depth; }
    GUI::ListBox* getBlendList() const { return m_blend; }
    GUI::ListBox* getCullList() const { return m_cull; }
    GUI::HSlider* getShininessSlider() const { return m_shininess; }
    MapEdit* getMapEdit(int slot) const { return m_maps[slot]; }
    // The "Maps" page's list: it scrolls the stack of map boxes when the open ones outgrow it.
    GUI::ListBox* getMapList() const { return m_mapList; }

private:
    void react(GUI::Observable& sender, int event);
    void save();

    SceneView* m_sceneView;
    SharedPtr<Material> m_material;
    bool m_filling = false;
    GUI::ListBox* m_list = nullptr;
    GUI::Button* m_add = nullptr;
    GUI::EditBox* m_name = nullptr;
    GUI::Button* m_delete = nullptr;
    GUI::Button* m_save = nullptr;
    GUI::TabControl* m_tabs = nullptr;
    GUI::CheckBox* m_transparent = nullptr;
    GUI::CheckBox* m_debug = nullptr;
    GUI::ComboBox* m_shader = nullptr;
    GUI::ListBox* m_depth = nullptr;
    GUI::ListBox* m_blend = nullptr;
    GUI::ListBox* m_cull = nullptr;
    GUI::HSlider* m_shininess = nullptr;
    GUI::ListBox* m_mapList = nullptr;
    GroupboxStack* m_stack = nullptr;
    MapEdit* m_maps[MAP_COUNT] = {};
};

}  // namespace Zelk3D::Game
