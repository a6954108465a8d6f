// The scene-graph panel.
#include "Game/Z3D_NodeEdit.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_Exceptions.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Geometry/Z3D_Surface.h"
#include "Common/Math/Z3D_Bounds.h"
#include "Common/Math/Z3D_Math.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Light.h"
#include "Common/Scene/Z3D_Magnet.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Scene/Z3D_Node.h"
#include "Common/Scene/Z3D_ParticleSystem.h"
#include "Common/Scene/Z3D_Scene.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Common/Texture/Z3D_TextureManager.h"
#include "Game/Z3D_ColorSelector.h"
#include "Game/Z3D_EditorFailure.h"
#include "Game/Z3D_GuiTreeSearch.h"
#include "Game/Z3D_FloatSlider.h"
#include "Game/Z3D_LayerGlyphs.h"
#include "Game/Z3D_OptionLists.h"
#include "Game/Z3D_SceneView.h"
#include "Game/Z3D_ValueEdits.h"
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_CheckBox.h"
#include "Gui/Z3D_EditBox.h"
#include "Gui/Z3D_EditorEventIds.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_Label.h"
#include "Gui/Z3D_ListBox.h"
#include "Gui/Z3D_Panel.h"
#include "Gui/Z3D_RadioGroup.h"
#include "Gui/Z3D_Renderer2D.h"
#include "Gui/Z3D_TabControl.h"
#include "Gui/Z3D_TreeList.h"

#include <algorithm>
#include <sstream>

