// The scene view: camera views, picking, the menu and the draw that hands the frame to the
// effect manager inside the view's own viewport.
#include "Game/Z3D_SceneView.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Log.h"
#include "Common/Core/Z3D_Config.h"
#include "Common/Geometry/Z3D_Surface.h"
#include "Common/Math/Z3D_Bounds.h"
#include "Common/Math/Z3D_Math.h"
#include "Common/Math/Z3D_Matrix.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Render/Z3D_Viewport.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Scene.h"
#include "Common/Scene/Z3D_SceneManager.h"
#include "Game/Z3D_EditorFailure.h"
#include "Gui/Z3D_ContextMenu.h"
#include "Gui/Z3D_EditorEventIds.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_Renderer2D.h"
#include "zds/ZDS_Effect.h"
#include "zds/ZDS_EffectLayer.h"
#include "zds/ZDS_EffectManager.h"

#include <algorithm>
#include <cmath>

namespace Zelk3D::Game {

namespace {

const char* const VIEW_NAMES[] = {"Left", "Right", "Top", "Bottom", "Front", "Back", "User"};
constexpr int NUM_VIEWS = 7;
constexpr int MENU_WIRE = 2;
constexpr int MENU_BOUNDING_BOXES = 3;
constexpr int MENU_GRID = 4;
// The wheel brings the fixed views' camera no nearer than this to the plane it looks at.
constexpr float MIN_DISTANCE = 1.0f;
// The engine's main viewport on the render window.
constexpr int MAIN_VIEWPORT = 1;

GUI::Bounds pixelBounds(float x, float y, float width, float height)
{
    return GUI::Bounds(GUI::Pixels(x), GUI::Pixels(y), GUI::Pixels(width), GUI::Pixels(height));
}

// The camera's aspect for the frame, and its transform from the identity.
void fitCamera(Camera& camera, float aspect)
{
    camera.setAspectRatio(aspect);
    camera.updateTransform(Matrix4f::IDENTITY);
}

}  // namespace

SceneView::SceneView(const GUI::Bounds& bounds) : GUI::Widget(bounds)
{
    setOpaque(false);

    Viewport viewport(false, getX(), getY(), getWidth(), getHeight());
    viewport.setClearColorBuffer(true);
    viewport.setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    viewport.setClearDepthBuffer(true);
    viewport.setClearDepth(1.0f);
    RenderWindowBase* window = getRenderWindow();
    window->addViewport(viewport);
    m_viewportIndex = window->getNumViewports() - 1;

    m_viewCamera = SharedPtr<Camera>(new Camera("UserCamera"));
    placeCamera();

    m_menu = createContextMenu(GUI::EMPTY_BOUNDS, false);
    setContextMenu(m_menu);
    m_viewsMenu = createContextMenu(pixelBounds(10, 10, 100, 10), false);
    m_menu->addItem("Views", m_viewsMenu);
    for (const char* name : VIEW_NAMES) {
        m_viewsMenu->addItem(name);
    }
    m_viewsMenu->resizeToItems();
    m_viewsMenu->addObserver(this);
    m_scenesMenu = createContextMenu(pixelBounds(10, 10, 100, 10), false);
    m_menu->addItem("Scenes", m_scenesMenu);
    SceneManager& scenes = SceneManager::instance();
    for (int i = 0; i < scenes.getNumScenes(); ++i) {
        m_scenesMenu->addItem(scenes.getScene(i)->getName());
    }
    m_scenesMenu->resizeToItems();
    m_scenesMenu->addObserver(this);
    m_menu->addItem("Wire", nullptr, true, false);
    m_menu->addItem("Bounding boxes", nullptr, true, false);
    m_menu->addItem("Grid", nullptr, true, true);
    m_menu->resizeToItems();
    m_menu->addObserver(this);
}

SceneView::~SceneView() = default;

const char* SceneView::getViewName(int view)
{
    return view >= 0 && view < NUM_VIEWS ? VIEW_NAMES[view] : "Unknown";
}

void SceneView::setScene(const SharedPtr<Scene>& scene)
{
    m_scene = scene;
    if (m_scene.isValid()) {
        m_scene->setShowGrid(false);
    }
    showGridState();
    placeCamera();
    notify(EVENT_SCENE_CHANGED, nullptr);
}

void SceneView::showGridState()
{
    // The check mark tells whether the grid is drawn: a new scene starts without it.
    if (!m_menu || m_menu->optionCount() <= MENU_GRID) return;
    GUI::ContextMenuItem* grid = m_menu->getItem(MENU_GRID);
    if (grid->isChecked() != (m_scene.isValid() && m_scene->getShowGrid())) {
        grid->toggle();
    }
}

void SceneView::setView(int view)
{
    m_view = view;
    placeCamera();
}

void SceneView::placeCamera()
{
    const float d = m_distance;
    const float px = m_pan.x;
    const float py = m_pan.y;
    Camera& camera = *m_viewCamera;
    bool placed = true;
    float roll = 0.0f;
    switch (m_view) {
    case 0:
        camera.setPosition(-d, py, px);
        camera.setTarget(0.0f, py, px);
        break;
    case 1:
        camera.setPosition(d, py, -px);
        camera.setTarget(0.0f, py, -px);
        break;
    case 2:
        camera.setPosition(-py, d, -px);
        camera.setTarget(-py, 0.0f, -px);
        roll = HALF_PI;
        break;
    case 3:
        camera.setPosition(-py, -d, px);
        camera.setTarget(-py, 0.0f, px);
        roll = HALF_PI;
        break;
    case 4:
        camera.setPosition(px, py, d);
        camera.setTarget(px, py, 0.0f);
        break;
    case 5:
        camera.setPosition(-px, py, -d);
        camera.setTarget(-px, py, 0.0f);
        break;
    default:
        placed = false;
        break;
    }
    // Every fixed view sets its roll, 0 included, so that leaving Top or Bottom turns the up
    // vector back.
    if (placed) {
        camera.setRoll(roll);
    }
    if (m_scene.isValid()) {
        Matrix4f& transform = m_scene->getGrid()->getTransform();
        Matrix3f rotation;
        if (m_view == 0) {
            rotation.rotationY(HALF_PI);
        }
        transform.setRotation(rotation);
    }
}

// ---- Mouse and keys

bool SceneView::onMouseDown(GUI::MouseEvent& event)
{
    m_dragging = true;
    m_pressPosition = GVector2<float>(event.x, event.y);
    // An editor action ends here: what fails is reported and the editor keeps running.
    runEditorAction([&] { pick(event.x, event.y); });
    return false;
}

void SceneView::pick(float x, float y)
{
    // The camera of the view shown: the view camera for the fixed views, else the scene's own.
    // Dereferencing an absent scene or camera throws NullPointerException.
    SharedPtr<Camera> camera = m_view >= 0 && m_view < 6 ? m_viewCamera : m_scene->getActiveCamera();
    const Matrix4f projection = camera->getProjectionMatrix();
    const Matrix4f cameraToWorld = camera->getViewMatrix().inverse();
    // The pixel in normalised device coordinates (y up), back through the projection to a
    // direction in camera space.
    const float ndcX = 2.0f * (x / getWidth() - 0.5f);
    const float ndcY = -2.0f * (y / getHeight() - 0.5f);
    const Vector4 direction(ndcX / projection[0].x, ndcY / projection[1].y, 1.0f, 0.0f);
    const Vector4 worldDirection = cameraToWorld.transform(direction);
    const Vector4 worldOrigin = cameraToWorld.transform(Vector4(0.0f, 0.0f, 0.0f, 1.0f));
    const Ray ray(Vector3(worldOrigin.x, worldOrigin.y, worldOrigin.z),
                  Vector3(worldDirection.x, worldDirection.y, worldDirection.z));
    Scene& scene = *m_scene;
    Node* node = scene.pick(ray);
    scene.setSelectedNode(node);
    logMessage(node ? "Hit " + node->getName() : std::string("Miss"));
}

void SceneView::onMouseMove(GUI::MouseEvent& event)
{
    if (!m_dragging) {
        return;
    }
    m_pan = GVector2<float>(0.2f * (event.x - m_pressPosition.x), 0.2f * (event.y - m_pressPosition.y));
    placeCamera();
}

void SceneView::onMouseUp(GUI::MouseEvent&)
{
    m_dragging = false;
}

void SceneView::onMouseWheel(GUI::MouseEvent&, int delta)
{
    // The camera stays in front of the plane it looks at.
    m_distance = std::max(MIN_DISTANCE, m_distance + float(delta));
    placeCamera();
}

void SceneView::onKeyDown(GUI::KeyEvent& event)
{
    if (event.character >= '1' && event.character <= '7') {
        setView(event.character - '1');
    }
}

// ---- Menu

void SceneView::update(GUI::Observable& sender, int event, void*)
{
    if (event != GUI::EVENT_MENU_ITEM_CHOSEN) {
        return;
    }
    runEditorAction([&] { chooseMenuItem(sender); });
}

void SceneView::chooseMenuItem(GUI::Observable& sender)
{
    if (&sender == m_viewsMenu) {
        setView(m_viewsMenu->getSelectedIndex());
    } else if (&sender == m_scenesMenu) {
        setScene(SceneManager::instance().getScene(m_scenesMenu->getSelectedIndex()));
    } else if (&sender == m_menu) {
        const int index = m_menu->getSelectedIndex();
        if (index < MENU_WIRE || !m_scene.isValid()) {
            showGridState();
            return;
        }
        const bool checked = m_menu->getItem(index)->isChecked();
        if (index == MENU_WIRE) {
            m_scene->setWireframe(checked);
        } else if (index == MENU_BOUNDING_BOXES) {
            m_scene->setShowBoundingBoxes(checked);
        } else if (index == MENU_GRID) {
            m_scene->setShowGrid(checked);
        }
    }
}

// ---- Drawing

void SceneView::draw(float x, float y, float depth)
{
    float width = getWidth();
    float height = getHeight();
    if (m_fullView) {
        const Config& config = getConfig();
        width = float(config.displayMode.width);
        height = float(config.displayMode.height);
    }
    if (getWidth() >= 1.0f && getHeight() >= 1.0f) {
        RenderWindowBase* window = getRenderWindow();
        Renderer* renderer = getRenderer();
        window->setActiveViewport(m_viewportIndex);
        window->getActiveViewport()->setDimensions(x, y, width, height);
        renderer->setRenderTarget(*window);
        if (m_scene.isValid()) {
            const SharedPtr<Camera> kept = m_scene->getActiveCamera();
            if (m_view >= 0 && m_view < 6) {
                m_scene->setActiveCamera(m_viewCamera);
            }
            // A failing effect still gets the scene's camera and the main viewport back before
            // the failure goes on up.
            try {
                // The effects draw the show with their own cameras: they are fitted and drawn also
                // when the viewed scene has no camera of its own.
                const float aspect = height / width;
                if (SharedPtr<Camera> camera = m_scene->getActiveCamera(); camera.isValid()) {
                    fitCamera(*camera, aspect);
                }
                EffectManager& effects = EffectManager::instance();
                for (int i = 0; i < effects.getNumLayers(); ++i) {
                    Effect* effect = effects.getLayer(i)->getCurrentEffect();
                    if (!effect) {
                        continue;
                    }
                    SharedPtr<Scene> scene = effect->getScene();
                    if (scene.isValid()) {
                        if (SharedPtr<Camera> own = scene->getActiveCamera(); own.isValid()) {
                            fitCamera(*own, aspect);
                        }
                    }
                }
                effects.render();
            } catch (...) {
                m_scene->setActiveCamera(kept);
                window->setActiveViewport(MAIN_VIEWPORT);
                renderer->setRenderTarget(*window);
                throw;
            }
            m_scene->setActiveCamera(kept);
        }
        window->setActiveViewport(MAIN_VIEWPORT);
        renderer->setRenderTarget(*window);
    }
    // Nothing empties the 2D batches while the editor is hidden, so full view adds nothing to
    // them.
    if (m_fullView) {
        return;
    }
    GUI::Renderer2D* renderer2D = GUI::getRenderer();
    const GColor4<float> white(1.0f, 1.0f, 1.0f, 1.0f);
    renderer2D->drawOutline(x, y, depth, getWidth(), getHeight(), GUI::Outline(white, GUI::OUTLINE_CONTINUOUS));
    applyFont();
    renderer2D->drawText(x + 10.0f, y + 15.0f, depth, GUI::ALIGNMENT_TOPLEFT, getViewName(m_view), white);
}

}  // namespace Zelk3D::Game
