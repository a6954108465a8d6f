// The scene view on the device, offscreen: a stage with a differently coloured cube on each side
// of the origin, drawn by a test effect through the effect manager into the view's viewport and
// read back; the views' cameras, picking through the controller, the menu and full view.
#include "Z3D_GameTestEngine.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Core/Z3D_Config.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Material/Z3D_MaterialManager.h"
#include "Common/Math/Z3D_Math.h"
#include "Common/PostProcess/Z3D_PostProcessing.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Render/Z3D_Viewport.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Light.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Scene/Z3D_Scene.h"
#include "Common/Scene/Z3D_SceneManager.h"
#include "Common/Shader/Z3D_ShaderManager.h"
#include "Common/Text/Z3D_TextWriter.h"
#include "Game/Z3D_SceneView.h"
#include "Gui/Z3D_ContextMenu.h"
#include "Gui/Z3D_EditorEventIds.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_Renderer2D.h"
#include "zds/ZDS_Effect.h"
#include "zds/ZDS_EffectLayer.h"
#include "zds/ZDS_EffectManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Zelk3D::Game {
namespace {

using namespace TestSupport;

constexpr int W = kDisplayWidth;
constexpr int H = kDisplayHeight;

// Draws the scene it is given, as a scene effect does: the viewport cleared, then the scene
// updated and rendered with its ambient light only. Records what the frame looked like.
class StageEffect : public Effect
{
public:
    StageEffect() : Effect("Stage") {}

    void render(float) override
    {
        ++renders;
        RenderWindowBase* window = getRenderWindow();
        activeViewport = window->getActiveViewportCopy();
        if (!m_scene.isValid()) {
            return;
        }
        camera = m_scene->getActiveCamera().get();
        aspect = camera ? camera->getAspectRatio() : 0.0f;
        if (!camera) {
            return;
        }
        Renderer* renderer = getRenderer();
        renderer->clearViewport();
        m_scene->update();
        renderer->setLightsEnabled(false);
        m_scene->render();
        renderer->setLightsEnabled(true);
    }

    void setScene(const SharedPtr<Scene>& scene) { m_scene = scene; }

    int renders = 0;
    Viewport activeViewport;
    Camera* camera = nullptr;
    float aspect = 0.0f;
};

StageEffect& stageEffect()
{
    // Destroyed at exit, after the effect manager that its construction built.
    static std::unique_ptr<StageEffect> effect(new StageEffect());
    return *effect;
}

// A closed cube of half edge 8, drawn from both sides.
SharedPtr<Surface> makeCube(const std::string& name)
{
    SharedPtr<TriangleList> cube(new TriangleList(name, 8, 12));
    cube->createArrays(VERTEXDATA_INDICES | VERTEXDATA_POSITIONS | VERTEXDATA_NORMALS | VERTEXDATA_TANGENTS |
                           VERTEXDATA_UVCOORDS0,
                       false);
    for (int i = 0; i < 8; ++i) {
        cube->vertices()[i] = Vector3((i & 4) ? 8.0f : -8.0f, (i & 2) ? 8.0f : -8.0f, (i & 1) ? 8.0f : -8.0f);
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

struct Side
{
    const char* name;
    Vector3 position;
    Color4 color;
    std::uint32_t rgb;
};

// The model each fixed view faces first: Left looks along +X and meets the cube on -X, ...
const Side kSides[] = {
    {"Green", Vector3(-20, 0, 0), Color4(0, 1, 0, 1), 0x00FF00},   // seen by Left
    {"Red", Vector3(20, 0, 0), Color4(1, 0, 0, 1), 0xFF0000},      // Right
    {"Blue", Vector3(0, 20, 0), Color4(0, 0, 1, 1), 0x0000FF},     // Top
    {"Yellow", Vector3(0, -20, 0), Color4(1, 1, 0, 1), 0xFFFF00},  // Bottom
    {"Cyan", Vector3(0, 0, 20), Color4(0, 1, 1, 1), 0x00FFFF},     // Front
    {"Magenta", Vector3(0, 0, -20), Color4(1, 0, 1, 1), 0xFF00FF}, // Back
};

bool near(std::uint32_t a, std::uint32_t b)
{
    for (int shift : {0, 8, 16}) {
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 4) return false;
    }
    return true;
}

class SceneViewTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        scene = SceneManager::instance().createScene("Stage");
        for (const Side& side : kSides) {
            SharedPtr<Material> material = scene->getMaterialManager()->createMaterial(std::string(side.name) + "Mtl");
            material->setAmbientColor(side.color);
            material->setCullMode(CULLMODE_NONE);
            getShaderManager()->registerMaterial(*material);
            SharedPtr<Model> model = scene->root()->createModel(side.name, makeCube(std::string(side.name) + "Cube"));
            model->setPosition(side.position);
            model->setMaterial(material);
        }
        SharedPtr<Light> lamp = scene->root()->createPointLight("Lamp");
        lamp->setAmbientColor(1, 1, 1, 1);
        lamp->setDiffuseColor(0, 0, 0, 1);
        // The scene's own camera looks down on the front cube from above and behind it.
        ownCamera = scene->root()->createCamera("Own");
        ownCamera->setPosition(0, 50, 50);
        ownCamera->setTarget(0, 0, 20);
        scene->setActiveCamera(ownCamera);
        scene->update();

        stageEffect().setScene(scene);
        stageEffect().renders = 0;
        layer = EffectManager::instance().createLayer("Stage");
        layer->addEvent(&stageEffect(), 0, 100);
        layer->reset(1);  // the stage effect is current

        view = new SceneView(pixelBounds(32, 24, 64, 48));
        root->addChild(view);
        view->setScene(scene);
    }