namespace Zelk3D::Game {

using GUI::Bounds;
using GUI::Dimension;
using GUI::Percent;
using GUI::Pixels;

namespace {

// Takes a pixel y with a caller-given x, width and height, so a column can start at a percent
// offset, such as the physics rows' right-hand "Variance" column at Percent(50).
Bounds at(const Dimension& x, float y, const Dimension& w, const Dimension& h)
{
    return Bounds(x, Pixels(y), w, h);
}

// Both x and y are pixels, while width and height may be pixels or percent.
Bounds at(float x, float y, const Dimension& w, const Dimension& h)
{
    return Bounds(Pixels(x), Pixels(y), w, h);
}

// Pairs a negative pixel count with 100 percent. It is the width of a box that starts that many
// pixels in, as the name box at x 60 with less(60).
Dimension less(float pixels)
{
    return Dimension(-pixels, 100.0f);
}

// Indexed by node type number. Rows of m_typeList are added in this order, and addNode passes the
// selected row index straight to createNode, so this order must match the type values.
const char* const TYPE_NAMES[NodeEdit::TYPE_COUNT] = {
    "Dummy", "Model", "Camera", "Directional light", "Point light", "Spotlight", "ParticleSystem", "Bone", "Magnet",
};

// One glyph rectangle in the layer glyph texture per node type, in the same order as TYPE_NAMES,
// read through typeGlyph.
const Rect TYPE_GLYPHS[NodeEdit::TYPE_COUNT] = {
    {80, 32, 15, 15}, {0, 48, 15, 15},  {48, 32, 15, 15}, {0, 32, 15, 15},  {32, 32, 15, 15},
    {16, 32, 15, 15}, {16, 48, 15, 15}, {48, 48, 15, 15}, {32, 48, 15, 15},
};

// One row of the Physics page: the caption, where the column starts, the top y of the label (its
// slider sits 15 pixels lower), the width, and the slider's range, start value and step.
struct PhysicsRow
{
    const char* label;
    Dimension x;
    float y;
    Dimension width;
    float minimum, maximum, value, increment;
};

// A value the node holds, on a slider whose own range may not reach it.
void showHeld(FloatSlider* slider, float value)
{
    // This runs for each slider filled from a node (the camera planes, the magnet values, a point
    // light's range), before the node's value is shown.
    slider->resetRange();
    slider->showValue(value);
}

// Depth-first search by pointer identity: it is true when node is tree itself or any descendant.
// The cost grows with the size of the tree on each call.
bool holds(Node* tree, const Node* node)
{
    if (tree == node) return true;
    for (int i = 0; i < tree->getNumChildren(); ++i) {
        if (holds(tree->getChild(i).get(), node)) return true;
    }
    return false;
}

// Same search as holds, but it returns the SharedPtr that holds the node, so the caller shares its
// ownership. It returns an empty pointer when no node in the tree matches.
SharedPtr<Node> sharedNode(const SharedPtr<Node>& tree, const Node* node)
{
    if (tree.get() == node) return tree;
    for (int i = 0; i < tree->getNumChildren(); ++i) {
        SharedPtr<Node> found = sharedNode(tree->getChild(i), node);
        if (found.isValid()) return found;
    }
    return SharedPtr<Node>();
}

// The particle system's planes keep their order; the one at index is replaced.
void replacePlane(ParticleSystem& system, bool collision, int index, const Plane& plane)
{
    // Copies every plane, with the one at index swapped for plane. It then removes them all and
    // adds them back in the old order, so plane i still matches row i of the panel's list.
    // Example: three planes and index 1 give {p0, plane, p2}; removals run 2, 1, 0 and additions
    // run p0, plane, p2.
    std::vector<Plane> planes;
    const int count = collision ? system.getNumCollisionPlanes() : system.getNumCullPlanes();
    for (int i = 0; i < count; ++i) {
        planes.push_back(i == index ? plane : (collision ? system.getCollisionPlane(i) : system.getCullPlane(i)));
    }
    // Removing from the last index down means each index still names a plane when its turn comes.
    for (int i = count - 1; i >= 0; --i) {
        if (collision) system.removeCollisionPlane(i); else system.removeCullPlane(i);
    }
    for (const Plane& p : planes) {
        if (collision) system.addCollisionPlane(p); else system.addCullPlane(p);
    }
}

}  // namespace

Rect NodeEdit::typeGlyph(int type)
{
    // Out-of-range types, such as -1 or TYPE_COUNT, fall back to the first glyph (Dummy).
    return 0 <= type && type < TYPE_COUNT ? TYPE_GLYPHS[type] : TYPE_GLYPHS[0];
}

std::string NodeEdit::planeText(const Plane& plane)
{
    // Row text of a plane list. A normal of (0,1,0) with distance 2 gives "Normal: (0,1,0)
    // Distance: 2". Rows are matched to planes by position only and are never parsed back.
    std::ostringstream text;
    const Vector3 n = plane.getNormal();
    text << "Normal: (" << n.x << "," << n.y << "," << n.z << ") Distance: " << plane.getDistance();
    return text.str();
}

GUI::Button* NodeEdit::glyphButton(GUI::Widget* parent, float x, float y, const Rect& glyph, const char* hint)
{
    // An 18 by 18 pixel button at pixel x and y. It is observed by this panel, so its events reach
    // update. Handlers check for EVENT_BUTTON_CLICKED because a button reports other events too.
    GUI::Button* button = parent->createButton(at(x, y, Pixels(18), Pixels(18)), "");
    button->getImage() = GUI::TextureRegion(LAYER_GLYPH_FILE, glyph);
    button->addObserver(this);
    button->setHint(hint);
    return button;
}

NodeEdit::NodeEdit(const Bounds& bounds, SceneView* sceneView) : GUI::GroupBox(bounds, "Scene Graph"), m_sceneView(sceneView)
{
    // The whole box: the tallest pages (the scene tree with the type list, the particle pages)
    // need all of its 490 pixels, and a row below the tab area's edge cannot be clicked.
    m_tabs = createTabControl(at(0, 0, Percent(100), Percent(100)));
    // The Scene page is the first tab and is never hidden.
    buildScenePage(m_tabs->addTab("Scene"));

    // Labels belong to the page and are not kept by the panel.
    auto label = [](GUI::Widget* page, const Dimension& x, float y, const Dimension& w, float h, const char* text) {
        page->createLabel(at(x, y, w, Pixels(h)), text, GUI::ALIGNMENT_BOTTOMLEFT, true);
    };
    // The new FloatSlider is handed to the page through addChild. The observed flag decides
    // whether its changes reach update.
    auto slider = [this](GUI::Widget* page, const Bounds& b, float mn, float mx, float v, float inc, bool observed) {
        auto* s = new FloatSlider(b, mn, mx, v, inc);
        page->addChild(s);
        if (observed) s->addObserver(this);
        return s;
    };
    // A Vector3Edit that starts at zero and is always observed.
    auto vector = [this](GUI::Widget* page, const Bounds& b, const char* caption) {
        auto* v = new Vector3Edit(b, caption, GVector3<float>(0, 0, 0));
        page->addChild(v);
        v->addObserver(this);
        return v;
    };
    // A 15 pixel high box at x 0 that starts unchecked.
    auto check = [this](GUI::Widget* page, float y, const Dimension& w, const char* caption, bool observed) {
        GUI::CheckBox* box = page->createCheckBox(at(0, y, w, Pixels(15)), caption, false, 0);
        if (observed) box->addObserver(this);
        return box;
    };

    m_nodePage = m_tabs->addTab("Node");
    // Each kind page is hidden as soon as it is added. The tree selection handler hides them all
    // again before showing a node.
    m_tabs->hidePage(m_nodePage);
    label(m_nodePage, Pixels(0), 0, Pixels(60), 15, "Name");
    m_nameBox = m_nodePage->createEditBox(at(60, 0, less(60), Pixels(15)), "");
    m_nameBox->addObserver(this);
    m_enabled = check(m_nodePage, 20, Pixels(60), "Enabled", true);
    m_scale = vector(m_nodePage, at(0, 40, Percent(100), Pixels(20)), "Scale");
    m_translate = vector(m_nodePage, at(0, 60, Percent(100), Pixels(20)), "Translate");
    m_rotate = vector(m_nodePage, at(0, 80, Percent(100), Pixels(20)), "Rotate");

    m_magnetPage = m_tabs->addTab("Magnet");
    m_tabs->hidePage(m_magnetPage);
    label(m_magnetPage, Pixels(0), 0, Pixels(60), 15, "Strength");
    // Index 0 is the strength (0 to 10), 1 the linear and 2 the squared attenuation (0 to 1 each).
    // showNode and reactKind use the same indices.
    m_magnet[0] = slider(m_magnetPage, at(0, 15, Percent(100), Pixels(15)), 0, 10, 0, 0.1f, true);
    label(m_magnetPage, Pixels(0), 40, Pixels(150), 15, "Linear attenuation");
    m_magnet[1] = slider(m_magnetPage, at(0, 55, Percent(100), Pixels(15)), 0, 1, 0.1f, 0.001f, true);
    label(m_magnetPage, Pixels(0), 80, Pixels(150), 15, "Squared attenuation");
    m_magnet[2] = slider(m_magnetPage, at(0, 95, Percent(100), Pixels(15)), 0, 1, 0.1f, 0.001f, true);

    m_lightPage = m_tabs->addTab("Light");
    m_tabs->hidePage(m_lightPage);
    const char* colorNames[] = {"Ambient", "Diffuse", "Specular"};
    // Labels sit at y 0, 60 and 120, each with its editor 10 pixels lower. Index 0 is ambient, 1
    // diffuse and 2 specular, as in showNode and reactKind.
    for (int i = 0; i < 3; ++i) {
        label(m_lightPage, Pixels(0), 60.0f * i, Pixels(60), 15, colorNames[i]);
        auto* edit = new Color4Edit(at(0, 10.0f + 60.0f * i, Percent(100), Pixels(50)), colorNames[i],
                                    GColor4<float>(0, 0, 0, 1));
        m_lightPage->addChild(edit);
        edit->addObserver(this);
        m_lightColors[i] = edit;
    }
    // Range from 0 to 10000, starting at 500, built without an observer.
    m_range = slider(m_lightPage, at(0, 200, Percent(100), Pixels(15)), 0, 10000, 500, 0.1f, false);
    m_lightShadow = check(m_lightPage, 220, Percent(100), "Cast shadow", false);

    m_modelPage = m_tabs->addTab("Model");
    m_tabs->hidePage(m_modelPage);
    const char* modelNames[] = {"Visible", "Cast shadow", "Motion Blur", "Render normals", "Render tangents"};
    // Five boxes 20 pixels apart. Index 0 is Visible and index 4 is Render tangents, the same
    // order showNode and reactKind use.
    for (int i = 0; i < 5; ++i) m_modelBoxes[i] = check(m_modelPage, 20.0f * i, Percent(100), modelNames[i], true);
    label(m_modelPage, Pixels(0), 100, Percent(100), 15, "Surfaces:");
    m_surfaces = m_modelPage->createListBox(at(0, 115, Percent(100), Pixels(100)), false);
    // The geometry manager calls enumerate(SharedPtr<Surface>) once per surface, adding each name
    // as a row. m_surfaces must exist before this call.
    getGeometryManager()->enumerateSurfaces(*this);
    m_surfaces->addObserver(this);

    m_cameraPage = m_tabs->addTab("Camera");
    m_tabs->hidePage(m_cameraPage);
    // Holds two radio buttons, Target and Free.
    m_cameraType = m_cameraPage->createRadioGroup(at(10, 0, less(20), Pixels(60)), "Type");
    m_cameraType->createRadioButton(at(10, 15, Pixels(80), Pixels(15)), "Target", false, 0);
    m_cameraType->createRadioButton(at(10, 35, Pixels(80), Pixels(15)), "Free", false, 0);
    m_cameraType->addObserver(this);
    label(m_cameraPage, Pixels(0), 80, Percent(100), 15, "Near plane");
    // m_camera[0] is the near plane, from 1 to 10000 and starting at 300 with step 100. [1] is the
    // far plane, from 10 to 10000 and starting at 5000. [2] is the field of view, from 0.1 to PI
    // and starting at PI / 4.
    m_camera[0] = slider(m_cameraPage, at(0, 90, Percent(100), Pixels(15)), 1, 10000, 300, 100, true);
    label(m_cameraPage, Pixels(0), 110, Percent(100), 15, "Far plane");
    m_camera[1] = slider(m_cameraPage, at(0, 120, Percent(100), Pixels(15)), 10, 10000, 5000, 100, true);
    label(m_cameraPage, Pixels(0), 140, Percent(100), 15, "Field of view");
    m_camera[2] = slider(m_cameraPage, at(0, 150, Percent(100), Pixels(15)), 0.1f, PI, PI / 4.0f, 0.1f, true);
    // A sunken panel that holds the target editor and the roll slider.
    GUI::Panel* panel = m_cameraPage->createPanel(at(0, 170, Percent(100), Pixels(100)), GUI::EDGE_SUNKEN, 2);
    m_target = vector(panel, at(0, 0, Percent(100), Pixels(15)), "Target");
    m_target->addObserver(this);
    label(panel, Pixels(0), 30, Percent(100), 15, "Roll");
    m_roll = slider(panel, at(0, 40, Percent(100), Pixels(15)), 0, TWO_PI, 0, 0.1f, false);

    m_particlePage = m_tabs->addTab("Particles");
    m_tabs->hidePage(m_particlePage);
    // Only the scene view's EVENT_SCENE_CHANGED fills the tree, so it stays empty until the view
    // announces a scene. The destructor removes this observer.
    m_sceneView->addObserver(this);
    // A nested tab control with the Physics, Rendering and Planes pages.
    GUI::TabControl* inner = m_particlePage->createTabControl(at(0, 0, Percent(100), Percent(100)));
    GUI::Widget* physics = inner->addTab("Physics");
    GUI::Widget* rendering = inner->addTab("Rendering");
    GUI::Widget* planes = inner->addTab("Planes");

    // Rows follow the physics index constants (EMISSION_RATE to GRAVITY) used by showPhysics and
    // reactParticles. Each label sits at y and its slider at y + 15; for example, the Gravity
    // label is at 320 and its slider at 335.
    const PhysicsRow rows[PHYSICS_COUNT] = {
        {"Emission rate", Pixels(0), 0, Percent(100), 0, 10, 1, 0.1f},
        {"Particle size", Pixels(0), 40, Percent(50), 0, 10, 0.5f, 0.1f},
        {"Variance", Percent(50), 40, Percent(50), 0, 10, 0.5f, 0.1f},
        {"Particle energy", Pixels(0), 80, Percent(50), 0, 10, 0.5f, 0.1f},
        {"Variance", Percent(50), 80, Percent(50), 0, 10, 0.5f, 0.1f},
        {"Movement speed", Pixels(0), 120, Percent(50), 0, 10, 0.5f, 0.1f},
        {"Variance", Percent(50), 120, Percent(50), 0, 10, 0.5f, 0.1f},
        {"Rotation speed", Pixels(0), 160, Percent(50), -10, 10, 0, 0.1f},
        {"Variance", Percent(50), 160, Percent(50), 0, 10, 0, 0.1f},
        {"Friction", Pixels(0), 200, Percent(100), 0, 0.99f, 0, 0.1f},
        {"Angular variance", Pixels(0), 240, Percent(100), 0, 0.99f, 0, 0.1f},
        {"Weight variance", Pixels(0), 280, Percent(100), 0, 0.99f, 0, 0.1f},
        {"Gravity", Pixels(0), 320, Percent(100), 0, 40, 0, 0.1f},
    };
    for (int i = 0; i < PHYSICS_COUNT; ++i) {
        const PhysicsRow& r = rows[i];
        label(physics, r.x, r.y, Pixels(200), 15, r.label);
        m_physics[i] = slider(physics, at(r.x, r.y + 15, r.width, Pixels(15)), r.minimum, r.maximum, r.value,
                              r.increment, true);
    }

    // Group 0 is the collision planes at top 0 and group 1 the clipping (cull) planes at top 200.
    // Everywhere else the group index chooses between the collision and cull calls.
    buildPlaneGroup(planes, 0, 0, "Collision planes", "Add collision plane", "Remove collision plane");
    buildPlaneGroup(planes, 1, 200, "Clipping planes", "Add clipping plane", "Remove clipping plane");

    label(rendering, Pixels(0), 0, Pixels(200), 15, "Texture");
    m_particleTextures = rendering->createListBox(at(0, 10, Percent(100), Pixels(70)), false);
    // The texture manager calls enumerate(SharedPtr<Texture>) once per texture. A selected row's
    // caption is later looked up by name.
    getTextureManager()->enumerateTextures(*this);
    m_particleTextures->addObserver(this);
    label(rendering, Pixels(0), 85, Pixels(200), 15, "Source blend factor");
    m_blendLists[0] = rendering->createListBox(at(0, 95, Percent(100), Pixels(70)), false);
    // Both lists get the same blend factors. A selection is turned back into a factor by
    // getBlendFactorIndex.
    fillBlendFactors(*m_blendLists[0]);
    m_blendLists[0]->addObserver(this);
    label(rendering, Pixels(0), 180, Percent(100), 80, "Dest blend factor");
    m_blendLists[1] = rendering->createListBox(at(0, 190, Percent(100), Pixels(70)), false);
    fillBlendFactors(*m_blendLists[1]);
    m_blendLists[1]->addObserver(this);
    label(rendering, Pixels(0), 265, Pixels(100), 15, "Particle Color");
    // Selector 0 is the particle color and selector 1 the fade color.
    m_colors[0] = new ColorSelector(at(0, 280, Percent(100), Pixels(60)));
    rendering->addChild(m_colors[0]);
    m_colors[0]->addObserver(this);
    label(rendering, Pixels(0), 335, Pixels(100), 15, "Particle Fade Color");
    m_colors[1] = new ColorSelector(at(0, 350, Percent(100), Pixels(60)));
    rendering->addChild(m_colors[1]);
    m_colors[1]->addObserver(this);
}

void NodeEdit::buildScenePage(GUI::Widget* page)
{
    // The tree is 200 pixels high, and the row of glyph buttons sits just below it at y 200.
    m_tree = page->createTreeList(at(0, 0, Percent(100), Pixels(200)));
    // The root row cannot be removed through the tree. reactCommon checks isRootRemovable before
    // it forgets the root's items.
    m_tree->setRootRemovable(false);
    m_tree->addObserver(this);
    page->createLabel(at(0, 220, Pixels(100), Pixels(15)), "Node type:", GUI::ALIGNMENT_BOTTOMLEFT, true);
    m_typeList = page->createListBox(at(0, 235, Percent(100), Pixels(150)), false);
    // Rows are added in TYPE_NAMES order, so the selected index is the type number given to
    // createNode.
    for (const char* name : TYPE_NAMES) m_typeList->addItem(name);
    m_typeList->addObserver(this);
    page->createLabel(at(0, 395, Percent(100), Pixels(15)), "Name:", GUI::ALIGNMENT_BOTTOMLEFT, true);
    // The name given to the next node that Add creates.
    m_newName = page->createEditBox(at(0, 410, Percent(100), Pixels(15)), "Unknown");
    m_newName->addObserver(this);
    // Four buttons side by side, 18 pixels apart.
    m_save = glyphButton(page, 0, 200, layerGlyph(GLYPH_SAVE), "Save scene");
    m_load = glyphButton(page, 18, 200, layerGlyph(GLYPH_LOAD), "Load scene");
    m_add = glyphButton(page, 36, 200, layerGlyph(GLYPH_ADD), "Add new node");
    m_delete = glyphButton(page, 54, 200, layerGlyph(GLYPH_DELETE), "Delete selected node");
}

void NodeEdit::buildPlaneGroup(GUI::Widget* page, int group, float top, const char* caption, const char* addHint,
                               const char* removeHint)
{
    // Layout relative to top: the list at +25, the buttons at +125, the normal editor at +150 and
    // the distance slider at +190. For group 1 (top 200) that gives 225, 325, 350 and 390, and its
    // Distance label sits 10 pixels higher than group 0's.
    PlaneGroup& g = m_planes[group];
    page->createLabel(at(0, top, Pixels(100), Pixels(15)), caption, GUI::ALIGNMENT_BOTTOMLEFT, true);
    g.list = page->createListBox(at(0, top + 25, Percent(100), Pixels(100)), false);
    g.list->addObserver(this);
    g.add = glyphButton(page, 0, top + 125, layerGlyph(GLYPH_ADD), addHint);
    g.remove = glyphButton(page, 18, top + 125, layerGlyph(GLYPH_DELETE), removeHint);
    g.normal = new Vector3Edit(at(0, top + 150, Percent(100), Pixels(15)), "Normal", GVector3<float>(0, 0, 0));
    page->addChild(g.normal);
    g.normal->addObserver(this);
    page->createLabel(at(0, top + 175 - (group ? 10 : 0), Pixels(100), Pixels(15)), "Distance",
                      GUI::ALIGNMENT_BOTTOMLEFT, true);
    // Plane distances range from -100 to 100 and start at 0.
    g.distance = new FloatSlider(at(0, top + 190, Percent(100), Pixels(15)), -100, 100, 0, 0.1f);
    page->addChild(g.distance);
    g.distance->addObserver(this);
}

NodeEdit::~NodeEdit()
{
    // The panel stops observing the scene view only while that view is still found in the GUI
    // tree.
    if (isInGuiTree(m_sceneView)) m_sceneView->removeObserver(this);
}

void NodeEdit::draw(float x, float y, float depth)
{
    // Tree items kept in m_detached by removal events are freed here, at the start of the next
    // frame, outside the handlers that removed them.
    m_detached.freeAll();
    GUI::GroupBox::draw(x, y, depth);
}

GUI::Widget* NodeEdit::getPage(const char* caption) const
{
    // Returns the first page whose tab button caption equals caption, or null when no tab matches.
    for (int i = 0; i < m_tabs->getTabCount(); ++i) {
        if (m_tabs->getTabButton(i)->getCaption() == caption) return m_tabs->getPage(i);
    }
    return nullptr;
}

void NodeEdit::enumerate(SharedPtr<Texture> texture)
{
    // Called back by enumerateTextures from the constructor. Rows are appended in enumeration
    // order.
    m_particleTextures->addItem(texture->getName());
}

void NodeEdit::enumerate(SharedPtr<Surface> surface)
{
    // Called back by enumerateSurfaces from the constructor. Rows are appended in enumeration
    // order.
    m_surfaces->addItem(surface->getName());
}

void NodeEdit::rebuildTree()
{
    // The root is read before deleteRoot, so it can still be freed afterwards.
    GUI::TreeItem* oldRoot = m_tree->getRoot();
    m_tree->deleteRoot();
    m_items.clear();
    // Nothing of the old tree runs here (a scene change or the Add button): free it at once.
    deleteDetached(oldRoot);
    const SharedPtr<Scene> scene = m_sceneView->getScene();
    // With no scene, the tree and m_items stay empty.
    if (scene.isNull()) return;
    Node* root = scene->root();
    GUI::TreeItem* item = m_tree->createRoot(root->getName(), false);
    item->addObserver(this);
    item->setHint(Node::typeToString(root->getType()));
    // The root row always shows the Dummy glyph. Its hint comes from the root's actual type.
    item->setImage(GUI::TextureRegion(LAYER_GLYPH_FILE, typeGlyph(NODETYPE_DUMMY)));
    // m_items holds rows in depth-first preorder, root first. addChildItems relies on the last
    // entry being the row it must add under.
    m_items.push_back(item);
    addChildItems(root);
}

void NodeEdit::addChildItems(Node* node)
{
    // Read once before the loop, because each child and its subtree push more items. Example: root
    // R with children A (which has child A1) and B. R is pushed; A goes under R and is pushed; the
    // recursion puts A1 under A; B still goes under R.
    GUI::TreeItem* parent = m_items.back();
    for (int i = 0; i < node->getNumChildren(); ++i) {
        Node* child = node->getChild(i).get();
        GUI::TreeItem* item = parent->addItem(child->getName(), false);
        item->addObserver(this);
        m_items.push_back(item);
        item->setHint(Node::typeToString(child->getType()));
        item->setImage(GUI::TextureRegion(LAYER_GLYPH_FILE, typeGlyph(child->getType())));
        addChildItems(child);
    }
}

void NodeEdit::forgetItems(GUI::TreeItem* item)
{
    // Children are handled first, then every copy of item is erased from m_items. The items
    // themselves are not freed here.
    for (int i = 0; i < item->getSubItemCount(); ++i) forgetItems(item->getSubItem(i));
    m_items.erase(std::remove(m_items.begin(), m_items.end(), item), m_items.end());
}

void NodeEdit::addCollisionPlaneItem(const Plane& plane)
{
    // Appended last, so row i keeps matching collision plane i.
    m_planes[0].list->addItem(planeText(plane));
}

void NodeEdit::addClipPlaneItem(const Plane& plane)
{
    // Appended last, so row i keeps matching cull plane i.
    m_planes[1].list->addItem(planeText(plane));
}

void NodeEdit::fillPlanes(int group)
{
    // m_node must be a particle system; only showNode calls this, after checking the node's kind.
    auto& system = static_cast<ParticleSystem&>(*m_node);
    // The old rows are deleted before one row per plane is added back, so row i names plane i.
    clearAndDelete(*m_planes[group].list);
    const int count = group == 0 ? system.getNumCollisionPlanes() : system.getNumCullPlanes();
    for (int i = 0; i < count; ++i) {
        if (group == 0) addCollisionPlaneItem(system.getCollisionPlane(i));
        else addClipPlaneItem(system.getCullPlane(i));
    }
}

void NodeEdit::showNode(Node* node)
{
    // Cleared first, so a null node, a missing scene or a node that is not found leaves no node
    // shown.
    m_node = SharedPtr<Node>();
    if (!node) return;
    // Held by the scene's own pointer, so that the node outlives its removal from the tree.
    const SharedPtr<Scene> scene = m_sceneView->getScene();
    // Reached by raw pointer from nodeOfRow(...).get(); this finds the SharedPtr in the scene's
    // tree that holds it.
    if (scene.isValid()) m_node = sharedNode(scene->getRoot(), node);
    if (m_node.isNull()) return;
    // While this is true, update ignores the change events raised by the widgets set below.
    m_filling = true;
    m_tabs->showPage(m_nodePage);
    m_nameBox->setText(node->getName());
    m_enabled->setChecked(node->isEnabled());
    m_scale->setValue(node->getScale());
    m_translate->setValue(node->getPosition());
    m_rotate->setValue(node->getRotation());
    m_enabled->setChecked(node->isEnabled());
    if (node->isLight()) {
        auto* light = static_cast<Light*>(node);
        m_tabs->showPage(m_lightPage);
        m_lightColors[0]->setColor(light->getAmbientColor());
        m_lightColors[1]->setColor(light->getDiffuseColor());
        m_lightColors[2]->setColor(light->getSpecularColor());
        // Only a point light has a range to show; the other lights leave the slider as it was.
        if (node->isPointLight()) showHeld(m_range, static_cast<PointLight*>(node)->getRange());
    } else if (node->isModel()) {
        auto* model = static_cast<Model*>(node);
        m_tabs->showPage(m_modelPage);
        m_modelBoxes[0]->setChecked(model->isVisible());
        m_modelBoxes[1]->setChecked(model->getCastShadow());
        m_modelBoxes[2]->setChecked(model->getMotionBlur());
        m_modelBoxes[3]->setChecked(model->getRenderNormals());
        m_modelBoxes[4]->setChecked(model->getRenderTangents());
    } else if (node->isMagnet()) {
        auto* magnet = static_cast<Magnet*>(node);
        m_tabs->showPage(m_magnetPage);
        showHeld(m_magnet[0], magnet->getStrength());
        showHeld(m_magnet[1], magnet->getLinearAttenuation());
        showHeld(m_magnet[2], magnet->getSquaredAttenuation());
    } else if (node->isParticleSystem()) {
        auto* system = static_cast<ParticleSystem*>(node);
        m_tabs->showPage(m_particlePage);
        // Reset here, once per node shown; showPhysics also runs after each edit and only shows
        // values.
        for (FloatSlider* slider : m_physics) slider->resetRange();
        showPhysics(*system);
        fillPlanes(0);
        fillPlanes(1);
        m_colors[0]->setColor(system->getColor());
        m_colors[1]->setColor(system->getFadeColor());
    } else if (node->isCamera()) {
        auto* camera = static_cast<Camera*>(node);
        m_tabs->showPage(m_cameraPage);
        showHeld(m_camera[0], camera->getNearPlane());
        showHeld(m_camera[1], camera->getFarPlane());
        showHeld(m_camera[2], camera->getFieldOfView());
    }
    m_filling = false;
}

void NodeEdit::showPhysics(const ParticleSystem& system)
{
    // Values are listed in the same order as the rows and the physics index constants.
    const float values[PHYSICS_COUNT] = {
        system.getEmissionRate(),  system.getSize(),          system.getSizeVariance(),
        system.getEnergy(),        system.getEnergyVariance(), system.getSpeed(),
        system.getSpeedVariance(), system.getRotationSpeed(), system.getRotationSpeedVariance(),
        system.getFriction(),      system.getAngularVariance(), system.getWeightVariance(),
        system.getGravity(),
    };
    // Saved and restored, so a call from showNode keeps the flag set until showNode ends, and a
    // call after an edit leaves it as it was.
    const bool filling = m_filling;
    m_filling = true;
    for (int i = 0; i < PHYSICS_COUNT; ++i) m_physics[i]->showValue(values[i]);
    m_filling = filling;
}

SharedPtr<Node> NodeEdit::nodeOfRow(const GUI::TreeItem* row, const SharedPtr<Scene>& scene) const
{
    // Either a missing scene or a missing row yields an empty pointer.
    if (scene.isNull() || !row) return SharedPtr<Node>();
    // The root row stands for the scene's root node whatever its caption: a scene read from a
    // file renames its root after the node cache took the name it was made with.
    if (row == m_tree->getRoot()) return scene->getRoot();
    // Other rows are matched to nodes by caption only, through the scene's findNode.
    return scene->findNode(row->getCaption());
}

bool NodeEdit::nodeInShownScene() const
{
    const SharedPtr<Scene> scene = m_sceneView->getScene();
    // Holds only while a node is shown and that exact node still lies in the tree of the scene in
    // view.
    return m_node.isValid() && scene.isValid() && holds(scene->root(), m_node.get());
}

void NodeEdit::update(GUI::Observable& sender, int event, void* data)
{
    // Events raised while showNode or showPhysics fill widgets are dropped here.
    if (m_filling) return;
    // Every event from an observed widget, the tree items or the scene view is handled inside
    // runEditorAction.
    runEditorAction([&] { react(sender, event, data); });
    // Cleared after the action, so later events are handled again.
    m_filling = false;
}

void NodeEdit::react(GUI::Observable& sender, int event, void* data)
{
    // The scene is read once per event and shared by all the branches below.
    const SharedPtr<Scene> scene = m_sceneView->getScene();
    // The branches up to the Add button run before the shown-node check, because none of them
    // writes to the shown node.
    if (&sender == m_sceneView && event == EVENT_SCENE_CHANGED) {
        rebuildTree();
        return;
    }
    if (&sender == m_tree && event == GUI::EVENT_TREE_SELECTION_CHANGED) {
        GUI::TreeItem* item = m_tree->getSelectedItem();
        if (!item) return;
        // Every kind page is hidden first, so only the new node's page is visible.
        for (GUI::Widget* page : {m_lightPage, m_modelPage, m_particlePage, m_cameraPage, m_magnetPage}) {
            m_tabs->hidePage(page);
        }
        showNode(nodeOfRow(item, scene).get());
        return;
    }
    if (&sender == m_save) {
        // The button also tells of its press and release: one file write per click.
        if (event == GUI::EVENT_BUTTON_CLICKED && scene.isValid()) scene->saveXML(scene->getName());
        return;
    }
    if (event == GUI::EVENT_TREE_ITEM_DOUBLE_CLICKED) {
        if (m_node.isValid()) {
            GUI::Widget* page = m_nodePage;
            if (m_node->isLight()) page = m_lightPage;
            else if (m_node->isModel()) page = m_modelPage;
            else if (m_node->isCamera()) page = m_cameraPage;
            else if (m_node->isParticleSystem()) page = m_particlePage;
            else if (m_node->isMagnet()) page = m_magnetPage;
            // The page to open follows the kind of the node shown last, not of the row that raised
            // the event.
            page->select();
        }
        return;
    }
    if (event == GUI::EVENT_TREE_ITEM_REMOVING) {
        // A row taken out by the Delete key as well: the item list keeps only items that exist.
        // The removal may run inside the row's own key handler, so it is freed at the next frame.
        if (data) {
            // data is the removed row. It and its sub-rows leave m_items at once, but freeing
            // waits for draw.
            forgetItems(static_cast<GUI::TreeItem*>(data));
            m_detached.keep(static_cast<GUI::TreeItem*>(data));
        }
        return;
    }
    if (&sender == m_tree && event == GUI::EVENT_TREE_ROOT_REMOVING) {
        // The root is freed in draw at the next frame, like other removed rows.
        m_detached.keep(m_tree->getRoot());
        return;
    }
    if (&sender == m_add) {
        // Under the selected row, or the root with none: no node needs to be shown first.
        if (event == GUI::EVENT_BUTTON_CLICKED) addNode(scene);
        return;
    }
    // Nothing is written to a node that has left the scene shown.
    if (!nodeInShownScene()) return;
    // reactCommon returns true when it handled the sender; otherwise the node's kind decides.
    if (!reactCommon(sender, event)) reactKind(sender, event);
}

void NodeEdit::addNode(const SharedPtr<Scene>& scene)
{
    // Both checks throw before anything is made, so a failed Add leaves the scene unchanged.
    if (scene.isNull()) throwException<GeneralException>("No scene is shown to add a node to", __LINE__);
    const int row = m_typeList->getSelectedIndex();
    if (row < 0) throwException<GeneralException>("Choose the type of the new node in the Node type list", __LINE__);
    GUI::TreeItem* item = m_tree->getSelectedItem();
    // Uses the selected row's node, or the scene root when no row is selected.
    SharedPtr<Node> parent = item ? nodeOfRow(item, scene) : scene->getRoot();
    // Looked at before anything is made, so that a row naming no node leaves the scene as it was.
    Node& under = *parent;
    // The row index of the type list is passed straight to createNode as the type.
    SharedPtr<Node> node = scene->createNode(row, m_newName->getText());
    under.addNode(node);
    // The whole tree is rebuilt so the new node appears under its parent.
    rebuildTree();
}

bool NodeEdit::reactCommon(GUI::Observable& sender, int event)
{
    // Every Delete button event ends here, so none of them falls through to reactKind.
    if (&sender == m_delete) {
        GUI::TreeItem* row = m_tree->getSelectedItem();
        if (event != GUI::EVENT_BUTTON_CLICKED || !row) return true;
        // The item list keeps only items that still exist.
        if (row != m_tree->getRoot() || m_tree->isRootRemovable()) forgetItems(row);
        m_tree->removeItem(row);
        return true;
    }
    // m_node is set here, since react returned earlier when it was not in the shown scene.
    Node& node = *m_node;
    if (&sender == m_enabled) {
        node.setEnabled(m_enabled->isChecked());
    } else if (&sender == m_scale) {
        node.setScale(m_scale->getValue());
    } else if (&sender == m_translate) {
        node.setPosition(m_translate->getValue());
    } else if (&sender == m_rotate) {
        node.setRotation(m_rotate->getValue());
    } else {
        return false;
    }
    return true;
}

void NodeEdit::reactKind(GUI::Observable& sender, int event)
{
    Node& node = *m_node;
    // Dispatches by node kind first, then by sender, so a widget on another kind's page changes
    // nothing.
    if (node.isLight()) {
        auto& light = static_cast<Light&>(node);
        if (&sender == m_lightColors[0]) light.setAmbientColor(m_lightColors[0]->getColor());
        else if (&sender == m_lightColors[1]) light.setDiffuseColor(m_lightColors[1]->getColor());
        else if (&sender == m_lightColors[2]) light.setSpecularColor(m_lightColors[2]->getColor());
        else if (&sender == m_range && node.isPointLight()) static_cast<PointLight&>(node).setRange(m_range->getValue());
    } else if (node.isModel()) {
        auto& model = static_cast<Model&>(node);
        if (&sender == m_modelBoxes[0]) model.setVisible(m_modelBoxes[0]->isChecked());
        else if (&sender == m_modelBoxes[1]) model.setCastShadow(m_modelBoxes[1]->isChecked());
        else if (&sender == m_modelBoxes[2]) model.setMotionBlur(m_modelBoxes[2]->isChecked());
        else if (&sender == m_modelBoxes[3]) model.setRenderNormals(m_modelBoxes[3]->isChecked());
        else if (&sender == m_modelBoxes[4]) model.setRenderTangents(m_modelBoxes[4]->isChecked());
        else if (&sender == m_surfaces) {
            // Rows that are not labels, and an empty selection, are skipped.
            if (auto* label = dynamic_cast<GUI::Label*>(m_surfaces->selected())) {
                model.setSurface(getGeometryManager()->lookup(label->getCaption()));
            }
        }
    } else if (node.isCamera()) {
        auto& camera = static_cast<Camera&>(node);
        if (&sender == m_camera[1]) camera.setFarPlane(m_camera[1]->getValue());
        else if (&sender == m_camera[0]) camera.setNearPlane(m_camera[0]->getValue());
        else if (&sender == m_camera[2]) camera.setFieldOfView(m_camera[2]->getValue());
    } else if (node.isMagnet()) {
        auto& magnet = static_cast<Magnet&>(node);
        // Only slider change events write magnet values; other slider events are ignored.
        if (event != EVENT_FLOAT_SLIDER_CHANGED) return;
        if (&sender == m_magnet[0]) magnet.setStrength(m_magnet[0]->getValue());
        else if (&sender == m_magnet[1]) magnet.setLinearAttenuation(m_magnet[1]->getValue());
        else if (&sender == m_magnet[2]) magnet.setSquaredAttenuation(m_magnet[2]->getValue());
    } else if (node.isParticleSystem()) {
        reactParticles(sender, event);
    }
}

void NodeEdit::editPlane(int group, bool normal)
{
    auto& system = static_cast<ParticleSystem&>(*m_node);
    const PlaneGroup& g = m_planes[group];
    // Without a selected row, nothing is changed.
    const int row = g.list->getSelectedIndex();
    if (row < 0) return;
    // Reads the selected plane, changes its normal or its distance, and writes it back in place
    // through replacePlane.
    Plane plane = group == 0 ? system.getCollisionPlane(row) : system.getCullPlane(row);
    if (normal) plane.setNormal(g.normal->getValue());
    else plane.setDistance(g.distance->getValue());
    replacePlane(system, group == 0, row, plane);
}

void NodeEdit::reactParticles(GUI::Observable& sender, int event)
{
    auto& system = static_cast<ParticleSystem&>(*m_node);
    if (event == GUI::EVENT_BUTTON_CLICKED) {
        // Both groups are checked, and the sender matches at most one add or remove button.
        for (int group = 0; group < 2; ++group) {
            const PlaneGroup& g = m_planes[group];
            if (&sender == g.add) {
                // The new plane takes the group's current normal editor and distance slider
                // values, and its row is appended to match the system's order.
                const Plane plane(g.normal->getValue(), g.distance->getValue());
                if (group == 0) { system.addCollisionPlane(plane); addCollisionPlaneItem(plane); }
                else { system.addCullPlane(plane); addClipPlaneItem(plane); }
            } else if (&sender == g.remove) {
                const int row = g.list->getSelectedIndex();
                // Without a selected row, nothing is removed.
                if (row < 0) continue;
                if (group == 0) system.removeCollisionPlane(row); else system.removeCullPlane(row);
                // The row at the same index is deleted, so rows and planes stay aligned.
                removeAndDelete(*g.list, row);
            }
        }
    } else if (event == EVENT_VECTOR3_CHANGED) {
        for (int group = 0; group < 2; ++group) {
            if (&sender == m_planes[group].normal) editPlane(group, true);
        }
    } else if (event == EVENT_FLOAT_SLIDER_CHANGED) {
        for (int group = 0; group < 2; ++group) {
            // Plane distance sliders raise the same event, so they are checked first. Such a
            // slider matches no physics row below and returns before showPhysics.
            if (&sender == m_planes[group].distance) editPlane(group, false);
        }
        auto value = [this](int i) { return m_physics[i]->getValue(); };
        // Maps each physics slider to the setter of its value.
        if (&sender == m_physics[EMISSION_RATE]) system.setEmissionRate(value(EMISSION_RATE));
        else if (&sender == m_physics[SIZE]) system.setSize(value(SIZE));
        else if (&sender == m_physics[SIZE_VARIANCE]) system.setSizeVariance(value(SIZE_VARIANCE));
        else if (&sender == m_physics[ENERGY]) system.setEnergy(value(ENERGY));
        else if (&sender == m_physics[ENERGY_VARIANCE]) system.setEnergyVariance(value(ENERGY_VARIANCE));
        else if (&sender == m_physics[SPEED]) system.setSpeed(value(SPEED));
        else if (&sender == m_physics[SPEED_VARIANCE]) system.setSpeedVariance(value(SPEED_VARIANCE));
        else if (&sender == m_physics[ROTATION_SPEED]) system.setRotationSpeed(value(ROTATION_SPEED));
        else if (&sender == m_physics[ROTATION_SPEED_VARIANCE])
            system.setRotationSpeedVariance(value(ROTATION_SPEED_VARIANCE));
        else if (&sender == m_physics[FRICTION]) system.setFriction(value(FRICTION));
        else if (&sender == m_physics[ANGULAR_VARIANCE]) system.setAngularVariance(value(ANGULAR_VARIANCE));
        else if (&sender == m_physics[WEIGHT_VARIANCE]) system.setWeightVariance(value(WEIGHT_VARIANCE));
        else if (&sender == m_physics[GRAVITY]) system.setGravity(value(GRAVITY));
        else return;
        // The system keeps some values within others (the size variance within the size):
        // every row shows what it holds.
        showPhysics(system);
    } else if (event == EVENT_COLOR_SELECTOR_CHANGED) {
        // Selector 0 sets the particle color and selector 1 the fade color.
        if (&sender == m_colors[0]) system.setColor(m_colors[0]->getColor());
        else if (&sender == m_colors[1]) system.setFadeColor(m_colors[1]->getColor());
    } else if (event == GUI::EVENT_LIST_SELECTION_CHANGED) {
        if (&sender == m_particleTextures) {
            GUI::Widget* row = m_particleTextures->selected();
            // An event with no selected row changes nothing.
            if (!row) return;
            auto* label = dynamic_cast<GUI::Label*>(row);
            // Every row of the texture list must be a label; Z3D_ENFORCE checks this before the
            // caption is looked up.
            Z3D_ENFORCE(label, "dynamic_cast<Label*>(widget)");
            system.setTexture(getTextureManager()->lookup(label->getCaption()));
        } else if (&sender == m_blendLists[0]) {
            // getBlendFactorIndex turns the list's selection into the factor passed to the system.
            system.setSourceBlend(getBlendFactorIndex(*m_blendLists[0]));
        } else if (&sender == m_blendLists[1]) {
            system.setDestinationBlend(getBlendFactorIndex(*m_blendLists[1]));
        }
    }
}

}  // namespace Zelk3D::Game
