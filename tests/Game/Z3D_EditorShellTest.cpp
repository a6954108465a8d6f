// The whole editor on the offscreen device: a scene built here with nested nodes of every kind
// and two textured materials, a test effect that renders it (the scene view draws only what the
// current effects draw), the scene-graph and material panels driven through their widgets, saves
// read back, and the toggled frames read back from the window.
#include "Z3D_GameTestEngine.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_ExceptionBase.h"
#include "Base/Z3D_InputManagerBase.h"
#include "Base/Z3D_KeyCodes.h"
#include "Common/Core/Z3D_AtomicFile.h"
#include "Support/NoFileOpens.h"
#include "Common/Core/Z3D_Path.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Material/Z3D_MaterialManager.h"
#include "Common/Material/Z3D_TextureLayer.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Light.h"
#include "Common/Scene/Z3D_Magnet.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Scene/Z3D_ParticleSystem.h"
#include "Common/Scene/Z3D_ParticleSystemManager.h"
#include "Common/Scene/Z3D_Scene.h"
#include "Common/Scene/Z3D_SceneManager.h"
#include "Common/Scene/Z3D_ShadowVolume.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Common/Shader/Z3D_ShaderManager.h"
#include "Common/Text/Z3D_Font.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Common/Texture/Z3D_TextureManager.h"
#include "Game/Z3D_ColorSelector.h"
#include "Game/Z3D_Editor.h"
#include "Game/Z3D_FloatSlider.h"
#include "Game/Z3D_GroupboxStack.h"
#include "Game/Z3D_LayerEdit.h"
#include "Game/Z3D_MapEdit.h"
#include "Game/Z3D_MaterialEdit.h"
#include "Game/Z3D_NodeEdit.h"
#include "Game/Z3D_SceneView.h"
#include "Game/Z3D_TimeSlider.h"
#include "Game/Z3D_TimelineEdit.h"
#include "Game/Z3D_ValueEdits.h"
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_CheckBox.h"
#include "Gui/Z3D_ComboBox.h"
#include "Gui/Z3D_ContextMenu.h"
#include "Gui/Z3D_EditBox.h"
#include "Gui/Z3D_GroupBox.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_ListBox.h"
#include "Gui/Z3D_Renderer2D.h"
#include "Gui/Z3D_Slider.h"
#include "Gui/Z3D_Splitter.h"
#include "Gui/Z3D_TabControl.h"
#include "Gui/Z3D_TreeList.h"
#include "zds/ZDS_Effect.h"
#include "zds/ZDS_EffectLayer.h"
#include "zds/ZDS_EffectManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace Zelk3D::Game {
namespace {

using namespace TestSupport;
namespace fs = std::filesystem;

constexpr int W = kDisplayWidth;
constexpr int H = kDisplayHeight;

// Renders the scene it is given, lit by ambient light only (or, set lit, by its lights with
// their shadows too), into the active viewport.
class SceneEffect : public Effect
{
public:
    SceneEffect() : Effect("EditorScene") {}

    void render(float) override
    {
        if (!m_scene.isValid() || !m_scene->getActiveCamera().isValid()) return;
        Renderer* renderer = getRenderer();
        renderer->clearViewport();
        m_scene->update();
        renderer->setLightsEnabled(m_lit);
        m_scene->render();
        renderer->setLightsEnabled(true);
    }

    void setScene(const SharedPtr<Scene>& scene) { m_scene = scene; }
    void setLit(bool lit) { m_lit = lit; }

private:
    SharedPtr<Scene> m_scene;
    bool m_lit = false;
};

SceneEffect& sceneEffect()
{
    static std::unique_ptr<SceneEffect> effect(new SceneEffect());
    return *effect;
}

SharedPtr<Surface> makeCube(const std::string& name, float half)
{
    SharedPtr<TriangleList> cube(new TriangleList(name, 8, 12));
    cube->createArrays(VERTEXDATA_INDICES | VERTEXDATA_POSITIONS | VERTEXDATA_NORMALS | VERTEXDATA_TANGENTS |
                           VERTEXDATA_UVCOORDS0,
                       false);
    for (int i = 0; i < 8; ++i) {
        cube->vertices()[i] = Vector3((i & 4) ? half : -half, (i & 2) ? half : -half, (i & 1) ? half : -half);
        cube->tangents()[i] = Vector3(1, 0, 0);
        cube->uvCoords(0)[i] = Vector2(0, 0);
    }
    const int faces[6][4] = {{4, 6, 7, 5}, {0, 1, 3, 2}, {2, 3, 7, 6}, {0, 4, 5, 1}, {1, 5, 7, 3}, {0, 2, 6, 4}};
    int k = 0;
    for (const auto& f : faces) {
        for (int index : {f[0], f[1], f[2], f[0], f[2], f[3]}) {
            cube->indices()[k++] = static_cast<std::uint16_t>(index);
        }
    }
    cube->computeNormals();
    cube->computeBoundBox();
    cube->computeBoundSphere();
    return SharedPtr<Surface>(cube);
}

SharedPtr<Texture> testTexture(const std::string& name)
{
    TextureManager* textures = getTextureManager();
    SharedPtr<Texture> texture = textures->lookup(name);
    return texture.isValid() ? texture : SharedPtr<Texture>(textures->create2D(name, 4, 4));
}

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Typed as a user does: the box emptied, then one key with its character per letter.
void typeInto(GUI::EditBox* box, const std::string& text)
{
    box->setText("");
    for (char c : text) {
        GUI::KeyEvent key;
        key.character = c;
        box->onKeyDown(key);
    }
}

bool near(std::uint32_t a, std::uint32_t b)
{
    for (int shift : {0, 8, 16}) {
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 4) return false;
    }
    return true;
}

class EditorShellTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        stone = testTexture("StoneTex");
        moss = testTexture("MossTex");

        scene = SceneManager::instance().createScene("EditScene");
        Node* top = scene->root();
        SharedPtr<Material> red = scene->getMaterialManager()->createMaterial("RedMtl");
        red->setAmbientColor(Color4(1, 0, 0, 1));
        red->setCullMode(CULLMODE_NONE);
        red->setShininess(30.0f);
        // On the specular map: the unlit test picture shows the ambient colour untouched.
        red->setLayerTexture(MAPTYPE_SPECULAR, stone);
        getShaderManager()->registerMaterial(*red);
        SharedPtr<Material> green = scene->getMaterialManager()->createMaterial("GreenMtl");
        green->setAmbientColor(Color4(0, 1, 0, 1));
        green->setBlendMode(BLENDMODE_MUL);
        green->setLayerTexture(MAPTYPE_NORMAL, moss);
        getShaderManager()->registerMaterial(*green);

        a = top->createNode("A");
        a->setPosition(1, 2, 3);
        a1 = a->createModel("A1", makeCube("A1Cube", 40.0f));
        a1->setMaterial(red);
        b = top->createNode("B");
        camera = top->createCamera("Cam");
        camera->setPosition(0, 0, 100);
        camera->setTarget(0, 0, 0);
        camera->setNearPlane(2.0f);
        camera->setFarPlane(900.0f);
        scene->setActiveCamera(camera);
        lamp = top->createPointLight("Bulb");
        lamp->setAmbientColor(1, 1, 1, 1);
        lamp->setDiffuseColor(0.5f, 0.25f, 0.125f, 1);
        sparks = top->createParticleSystem("Sparks");
        sparks->setSpeed(100.0f);
        sparks->setColor(Color4(0.2f, 0.4f, 0.6f, 0.3f));
        sparks->addCollisionPlane(Plane(Vector3(0, 1, 0), 2.5f));
        pull = top->createMagnet("Pull", sparks);
        scene->update();

        sceneEffect().setScene(scene);
        layer = EffectManager::instance().createLayer("EditorScene");
        layer->addEvent(&sceneEffect(), 0, 100);
        layer->reset(1);

        sizeRoot();
        editor.reset(new Editor());
        editor->getSceneView()->setScene(scene);
        nodes = editor->getNodeEdit();
        materials = editor->getMaterialEdit();
    }

    // The root's size when the editor is built (the display's by default).
    virtual void sizeRoot() {}

    void TearDown() override
    {
        editor.reset();
        EffectManager::instance().destroyLayer(layer);
        sceneEffect().setScene(SharedPtr<Scene>());
        EditorFixture::TearDown();
        a = b = SharedPtr<Node>();
        a1 = SharedPtr<Model>();
        camera = SharedPtr<Camera>();
        lamp = SharedPtr<Light>();
        sparks = SharedPtr<ParticleSystem>();
        pull = SharedPtr<Magnet>();
        scene = SharedPtr<Scene>();
        SceneManager::instance().clear();
    }

    GUI::TreeItem* item(const std::string& caption) const
    {
        for (GUI::TreeItem* i : nodes->getItems()) {
            if (i->getCaption() == caption) return i;
        }
        return nullptr;
    }

    void selectRow(const std::string& caption)
    {
        GUI::TreeItem* row = item(caption);
        ASSERT_NE(row, nullptr) << caption;
        row->getLabel()->select();
    }

    int rowOf(GUI::ListBox* list, const std::string& caption) const
    {
        for (int i = 0; i < list->itemCount(); ++i) {
            auto* label = dynamic_cast<GUI::Label*>(list->getItem(i));
            if (label && label->getCaption() == caption) return i;
        }
        return -1;
    }

    void chooseMaterial(const std::string& name)
    {
        const int row = rowOf(materials->getMaterialList(), name);
        ASSERT_GE(row, 0) << name;
        materials->getMaterialList()->selectItem(row);
    }

    // The names of the tab buttons shown.
    std::vector<std::string> shownTabs() const
    {
        std::vector<std::string> shown;
        GUI::TabControl* tabs = nodes->getTabs();
        for (int i = 0; i < tabs->getTabCount(); ++i) {
            if (tabs->getTabButton(i)->isVisible()) shown.push_back(tabs->getTabButton(i)->getCaption());
        }
        return shown;
    }

    std::vector<std::uint32_t> frame()
    {
        RenderWindowBase* window = getRenderWindow();
        window->setActiveViewport(1);
        getRenderer()->setRenderTarget(*window);
        Viewport* main = window->getActiveViewport();
        const Color4 kept = main->getClearColor();
        main->setClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        getRenderer()->clearViewport();
        main->setClearColor(kept);
        editor->update();
        return readWindowPixels();
    }

    SharedPtr<Texture> stone, moss;
    SharedPtr<Scene> scene;
    SharedPtr<Node> a, b;
    SharedPtr<Model> a1;
    SharedPtr<Camera> camera;
    SharedPtr<Light> lamp;
    SharedPtr<ParticleSystem> sparks;
    SharedPtr<Magnet> pull;
    EffectLayer* layer = nullptr;
    std::unique_ptr<Editor> editor;
    NodeEdit* nodes = nullptr;
    MaterialEdit* materials = nullptr;
};

// --- The shell ----------------------------------------------------------------------------------

TEST_F(EditorShellTest, BuildsItsPanelsInOrderAndIsShownAndRegistered)
{
    EXPECT_TRUE(editor->isShown());
    EXPECT_TRUE(controller->isEnabled());
    EXPECT_FALSE(editor->getSceneView()->isFullView());
    EXPECT_EQ(editor->getVSplitter()->getRight(), editor->getSceneView());
    EXPECT_EQ(editor->getVSplitter()->getLeft(), editor->getLeftPanel());
    EXPECT_EQ(editor->getHSplitter()->getTop(), editor->getVSplitter());
    EXPECT_EQ(editor->getHSplitter()->getBottom(), editor->getTabs());
    GUI::Widget* stack = editor->getGroupboxStack();
    ASSERT_EQ(stack->getChildCount(), 5);
    const char* captions[] = {"Scene Graph", "Material", "Entities", "Spectrum", "About"};
    for (int i = 0; i < 5; ++i) {
        auto* box = dynamic_cast<GUI::GroupBox*>(stack->getChild(i));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getCaption(), captions[i]);
    }
    const char* tabs[] = {"Settings", "Timeline", "Spectrum"};
    ASSERT_EQ(editor->getTabs()->getTabCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(editor->getTabs()->getTabButton(i)->getCaption(), tabs[i]);

    // Events change nothing; the handler leaves the input manager's list with the editor.
    InputEvent key;
    key.type = InputEventType::KEYDOWN;
    key.key = KEY_F1;
    editor->onInput(key);
    EXPECT_TRUE(editor->isShown());
    // Gone, the editor is no longer called by the input manager's frames (which call every
    // handler's update once a time has been stored).
    editor.reset();
    InputManagerBase* input = getInputManager();
    input->update(1.0f);
    input->update(2.0f);
}

