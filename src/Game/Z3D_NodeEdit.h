// The editor's "Scene Graph" panel: the scene in view as a tree of node names, the pages of the
// chosen node's common fields and of its kind, Add, Delete and Save. Edits go straight to the
// node through its setters.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Game/Z3D_DetachedWidgets.h"
#include "Gui/Z3D_GroupBox.h"

#include <vector>

namespace Zelk3D {
class Node;
class ParticleSystem;
class Plane;
class Rect;
class Scene;
class Surface;
class Texture;
}

namespace Zelk3D::GUI {
class Button;
class CheckBox;
class EditBox;
class ListBox;
class RadioGroup;
class TabControl;
class TreeItem;
class TreeList;
}

namespace Zelk3D::Game {

class Color4Edit;
class ColorSelector;
class FloatSlider;
class SceneView;
class Vector3Edit;

class NodeEdit : public GUI::GroupBox,
                 public GUI::Observer,
                 public Enumerate<SharedPtr<Texture>>,
                 public Enumerate<SharedPtr<Surface>>
{
public:
    // The node types' rows, in NodeType order.
    static constexpr int TYPE_COUNT = 9;
    enum Physics {
        EMISSION_RATE, SIZE, SIZE_VARIANCE, ENERGY, ENERGY_VARIANCE, SPEED, SPEED_VARIANCE,
        ROTATION_SPEED, ROTATION_SPEED_VARIANCE, FRICTION, ANGULAR_VARIANCE, WEIGHT_VARIANCE, GRAVITY,
        PHYSICS_COUNT
    };
    // A collision or clipping plane group on the "Planes" page.
    struct PlaneGroup
    {
        GUI::ListBox* list = nullptr;
        GUI::Button* add = nullptr;
        GUI::Button* remove = nullptr;
        Vector3Edit* normal = nullptr;
        FloatSlider* distance = nullptr;
    };

    // Registers with the scene view; the tree stays empty until the view announces a scene.
    NodeEdit(const GUI::Bounds& bounds, SceneView* sceneView);
    ~NodeEdit() override;

    // The tree glyph of a node type, (80, 32, 15, 15) for any type outside the table.
    static Rect typeGlyph(int type);
    // "Normal: (x,y,z) Distance: d".
    static std::string planeText(const Plane& plane);

    // A failing action is reported; the scene and the node stay as they were.
    void update(GUI::Observable& sender, int event, void* data) override;
    void rebuildTree();
    void addChildItems(Node* node);
    // Fills the pages from the node without writing anything back to it; a slider whose own
    // range does not reach the node's value is widened to hold it.
    void showNode(Node* node);
    Node* getNode() const { return m_node.get(); }
    void addCollisionPlaneItem(const Plane& plane);
    void addClipPlaneItem(const Plane& plane);

    void enumerate(SharedPtr<Texture> texture) override;
    void enumerate(SharedPtr<Surface> surface) override;

    GUI::TabControl* getTabs() const { return m_tabs; }
    GUI::Widget* getPage(const char* caption) const;
    GUI::TreeList* getTree() const { return m_tree; }
    GUI::Button* getSaveButton() const { return m_save; }
    GUI::Button* getLoadButton() const { return m_load; }
    GUI::Button* getAddButton() const { return m_add; }
    GUI::Button* getDeleteButton() const { return m_delete; }
    GUI::ListBox* getTypeList() const { return m_typeList; }
    GUI::EditBox* getNewNameBox() const { return m_newName; }
    GUI::EditBox* getNameBox() const { return m_nameBox; }
    GUI::CheckBox* getEnabledBox() const { return m_enabled; }
    Vector3Edit* getScaleEdit() const { return m_scale; }
    Vector3Edit* getTranslateEdit() const { return m_translate; }
    Vector3Edit* getRotateEdit() const { return m_rotate; }
    FloatSlider* getMagnetSlider(int i) const { return m_magnet[i]; }
    Color4Edit* getLightColorEdit(int i) const { return m_lightColors[i]; }
    FloatSlider* getRangeSlider() const { return m_range; }
    GUI::CheckBox* getModelBox(int i) const { return m_modelBoxes[i]; }
    GUI::ListBox* getSurfaceList() const { return m_surfaces; }
    FloatSlider* getCameraSlider(int i) const { return m_camera[i]; }
    FloatSlider* getPhysicsSlider(int i) const { return m_physics[i]; }
    GUI::ListBox* getParticleTextureList() const { return m_particleTextures; }
    GUI::ListBox* getBlendList(int i) const { return m_blendLists[i]; }
    ColorSelector* getColorSelector(int i) const { return m_colors[i]; }
    const PlaneGroup& getPlaneGroup(int i) const { return m_planes[i]; }
    const std::vector<GUI::TreeItem*>& getItems() const { return m_items; }
    // Frees the tree items taken out since the last frame, then draws the box.
    void draw(float x, float y, float depth) override;

private:
    GUI::Button* glyphButton(GUI::Widget* parent, float x, float y, const Rect& glyph, const char* hint);
    void buildScenePage(GUI::Widget* page);
    void buildPlaneGroup(GUI::Widget* page, int group, float top, const char* caption, const char* addHint,
                         const char* removeHint);
    void react(GUI::Observable& sender, int event, void* data);
    bool reactCommon(GUI::Observable& sender, int event);
    void reactKind(GUI::Observable& sender, int event);
    void reactParticles(GUI::Observable& sender, int event);
    void forgetItems(GUI::TreeItem* item);
    // Add: a node of the chosen type and name under the selected row's node, or under the
    // root with no row selected. Fails with a message when no scene is shown or no type chosen.
    void addNode(const SharedPtr<Scene>& scene);
    // The node a tree row stands for; empty when none is.
    SharedPtr<Node> nodeOfRow(const GUI::TreeItem* row, const SharedPtr<Scene>& scene) const;
    // The Physics rows set to what the system holds, their ranges widened to hold it.
    void showPhysics(const ParticleSystem& system);
    void fillPlanes(int group);
    void editPlane(int group, bool normal);
    // The current node, while it still hangs in the tree of the scene shown.
    bool nodeInShownScene() const;

    SceneView* m_sceneView;
    SharedPtr<Node> m_node;
    std::vector<GUI::TreeItem*> m_items;
    // Tree items taken out by the Delete key or button, freed at the next frame.
    DetachedWidgets m_detached;
    bool m_filling = false;

    GUI::TabControl* m_tabs = nullptr;
    GUI::Widget* m_nodePage = nullptr;
    GUI::Widget* m_magnetPage = nullptr;
    GUI::Widget* m_lightPage = nullptr;
    GUI::Widget* m_modelPage = nullptr;
    GUI::Widget* m_cameraPage = nullptr;
    GUI::Widget* m_particlePage = nullptr;

    GUI::TreeList* m_tree = nullptr;
    GUI::Button* m_save = nullptr;
    GUI::Button* m_load = nullptr;
    GUI::Button* m_add = nullptr;
    GUI::Button* m_delete = nullptr;
    GUI::ListBox* m_typeList = nullptr;
    GUI::EditBox* m_newName = nullptr;

    GUI::EditBox* m_nameBox = nullptr;
    GUI::CheckBox* m_enabled = nullptr;
    Vector3Edit* m_scale = nullptr;
    Vector3Edit* m_translate = nullptr;
    Vector3Edit* m_rotate = nullptr;

    FloatSlider* m_magnet[3] = {};
    Color4Edit* m_lightColors[3] = {};
    FloatSlider* m_range = nullptr;
    GUI::CheckBox* m_lightShadow = nullptr;
    GUI::CheckBox* m_modelBoxes[5] = {};
    GUI::ListBox* m_surfaces = nullptr;
    GUI::RadioGroup* m_cameraType = nullptr;
    FloatSlider* m_camera[3] = {};  // near, far, field of view
    Vector3Edit* m_target = nullptr;
    FloatSlider* m_roll = nullptr;

    FloatSlider* m_physics[PHYSICS_COUNT] = {};
    GUI::ListBox* m_particleTextures = nullptr;
    GUI::ListBox* m_blendLists[2] = {};
    ColorSelector* m_colors[2] = {};
    PlaneGroup m_planes[2];
};

}  // namespace Zelk3D::Game