    void TearDown() override
    {
        EffectManager::instance().destroyLayer(layer);
        stageEffect().setScene(SharedPtr<Scene>());
        EditorFixture::TearDown();
        ownCamera = SharedPtr<Camera>();
        scene = SharedPtr<Scene>();
        SceneManager::instance().clear();
    }

    static GUI::Bounds pixelBounds(float x, float y, float w, float h)
    {
        return GUI::Bounds(GUI::Pixels(x), GUI::Pixels(y), GUI::Pixels(w), GUI::Pixels(h));
    }

    // The window cleared blue through the main viewport.
    static void clearWindowBlue()
    {
        RenderWindowBase* window = getRenderWindow();
        window->setActiveViewport(1);
        getRenderer()->setRenderTarget(*window);
        Viewport* main = window->getActiveViewport();
        const Color4 kept = main->getClearColor();
        main->setClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        getRenderer()->clearViewport();
        main->setClearColor(kept);
    }

    // Where a world point lands on the screen under the camera (root coordinates of a view at
    // (left, top) of the given size).
    static GVector2<float> project(const Camera& camera, const Vector3& world, float left, float top, float width,
                                   float height)
    {
        const Vector4 clip =
            camera.getProjectionMatrix().transform(camera.getViewMatrix().transform(Vector4(world, 1.0f)));
        return GVector2<float>(left + (clip.x / clip.w + 1.0f) * 0.5f * width,
                               top + (1.0f - clip.y / clip.w) * 0.5f * height);
    }

    static std::uint32_t pixel(const std::vector<std::uint32_t>& pixels, int x, int y)
    {
        return pixels[std::size_t(y) * W + std::size_t(x)];
    }

    SharedPtr<Scene> scene;
    SharedPtr<Camera> ownCamera;
    EffectLayer* layer = nullptr;
    SceneView* view = nullptr;
};

// --- Views --------------------------------------------------------------------------------------

TEST_F(SceneViewTest, EachKeyShowsTheModelItsViewFacesInsideTheViewsRectangle)
{
    struct Case
    {
        int key;
        const char* viewName;
        std::uint32_t centre;
        bool cornersEmpty;  // the fixed views see nothing but the cube they face near their corners
    };
    const Case cases[] = {
        {KEY_1, "Left", 0x00FF00, true},    {KEY_2, "Right", 0xFF0000, true}, {KEY_3, "Top", 0x0000FF, true},
        {KEY_4, "Bottom", 0xFFFF00, true},  {KEY_5, "Front", 0x00FFFF, true}, {KEY_6, "Back", 0xFF00FF, true},
        {KEY_7, "User", 0x00FFFF, false},
    };
    click(40, 30);  // the view takes the focus, so keys reach it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewName);
        pressKey(c.key);
        EXPECT_STREQ(SceneView::getViewName(view->getView()), c.viewName);
        clearWindowBlue();
        view->draw(32, 24, 0);
        const std::vector<std::uint32_t> pixels = readWindowPixels();
        EXPECT_TRUE(near(pixel(pixels, 64, 48), c.centre)) << std::hex << pixel(pixels, 64, 48);
        // The view's own viewport was cleared, the rest of the window was not touched.
        if (c.cornersEmpty) {
            EXPECT_TRUE(near(pixel(pixels, 34, 26), 0x000000)) << std::hex << pixel(pixels, 34, 26);
        }
        EXPECT_TRUE(near(pixel(pixels, 10, 10), 0x0000FF)) << std::hex << pixel(pixels, 10, 10);
        EXPECT_TRUE(near(pixel(pixels, 100, 80), 0x0000FF)) << std::hex << pixel(pixels, 100, 80);
    }
}