TEST_F(EditorShellTest, TwoTogglesRestoreTheShownState)
{
    editor->toggle();
    EXPECT_FALSE(editor->isShown());
    EXPECT_FALSE(controller->isEnabled());
    EXPECT_TRUE(editor->getSceneView()->isFullView());
    editor->toggle();
    EXPECT_TRUE(editor->isShown());
    EXPECT_TRUE(controller->isEnabled());
    EXPECT_FALSE(editor->getSceneView()->isFullView());

    // The input flag is negated, not set: with input already off one toggle hides with input on.
    controller->setEnabled(false);
    editor->toggle();
    EXPECT_FALSE(editor->isShown());
    EXPECT_TRUE(controller->isEnabled());
    EXPECT_TRUE(editor->getSceneView()->isFullView());
}

// At 1280 x 960, by mouse and keys: the stack of the left panel scrolls to its last box with
// both big boxes open, and the timeline's shortcuts work from inside its file-name field.
class EditorAtFullSize : public EditorShellTest
{
protected:
    void SetUp() override
    {
        EditorShellTest::SetUp();
        root->setBounds(GUI::Pixels(0), GUI::Pixels(0), GUI::Pixels(1280), GUI::Pixels(960));
    }
    GVector2<float> at(const GUI::Widget* widget, float x, float y) const { return widget->pointToRoot({x, y}); }
    void clickOn(const GUI::Widget* widget, float x, float y)
    {
        const GVector2<float> p = at(widget, x, y);
        click(std::round(p.x), std::round(p.y));
    }
    void ctrl(int keyCode)
    {
        InputEvent down;
        down.type = InputEventType::KEYDOWN;
        down.key = KEY_LCONTROL;
        controller->onInput(down);
        pressKey(keyCode);
        InputEvent up = down;
        up.type = InputEventType::KEYUP;
        controller->onInput(up);
    }
    // The first edit box below a widget whose text is the given one.
    static const GUI::EditBox* fieldWithText(const GUI::Widget* widget, const std::string& text)
    {
        if (const auto* field = dynamic_cast<const GUI::EditBox*>(widget); field && field->getText() == text) {
            return field;
        }
        for (int i = 0; i < widget->getChildCount(); ++i) {
            if (const GUI::EditBox* found = fieldWithText(widget->getChild(i), text)) return found;
        }
        return nullptr;
    }
};

TEST_F(EditorAtFullSize, BothBigBoxesOpenTheStackScrollsToAbout)
{
    GroupboxStack* stack = editor->getGroupboxStack();
    GUI::ListBox* list = editor->getListBox();
    GUI::GroupBox* about = stack->getGroupbox(4);
    clickOn(stack->getGroupbox(0), 30, 8);
    clickOn(stack->getGroupbox(1), 30, 8);
    ASSERT_TRUE(stack->getGroupbox(0)->getDrawChildren());
    ASSERT_TRUE(stack->getGroupbox(1)->getDrawChildren());
    // Below the open boxes (490 and 650 px) and the two closed ones, 2 px apart.
    EXPECT_EQ(about->getY(), 2.0f + 490.0f + 2.0f + 650.0f + 2.0f + 16.0f + 2.0f + 16.0f + 2.0f);
    EXPECT_GE(stack->getHeight(), about->getY() + 18.0f);
    // "About" lies below the list's bottom: the scroll bar's thumb dragged to the end brings it up.
    ASSERT_GT(at(about, 0, 0).y, at(list, 0, list->getHeight()).y);
    GUI::VSlider* bar = list->getScrollBar();
    GUI::Widget* thumb = bar->getThumb();
    const GVector2<float> grab = at(thumb, 2, 2);
    moveTo(grab.x, grab.y);
    controller->onMouseDown(0);
    moveTo(grab.x, at(bar, 0, bar->getHeight()).y + 50.0f);
    controller->onMouseUp(0);
    EXPECT_EQ(bar->getPosition(), bar->getMaximum());
    const float aboutY = at(about, 0, 0).y;
    ASSERT_LT(aboutY + 16.0f, at(list, 0, list->getHeight()).y);
    clickOn(about, 30, 8);
    EXPECT_TRUE(about->getDrawChildren());
}

TEST_F(EditorAtFullSize, CtrlShortcutsFromTheFileNameFieldSaveAndZoomWithoutTyping)
{
    clickOn(editor->getTabs()->getTabButton(1), 10, 5);
    TimelineEdit* page = editor->getTimelineEdit();
    GUI::EditBox* field = page->getFileNameField();
    field->setText("show.xml");
    clickOn(field, 30, 5);
    ASSERT_EQ(controller->getFocusWidget(), field);
    ctrl(KEY_S);
    EXPECT_EQ(field->getText(), "show.xml");
    EXPECT_TRUE(fs::exists("show.xml"));
    EXPECT_FALSE(fs::exists("show.xmls"));

    // Ctrl+z zooms as the zoom button's click does, and a second one zooms back out.
    const float span = page->getTimeSlider()->getSpan();
    ctrl(KEY_Z);
    EXPECT_TRUE(page->getZoomButton()->isDown());
    EXPECT_EQ(page->getTimeSlider()->getSpan(), 15.0f);
    ctrl(KEY_Z);
    EXPECT_FALSE(page->getZoomButton()->isDown());
    EXPECT_EQ(page->getTimeSlider()->getSpan(), span);
    EXPECT_EQ(field->getText(), "show.xml");
}

TEST_F(EditorAtFullSize, TheNodeEditorsNameFieldShowsItsText)
{
    GroupboxStack* stack = editor->getGroupboxStack();
    clickOn(stack->getGroupbox(0), 30, 8);
    const GUI::EditBox* name = fieldWithText(nodes, "Unknown");
    ASSERT_NE(name, nullptr);
    EXPECT_GT(name->getWidth(), 100.0f);
    EXPECT_EQ(name->getTextOffset(), 0);
    EXPECT_EQ(name->getTextSize(), 7);
}

TEST_F(EditorShellTest, WhileHiddenAClickOnSaveWritesNothing)
{
    GUI::Button* save = nodes->getSaveButton();
    const GVector2<float> at = save->pointToRoot(GVector2<float>(save->getWidth() / 2, save->getHeight() / 2));
    editor->toggle();
    click(at.x, at.y);
    pressKey(KEY_RETURN);
    EXPECT_FALSE(fs::exists("EditScene"));
    // The button itself still saves when it is activated.
    editor->toggle();
    save->activate();
    EXPECT_TRUE(fs::exists("EditScene"));
}

TEST_F(EditorShellTest, ShownTheScenesPictureLiesInTheSceneViewHiddenItFillsTheDisplay)
{
    const std::vector<std::uint32_t> shown = frame();
    SceneView* view = editor->getSceneView();
    const GVector2<float> corner = view->pointToRoot(GVector2<float>(0, 0));
    const int cx = int(corner.x + view->getWidth() / 2);
    const int cy = int(corner.y + view->getHeight() / 2);
    ASSERT_GT(view->getWidth(), 8.0f);
    EXPECT_TRUE(near(shown[std::size_t(cy) * W + std::size_t(cx)], 0xFF0000)) << std::hex << shown[cy * W + cx];
    // Left of the view lies the panel, below it the tab pages: no red there.
    EXPECT_FALSE(near(shown[std::size_t(cy) * W + 2], 0xFF0000));
    EXPECT_FALSE(near(shown[std::size_t(H - 3) * W + std::size_t(W / 2)], 0xFF0000));

    editor->toggle();
    const std::vector<std::uint32_t> hidden = frame();
    for (const auto& p : {std::pair<int, int>{W / 2, H / 2}, {2, cy}, {W / 2, H - 3}, {3, 3}, {W - 3, H - 3}}) {
        EXPECT_TRUE(near(hidden[std::size_t(p.second) * W + std::size_t(p.first)], 0xFF0000))
            << p.first << "," << p.second << " " << std::hex << hidden[std::size_t(p.second) * W + std::size_t(p.first)];
    }
}

// --- Scene graph -------------------------------------------------------------------------------

TEST_F(EditorShellTest, TreeListsTheNodesDepthFirstWithTheGlyphAndHintOfTheirType)
{
    struct Row
    {
        const char* caption;
        int glyphType;
        NodeType type;
    };
    const Row rows[] = {
        {"Root", NODETYPE_DUMMY, NODETYPE_DUMMY},         {"A", NODETYPE_DUMMY, NODETYPE_DUMMY},
        {"A1", NODETYPE_MODEL, NODETYPE_MODEL},           {"B", NODETYPE_DUMMY, NODETYPE_DUMMY},
        {"Cam", NODETYPE_CAMERA, NODETYPE_CAMERA},        {"Bulb", NODETYPE_POINT_LIGHT, NODETYPE_POINT_LIGHT},
        {"Sparks", NODETYPE_PARTICLE_SYSTEM, NODETYPE_PARTICLE_SYSTEM}, {"Pull", NODETYPE_MAGNET, NODETYPE_MAGNET},
    };
    const std::vector<GUI::TreeItem*>& items = nodes->getItems();
    ASSERT_EQ(items.size(), std::size(rows));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Row& r = rows[i];
        if (i == 0) {
            EXPECT_EQ(items[0], nodes->getTree()->getRoot());
        } else {
            EXPECT_EQ(items[i]->getCaption(), r.caption);
        }
        const Rect glyph = NodeEdit::typeGlyph(r.glyphType);
        const Rect& shown = items[i]->getImage().getRect();
        EXPECT_EQ(shown.x, glyph.x) << r.caption;
        EXPECT_EQ(shown.y, glyph.y) << r.caption;
        ASSERT_NE(items[i]->getHint(), nullptr);
    }
    // A1 hangs under A, B under the root.
    EXPECT_EQ(item("A")->getSubItemCount(), 1);
    EXPECT_EQ(item("A")->getSubItem(0), item("A1"));
    EXPECT_EQ(nodes->getTree()->getRoot()->getSubItemCount(), 6);
    const Rect magnet = NodeEdit::typeGlyph(NODETYPE_MAGNET);
    EXPECT_EQ(magnet.x, 32.0f);
    EXPECT_EQ(magnet.y, 48.0f);
    EXPECT_EQ(NodeEdit::typeGlyph(42).x, 80.0f);
    EXPECT_EQ(NodeEdit::planeText(Plane(Vector3(0, 1, 0), 2.5f)), "Normal: (0,1,0) Distance: 2.5");
}

TEST_F(EditorShellTest, SelectingACameraThenALightShowsTheirTabButtons)
{
    EXPECT_EQ(shownTabs(), (std::vector<std::string>{"Scene"}));
    selectRow("Cam");
    EXPECT_EQ(nodes->getNode(), camera.get());
    EXPECT_EQ(shownTabs(), (std::vector<std::string>{"Scene", "Node", "Camera"}));
    EXPECT_FLOAT_EQ(nodes->getCameraSlider(0)->getValue(), 2.0f);
    EXPECT_FLOAT_EQ(nodes->getCameraSlider(1)->getValue(), 900.0f);
    selectRow("Bulb");
    EXPECT_EQ(nodes->getNode(), lamp.get());
    EXPECT_EQ(shownTabs(), (std::vector<std::string>{"Scene", "Node", "Light"}));
    EXPECT_FLOAT_EQ(nodes->getLightColorEdit(1)->getColor().g, 0.25f);
    // Showing changed nothing on the camera or the light.
    EXPECT_FLOAT_EQ(camera->getNearPlane(), 2.0f);
    EXPECT_FLOAT_EQ(lamp->getDiffuseColor().b, 0.125f);
}

TEST_F(EditorShellTest, TranslateTypedIntoItsVectorEditorMovesTheNode)
{
    selectRow("A");
    EXPECT_EQ(nodes->getTranslateEdit()->getValue(), Vector3(1, 2, 3));
    typeInto(nodes->getTranslateEdit()->getField(1)->getEditBox(), "7.5");
    EXPECT_EQ(a->getPosition(), Vector3(1, 7.5f, 3));
    nodes->getEnabledBox()->setChecked(false);
    nodes->getEnabledBox()->notify(GUI::EVENT_CHECKBOX_TOGGLED);
    EXPECT_FALSE(a->isEnabled());
}

