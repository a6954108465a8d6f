// The material panel.
#include "Game/Z3D_MaterialEdit.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_Exceptions.h"
#include "Common/Core/Z3D_AtomicFile.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Material/Z3D_MaterialManager.h"
#include "Common/Material/Z3D_TextureLayer.h"
#include "Common/Scene/Z3D_Scene.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Game/Z3D_DetachedWidgets.h"
#include "Game/Z3D_EditorFailure.h"
#include "Game/Z3D_GuiTreeSearch.h"
#include "Game/Z3D_GroupboxStack.h"
#include "Game/Z3D_LayerGlyphs.h"
#include "Game/Z3D_MapEdit.h"
#include "Game/Z3D_SceneView.h"
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_CheckBox.h"
#include "Gui/Z3D_ComboBox.h"
#include "Gui/Z3D_EditBox.h"
#include "Gui/Z3D_EditorEventIds.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_Label.h"
#include "Gui/Z3D_ListBox.h"
#include "Gui/Z3D_Renderer2D.h"
#include "Gui/Z3D_Slider.h"
#include "Gui/Z3D_TabControl.h"

namespace Zelk3D::Game {

using GUI::Bounds;
using GUI::Percent;
using GUI::Pixels;

namespace {

// x and y in pixels; width and height may be any dimension.
Bounds at(float x, float y, const GUI::Dimension& w, const GUI::Dimension& h)
{
    return Bounds(Pixels(x), Pixels(y), w, h);
}

// 100 % minus the given pixels: with x 10, less(20) leaves a 10 px margin on each side.
GUI::Dimension less(float pixels)
{
    return GUI::Dimension(-pixels, 100.0f);
}

// A group box caption and the map index its MapEdit falls back to when disabled.
struct MapSlot
{
    const char* caption;
    int mapIndex;
};

// Slot order matches the m_maps order in showMaterial: 0 ambient, 1 diffuse, 2 specular, 3 normal,
// 4 reflection.
const MapSlot MAP_SLOTS[MaterialEdit::MAP_COUNT] = {
    {"Ambient map", MAPTYPE_AMBIENT},   {"Diffuse map", MAPTYPE_DIFFUSE},
    {"Specular map", MAPTYPE_SPECULAR}, {"Normal map", MAPTYPE_NORMAL},
    {"Reflection map", MAPTYPE_REFLECTION},
};

// A name the Save button can write: a path inside the working folder, where the materials live.
// Absolute names and ".." steps would write wherever they point.
void checkMaterialPath(const std::string& name)
{
    // Empty names, names starting with a slash or backslash, and any name with a colon are
    // rejected before the segments are walked.
    bool leaves = name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos;
    std::size_t begin = 0;
    // The name is split at slashes and backslashes and each segment is compared with "..":
    // "a/../b" gives "a", "..", "b" and fails on the second; "..x" passes because only an exact
    // ".." matches; the <= also visits the empty segment after a trailing slash.
    while (!leaves && begin <= name.size()) {
        std::size_t end = name.find_first_of("/\\", begin);
        if (end == std::string::npos) end = name.size();
        leaves = name.compare(begin, end - begin, "..") == 0;
        begin = end + 1;
    }
    if (leaves) {
        // The exception leaves nothing written.
        throwException<GeneralException>("Material name '" + name + "' leaves the materials folder", __LINE__);
    }
}

// The combo box claims only its closed row while its list is shut: the check boxes laid out
// under its 70-pixel area take their own clicks.
class ShaderCombo : public GUI::ComboBox
{
public:
    using GUI::ComboBox::ComboBox;
    bool containsPoint(float x, float y) const override
    {
        // Outside the full 70 px area the point is never claimed; inside it, only while the list
        // is open or within the first 15 px below getY().
        if (!GUI::ComboBox::containsPoint(x, y)) return false;
        return getListBox()->isVisible() || y < getY() + CLOSED_HEIGHT;
    }

private:
    static constexpr float CLOSED_HEIGHT = 15.0f;
};

}  // namespace

MaterialEdit::MaterialEdit(const Bounds& bounds, SceneView* sceneView)
    : GUI::GroupBox(bounds, "Material"), m_sceneView(sceneView)
{
    // The scene view reports scene changes, which refill the material list; the destructor stops
    // observing.
    m_sceneView->addObserver(this);

    createLabel(at(10, 0, less(20), Pixels(15)), "Select material", GUI::ALIGNMENT_LEFTCENTER, true);
    m_list = createListBox(at(10, 20, less(20), Pixels(75)), false);
    m_list->addObserver(this);
    // An 18 x 18 button on the y 90 row whose image is a glyph from the layer glyph picture.
    auto glyphButton = [this](float x, int glyph, const char* hint) {
        GUI::Button* button = createButton(at(x, 90, Pixels(18), Pixels(18)), "");
        button->getImage() = GUI::TextureRegion(LAYER_GLYPH_FILE, layerGlyph(glyph));
        button->addObserver(this);
        button->setHint(hint);
        return button;
    };
    m_add = glyphButton(10, GLYPH_ADD, "Add new material");
    // Sits between the add and delete buttons; its text names the next new material.
    m_name = createEditBox(at(28, 90, Pixels(60), Pixels(17)), "Unnamed");
    m_delete = glyphButton(88, GLYPH_DELETE, "Delete selected material");
    m_save = glyphButton(106, GLYPH_SAVE, "Save selected material");

    m_tabs = createTabControl(at(10, 120, less(20), less(140)));
    GUI::Widget* maps = m_tabs->addTab("Maps");
    GUI::Widget* render = m_tabs->addTab("Render");

    m_transparent = render->createCheckBox(at(0, 35, Percent(100), Pixels(15)), "Transparent", false, 0);
    m_transparent->addObserver(this);
    m_debug = render->createCheckBox(at(0, 55, Percent(100), Pixels(15)), "Debug", false, 0);
    m_debug->addObserver(this);
    render->createLabel(at(0, 0, Percent(100), Pixels(15)), "Shader", GUI::ALIGNMENT_LEFTCENTER, true);
    // Built with new rather than a create call so that the ShaderCombo override applies.
    m_shader = new ShaderCombo(at(0, 15, Percent(100), Pixels(70)));
    render->addChild(m_shader);
    m_shader->addItem("Interaction");
    m_shader->addItem("Basic");
    // Observed, but react has no case for the shader choice.
    m_shader->addObserver(this);
    render->createLabel(at(0, 75, Percent(100), Pixels(15)), "Z-Buffer mode", GUI::ALIGNMENT_BOTTOMLEFT, true);
    m_depth = render->createListBox(at(0, 95, Percent(100), Pixels(60)), false);
    // The row index is cast to DepthBufferMode in react, so row order must follow that enum.
    for (const char* row : {"On", "Read only", "Off"}) m_depth->addItem(row);
    m_depth->addObserver(this);
    render->createLabel(at(0, 175, Percent(100), Pixels(15)), "Blend mode", GUI::ALIGNMENT_BOTTOMLEFT, true);
    m_blend = render->createListBox(at(0, 190, Percent(100), Pixels(60)), false);
    for (const char* row : {"Replace", "Add", "Multiply", "Alpha Multiply"}) m_blend->addItem(row);
    m_blend->addObserver(this);
    // This selection happens after addObserver and so reaches react, which ignores it while no
    // material is shown.
    m_blend->selectItem(0);
    render->createLabel(at(0, 250, Percent(100), Pixels(15)), "Cull mode", GUI::ALIGNMENT_BOTTOMLEFT, true);
    m_cull = render->createListBox(at(0, 265, Percent(100), Pixels(60)), false);
    // Row i is the material's cull mode i. The mode's file text names the winding that is drawn
    // (CW culls the anti-clockwise faces), so each row says the text and what it does.
    for (const char* row : {"ACW: draws anti-clockwise faces", "CW: draws clockwise faces", "None: draws both sides"}) {
        m_cull->addItem(row);
    }
    m_cull->selectItem(0);
    m_cull->addObserver(this);
    render->createLabel(at(0, 325, Pixels(100), Pixels(15)), "Shininess", GUI::ALIGNMENT_BOTTOMLEFT, true);
    // Range 0.5 to 25, starting at 10, step 0.1.
    m_shininess = render->createHSlider(at(5, 340, less(10), Pixels(15)), 0.5f, 25.0f, 10.0f, 0.1f);
    m_shininess->addObserver(this);

    // Two open map boxes (350 px each) outgrow the page: the stack sits in a list that scrolls it
    // by pixels, as the editor's left panel scrolls its own stack. It grows from its closed
    // height with the boxes it holds.
    m_mapList = maps->createListBox(at(0, 0, Percent(100), Percent(100)), true);
    // Starts 0 px high and grows with the group boxes it holds.
    m_stack = new GroupboxStack(at(0, 0, Percent(100), Pixels(0)), 1.0f, false);
    m_mapList->addItem(m_stack);
    for (int slot = 0; slot < MAP_COUNT; ++slot) {
        // Each slot edits its own empty placeholder layer until showMaterial hands it a real one.
        SharedPtr<TextureLayer> placeholder(new TextureLayer(""));
        auto* edit = new MapEdit(at(0, 0, Pixels(200), Pixels(320)), placeholder, "", MAP_SLOTS[slot].mapIndex);
        GUI::GroupBox* box = m_stack->createGroupBox(at(0, 0, Pixels(150), Pixels(350)), MAP_SLOTS[slot].caption);
        box->addChild(edit);
        m_maps[slot] = edit;
    }
}

MaterialEdit::~MaterialEdit()
{
    // The scene view may already be gone; only a view still in the GUI tree is unregistered.
    if (isInGuiTree(m_sceneView)) m_sceneView->removeObserver(this);
}

void MaterialEdit::enumerate(SharedPtr<Material> material)
{
    // Called once per material by enumerateMaterials.
    m_list->addItem(material->getName());
}

void MaterialEdit::showMaterial(SharedPtr<Material> material)
{
    // Dereferenced before anything changes, so that a missing material leaves the panel as it was.
    Material& shown = *material;
    // m_filling stops update while the widgets are set here; the row selections below report
    // changes that would otherwise be written back into the material.
    m_filling = true;
    m_material = material;
    m_maps[0]->setLayer(shown.getAmbientLayer());
    m_maps[1]->setLayer(shown.getDiffuseLayer());
    m_maps[2]->setLayer(shown.getSpecularLayer());
    m_maps[3]->setLayer(shown.getNormalLayer());
    m_maps[4]->setLayer(shown.getReflectionLayer());
    m_shininess->setPosition(shown.getShininess());
    auto selectRow = [](GUI::ListBox* list, int row) {
        // A mode outside the list keeps that list's current selection.
        if (0 <= row && row < list->itemCount()) list->selectItem(row);
    };
    selectRow(m_blend, shown.getBlendMode());
    selectRow(m_depth, shown.getDepthBufferMode());
    selectRow(m_cull, shown.getCullMode());
    m_filling = false;
}

void MaterialEdit::update(GUI::Observable& sender, int event, void*)
{
    // Events raised while the panel fills its own widgets are ignored.
    if (m_filling) return;
    runEditorAction([&] { react(sender, event); });
    // Cleared after the action, so a react that set the flag and stopped early does not leave
    // later events ignored.
    m_filling = false;
}

void MaterialEdit::save()
{
    // A local copy keeps the material alive for the whole write.
    SharedPtr<Material> material = m_material;
    // Checked before any file is opened, so a bad name writes nothing.
    checkMaterialPath(material->getName());
    // The material's name is the file path; the serializer is flushed inside the callback so all
    // of its output is in the stream before the write completes.
    writeFileAtomically(material->getName(), [&material](std::ostream& stream) {
        Serializer serializer(stream);
        serializer.write("Material", *material);
        serializer.flush();
    });
}

void MaterialEdit::react(GUI::Observable& sender, int event)
{
    // Fetched once for every branch; only the scene-change branch checks that it is valid.
    const SharedPtr<Scene> scene = m_sceneView->getScene();
    if (&sender == m_sceneView && event == EVENT_SCENE_CHANGED) {
        // Emptying the list drops its selection, which the list reports: that is no choice of
        // the user's to look up in the new scene.
        m_filling = true;
        clearAndDelete(*m_list);
        if (scene.isValid()) scene->getMaterialManager()->enumerateMaterials(*this);
        m_filling = false;
        return;
    }
    if (&sender == m_list && event == GUI::EVENT_LIST_SELECTION_CHANGED) {
        // Nothing happens when no row is selected or the row is not a label.
        if (auto* label = dynamic_cast<GUI::Label*>(m_list->selected())) {
            showMaterial(scene->getMaterialManager()->lookup(label->getCaption()));
        }
        return;
    }
    if (&sender == m_add && event == GUI::EVENT_BUTTON_CLICKED) {
        const std::string name = m_name->getText();
        // An empty name gets its own message before the path check, which would also reject it.
        if (name.empty()) {
            throwException<GeneralException>("A new material needs a name", __LINE__);
        }
        checkMaterialPath(name);
        MaterialManager* manager = scene->getMaterialManager();
        // A name already in the manager is rejected, so the list never holds two rows for one
        // material.
        if (manager->lookup(name).isValid()) {
            throwException<GeneralException>("A material named '" + name + "' exists already", __LINE__);
        }
        // The new material is listed but not selected or shown.
        manager->createMaterial(name);
        m_list->addItem(name);
        return;
    }
    if (&sender == m_delete && event == GUI::EVENT_BUTTON_CLICKED) {
        const int row = m_list->getSelectedIndex();
        if (row >= 0) {
            // The material removed is m_material, the one last shown, together with the selected
            // row.
            if (m_material.isValid()) scene->getMaterialManager()->removeMaterial(m_material);
            removeAndDelete(*m_list, row);
        }
        return;
    }
    if (&sender == m_save && event == GUI::EVENT_BUTTON_CLICKED) {
        // With nothing shown, Save does nothing.
        if (m_material.isValid()) save();
        return;
    }
    if (&sender == m_shininess && event == GUI::EVENT_VALUE_CHANGED) {
        if (m_material.isValid()) m_material->setShininess(m_shininess->getPosition());
        return;
    }
    // The selected row is cast straight to the mode: row 1 of the cull list sets cull mode 1;
    // changes while no material is shown are ignored.
    if (event == GUI::EVENT_LIST_SELECTION_CHANGED && m_material.isValid()) {
        if (&sender == m_cull) {
            const int row = m_cull->getSelectedIndex();
            if (row >= 0) m_material->setCullMode(static_cast<CullMode>(row));
        } else if (&sender == m_blend) {
            const int row = m_blend->getSelectedIndex();
            if (row >= 0) m_material->setBlendMode(static_cast<BlendMode>(row));
        } else if (&sender == m_depth) {
            const int row = m_depth->getSelectedIndex();
            if (row >= 0) m_material->setDepthBufferMode(static_cast<DepthBufferMode>(row));
        }
    }
}

}  // namespace Zelk3D::Game