TEST_F(SceneViewTest, ViewTableWithPanAndDistance)
{
    // A drag of (15, 20) pixels pans by (3, 4).
    moveTo(40, 30);
    controller->onMouseDown(0);
    moveTo(55, 50);
    controller->onMouseUp(0);
    ASSERT_FLOAT_EQ(view->getPan().x, 3.0f);
    ASSERT_FLOAT_EQ(view->getPan().y, 4.0f);
    ASSERT_FLOAT_EQ(view->getDistance(), 100.0f);

    struct Case
    {
        int key;
        Vector3 position, target, up;
    };
    const Case cases[] = {
        {KEY_1, {-100, 4, 3}, {0, 4, 3}, {0, 1, 0}},     {KEY_2, {100, 4, -3}, {0, 4, -3}, {0, 1, 0}},
        {KEY_3, {-4, 100, -3}, {-4, 0, -3}, {-1, 0, 0}}, {KEY_4, {-4, -100, 3}, {-4, 0, 3}, {-1, 0, 0}},
        {KEY_5, {3, 4, 100}, {3, 4, 0}, {0, 1, 0}},      {KEY_6, {-3, 4, -100}, {-3, 4, 0}, {0, 1, 0}},
        // "3" then "1": the roll of Top does not stay behind.
        {KEY_1, {-100, 4, 3}, {0, 4, 3}, {0, 1, 0}},
    };
    const Camera& camera = *view->getViewCamera();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        pressKey(c.key);
        EXPECT_EQ(view->getView(), c.key - KEY_1);
        EXPECT_NEAR(camera.getPosition().x, c.position.x, 1e-4f);
        EXPECT_NEAR(camera.getPosition().y, c.position.y, 1e-4f);
        EXPECT_NEAR(camera.getPosition().z, c.position.z, 1e-4f);
        EXPECT_NEAR(camera.getTarget().x, c.target.x, 1e-4f);
        EXPECT_NEAR(camera.getTarget().y, c.target.y, 1e-4f);
        EXPECT_NEAR(camera.getTarget().z, c.target.z, 1e-4f);
        EXPECT_NEAR(camera.getUp().x, c.up.x, 1e-5f);
        EXPECT_NEAR(camera.getUp().y, c.up.y, 1e-5f);
        EXPECT_NEAR(camera.getUp().z, c.up.z, 1e-5f);
    }
    // Left turns the grid a quarter about Y; every other view leaves it square.
    pressKey(KEY_1);
    EXPECT_NEAR(scene->getGrid()->getTransform()[0].z, -1.0f, 1e-6f);
    pressKey(KEY_5);
    EXPECT_TRUE(Matrix3f(scene->getGrid()->getTransform()).isIdentity());

    // View 7 leaves every camera alone; the wheel moves the fixed views' camera, but never
    // through the plane it looks at.
    pressKey(KEY_7);
    const Vector3 ownPosition = ownCamera->getPosition();
    controller->onMouseWheel(40, 30, -60);
    EXPECT_FLOAT_EQ(view->getDistance(), 40.0f);
    controller->onMouseWheel(40, 30, -150);
    EXPECT_FLOAT_EQ(view->getDistance(), 1.0f);
    EXPECT_FLOAT_EQ(ownCamera->getPosition().z, ownPosition.z);
    pressKey(KEY_5);
    EXPECT_NEAR(camera.getPosition().z, 1.0f, 1e-4f);
    controller->onMouseWheel(40, 30, 9);
    EXPECT_FLOAT_EQ(view->getDistance(), 10.0f);
    EXPECT_STREQ(SceneView::getViewName(9), "Unknown");
}

