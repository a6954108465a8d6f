// Squidy: construction and the frame (see Kova_Squidy.h).
#include "Kova/Kova_Squidy.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Math/Z3D_Math.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Light.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Scene/Z3D_SceneManager.h"
#include "Kova/Kova_SceneSetup.h"
#include "zds/ZDS_Param.h"

#include <cmath>

namespace Zelk3D::Kova {

Squidy::Squidy() : Effect("Squidy")
{
    // render adds Punch to the camera's distance of 700; its default is 0.
    m_punch = addFloatParam("Punch", 0.0f, 500.0f, 0.0f);
    m_scene = SceneManager::instance().loadScene(".\\scenes\\squidy2.xml");
    m_camera = m_scene->getRoot()->createCamera("SquidCam");
    m_camera->setTarget(0, 0, 0);
    m_camera->setRoll(0);
    m_light = createPointLight(*m_scene, "Light1");
    m_light->setRange(4000);
    // The loaded scene's shadow casters get their volumes now; the backdrop made below casts none.
    m_light->findInteractions();
    m_model = dynamicPtrCast<Model>(m_scene->findNode("Hedra02"));
    SharedPtr<TriangleList> list = dynamicPtrCast<TriangleList>(m_model->getSurface());
    // Face normals and edges are built once: render only rotates the model and never changes its
    // shape.
    list->computeFaceNormals();
    list->buildEdges();
    m_model->setMaterial(loadMaterial(*m_scene, ".\\materials\\squid.xml"));
    // A backdrop 2200 units wide, 500 behind the origin, kept from casting so only the loaded
    // object's shadow falls on it.
    m_plane = m_scene->getRoot()->createGrid("ShadowPlane", 10, 10, 2200, 2200);
    m_plane->setCastShadow(false);
    m_plane->setPosition(0, 0, -500);
    SharedPtr<Material> planeMaterial = loadMaterial(*m_scene, ".\\materials\\plane.xml");
    setBumpTiling(*planeMaterial, 2);
    m_plane->setMaterial(planeMaterial);
    m_scene->setActiveCamera(m_camera);
}

Squidy::~Squidy() {}

void Squidy::render(float t)
{
    Renderer* renderer = getRenderer();
    renderer->setShadowsEnabled(true);
    renderer->setShadowGeometryEnabled(true);
    // Turns about all three axes, z steadily at one radian a second; the light swings 100 up and
    // down at z = 500, between the object and the camera, so the shadow shifts across the
    // backdrop.
    m_model->setRotation(PI * std::sin(0.6f * t), PI * std::cos(0.754f * t), t);
    m_light->setPosition(0, 100 * std::cos(t), 500);
    m_camera->setPosition(0, 0, 700 + m_punch->getValue());
    m_scene->setActiveCamera(m_camera);
    m_scene->update();
    m_scene->render();
    renderer->setShadowsEnabled(false);
}

}  // namespace Zelk3D::Kova