TEST_F(EditorShellTest, ShowingAParticleSystemOrAMaterialLeavesItUnchanged)
{
    selectRow("Sparks");
    EXPECT_EQ(nodes->getNode(), sparks.get());
    EXPECT_FLOAT_EQ(sparks->getSpeed(), 100.0f);
    EXPECT_FLOAT_EQ(sparks->getColor().a, 0.3f);
    EXPECT_FLOAT_EQ(sparks->getColor().r, 0.2f);
    ASSERT_EQ(nodes->getPlaneGroup(0).list->itemCount(), 1);
    EXPECT_EQ(dynamic_cast<GUI::Label*>(nodes->getPlaneGroup(0).list->getItem(0))->getCaption(),
              "Normal: (0,1,0) Distance: 2.5");
    // A user's move of the slider does write.
    nodes->getPhysicsSlider(NodeEdit::SPEED)->setValue(4.0f);
    EXPECT_FLOAT_EQ(sparks->getSpeed(), 4.0f);

    chooseMaterial("RedMtl");
    SharedPtr<Material> red = scene->getMaterialManager()->lookup("RedMtl");
    EXPECT_EQ(materials->getMaterial().get(), red.get());
    EXPECT_FLOAT_EQ(red->getShininess(), 30.0f);
    EXPECT_EQ(red->getCullMode(), CULLMODE_NONE);
    EXPECT_EQ(materials->getCullList()->getSelectedIndex(), int(CULLMODE_NONE));
    chooseMaterial("GreenMtl");
    EXPECT_EQ(materials->getBlendList()->getSelectedIndex(), 2);
    EXPECT_EQ(dynamic_cast<GUI::Label*>(materials->getBlendList()->selected())->getCaption(), "Multiply");
    EXPECT_FLOAT_EQ(red->getShininess(), 30.0f);
}

TEST_F(EditorShellTest, AddMakesANodeOfTheChosenTypeUnderTheSelectionAndDeleteRemovesOnlyTheRow)
{
    selectRow("A");
    nodes->getTypeList()->selectItem(NODETYPE_SPOT_LIGHT);
    nodes->getNewNameBox()->setText("Lamp");
    nodes->getAddButton()->activate();
    ASSERT_EQ(a->getNumChildren(), 2);
    SharedPtr<Node> added = a->getChild(1);
    EXPECT_EQ(added->getName(), "Lamp");
    EXPECT_EQ(added->getType(), NODETYPE_SPOT_LIGHT);
    ASSERT_NE(item("Lamp"), nullptr);
    EXPECT_EQ(item("Lamp")->getImage().getRect().x, 16.0f);
    EXPECT_EQ(item("Lamp")->getImage().getRect().y, 32.0f);

    selectRow("B");
    nodes->getDeleteButton()->activate();
    EXPECT_EQ(item("B"), nullptr);
    EXPECT_TRUE(scene->findNode("B").isValid());
    editor->getSceneView()->setScene(scene);
    EXPECT_NE(item("B"), nullptr);
}

TEST_F(EditorShellTest, AddUnderARowThatNamesNoNodeIsReportedAndTheEditorGoesOn)
{
    selectRow("A");
    item("A")->setCaption("Nowhere");
    nodes->getTypeList()->selectItem(NODETYPE_DUMMY);
    const int before = scene->root()->getNumChildren();
    const std::size_t mark = logLineCount();
    nodes->getAddButton()->activate();
    EXPECT_EQ(scene->root()->getNumChildren(), before);
    EXPECT_EQ(a->getNumChildren(), 1);
    bool logged = false;
    for (const std::string& line : logLinesSince(mark)) {
        logged = logged || line.find("Unable to dereference pointer") != std::string::npos;
    }
    EXPECT_TRUE(logged);
    frame();
    selectRow("B");
    EXPECT_EQ(nodes->getNode(), b.get());
}

TEST_F(EditorShellTest, ANewModelWithoutSurfaceSurvivesTheNextFrames)
{
    selectRow("B");
    nodes->getTypeList()->selectItem(NODETYPE_MODEL);
    nodes->getNewNameBox()->setText("Fresh");
    nodes->getAddButton()->activate();
    ASSERT_EQ(b->getNumChildren(), 1);
    editor->toggle();
    for (int i = 0; i < 3; ++i) frame();
    editor->toggle();
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_TRUE(scene->findNode("Fresh").isValid());
}

TEST_F(EditorShellTest, RebuildingTheTreeWhileAnItemHasTheFocusThenAKeyAndAMoveStaysSafe)
{
    selectRow("A1");
    controller->setFocusWidget(item("A1")->getLabel());
    nodes->rebuildTree();
    pressKey(KEY_DOWN);
    pressKey(KEY_DELETE);
    moveTo(10, 10);
    moveTo(60, 30);
    frame();
    EXPECT_NE(item("A1"), nullptr);
}

TEST_F(EditorShellTest, NothingIsWrittenToANodeThatLeftTheSceneOrToASceneNoLongerShown)
{
    selectRow("A");
    scene->root()->unlink(a);
    typeInto(nodes->getTranslateEdit()->getField(0)->getEditBox(), "9");
    EXPECT_EQ(a->getPosition(), Vector3(1, 2, 3));

    selectRow("Bulb");
    SharedPtr<Scene> other = SceneManager::instance().createScene("Other");
    editor->getSceneView()->setScene(other);
    typeInto(nodes->getTranslateEdit()->getField(0)->getEditBox(), "9");
    EXPECT_EQ(lamp->getPosition().x, 0.0f);
}

// --- Materials ---------------------------------------------------------------------------------

TEST_F(EditorShellTest, MaterialAddSelectAndEditBlendCullShininessAndMaps)
{
    // With nothing shown, the controls change nothing.
    materials->getShininessSlider()->setPosition(3.0f);
    materials->getBlendList()->selectItem(1);
    EXPECT_FALSE(materials->getMaterial().isValid());

    materials->getNameBox()->setText("Stone");
    materials->getAddButton()->activate();
    ASSERT_GE(rowOf(materials->getMaterialList(), "Stone"), 0);
    SharedPtr<Material> made = scene->getMaterialManager()->lookup("Stone");
    ASSERT_TRUE(made.isValid());
    EXPECT_FALSE(materials->getMaterial().isValid());
    chooseMaterial("Stone");
    EXPECT_EQ(materials->getMaterial().get(), made.get());

    materials->getBlendList()->selectItem(BLENDMODE_ADD);
    materials->getCullList()->selectItem(2);
    materials->getDepthList()->selectItem(1);
    materials->getShininessSlider()->setPosition(12.5f);
    EXPECT_EQ(made->getBlendMode(), BLENDMODE_ADD);
    EXPECT_EQ(int(made->getCullMode()), 2);
    EXPECT_EQ(int(made->getDepthBufferMode()), 1);
    EXPECT_FLOAT_EQ(made->getShininess(), 12.5f);

    MapEdit* normal = materials->getMapEdit(3);
    EXPECT_EQ(normal->getMapIndex(), int(MAPTYPE_NORMAL));
    EXPECT_EQ(normal->getLayer().get(), made->getNormalLayer().get());
    normal->getTextureList()->selectItem(rowOf(normal->getTextureList(), "StoneTex"));
    EXPECT_EQ(made->getLayerTexture(MAPTYPE_NORMAL).get(), stone.get());
    GUI::CheckBox* enabled = normal->getEnabledBox();
    enabled->setChecked(false);
    enabled->notify(GUI::EVENT_CHECKBOX_TOGGLED);
    EXPECT_EQ(made->getLayerTexture(MAPTYPE_NORMAL).get(), getTextureManager()->getIdentityMap(MAPTYPE_NORMAL).get());
    enabled->setChecked(true);
    enabled->notify(GUI::EVENT_CHECKBOX_TOGGLED);
    EXPECT_EQ(made->getLayerTexture(MAPTYPE_NORMAL).get(), stone.get());

    // Delete takes the row away; the material stays current and editable.
    materials->getDeleteButton()->activate();
    EXPECT_LT(rowOf(materials->getMaterialList(), "Stone"), 0);
    EXPECT_FALSE(scene->getMaterialManager()->lookup("Stone").isValid());
    materials->getShininessSlider()->setPosition(5.0f);
    EXPECT_FLOAT_EQ(made->getShininess(), 5.0f);
}