// --- Drawing --------------------------------------------------------------------------------------

TEST_F(SceneViewTest, FullViewCoversTheDisplayThenGivesBackViewportOneAndTheScenesCamera)
{
    view->setBounds(pixelBounds(100, 80, 2, 2));
    view->setFullView(true);
    view->setView(4);
    clearWindowBlue();
    view->draw(0, 0, 0);

    ASSERT_EQ(stageEffect().renders, 1);
    // While the effects drew: the view's viewport over the whole display, the view camera at the
    // display's aspect.
    EXPECT_EQ(stageEffect().activeViewport.getLeft(), 0);
    EXPECT_EQ(stageEffect().activeViewport.getTop(), 0);
    EXPECT_EQ(stageEffect().activeViewport.getWidth(), W);
    EXPECT_EQ(stageEffect().activeViewport.getHeight(), H);
    EXPECT_EQ(stageEffect().camera, view->getViewCamera().get());
    EXPECT_FLOAT_EQ(stageEffect().aspect, float(H) / float(W));
    // Afterwards: viewport 1 and the scene's own camera.
    RenderWindowBase* window = getRenderWindow();
    EXPECT_EQ(window->getViewport(view->getViewportIndex()).getWidth(), W);
    Viewport* active = window->getActiveViewport();
    window->setActiveViewport(1);
    EXPECT_EQ(active, window->getActiveViewport());
    EXPECT_EQ(scene->getActiveCamera().get(), ownCamera.get());

    const std::vector<std::uint32_t> pixels = readWindowPixels();
    EXPECT_TRUE(near(pixel(pixels, W / 2, H / 2), 0x00FFFF)) << std::hex << pixel(pixels, W / 2, H / 2);
    for (auto [x, y] : {std::pair{1, 1}, {W - 2, 1}, {1, H - 2}, {W - 2, H - 2}}) {
        EXPECT_TRUE(near(pixel(pixels, x, y), 0x000000)) << x << "," << y << ": " << std::hex << pixel(pixels, x, y);
    }
}

// Lets through what exceeds a threshold: colour + (0.5, 1, 1) - 1, so red 1 becomes 0.5.
class HalvingRedFilter : public Filter
{
public:
    HalvingRedFilter() : Filter(1)
    {
        getMaterial()->setShader("Subtract");
        getMaterial()->setAmbientColor(0.5f, 1.0f, 1.0f, 1.0f);
    }
};

TEST_F(SceneViewTest, FullViewDrawsThroughThePostProcessingChainWhileAFilterIsSet)
{
    HalvingRedFilter filter;
    EffectManager::instance().setFilter(&filter);
    view->setFullView(true);
    view->setView(1);  // Right: the red cube
    clearWindowBlue();
    view->draw(0, 0, 0);
    EffectManager::instance().setFilter(nullptr);

    const std::vector<std::uint32_t> pixels = readWindowPixels();
    EXPECT_TRUE(near(pixel(pixels, W / 2, H / 2), 0x800000)) << std::hex << pixel(pixels, W / 2, H / 2);
    // The final copy covers the whole display.
    EXPECT_TRUE(near(pixel(pixels, 1, 1), 0x000000)) << std::hex << pixel(pixels, 1, 1);
    EXPECT_TRUE(near(pixel(pixels, W - 2, H - 2), 0x000000)) << std::hex << pixel(pixels, W - 2, H - 2);
    RenderWindowBase* window = getRenderWindow();
    Viewport* active = window->getActiveViewport();
    window->setActiveViewport(1);
    EXPECT_EQ(active, window->getActiveViewport());
}

TEST_F(SceneViewTest, AWidgetUnderOnePixelDrawsNoSceneButItsOutlineAndName)
{
    view->setBounds(pixelBounds(40, 30, 0.5f, 40));
    GUI::Renderer2D* renderer2D = GUI::getRenderer();
    view->draw(40, 30, 0);
    EXPECT_EQ(stageEffect().renders, 0);
    EXPECT_GT(renderer2D->getLineBatch()->numLines(), 0);
    EXPECT_GT(renderer2D->getTextWriter()->getSurface()->numVertices(), 0);
    // The main viewport is active again all the same.
    RenderWindowBase* window = getRenderWindow();
    Viewport* active = window->getActiveViewport();
    window->setActiveViewport(1);
    EXPECT_EQ(active, window->getActiveViewport());
    renderer2D->flush();
}

