// The editor's view of a scene and the surface through which the show is drawn: a viewport of
// its own on the render window, the fixed camera views (left, right, top, bottom, front, back)
// and the scene's own camera, picking with the mouse, and a menu for views, scenes and the
// scene's display flags. In full view it covers the whole configured display.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Math/Z3D_Vector.h"
#include "Gui/Z3D_Widget.h"

#include <string>

namespace Zelk3D {
class Camera;
class Scene;
}

namespace Zelk3D::GUI {
class ContextMenu;
}

namespace Zelk3D::Game {

class SceneView : public GUI::Widget, public GUI::Observer
{
public:
    // Appends the view's viewport to the render window, which must exist.
    explicit SceneView(const GUI::Bounds& bounds);
    ~SceneView() override;

    const char* getTypeName() const override { return "SceneView"; }
    bool isFocusable() const override { return true; }
    void onMouseMove(GUI::MouseEvent& event) override;
    bool onMouseDown(GUI::MouseEvent& event) override;
    void onMouseUp(GUI::MouseEvent& event) override;
    void onMouseWheel(GUI::MouseEvent& event, int delta) override;
    void onKeyDown(GUI::KeyEvent& event) override;
    void draw(float x, float y, float depth) override;
    void update(GUI::Observable& sender, int event, void* data) override;

    // Switches the scene's grid off, places the camera, notifies EVENT_SCENE_CHANGED.
    void setScene(const SharedPtr<Scene>& scene);
    SharedPtr<Scene> getScene() const { return m_scene; }
    void setView(int view);
    int getView() const { return m_view; }
    void setFullView(bool fullView) { m_fullView = fullView; }
    bool isFullView() const { return m_fullView; }

    // Views 0 to 6 by name; "Unknown" for any other value.
    static const char* getViewName(int view);

    int getViewportIndex() const { return m_viewportIndex; }
    const SharedPtr<Camera>& getViewCamera() const { return m_viewCamera; }
    const GVector2<float>& getPan() const { return m_pan; }
    float getDistance() const { return m_distance; }
    GUI::ContextMenu* getMenu() const { return m_menu; }
    GUI::ContextMenu* getViewsMenu() const { return m_viewsMenu; }
    GUI::ContextMenu* getScenesMenu() const { return m_scenesMenu; }

private:
    // Puts the view camera where the current view looks from and turns the scene's grid.
    void placeCamera();
    // Checks the menu's "Grid" item exactly when the scene draws its grid.
    void showGridState();
    // The node under the view's pixel, from the camera of the view shown.
    void pick(float x, float y);
    void chooseMenuItem(GUI::Observable& sender);

    int m_viewportIndex = 0;
    int m_view = 6;
    GVector2<float> m_pan{0.0f, 0.0f};
    SharedPtr<Camera> m_viewCamera;
    float m_distance = 100.0f;
    bool m_dragging = false;
    GVector2<float> m_pressPosition{0.0f, 0.0f};
    bool m_fullView = false;
    SharedPtr<Scene> m_scene;
    GUI::ContextMenu* m_menu = nullptr;
    GUI::ContextMenu* m_viewsMenu = nullptr;
    GUI::ContextMenu* m_scenesMenu = nullptr;
};

}  // namespace Zelk3D::Game
