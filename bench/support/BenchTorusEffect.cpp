/*
 * Builds one demo scene in the constructor: six toroids on a three-by-two grid, a point light and
 * the active camera. Each render call clears the viewport, updates the scene and draws it.
 */
#include "BenchTorusEffect.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Light.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Scene/Z3D_Scene.h"

#include <string>

using namespace Zelk3D;

namespace ZelkBench {

TorusEffect::TorusEffect() : Effect("TorusBench")
{
    m_scene = Scene::create("TorusBench");
    for (int i = 0; i < 6; ++i) {
        SharedPtr<TriangleList> torus =
            getGeometryManager()->createToroid("BenchTorus" + std::to_string(i), 26, 21, 20.0f, 8.0f, true);
        torus->computeFaceNormals();
        torus->buildEdges();
        SharedPtr<Model> model = m_scene->root()->createModel("Torus" + std::to_string(i), SharedPtr<Surface>(torus));
        // Columns fall at x = -60, 0 and 60, rows at y = -30 and 30; for example, i = 4 gives (0,
        // 30, 0).
        model->setPosition(float(i % 3) * 60.0f - 60.0f, float(i / 3) * 60.0f - 30.0f, 0.0f);
        // Only the first angle varies, by 0.4 per torus; for example, i = 5 gives (2.0, 0.3, 0).
        model->setRotation(0.4f * float(i), 0.3f, 0.0f);
    }
    SharedPtr<Light> light = m_scene->root()->createPointLight("Lamp");
    light->setPosition(0.0f, 100.0f, -150.0f);
    SharedPtr<Camera> camera = m_scene->root()->createCamera("Eye");
    camera->setPosition(0.0f, 0.0f, -220.0f);
    m_scene->setActiveCamera(camera);
}

void TorusEffect::render(float)
{
    // The clear comes first, so each frame starts from an empty viewport.
    getRenderer()->clearViewport();
    m_scene->update();
    m_scene->render();
}

}  // namespace ZelkBench