TEST_F(SceneViewTest, HiddenFramesLeaveTheTwoDimensionalBatchesEmpty)
{
    GUI::Renderer2D* renderer2D = GUI::getRenderer();
    renderer2D->flush();
    view->setFullView(true);
    for (int frame = 0; frame < 200; ++frame) {
        view->draw(0, 0, 0);
    }
    EXPECT_EQ(stageEffect().renders, 200);
    EXPECT_EQ(renderer2D->getLineBatch()->numVertices(), 0);
    EXPECT_EQ(renderer2D->getColorBatch()->numVertices(), 0);
    EXPECT_EQ(renderer2D->getTextureBatchCount(), 0);
    EXPECT_EQ(renderer2D->getTextWriter()->getSurface()->numVertices(), 0);
}

TEST_F(SceneViewTest, TheEffectsDrawAlsoWhenTheViewedScenesOwnViewHasNoCamera)
{
    scene->setActiveCamera(SharedPtr<Camera>());
    view->setView(6);
    view->setFullView(true);
    view->draw(0, 0, 0);
    EXPECT_EQ(stageEffect().renders, 1);
    EXPECT_EQ(stageEffect().camera, nullptr);
    EXPECT_EQ(scene->getActiveCamera().get(), nullptr);
}

TEST_F(SceneViewTest, WithoutASceneTheDrawRendersNothingAndGivesBackViewportOne)
{
    auto* empty = new SceneView(pixelBounds(0, 0, 30, 30));
    root->addChild(empty);
    empty->draw(0, 0, 0);
    EXPECT_EQ(stageEffect().renders, 0);
    RenderWindowBase* window = getRenderWindow();
    Viewport* active = window->getActiveViewport();
    window->setActiveViewport(1);
    EXPECT_EQ(active, window->getActiveViewport());
    GUI::getRenderer()->flush();
}

// --- Picking ----------------------------------------------------------------------------------------

TEST_F(SceneViewTest, AClickOnAModelsProjectedCentrePicksItInAFixedViewAndInTheScenesYawedCamera)
{
    // The camera views' aspect comes from a draw.
    view->setView(4);
    view->draw(32, 24, 0);
    GUI::getRenderer()->flush();
    scene->update();
    struct Case
    {
        int view;
        const char* model;
    };
    // The own camera turned well off the axes: from the right and above, looking past the origin.
    ownCamera->setPosition(45, 25, 35);
    ownCamera->setTarget(-5, 0, -5);
    ownCamera->setAspectRatio(48.0f / 64.0f);
    const Case cases[] = {{4, "Red"}, {4, "Blue"}, {4, "Cyan"}, {6, "Red"}, {6, "Cyan"}, {6, "Blue"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(SceneView::getViewName(c.view)) + " " + c.model);
        view->setView(c.view);
        const Camera& camera = c.view == 6 ? *ownCamera : *view->getViewCamera();
        const Vector3 centre = scene->findNode(c.model)->getPosition();
        const GVector2<float> at = project(camera, centre, 32, 24, 64, 48);
        const std::size_t mark = logLineCount();
        click(at.x, at.y);
        ASSERT_NE(scene->getSelectedNode(), nullptr);
        EXPECT_EQ(scene->getSelectedNode()->getName(), c.model);
        const std::vector<std::string> logged = logLinesSince(mark);
        EXPECT_NE(std::find(logged.begin(), logged.end(), std::string("[CORE] Hit ") + c.model), logged.end());
    }
    // Empty space clears the selection.
    const std::size_t mark = logLineCount();
    click(33, 25);
    EXPECT_EQ(scene->getSelectedNode(), nullptr);
    const std::vector<std::string> logged = logLinesSince(mark);
    EXPECT_NE(std::find(logged.begin(), logged.end(), "[CORE] Miss"), logged.end());
}