TEST_F(EditorShellTest, ShowingAMaterialTheManagerNoLongerHasIsReportedAndChangesNothing)
{
    chooseMaterial("GreenMtl");
    SharedPtr<Material> green = materials->getMaterial();
    scene->getMaterialManager()->removeMaterial(green);
    const std::size_t mark = logLineCount();
    materials->getMaterialList()->getItem(rowOf(materials->getMaterialList(), "GreenMtl"))->deselect();
    chooseMaterial("GreenMtl");
    EXPECT_EQ(materials->getMaterial().get(), green.get());
    bool logged = false;
    for (const std::string& line : logLinesSince(mark)) {
        logged = logged || line.find("Unable to dereference pointer") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

// --- Saves -------------------------------------------------------------------------------------

TEST_F(EditorShellTest, SavedSceneAndMaterialReadBackAsEdited)
{
    selectRow("A");
    typeInto(nodes->getScaleEdit()->getField(2)->getEditBox(), "2");
    nodes->getSaveButton()->activate();
    chooseMaterial("RedMtl");
    materials->getSaveButton()->activate();
    ASSERT_TRUE(fs::is_regular_file("EditScene"));
    ASSERT_TRUE(fs::is_regular_file("RedMtl"));

    SharedPtr<Scene> back = SceneManager::instance().loadScene("EditScene");
    ASSERT_TRUE(back.isValid());
    for (const char* name : {"A", "A1", "B", "Cam", "Bulb"}) {
        SharedPtr<Node> was = scene->findNode(name);
        SharedPtr<Node> now = back->findNode(name);
        ASSERT_TRUE(now.isValid()) << name;
        EXPECT_EQ(now->getType(), was->getType()) << name;
        EXPECT_EQ(now->getPosition(), was->getPosition()) << name;
        EXPECT_EQ(now->getScale(), was->getScale()) << name;
        EXPECT_EQ(now->getNumChildren(), was->getNumChildren()) << name;
    }
    // A particle system comes back a particle system, in the scene's particle-system cache.
    EXPECT_EQ(back->root()->getNumChildren(), scene->root()->getNumChildren());
    ASSERT_TRUE(back->findNode("Sparks").isValid());
    EXPECT_EQ(back->findNode("Sparks")->getType(), NODETYPE_PARTICLE_SYSTEM);
    EXPECT_EQ(back->getParticleSystemManager()->find("Sparks").get(), back->findNode("Sparks").get());
    EXPECT_EQ(back->findNode("A")->getScale(), Vector3(1, 1, 2));
    EXPECT_EQ(back->findNode("A")->getChild(0)->getName(), "A1");
    auto light = staticPtrCast<Light>(back->findNode("Bulb"));
    EXPECT_FLOAT_EQ(light->getDiffuseColor().g, 0.25f);
    auto cam = staticPtrCast<Camera>(back->findNode("Cam"));
    EXPECT_FLOAT_EQ(cam->getFarPlane(), 900.0f);
    auto model = staticPtrCast<Model>(back->findNode("A1"));
    ASSERT_TRUE(model->getSurface().isValid());
    EXPECT_TRUE(model->getCastShadow());

    // A fresh manager reads the file by the material's name, as the save wrote it.
    MaterialManager fresh;
    SharedPtr<Material> red = fresh.getMaterial("RedMtl");
    ASSERT_TRUE(red.isValid());
    EXPECT_FLOAT_EQ(red->getShininess(), 30.0f);
    EXPECT_EQ(red->getCullMode(), CULLMODE_NONE);
    ASSERT_TRUE(red->getLayerTexture(MAPTYPE_SPECULAR).isValid());
    EXPECT_EQ(red->getLayerTexture(MAPTYPE_SPECULAR)->getName(), "StoneTex");
}

TEST_F(EditorShellTest, ASaveThatFailsPartWayLeavesTheOldFilesByteForByte)
{
    nodes->getSaveButton()->activate();
    chooseMaterial("RedMtl");
    materials->getSaveButton()->activate();
    const std::string sceneBefore = readBytes("EditScene");
    const std::string materialBefore = readBytes("RedMtl");
    ASSERT_FALSE(sceneBefore.empty());

    // The scene file cannot replace the old one once its surface files are written: their
    // folder does not reach the disk.
    const std::string surfaceBefore = readBytes("EditScene@A1.surf");
    ASSERT_FALSE(surfaceBefore.empty());
    setFolderSyncForTests([](const std::string&) { return std::string("Input/output error"); });
    selectRow("A");
    typeInto(nodes->getScaleEdit()->getField(0)->getEditBox(), "3");
    staticPtrCast<Model>(scene->findNode("A1"))->surface()->vertices()[0] = Vector3(0.5f, 0.5f, 0.5f);
    const std::size_t entries = std::distance(fs::directory_iterator("."), fs::directory_iterator());
    const std::size_t mark = logLineCount();
    nodes->getSaveButton()->activate();
    EXPECT_EQ(readBytes("EditScene"), sceneBefore);
    EXPECT_EQ(readBytes("EditScene@A1.surf"), surfaceBefore);
    EXPECT_EQ(entries, std::size_t(std::distance(fs::directory_iterator("."), fs::directory_iterator())))
        << "no new surface file left behind";
    setFolderSyncForTests(nullptr);
    const auto logged = [](std::size_t since, const std::string& text) {
        const std::vector<std::string> lines = logLinesSince(since);
        return std::any_of(lines.begin(), lines.end(),
                           [&text](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(logged(mark, "Exception: Unable to write file: EditScene (Input/output error)"));

    // The material's temporary cannot be made either (the process is out of descriptors): the
    // material file stays as it was.
    materials->getShininessSlider()->setPosition(2.0f);
    const std::size_t materialMark = logLineCount();
    {
        TestSupport::NoFileOpens noFiles;
        materials->getSaveButton()->activate();
    }
    EXPECT_TRUE(logged(materialMark, ": unable to write RedMtl (Too many open files)"));
    EXPECT_EQ(readBytes("RedMtl"), materialBefore);
    frame();
}

// --- Driven by mouse and keys at 1280 x 960 ---------------------------------------------------

class EditorByMouseTest : public EditorShellTest
{
protected:
    void sizeRoot() override
    {
        root->setBounds(GUI::Pixels(0), GUI::Pixels(0), GUI::Pixels(1280), GUI::Pixels(960));
    }

    // The widget under a root point, as the controller finds it.
    GUI::Widget* widgetAt(const GVector2<float>& at) const
    {
        float x = 0, y = 0;
        return root->findWidgetAt(at.x, at.y, x, y);
    }

    static bool within(const GUI::Widget* part, const GUI::Widget* widget)
    {
        for (const GUI::Widget* w = part; w; w = w->getParent() == w ? nullptr : w->getParent()) {
            if (w == widget) return true;
        }
        return false;
    }

    // Clicks the widget at (dx, dy) inside it (its middle by default); the click must reach it or
    // one of its parts.
    void clickOn(GUI::Widget* widget, float dx = -1.0f, float dy = -1.0f)
    {
        const GVector2<float> at = widget->pointToRoot(
            GVector2<float>(dx < 0 ? widget->getWidth() / 2 : dx, dy < 0 ? widget->getHeight() / 2 : dy));
        ASSERT_TRUE(within(widgetAt(at), widget)) << widget->getTypeName() << " at " << at.x << ", " << at.y
                                                  << " is covered by " << widgetAt(at)->getTypeName();
        click(at.x, at.y);
    }

    // Opens the group box of the stack captioned so, by a click on its caption.
    void openBox(const std::string& caption)
    {
        GUI::Widget* stack = editor->getGroupboxStack();
        for (int i = 0; i < stack->getChildCount(); ++i) {
            auto* box = dynamic_cast<GUI::GroupBox*>(stack->getChild(i));
            if (box && box->getCaption() == caption) {
                clickOn(box, 20.0f, 5.0f);
                return;
            }
        }
        FAIL() << caption;
    }
};

// The row of a list whose caption it is.
GUI::Widget* rowNamed(GUI::ListBox* list, const std::string& caption)
{
    for (int i = 0; i < list->itemCount(); ++i) {
        auto* label = dynamic_cast<GUI::Label*>(list->getItem(i));
        if (label && label->getCaption() == caption) return list->getItem(i);
    }
    return nullptr;
}

std::vector<std::string> rowCaptions(GUI::ListBox* list)
{
    std::vector<std::string> captions;
    for (int i = 0; i < list->itemCount(); ++i) {
        auto* label = dynamic_cast<GUI::Label*>(list->getItem(i));
        captions.push_back(label ? label->getCaption() : "?");
    }
    return captions;
}

int countLines(const std::vector<std::string>& lines, const std::string& part)
{
    int n = 0;
    for (const std::string& line : lines) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
}

// A selected material row, then the scene changes under the panel (as a timeline event that
// shows another scene does): nothing fails, the list shows the new scene's materials, and a
// click on one of them shows it.
TEST_F(EditorByMouseTest, TheMaterialPanelSurvivesASceneChangeWithARowSelected)
{
    SharedPtr<Scene> other = SceneManager::instance().createScene("OtherScene");
    SharedPtr<Material> slate = other->getMaterialManager()->createMaterial("SlateMtl");
    slate->setBlendMode(BLENDMODE_ADD);
    openBox("Material");
    clickOn(rowNamed(materials->getMaterialList(), "GreenMtl"));
    ASSERT_EQ(materials->getMaterial().get(), scene->getMaterialManager()->lookup("GreenMtl").get());

    const std::size_t mark = logLineCount();
    editor->getSceneView()->setScene(other);
    EXPECT_EQ(countLines(logLinesSince(mark), "[ERROR]"), 0);
    EXPECT_EQ(rowCaptions(materials->getMaterialList()), (std::vector<std::string>{"Default", "SlateMtl"}));
    // (The controller ignores a move to where the mouse already is: the new row under the
    // resting mouse is entered by a move.)
    moveTo(0, 0);
    clickOn(rowNamed(materials->getMaterialList(), "SlateMtl"));
    EXPECT_EQ(materials->getMaterial().get(), slate.get());
    EXPECT_EQ(materials->getBlendList()->getSelectedIndex(), int(BLENDMODE_ADD));

    // Back and forth once more with a row selected: still no failure.
    editor->getSceneView()->setScene(scene);
    editor->getSceneView()->setScene(other);
    editor->getSceneView()->setScene(scene);
    EXPECT_EQ(countLines(logLinesSince(mark), "[ERROR]"), 0);
    EXPECT_EQ(rowCaptions(materials->getMaterialList()), (std::vector<std::string>{"Default", "GreenMtl", "RedMtl"}));
}

// The Render page: the shader combo box lies over the two check boxes (70 px tall) but takes
// clicks there only while its list is open.
TEST_F(EditorByMouseTest, TransparentAndDebugTakeTheirClicksUnderTheClosedShaderList)
{
    openBox("Material");
    GUI::TabControl* tabs = materials->getTabs();
    for (int i = 0; i < tabs->getTabCount(); ++i) {
        if (tabs->getTabButton(i)->getCaption() == "Render") clickOn(tabs->getTabButton(i));
    }
    for (GUI::CheckBox* box : {materials->getTransparentBox(), materials->getDebugBox()}) {
        ASSERT_FALSE(box->isChecked());
        clickOn(box, 5.0f, 7.0f);
        EXPECT_TRUE(box->isChecked()) << box->getCaption();
    }
    // Open, the list takes the clicks over the boxes: its second row picks "Basic".
    GUI::ComboBox* shader = materials->getShaderCombo();
    clickOn(shader->getButton());
    ASSERT_TRUE(shader->getListBox()->isVisible());
    clickOn(shader->getListBox()->getItem(1), 5.0f, 7.0f);
    EXPECT_EQ(shader->getEditBox()->getText(), "Basic");
    EXPECT_FALSE(shader->getListBox()->isVisible());
    EXPECT_TRUE(materials->getTransparentBox()->isChecked());
    EXPECT_TRUE(materials->getDebugBox()->isChecked());
}

// Add refuses names that would fail later: empty, taken, or leading out of the materials
// folder. Each refusal is reported and leaves the list and the manager as they were; a good
// name makes a material that draws.
TEST_F(EditorByMouseTest, AddRefusesEmptyTakenAndEscapingNamesAndItsMaterialDraws)
{
    openBox("Material");
    struct Case
    {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"", "A new material needs a name"},
        {"RedMtl", "A material named 'RedMtl' exists already"},
        {"../x.xml", "Material name '../x.xml' leaves the materials folder"},
        {"/tmp/x.xml", "Material name '/tmp/x.xml' leaves the materials folder"},
        {"mats\\..\\..\\x.xml", "leaves the materials folder"},
    };
    const std::vector<std::string> before = rowCaptions(materials->getMaterialList());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        materials->getNameBox()->setText(c.name);
        const std::size_t mark = logLineCount();
        clickOn(materials->getAddButton());
        EXPECT_EQ(countLines(logLinesSince(mark), c.message), 1);
        EXPECT_EQ(rowCaptions(materials->getMaterialList()), before);
    }
    EXPECT_EQ(scene->getMaterialManager()->lookup("RedMtl").get(), a1->getMaterial());
    EXPECT_TRUE(scene->getMaterialManager()->lookup("../x.xml").isNull());

    materials->getNameBox()->setText("Stone");
    clickOn(materials->getAddButton());
    ASSERT_NE(rowNamed(materials->getMaterialList(), "Stone"), nullptr);
    SharedPtr<Material> stoneMaterial = scene->getMaterialManager()->lookup("Stone");
    ASSERT_TRUE(stoneMaterial.isValid());
    stoneMaterial->setAmbientColor(Color4(1, 1, 0, 1));
    a1->setMaterial(stoneMaterial);
    const std::size_t mark = logLineCount();
    editor->toggle();
    const std::vector<std::uint32_t> pixels = frame();
    EXPECT_EQ(countLines(logLinesSince(mark), "Exception"), 0);
    // The cube in the middle of the picture shows the new material's colour.
    const std::uint32_t middle = pixels[std::size_t(kDisplayHeight / 2 * kDisplayWidth + kDisplayWidth / 2)];
    EXPECT_TRUE(near(middle, 0xFFFF00)) << std::hex << middle;
}

// Save writes a material under its name, exactly; a name leading out of the folder (as a scene
// file can bring) is refused with a message and writes nothing.
TEST_F(EditorByMouseTest, SaveRefusesAMaterialNameThatLeavesTheFolder)
{
    fs::remove("../escape.xml");
    scene->getMaterialManager()->createMaterial("../escape.xml");
    // Shown again, the scene lists the new name.
    editor->getSceneView()->setScene(SharedPtr<Scene>());
    editor->getSceneView()->setScene(scene);
    openBox("Material");
    clickOn(rowNamed(materials->getMaterialList(), "../escape.xml"));
    const std::size_t mark = logLineCount();
    clickOn(materials->getSaveButton());
    EXPECT_FALSE(fs::exists("../escape.xml"));
    EXPECT_EQ(countLines(logLinesSince(mark), "Material name '../escape.xml' leaves the materials folder"), 1);
}

// One click on the node editor's Save writes the scene file once; the node editor hears of a
// scene change once (it registers itself with the scene view, and only itself).
TEST_F(EditorByMouseTest, NodeSaveWritesOncePerClickAndTheNodeEditorObservesOnce)
{
    GUI::Button* save = nodes->getSaveButton();
    if (!within(widgetAt(save->pointToRoot(GVector2<float>(5, 5))), save)) openBox("Scene Graph");
    const std::size_t mark = logLineCount();
    clickOn(save);
    EXPECT_EQ(countLines(logLinesSince(mark), "Serializing scene objects"), 1);
    EXPECT_TRUE(fs::is_regular_file("EditScene"));

    // Taken off the scene view's list once, the node editor no longer follows the scene.
    editor->getSceneView()->removeObserver(nodes);
    SharedPtr<Scene> other = SceneManager::instance().createScene("OtherScene");
    editor->getSceneView()->setScene(other);
    ASSERT_NE(nodes->getTree()->getRoot(), nullptr);
    EXPECT_EQ(nodes->getTree()->getRoot()->getCaption(), scene->root()->getName());
    editor->getSceneView()->addObserver(nodes);
}


// --- Every control within reach at 1280 x 960 ----------------------------------------------------

// What a fault message calls a widget: its type, its caption where it has one, and its place.
std::string describe(const GUI::Widget* w)
{
    if (!w) return "nothing";
    std::ostringstream text;
    text << w->getTypeName();
    if (const auto* button = dynamic_cast<const GUI::Button*>(w); button && !button->getCaption().empty()) {
        text << " '" << button->getCaption() << "'";
    } else if (const auto* box = dynamic_cast<const GUI::GroupBox*>(w)) {
        text << " '" << box->getCaption() << "'";
    }
    text << " (" << w->getX() << ", " << w->getY() << ", " << w->getWidth() << " x " << w->getHeight() << ")";
    return text.str();
}

// The deepest widget under a root point, searched from `top` down: the panel's own box, so that
// only its layout counts and not how far the left list is scrolled.
GUI::Widget* hitWithin(GUI::Widget* top, const GVector2<float>& point)
{
    const GVector2<float> origin = top->pointToRoot(GVector2<float>(0, 0));
    const float x = point.x - origin.x + top->getX();
    const float y = point.y - origin.y + top->getY();
    if (!top->containsPoint(x, y)) return nullptr;
    float localX = 0, localY = 0;
    return top->findWidgetAt(x, y, localX, localY);
}

bool inside(const GUI::Widget* part, const GUI::Widget* widget)
{
    for (const GUI::Widget* w = part; w; w = w->getParent() == w ? nullptr : w->getParent()) {
        if (w == widget) return true;
    }
    return false;
}

// Every shown widget under `w` that takes the mouse must get it at its middle and near its four
// corners (where it says it takes it: a closed combo box claims its row only), not a sibling
// drawn over it nor the page behind it. Rows of lists and trees scroll, so they are left out.
void findCovered(GUI::Widget* top, GUI::Widget* w, const std::string& where, std::vector<std::string>& faults)
{
    if (const auto* box = dynamic_cast<const GUI::GroupBox*>(w); box && !box->getDrawChildren()) return;
    for (int i = 0; i < w->getChildCount(); ++i) {
        GUI::Widget* child = w->getChild(i);
        if (!child->isVisible() || dynamic_cast<GUI::ContextMenu*>(child)) continue;
        const float width = child->getWidth(), height = child->getHeight();
        // Containers (pages, panels, group boxes) are what lies behind the controls.
        const std::string type = child->getTypeName();
        const bool container = type == "Widget" || type == "Panel" || type == "GroupBox" || type == "RadioGroup" ||
                               type == "GroupboxStack";
        if (!container && !child->isGhost() && width > 4.0f && height > 4.0f) {
            const float probes[5][2] = {{width / 2, height / 2}, {2, 2}, {width - 2, 2}, {2, height - 2},
                                        {width - 2, height - 2}};
            for (const auto& probe : probes) {
                if (!child->containsPoint(child->getX() + probe[0], child->getY() + probe[1])) continue;
                GUI::Widget* hit = hitWithin(top, child->pointToRoot(GVector2<float>(probe[0], probe[1])));
                if (!inside(hit, child)) {
                    std::ostringstream fault;
                    fault << where << ": " << describe(child) << " at " << probe[0] << ", " << probe[1]
                          << " gives its click to " << describe(hit);
                    faults.push_back(fault.str());
                    break;
                }
            }
        }
        if (dynamic_cast<GUI::ListBox*>(child) || dynamic_cast<GUI::TreeList*>(child)) continue;
        findCovered(top, child, where, faults);
    }
}

// The tab controls shown under `w`, not counting those inside them.
void innerTabs(GUI::Widget* w, std::vector<GUI::TabControl*>& found)
{
    if (const auto* box = dynamic_cast<const GUI::GroupBox*>(w); box && !box->getDrawChildren()) return;
    for (int i = 0; i < w->getChildCount(); ++i) {
        GUI::Widget* child = w->getChild(i);
        if (!child->isVisible()) continue;
        if (auto* tabs = dynamic_cast<GUI::TabControl*>(child)) found.push_back(tabs);
        else innerTabs(child, found);
    }
}

template <typename T>
void everyWidget(GUI::Widget* w, std::vector<T*>& found)
{
    for (int i = 0; i < w->getChildCount(); ++i) {
        if (auto* t = dynamic_cast<T*>(w->getChild(i))) found.push_back(t);
        everyWidget(w->getChild(i), found);
    }
}

class EditorReachTest : public EditorByMouseTest
{
protected:
    // Clicks each shown tab of `tabs` in turn and checks its page, and the pages of the tab
    // controls on it.
    void visitPages(GUI::Widget* top, GUI::TabControl* tabs, const std::string& where)
    {
        for (int i = 0; i < tabs->getTabCount(); ++i) {
            GUI::TabButton* button = tabs->getTabButton(i);
            if (!button->isVisible()) continue;
            clickOn(button);
            const std::string here = where + " > " + button->getCaption();
            GUI::Widget* page = tabs->getPage(i);
            EXPECT_TRUE(page->isVisible()) << here;
            findCovered(top, tabs, here, faults);
            std::vector<GUI::TabControl*> inner;
            innerTabs(page, inner);
            for (GUI::TabControl* t : inner) visitPages(top, t, here);
        }
    }

    void clickTab(GUI::TabControl* tabs, const std::string& caption)
    {
        for (int i = 0; i < tabs->getTabCount(); ++i) {
            if (tabs->getTabButton(i)->getCaption() == caption) {
                clickOn(tabs->getTabButton(i));
                return;
            }
        }
        FAIL() << caption;
    }

    // A click on a tree row's text, as a user picks a node, after clicks on the expand buttons
    // of the rows above it that are still collapsed.
    void clickRow(const std::string& caption)
    {
        clickTab(nodes->getTabs(), "Scene");
        GUI::TreeItem* row = item(caption);
        ASSERT_NE(row, nullptr) << caption;
        std::vector<GUI::TreeItem*> above;
        for (GUI::Widget* w = row->getParent(); w && w != nodes; w = w->getParent()) {
            if (auto* parent = dynamic_cast<GUI::TreeItem*>(w)) above.insert(above.begin(), parent);
        }
        for (GUI::TreeItem* parent : above) {
            if (parent->isCollapsed()) clickOn(parent->getButton());
            ASSERT_FALSE(parent->isCollapsed()) << parent->getCaption();
        }
        GUI::Widget* label = row->getLabel();
        const GVector2<float> at = label->pointToRoot(GVector2<float>(label->getWidth() / 2, label->getHeight() / 2));
        moveTo(0, 0);
        click(at.x, at.y);
        ASSERT_EQ(nodes->getNode(), scene->findNode(caption).get()) << caption << " " << describe(widgetAt(at));
    }

    // The group box of the Maps page that holds the map editor of a slot.
    GUI::GroupBox* mapBox(int slot) const
    {
        return dynamic_cast<GUI::GroupBox*>(materials->getMapEdit(slot)->getParent());
    }

    // Drags a list's scroll-bar thumb past the bar's end or top, as a user scrolls it.
    void dragThumb(GUI::ListBox* list, bool toEnd)
    {
        GUI::VSlider* bar = list->getScrollBar();
        GUI::Widget* thumb = bar->getThumb();
        const GVector2<float> grab = thumb->pointToRoot(GVector2<float>(2, 2));
        ASSERT_TRUE(inside(widgetAt(grab), thumb)) << describe(widgetAt(grab));
        moveTo(grab.x, grab.y);
        controller->onMouseDown(0);
        const float barTop = bar->pointToRoot(GVector2<float>(0, 0)).y;
        moveTo(grab.x, toEnd ? barTop + bar->getHeight() + 50.0f : barTop - 50.0f);
        controller->onMouseUp(0);
        ASSERT_EQ(bar->getPosition(), toEnd ? bar->getMaximum() : 0.0f);
    }

    // The editor built again over the layers and scenes as they are now (the old one's widgets
    // taken out of the tree first).
    void rebuildEditor()
    {
        GUI::Widget* old = editor->getRoot();
        editor.reset();
        delete old;
        editor.reset(new Editor());
        editor->getSceneView()->setScene(scene);
        nodes = editor->getNodeEdit();
        materials = editor->getMaterialEdit();
    }

    // The window's pixels with the root point (x, y) at its top-left corner, the scene view left
    // out (its 3-D picture is not what is looked at).
    std::vector<std::uint32_t> drawnFrom(float x, float y)
    {
        SceneView* view = editor->getSceneView();
        view->setVisible(false);
        root->setPosition(GUI::Pixels(-x), GUI::Pixels(-y));
        std::vector<std::uint32_t> pixels = frame();
        root->setPosition(GUI::Pixels(0), GUI::Pixels(0));
        view->setVisible(true);
        return pixels;
    }

    std::vector<std::string> faults;
};

// The material as its file holds it.
std::string materialText(const SharedPtr<Material>& material)
{
    std::ostringstream text;
    Serializer out(text);
    out.write("Material", *material);
    out.flush();
    return text.str();
}

// On the screen: the widget and all above it visible (a list's row may be scrolled out), and no
// box above it closed.
bool shownOnScreen(const GUI::Widget* w)
{
    for (; w->getParent() && w->getParent() != w; w = w->getParent()) {
        if (!w->isVisible() && !dynamic_cast<const GUI::ListBoxItem*>(w)) return false;
        if (!w->getParent()->getDrawChildren()) return false;
    }
    return true;
}

// The screen rectangle of a widget, in root pixels.
Rect onScreen(const GUI::Widget* w)
{
    const GVector2<float> at = w->pointToRoot(GVector2<float>(0, 0));
    return Rect(at.x, at.y, w->getWidth(), w->getHeight());
}

// Each page of the scene-graph panel (for every kind of node), of the material panel (its maps
// one by one) and of the bottom notebook: no control is drawn beyond its page or under another.
TEST_F(EditorReachTest, EveryControlOfEveryPageTakesItsOwnClicks)
{
    openBox("Scene Graph");
    for (const char* node : {"A", "A1", "Cam", "Bulb", "Sparks", "Pull"}) {
        clickRow(node);
        visitPages(nodes, nodes->getTabs(), node);
    }
    openBox("Scene Graph");
    openBox("Material");
    clickOn(rowNamed(materials->getMaterialList(), "RedMtl"));
    visitPages(materials, materials->getTabs(), "Material");
    clickTab(materials->getTabs(), "Maps");
    for (int slot = 0; slot < MaterialEdit::MAP_COUNT; ++slot) {
        auto* box = dynamic_cast<GUI::GroupBox*>(materials->getMapEdit(slot)->getParent());
        ASSERT_NE(box, nullptr);
        clickOn(box, 20.0f, 5.0f);
        ASSERT_TRUE(box->getDrawChildren()) << box->getCaption();
        std::vector<GUI::TabControl*> inner;
        innerTabs(materials->getMapEdit(slot), inner);
        ASSERT_EQ(inner.size(), 1u);
        visitPages(materials, inner[0], "Material > Maps > " + box->getCaption());
        clickOn(box, 20.0f, 5.0f);
    }
    visitPages(editor->getTabs(), editor->getTabs(), "Bottom");
    EXPECT_EQ(faults, std::vector<std::string>());
}

// Every caption on a button or a tab, anywhere in the editor, fits its face.
TEST_F(EditorReachTest, EveryButtonAndTabCaptionFitsItsButton)
{
    std::vector<GUI::Button*> buttons;
    everyWidget(editor->getRoot(), buttons);
    ASSERT_GT(buttons.size(), 20u);
    int tabs = 0;
    for (GUI::Button* button : buttons) {
        if (button->getCaption().empty()) continue;
        tabs += dynamic_cast<GUI::TabButton*>(button) ? 1 : 0;
        const Font* font = button->getFont() ? button->getFont() : button->getStyle()->getFont();
        ASSERT_NE(font, nullptr);
        // The 2-pixel bevel on either side.
        EXPECT_LE(font->getTextWidth(button->getCaption()) + 4.0f, button->getWidth()) << describe(button);
    }
    EXPECT_GT(tabs, 20);
}

// The Physics page by mouse: Gravity, its last row, is dragged and the particle system takes the
// value the slider shows.
TEST_F(EditorReachTest, PhysicsGravityDraggedByMouseReachesTheParticleSystem)
{
    openBox("Scene Graph");
    clickRow("Sparks");
    clickTab(nodes->getTabs(), "Particles");
    FloatSlider* gravity = nodes->getPhysicsSlider(NodeEdit::GRAVITY);
    ASSERT_TRUE(gravity->getParent()->isVisible());
    const float before = gravity->getValue();
    GUI::Widget* thumb = gravity->getSlider()->getThumb();
    const GVector2<float> grab = thumb->pointToRoot(GVector2<float>(thumb->getWidth() / 2, thumb->getHeight() / 2));
    ASSERT_TRUE(inside(widgetAt(grab), thumb)) << describe(widgetAt(grab));
    moveTo(grab.x, grab.y);
    controller->onMouseDown(0);
    moveTo(grab.x + 80.0f, grab.y);
    controller->onMouseUp(0);
    EXPECT_GT(gravity->getValue(), before + 1.0f);
    EXPECT_FLOAT_EQ(sparks->getGravity(), gravity->getValue());
    std::ostringstream shown;
    shown.setf(std::ios::fixed);
    shown.precision(2);
    shown << gravity->getValue();
    EXPECT_EQ(gravity->getLabel()->getCaption(), shown.str());

    // Every row takes a click on an arrow (the left one where the slider stands at its end), and
    // the particle system then holds the value the row shows.
    ParticleSystem& s = *sparks;
    const std::function<float()> values[NodeEdit::PHYSICS_COUNT] = {
        [&] { return s.getEmissionRate(); },  [&] { return s.getSize(); },
        [&] { return s.getSizeVariance(); },  [&] { return s.getEnergy(); },
        [&] { return s.getEnergyVariance(); }, [&] { return s.getSpeed(); },
        [&] { return s.getSpeedVariance(); }, [&] { return s.getRotationSpeed(); },
        [&] { return s.getRotationSpeedVariance(); }, [&] { return s.getFriction(); },
        [&] { return s.getAngularVariance(); }, [&] { return s.getWeightVariance(); },
        [&] { return s.getGravity(); },
    };
    for (int i = 0; i < NodeEdit::PHYSICS_COUNT; ++i) {
        SCOPED_TRACE(i);
        FloatSlider* row = nodes->getPhysicsSlider(i);
        GUI::HSlider* bar = row->getSlider();
        const float was = row->getValue();
        const bool atEnd = bar->getPosition() >= bar->getMaximum();
        clickOn(bar, atEnd ? 4.0f : bar->getWidth() - 4.0f, 7.0f);
        EXPECT_NE(row->getValue(), was);
        EXPECT_FLOAT_EQ(values[i](), row->getValue());
    }
}

// Values a file or a setter left outside a Physics row's range are shown as they are, and an
// arrow click moves from them, not from the end of the row's range; a row the user did not
// touch keeps its value. Rows the system keeps within others show what it holds.
TEST_F(EditorReachTest, PhysicsRowsShowLoadedValuesBeyondTheirRangeAndStepFromThem)
{
    ParticleSystem& s = *sparks;
    s.setEnergy(20.0f);
    s.setSpeedVariance(20.0f);
    s.setGravity(-10.0f);
    s.setRotationSpeed(15.0f);
    s.setFriction(0.5f);
    s.setSize(2.0f);
    s.setSizeVariance(0.5f);
    openBox("Scene Graph");
    clickRow("Sparks");
    clickTab(nodes->getTabs(), "Particles");

    struct Case
    {
        int row;
        std::function<float()> held;
        const char* shown;
        bool rightArrow;
        float after;  // what the system then holds
    };
    const Case cases[] = {
        {NodeEdit::ENERGY, [&] { return s.getEnergy(); }, "20.00", false, 19.9f},
        {NodeEdit::SPEED_VARIANCE, [&] { return s.getSpeedVariance(); }, "20.00", false, 19.9f},
        {NodeEdit::GRAVITY, [&] { return s.getGravity(); }, "-10.00", true, -9.9f},
        {NodeEdit::ROTATION_SPEED, [&] { return s.getRotationSpeed(); }, "15.00", false, 14.9f},
        {NodeEdit::FRICTION, [&] { return s.getFriction(); }, "0.50", true, 0.6f},
        // The size below its variance takes the variance down with it.
        {NodeEdit::SIZE, [&] { return s.getSize(); }, "2.00", false, 1.9f},
    };
    std::vector<float> untouched;
    for (const Case& c : cases) untouched.push_back(c.held());
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.row);
        FloatSlider* row = nodes->getPhysicsSlider(c.row);
        EXPECT_EQ(row->getLabel()->getCaption(), c.shown);
        EXPECT_FLOAT_EQ(row->getValue(), c.held());
        GUI::HSlider* bar = row->getSlider();
        clickOn(bar, c.rightArrow ? bar->getWidth() - 4.0f : 4.0f, 7.0f);
        EXPECT_NEAR(c.held(), c.after, 1e-5f);
        EXPECT_FLOAT_EQ(row->getValue(), c.held());
        // The rows not clicked yet still hold what was loaded.
        for (std::size_t later = k + 1; later < std::size(cases); ++later) {
            EXPECT_FLOAT_EQ(cases[later].held(), untouched[later]) << cases[later].row;
        }
    }
    // Gravity steps back to where it was loaded: a negative value stays within reach.
    GUI::HSlider* gravity = nodes->getPhysicsSlider(NodeEdit::GRAVITY)->getSlider();
    clickOn(gravity, 4.0f, 7.0f);
    EXPECT_NEAR(s.getGravity(), -10.0f, 1e-5f);
    EXPECT_EQ(nodes->getPhysicsSlider(NodeEdit::GRAVITY)->getLabel()->getCaption(), "-10.00");

    // A size variance above the size: the system keeps the size, and the row shows it.
    FloatSlider* size = nodes->getPhysicsSlider(NodeEdit::SIZE);
    FloatSlider* variance = nodes->getPhysicsSlider(NodeEdit::SIZE_VARIANCE);
    EXPECT_FLOAT_EQ(s.getSizeVariance(), 0.5f);
    for (int i = 0; i < 30; ++i) clickOn(size->getSlider(), 4.0f, 7.0f);
    ASSERT_FLOAT_EQ(s.getSize(), 0.0f);
    EXPECT_FLOAT_EQ(s.getSizeVariance(), 0.0f);
    EXPECT_EQ(variance->getLabel()->getCaption(), "0.00");
    for (int i = 0; i < 4; ++i) clickOn(variance->getSlider(), variance->getSlider()->getWidth() - 4.0f, 7.0f);
    EXPECT_FLOAT_EQ(s.getSizeVariance(), 0.0f);
    EXPECT_FLOAT_EQ(variance->getValue(), 0.0f);
    EXPECT_EQ(variance->getLabel()->getCaption(), "0.00");

    // Shown again, each row has its own range back and still shows what the system holds.
    clickRow("Pull");
    clickRow("Sparks");
    EXPECT_FLOAT_EQ(nodes->getPhysicsSlider(NodeEdit::ENERGY)->getSlider()->getMaximum(), 19.9f);
    EXPECT_FLOAT_EQ(nodes->getPhysicsSlider(NodeEdit::FRICTION)->getSlider()->getMaximum(), 0.99f);
    EXPECT_EQ(nodes->getPhysicsSlider(NodeEdit::GRAVITY)->getLabel()->getCaption(), "-10.00");
}

// An over-bright light colour is shown as it is, and a move of another channel keeps it.
TEST_F(EditorReachTest, ALightColourBeyondOneIsShownAndKeptWhenAnotherChannelMoves)
{
    lamp->setAmbientColor(2.0f, 0.5f, 0.0f, 1.0f);
    openBox("Scene Graph");
    clickRow("Bulb");
    clickTab(nodes->getTabs(), "Light");
    Color4Edit* ambient = nodes->getLightColorEdit(0);
    EXPECT_EQ(ambient->getSlider(0)->getLabel()->getCaption(), "2.00");
    GUI::HSlider* green = ambient->getSlider(1)->getSlider();
    clickOn(green, green->getWidth() - 4.0f, 6.0f);
    EXPECT_FLOAT_EQ(lamp->getAmbientColor().r, 2.0f);
    EXPECT_NEAR(lamp->getAmbientColor().g, 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(lamp->getAmbientColor().b, 0.0f);
}

// A value field left with text that is no number shows the value the node holds again once the
// user clicks elsewhere; the node keeps its value.
TEST_F(EditorReachTest, AValueFieldLeftWithTextThatIsNoNumberShowsTheNodesValueAgain)
{
    openBox("Scene Graph");
    clickRow("A");
    clickTab(nodes->getTabs(), "Node");
    GUI::EditBox* x = nodes->getTranslateEdit()->getField(0)->getEditBox();
    GUI::EditBox* elsewhere = nodes->getScaleEdit()->getField(1)->getEditBox();
    struct Case
    {
        const char* typed;
        const char* shown;
        float held;
    };
    // Typed one key at a time, each text on the way that reads as a number is taken.
    const Case cases[] = {
        {"abc", "1", 1.0f},
        {"1e39", "1000", 1000.0f},  // "1e3" on the way
        {"nan", "1000", 1000.0f},
        {"", "1000", 1000.0f},
        {"-", "1000", 1000.0f},
        // A number keeps the form it was typed in.
        {"4.50", "4.50", 4.5f},
        {"x", "4.5", 4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        clickOn(x);
        ASSERT_EQ(controller->getFocusWidget(), x);
        typeInto(x, c.typed);
        clickOn(elsewhere);
        EXPECT_NE(controller->getFocusWidget(), x);
        EXPECT_EQ(x->getText(), c.shown);
        EXPECT_EQ(a->getPosition(), Vector3(c.held, 2, 3));
    }
}

// A scene read from a file: its tree's root row stands for the scene's root node. Selected, it
// shows that node, and Add puts the new node under it; Add without a type says why it cannot.
TEST_F(EditorReachTest, AddUnderTheRootRowOfASceneReadFromAFile)
{
    scene->saveXML("Loaded.xml");
    SharedPtr<Scene> loaded = SceneManager::instance().loadScene("Loaded.xml");
    ASSERT_EQ(loaded->root()->getName(), "EditScene");
    editor->getSceneView()->setScene(loaded);
    openBox("Scene Graph");
    clickTab(nodes->getTabs(), "Scene");
    GUI::TreeItem* top = nodes->getTree()->getRoot();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getCaption(), "EditScene");
    clickOn(top->getLabel());
    EXPECT_EQ(nodes->getNode(), loaded->root());
    const int before = loaded->root()->getNumChildren();
    // (Two releases in quick succession make a double click, which brings the node's page to
    // the front.)
    clickTab(nodes->getTabs(), "Scene");

    const std::size_t mark = logLineCount();
    clickOn(nodes->getAddButton());
    EXPECT_EQ(countLines(logLinesSince(mark), "Choose the type of the new node in the Node type list"), 1);
    EXPECT_EQ(loaded->root()->getNumChildren(), before);

    clickOn(rowNamed(nodes->getTypeList(), "Point light"));
    clickOn(nodes->getNewNameBox());
    typeInto(nodes->getNewNameBox(), "Fresh");
    ASSERT_EQ(nodes->getTree()->getSelectedItem(), top);
    const std::size_t added = logLineCount();
    clickOn(nodes->getAddButton());
    ASSERT_EQ(loaded->root()->getNumChildren(), before + 1);
    SharedPtr<Node> fresh = loaded->root()->getChild(before);
    EXPECT_EQ(fresh->getName(), "Fresh");
    EXPECT_EQ(fresh->getType(), NODETYPE_POINT_LIGHT);
    EXPECT_NE(item("Fresh"), nullptr);
    EXPECT_EQ(countLines(logLinesSince(added), "[ERROR]"), 0);
    editor->getSceneView()->setScene(scene);
}

// Every row of a model's surface list, chosen by mouse, draws in the next frames, with the
// interface on and over the whole display, lit and with shadows, normals and tangents: the
// surfaces of the text writer, the console and the 2-D layer, whose materials the scene passes
// cannot draw, draw with the scene's default material, and the interface's own batches still
// draw for it. A box in the model's material chosen last shows in the picture.
TEST_F(EditorReachTest, EverySurfaceOfTheListDrawsOnAModelInTheNextFrame)
{
    struct Lit
    {
        Lit() { sceneEffect().setLit(true); }
        ~Lit() { sceneEffect().setLit(false); }
    } lit;
    // A scene with a model that casts the lamp's shadow, found as a show's scene finds it once
    // loaded (the fixture's nodes hang outside the scene's thread of nodes, which the search
    // walks).
    SharedPtr<Scene> litScene = SceneManager::instance().createScene("LitScene");
    SharedPtr<Material> red = litScene->getMaterialManager()->createMaterial("RedMtl");
    red->setAmbientColor(Color4(1, 0, 0, 1));
    red->setCullMode(CULLMODE_NONE);
    getShaderManager()->registerMaterial(*red);
    SharedPtr<Model> caster = litScene->root()->createModel("Caster", makeCube("CasterCube", 30.0f));
    SharedPtr<Light> bulb = litScene->root()->createPointLight("Lamp");
    bulb->setPosition(0, 60, 60);
    bulb->setAmbientColor(1, 1, 1, 1);
    SharedPtr<Camera> view = litScene->root()->createCamera("View");
    view->setPosition(0, 0, 100);
    view->setTarget(0, 0, 0);
    view->setNearPlane(2.0f);
    view->setFarPlane(900.0f);
    litScene->setActiveCamera(view);
    litScene->update();
    litScene->findInteractions();
    ASSERT_NE(bulb->getFirstShadowVolume(), nullptr);
    ASSERT_EQ(bulb->getFirstShadowVolume()->getCaster(), caster.get());
    scene = litScene;
    sceneEffect().setScene(scene);
    // A surface of the geometry manager in the model's material: the list holds the surfaces
    // known when the panel is built.
    SharedPtr<Surface> box = getGeometryManager()->lookup("RedBox");
    if (box.isNull()) box = getGeometryManager()->createBox("RedBox", 80.0f, 80.0f, 80.0f, true);
    box->setMaterial(red);
    editor.reset(new Editor());
    editor->getSceneView()->setScene(scene);
    nodes = editor->getNodeEdit();
    materials = editor->getMaterialEdit();
    openBox("Scene Graph");
    clickRow("Caster");
    clickTab(nodes->getTabs(), "Model");
    // With the debug drawing on, each surface also shows its normals and tangents.
    scene->setShowBoundingBoxes(true);
    for (int box : {3, 4}) {
        clickOn(nodes->getModelBox(box), 5.0f, 7.0f);
        ASSERT_TRUE(nodes->getModelBox(box)->isChecked()) << box;
    }
    GUI::ListBox* list = nodes->getSurfaceList();
    GUI::Renderer2D& interface = *GUI::getRenderer();
    const std::vector<std::string> names = rowCaptions(list);
    for (const char* name : {"RedBox", "ColorSurf", "LineList", "FontGlyphs", "DebugLines", "ParticleSystem_Sparks"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
    auto choose = [&](int row) {
        GUI::Widget* widget = list->getItem(row);
        for (int step = 0; step < 100 && !within(widgetAt(widget->pointToRoot(GVector2<float>(5, 7))), widget); ++step) {
            clickOn(list->getScrollBar()->getIncreaseButton());
        }
        clickOn(widget, 5.0f, 7.0f);
    };
    const std::string noVolume =
        "Shadow caster Caster has no static positions to extrude its shadow volume from; it casts no shadow";
    const std::size_t start = logLineCount();
    for (int row = 0; row < list->itemCount(); ++row) {
        SCOPED_TRACE(names[std::size_t(row)]);
        choose(row);
        ASSERT_EQ(caster->getSurface()->getName(), names[std::size_t(row)]);
        // Drawn with the interface on, the root at the test's display size: the scene view among
        // the panels, and once with lines waiting in the interface's batch when it draws, as the
        // panels drawn before it leave them at full size. Those lines draw whole all the same.
        const std::size_t mark = logLineCount();
        root->setBounds(GUI::Pixels(0), GUI::Pixels(0), GUI::Pixels(kDisplayWidth), GUI::Pixels(kDisplayHeight));
        frame();
        frame();
        for (int line = 0; line < 10; ++line) {
            if (line == 5) editor->getSceneView()->draw(0.0f, 0.0f, 0.0f);
            interface.drawLine(0.0f, float(line) + 0.5f, 6000.0f, 100.0f, float(line) + 0.5f, Color4(0, 1, 0, 1));
        }
        interface.flush();
        // In front of the picture (the nearest depth), most of each half's 500 line pixels show.
        const std::vector<std::uint32_t> drawn = readWindowPixels();
        const auto greenPixels = [&drawn](int fromRow, int toRow) {
            return std::count_if(drawn.begin() + fromRow * kDisplayWidth, drawn.begin() + toRow * kDisplayWidth,
                                 [](std::uint32_t pixel) { return near(pixel, 0x00FF00); });
        };
        EXPECT_GE(greenPixels(0, 5), 250) << "lines drawn before the scene view";
        EXPECT_GE(greenPixels(5, 11), 250) << "lines drawn after it";
        sizeRoot();
        // Then over the whole display: the test's display is smaller than the editor's root.
        editor->toggle();
        frame();
        frame();
        editor->toggle();
        const std::vector<std::string> lines = logLinesSince(mark);
        EXPECT_EQ(countLines(lines, "Exception"), 0);
        // The one failure said: a batch of the text or 2-D layer casts no shadow.
        EXPECT_EQ(countLines(lines, "[ERROR]"), countLines(lines, noVolume));
        EXPECT_LE(countLines(lines, noVolume), 1);
    }
    EXPECT_GE(countLines(logLinesSince(start), noVolume), 1);
    // Up again to the box, drawn in the middle of the picture in its red.
    clickOn(list->getScrollBar()->getDecreaseButton());
    for (int step = 0; step < 100 && list->getScrollBar()->getPosition() > list->getScrollBar()->getMinimum(); ++step) {
        clickOn(list->getScrollBar()->getDecreaseButton());
    }
    choose(int(std::find(names.begin(), names.end(), "RedBox") - names.begin()));
    ASSERT_EQ(caster->getSurface()->getName(), "RedBox");
    sceneEffect().setLit(false);
    editor->toggle();
    const std::vector<std::uint32_t> pixels = frame();
    const std::uint32_t middle = pixels[std::size_t(kDisplayHeight / 2 * kDisplayWidth + kDisplayWidth / 2)];
    EXPECT_TRUE(near(middle, 0xFF0000)) << std::hex << middle;
}

// The cull list's rows say the mode's file text and what it draws: a material read as "CW" shows
// the row that says so, and each row clicked saves the text it names.
TEST_F(EditorReachTest, TheCullListNamesEachModesFileTextAndWhatItDraws)
{
    openBox("Material");
    clickOn(rowNamed(materials->getMaterialList(), "GreenMtl"));
    SharedPtr<Material> green = scene->getMaterialManager()->lookup("GreenMtl");
    ASSERT_EQ(green->getCullMode(), CULLMODE_CW);
    clickTab(materials->getTabs(), "Render");
    GUI::ListBox* cull = materials->getCullList();
    auto caption = [](GUI::Widget* row) { return dynamic_cast<GUI::Label*>(row)->getCaption(); };
    ASSERT_NE(cull->selected(), nullptr);
    EXPECT_EQ(caption(cull->selected()), "CW: draws clockwise faces");
    struct Case
    {
        CullMode mode;
        const char* fileText;
        const char* drawn;
    };
    const Case cases[] = {
        {CULLMODE_ACW, "ACW", "draws anti-clockwise faces"},
        {CULLMODE_NONE, "None", "draws both sides"},
        {CULLMODE_CW, "CW", "draws clockwise faces"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileText);
        GUI::Widget* row = cull->getItem(int(c.mode));
        clickOn(row);
        EXPECT_EQ(green->getCullMode(), c.mode);
        EXPECT_EQ(caption(row), std::string(c.fileText) + ": " + c.drawn);
        clickOn(materials->getSaveButton());
        EXPECT_NE(readBytes("GreenMtl").find(std::string("CullMode=\"") + c.fileText + "\""), std::string::npos);
    }
}

// The scene view's menu: each check box lies on its own row, centred on it, inside the menu (the
// last one too); a click on the "Grid" row flips the box and the scene's grid.
TEST_F(EditorReachTest, MenuCheckBoxesSitOnTheirRowsInsideTheMenu)
{
    SceneView* view = editor->getSceneView();
    const GVector2<float> at = view->pointToRoot(GVector2<float>(view->getWidth() / 2, 40));
    moveTo(at.x, at.y);
    controller->onMouseDown(2);
    controller->onMouseUp(2);
    GUI::ContextMenu* menu = view->getMenu();
    ASSERT_TRUE(menu->isVisible());

    std::vector<GUI::ContextMenu*> menus;
    everyWidget(editor->getRoot(), menus);
    int checkable = 0;
    for (GUI::ContextMenu* m : menus) {
        const float rowHeight = m->getRowHeight();
        ASSERT_GT(rowHeight, 13.0f);
        for (int i = 0; i < m->optionCount(); ++i) {
            if (!m->getItem(i)->isCheckable()) continue;
            ++checkable;
            SCOPED_TRACE(m->getItem(i)->getName());
            const Rect box = m->getCheckRect(i);
            const float rowTop = 2.0f + float(i) * rowHeight;
            EXPECT_GE(box.y, rowTop);
            EXPECT_LE(box.y + box.height, rowTop + rowHeight);
            EXPECT_NEAR(box.y + box.height / 2, rowTop + rowHeight / 2, 0.5f);
            EXPECT_GE(box.x, 0.0f);
            EXPECT_LE(box.x + box.width, 20.0f);  // the icon strip
            EXPECT_LE(box.y + box.height, m->getHeight() - 1.0f);
        }
    }
    EXPECT_GE(checkable, 3);

    const int grid = menu->optionCount() - 1;
    ASSERT_EQ(menu->getItem(grid)->getName(), "Grid");
    const bool was = menu->getItem(grid)->isChecked();
    const GVector2<float> row =
        menu->pointToRoot(GVector2<float>(40, 2.0f + (float(grid) + 0.5f) * menu->getRowHeight()));
    moveTo(row.x, row.y);
    controller->onMouseDown(0);
    controller->onMouseUp(0);
    EXPECT_NE(menu->getItem(grid)->isChecked(), was);
    EXPECT_EQ(scene->getShowGrid(), menu->getItem(grid)->isChecked());
    EXPECT_FALSE(menu->isVisible());
}

// --- Nothing hidden takes the input; every open control within reach -----------------------------

// With every box of the left panel closed, no point of the empty panel below the last caption
// reaches what a closed box holds (the Cull list of the material's Render page, the map boxes,
// the particle pages), and clicks there change nothing.
TEST_F(EditorReachTest, ClicksOnThePanelBelowClosedBoxesReachNothingTheyHold)
{
    SharedPtr<Material> green = scene->getMaterialManager()->lookup("GreenMtl");
    struct Case
    {
        const char* what;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"Material closed on its Render page",
         [&] {
             openBox("Material");
             clickOn(rowNamed(materials->getMaterialList(), "GreenMtl"));
             clickTab(materials->getTabs(), "Render");
             openBox("Material");
         }},
        {"Material closed with two map boxes open",
         [&] {
             openBox("Material");
             clickTab(materials->getTabs(), "Maps");
             clickOn(mapBox(0), 20.0f, 5.0f);
             clickOn(mapBox(1), 20.0f, 5.0f);
             openBox("Material");
         }},
        {"Scene Graph closed on a particle page",
         [&] {
             openBox("Scene Graph");
             clickRow("Sparks");
             clickTab(nodes->getTabs(), "Particles");
             openBox("Scene Graph");
         }},
    };
    auto state = [&] {
        std::ostringstream text;
        for (const char* name : {"RedMtl", "GreenMtl"}) text << materialText(scene->getMaterialManager()->lookup(name));
        text << sparks->getSpeed() << ' ' << sparks->getGravity() << ' ' << sparks->getEmissionRate() << ' '
             << sparks->getSize() << ' ' << sparks->getEnergy() << ' ' << a->getPosition().x;
        return text.str();
    };
    GroupboxStack* stack = editor->getGroupboxStack();
    GUI::ListBox* list = editor->getListBox();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        for (int i = 0; i < stack->getCount(); ++i) ASSERT_FALSE(stack->getGroupbox(i)->getDrawChildren()) << i;
        const std::string before = state();
        // Below the last caption strip, left of the list's scroll bar.
        const Rect panel = onScreen(list);
        const float top = std::ceil(onScreen(stack->getGroupbox(stack->getCount() - 1)).y + 16.0f) + 1.0f;
        std::vector<GVector2<float>> points{GVector2<float>(36, 456)};
        for (float y = top; y < panel.y + panel.height - 2.0f; y += 7.0f) {
            for (float x = panel.x + 2.0f; x < panel.x + panel.width - 18.0f; x += 7.0f) points.emplace_back(x, y);
        }
        ASSERT_GT(points.size(), 500u);
        std::vector<std::string> reached;
        for (const GVector2<float>& p : points) {
            float localX = 0, localY = 0;
            GUI::Widget* hit = controller->hitTest(p.x, p.y, localX, localY);
            for (int i = 0; i < stack->getCount(); ++i) {
                if (inside(hit, stack->getGroupbox(i)) && reached.size() < 5) {
                    reached.push_back(describe(hit) + " at " + std::to_string(int(p.x)) + ", " +
                                      std::to_string(int(p.y)));
                }
            }
            click(p.x, p.y);
        }
        EXPECT_EQ(reached, std::vector<std::string>());
        EXPECT_EQ(state(), before);
    }
    EXPECT_EQ(green->getCullMode(), CULLMODE_CW);
}

// A control that had the focus takes no keys and no wheel steps once its box is closed, and the
// Tab key never hands the focus to a control that is not shown (closed boxes, other pages).
TEST_F(EditorReachTest, AClosedBoxsControlsTakeNoKeysWheelOrFocus)
{
    SharedPtr<Material> green = scene->getMaterialManager()->lookup("GreenMtl");
    openBox("Material");
    clickOn(rowNamed(materials->getMaterialList(), "GreenMtl"));
    GUI::EditBox* name = materials->getNameBox();
    clickOn(name);
    ASSERT_EQ(controller->getFocusWidget(), name);
    openBox("Material");
    pressKey(KEY_X);
    EXPECT_EQ(name->getText(), "Unnamed");
    EXPECT_NE(controller->getFocusWidget(), name);

    openBox("Material");
    clickTab(materials->getTabs(), "Render");
    GUI::HSlider* shininess = materials->getShininessSlider();
    clickOn(shininess, shininess->getWidth() / 2, 7.0f);
    ASSERT_TRUE(inside(controller->getFocusWidget(), shininess)) << describe(controller->getFocusWidget());
    const float value = green->getShininess();
    openBox("Material");
    controller->onMouseWheel(0, 0, 3);
    controller->onMouseWheel(0, 0, -5);
    EXPECT_EQ(green->getShininess(), value);

    std::vector<std::string> hidden;
    int focused = 0;
    for (int i = 0; i < 400; ++i) {
        pressKey(KEY_TAB);
        const GUI::Widget* focus = controller->getFocusWidget();
        if (!focus) continue;
        ++focused;
        if (!shownOnScreen(focus) && hidden.size() < 5) hidden.push_back(describe(focus));
    }
    EXPECT_GT(focused, 100);
    EXPECT_EQ(hidden, std::vector<std::string>());
}

// The Ambient and then the Diffuse map box open outgrow the Maps page: the page's list scrolls
// them, and with its scroll bar dragged every control of either box, on each of its pages, takes
// its own clicks; the Diffuse box's Enabled box and Coords slider then change its layer.
TEST_F(EditorReachTest, WithTwoMapBoxesOpenEveryControlOfEachIsReachedByScrolling)
{
    openBox("Material");
    clickOn(rowNamed(materials->getMaterialList(), "GreenMtl"));
    clickTab(materials->getTabs(), "Maps");
    // The left panel's own list brings the whole Maps page up.
    dragThumb(editor->getListBox(), true);
    clickOn(mapBox(0), 20.0f, 5.0f);
    clickOn(mapBox(1), 20.0f, 5.0f);
    ASSERT_TRUE(mapBox(0)->getDrawChildren());
    ASSERT_TRUE(mapBox(1)->getDrawChildren());
    GUI::ListBox* maps = materials->getMapList();
    ASSERT_GT(maps->getScrollBar()->getMaximum(), 0.0f);

    struct Case
    {
        int slot;
        bool listAtEnd;
    };
    for (const Case& c : {Case{1, true}, Case{0, false}}) {
        dragThumb(maps, c.listAtEnd);
        MapEdit* edit = materials->getMapEdit(c.slot);
        const std::string where = "Material > Maps > " + mapBox(c.slot)->getCaption();
        std::vector<GUI::TabControl*> inner;
        innerTabs(edit, inner);
        ASSERT_EQ(inner.size(), 1u);
        for (int i = 0; i < inner[0]->getTabCount(); ++i) {
            clickOn(inner[0]->getTabButton(i));
            findCovered(root, edit, where + " > " + inner[0]->getTabButton(i)->getCaption(), faults);
        }
    }
    EXPECT_EQ(faults, std::vector<std::string>());

    // The Diffuse box, scrolled into view again: Coords is its last page.
    dragThumb(maps, true);
    MapEdit* diffuse = materials->getMapEdit(1);
    SharedPtr<Material> green = scene->getMaterialManager()->lookup("GreenMtl");
    GUI::HSlider* uScaling = diffuse->getUScaling();
    ASSERT_TRUE(shownOnScreen(uScaling));
    const float u = uScaling->getPosition();
    clickOn(uScaling, uScaling->getWidth() - 4.0f, 7.0f);
    EXPECT_GT(uScaling->getPosition(), u);
    clickOn(diffuse->getEnabledBox(), 5.0f, 7.0f);
    EXPECT_FALSE(diffuse->getEnabledBox()->isChecked());
    EXPECT_EQ(green->getDiffuseLayer()->getTexture().get(), getTextureManager()->getIdentityMap(MAPTYPE_DIFFUSE).get());
}

// At 800 x 600 an effect row opened on eight sub-layers is taller than the layer list, with more
// rows below it: the wheel scrolls the list until its last sub-layer, "Drift", takes clicks, and
// nothing of the scrolled row shows above the list, over the ruler and the notebook's tabs.
TEST_F(EditorReachTest, At800x600TheLayerListScrollsToTheLastSubLayerAndClipsItsRows)
{
    for (const char* name : {"Glow", "Fade", "Spin", "Tilt", "Zoom", "Hue", "Blur", "Drift"}) {
        layer->createSubLayer(name);
    }
    std::vector<EffectLayer*> below;
    struct Cleanup
    {
        std::function<void()> run;
        ~Cleanup() { run(); }
    } cleanup{[&] {
        editor.reset();
        for (EffectLayer* l : below) EffectManager::instance().destroyLayer(l);
    }};
    for (int i = 0; i < 8; ++i) below.push_back(EffectManager::instance().createLayer("Below" + std::to_string(i)));
    root->setBounds(GUI::Pixels(0), GUI::Pixels(0), GUI::Pixels(800), GUI::Pixels(600));
    rebuildEditor();
    clickTab(editor->getTabs(), "Timeline");
    TimelineEdit* page = editor->getTimelineEdit();
    GUI::ListBox* list = page->getLayerList();
    EffectLayerEdit* row = page->findRow(layer);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->getSubLayerCount(), 8);
    clickOn(row->getSubLayerButton());
    ASSERT_TRUE(row->isShown());
    ASSERT_GT(row->getHeight(), list->getClientHeight());
    SubLayerEdit* drift = row->getSubLayerEdit(7);
    GUI::EditBox* field = drift->getNameField();
    ASSERT_EQ(field->getText(), "Drift");

    // The ruler, the page's tabs and the notebook's tab row above the list's left part.
    const Rect listRect = onScreen(list);
    const float top = onScreen(editor->getTabs()).y;
    const int rows = int(listRect.y - top);
    ASSERT_GT(rows, 20);
    ASSERT_LE(rows, H);
    auto above = [&] {
        std::vector<std::uint32_t> pixels = drawnFrom(listRect.x, top);
        pixels.resize(std::size_t(rows) * W);
        return pixels;
    };
    const std::vector<std::uint32_t> before = above();

    // The wheel over the focused name field of the effect row goes on to the list.
    clickOn(row->getNameField());
    const Rect shown = onScreen(list);
    auto inView = [&] {
        const Rect f = onScreen(field);
        return f.y >= shown.y && f.y + f.height <= shown.y + shown.height;
    };
    for (int i = 0; i < 40 && !inView(); ++i) controller->onMouseWheel(0, 0, 1);
    ASSERT_TRUE(inView()) << onScreen(field).y;
    clickOn(field);
    EXPECT_EQ(controller->getFocusWidget(), field);
    const bool active = drift->getSubLayer()->isActive();
    clickOn(drift->getVisibilityBox(), 7.0f, 7.0f);
    EXPECT_NE(drift->getSubLayer()->isActive(), active);
    // The effect row's own check boxes now lie above the list.
    ASSERT_LT(onScreen(row->getSelectionBox()).y + 15.0f, listRect.y);
    EXPECT_TRUE(above() == before) << "the scrolled row shows above the layer list";
}

// The scene view's menu opened by a right click at each of its corners, the view reaching the
// screen's right edge and (with the splitter low) its bottom edge: the menu lies on the screen,
// at the pointer where it fits there and opened away from the edge where not, and its Scenes
// sub-menu opens beside it, on the screen, and takes the click on its row.
TEST_F(EditorReachTest, TheSceneViewsMenuAtEachCornerLiesOnTheScreenWithItsSubMenu)
{
    SceneView* view = editor->getSceneView();
    struct Case
    {
        float width, height, split;
    };
    for (const Case& c : {Case{1280, 960, 0.6f}, Case{800, 600, 0.98f}}) {
        root->setBounds(GUI::Pixels(0), GUI::Pixels(0), GUI::Pixels(c.width), GUI::Pixels(c.height));
        editor->getHSplitter()->setPosition(c.split);
        for (int corner = 0; corner < 4; ++corner) {
            const GVector2<float> p = view->pointToRoot(GVector2<float>(
                std::round((corner & 1) ? view->getWidth() - 3.0f : 2.0f),
                std::round((corner & 2) ? view->getHeight() - 3.0f : 2.0f)));
            SCOPED_TRACE(std::to_string(int(c.width)) + " x " + std::to_string(int(c.height)) + " at " +
                         std::to_string(int(p.x)) + ", " + std::to_string(int(p.y)));
            moveTo(0, 0);
            moveTo(p.x, p.y);
            controller->onMouseDown(2);
            controller->onMouseUp(2);
            GUI::ContextMenu* menu = view->getMenu();
            ASSERT_TRUE(menu->isVisible());
            const Rect m = onScreen(menu);
            EXPECT_GE(m.x, 0.0f);
            EXPECT_GE(m.y, 0.0f);
            EXPECT_LE(m.x + m.width, c.width);
            EXPECT_LE(m.y + m.height, c.height);
            // A corner of the menu at the pointer: its top-left where it fits.
            EXPECT_NEAR(p.x + m.width <= c.width ? m.x : m.x + m.width, p.x, 1.0f);
            EXPECT_NEAR(p.y + m.height <= c.height ? m.y : m.y + m.height, p.y, 1.0f);

            const float rowHeight = menu->getRowHeight();
            ASSERT_EQ(menu->getItem(1)->getName(), "Scenes");
            moveTo(m.x + 40.0f, m.y + 2.0f + 1.5f * rowHeight);
            GUI::ContextMenu* sub = view->getScenesMenu();
            ASSERT_TRUE(sub->isVisible());
            const Rect s = onScreen(sub);
            EXPECT_GE(s.x, 0.0f);
            EXPECT_GE(s.y, 0.0f);
            EXPECT_LE(s.x + s.width, c.width);
            EXPECT_LE(s.y + s.height, c.height);
            EXPECT_TRUE(s.x >= m.x + m.width || s.x + s.width <= m.x) << s.x << " beside " << m.x;
            const GVector2<float> first(s.x + 40.0f, s.y + 2.0f + 0.5f * rowHeight);
            float localX = 0, localY = 0;
            EXPECT_EQ(controller->hitTest(first.x, first.y, localX, localY), sub);
            click(first.x, first.y);
            EXPECT_FALSE(menu->isVisible());
            EXPECT_FALSE(sub->isVisible());
            EXPECT_EQ(view->getScene().get(), SceneManager::instance().getScene(0).get());
        }
    }
}

}  // namespace
}  // namespace Zelk3D::Game