TEST_F(SceneViewTest, APressWithNoSceneOrNoCameraIsLoggedAndTheEditorKeepsRunning)
{
    auto* empty = new SceneView(pixelBounds(0, 0, 30, 30));
    root->addChild(empty);
    std::size_t mark = logLineCount();
    click(10, 10);
    std::vector<std::string> logged = logLinesSince(mark);
    EXPECT_NE(std::find(logged.begin(), logged.end(), "[ERROR] Exception: Unable to dereference pointer"),
              logged.end());

    // The scene's own view with no active camera.
    scene->setActiveCamera(SharedPtr<Camera>());
    view->setView(6);
    mark = logLineCount();
    click(60, 40);
    logged = logLinesSince(mark);
    EXPECT_NE(std::find(logged.begin(), logged.end(), "[ERROR] Exception: Unable to dereference pointer"),
              logged.end());
    // Still running: the next click works.
    scene->setActiveCamera(ownCamera);
    view->setView(4);
    mark = logLineCount();
    click(33, 25);
    logged = logLinesSince(mark);
    EXPECT_NE(std::find(logged.begin(), logged.end(), "[CORE] Miss"), logged.end());
}

// --- Scene and menu -----------------------------------------------------------------------------------

class SceneObserver : public GUI::Observer
{
public:
    void update(GUI::Observable&, int event, void* data) override
    {
        if (event == EVENT_SCENE_CHANGED && data == nullptr) ++changes;
    }
    int changes = 0;
};

TEST_F(SceneViewTest, SetSceneTurnsTheGridOffAndTellsTheObservers)
{
    SceneObserver observer;
    view->addObserver(&observer);
    scene->setShowGrid(true);
    view->setScene(scene);
    EXPECT_FALSE(scene->getShowGrid());
    EXPECT_EQ(observer.changes, 1);
    EXPECT_EQ(view->getScene().get(), scene.get());
    view->removeObserver(&observer);
}

TEST_F(SceneViewTest, TheMenuSetsViewsScenesAndTheScenesDisplayFlags)
{
    // Menus are filled when the view is made: a view made now lists the stage.
    auto* second = new SceneView(pixelBounds(0, 0, 30, 30));
    root->addChild(second);
    GUI::ContextMenu& menu = *second->getMenu();
    ASSERT_EQ(menu.optionCount(), 5);
    EXPECT_EQ(menu.getItem(0)->getName(), "Views");
    EXPECT_EQ(menu.getItem(1)->getName(), "Scenes");
    EXPECT_EQ(menu.getItem(4)->getName(), "Grid");
    EXPECT_TRUE(menu.getItem(4)->isChecked());
    ASSERT_EQ(second->getViewsMenu()->optionCount(), 7);
    ASSERT_EQ(second->getScenesMenu()->optionCount(), 1);
    EXPECT_EQ(second->getScenesMenu()->getItem(0)->getName(), "Stage");

    auto choose = [](GUI::ContextMenu& m, int index) {
        m.show();
        GUI::KeyEvent down;
        down.keyCode = 24;
        while (m.getHighlightedIndex() != index) m.onKeyDown(down);
        GUI::KeyEvent enter;
        enter.keyCode = 89;
        m.onKeyDown(enter);
    };
    choose(*second->getScenesMenu(), 0);
    EXPECT_EQ(second->getScene().get(), scene.get());
    choose(*second->getViewsMenu(), 2);
    EXPECT_EQ(second->getView(), 2);

    // The "Grid" mark follows the grid: setScene switched it off, so the first pick shows it
    // and the second hides it again.
    EXPECT_FALSE(menu.getItem(4)->isChecked());
    EXPECT_FALSE(scene->getShowGrid());
    choose(menu, 4);
    EXPECT_TRUE(menu.getItem(4)->isChecked());
    EXPECT_TRUE(scene->getShowGrid());
    choose(menu, 4);
    EXPECT_FALSE(menu.getItem(4)->isChecked());
    EXPECT_FALSE(scene->getShowGrid());
    choose(menu, 2);
    EXPECT_TRUE(scene->getWireframe());
    choose(menu, 3);
    EXPECT_TRUE(scene->getShowBoundingBoxes());
    choose(menu, 3);
    EXPECT_FALSE(scene->getShowBoundingBoxes());
}

}  // namespace
}  // namespace Zelk3D::Game
