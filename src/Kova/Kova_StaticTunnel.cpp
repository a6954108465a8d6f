// StaticTunnel: construction and the frame (see Kova_StaticTunnel.h).
#include "Kova/Kova_StaticTunnel.h"

#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Light.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Scene/Z3D_SceneManager.h"
#include "Kova/Kova_SceneSetup.h"
#include "Kova/Kova_TubeGeometry.h"

namespace Zelk3D::Kova {

namespace {

// The tube and the camera path share this scale, so the camera follows the tube's centre line.
constexpr float kKnotScale = 1000.0f;

}  // namespace

StaticTunnel::StaticTunnel() : Effect("StaticTunnel")
{
    m_scene = SceneManager::instance().createScene("StaticTunnel");
    // Radius 40 units, 400 rings, 30 segments.
    SharedPtr<TriangleList> tube = createKnottedTube("TunnelGeom", kKnotScale, 40.0f, 400, 30);
    m_model = m_scene->getRoot()->createModel("Tunnel", tube);
    m_camera = m_scene->getRoot()->createCamera("Camera");
    m_light = createPointLight(*m_scene, "Light");
    SharedPtr<Material> material = loadMaterial(*m_scene, ".\\materials\\Tunnel.xml");
    setBumpTiling(*material, 1);
    material->setShininess(20);
    m_model->setMaterial(material);
    m_model->setPosition(0, 0, 0);
    m_light->setRange(5000);
    m_light->enable();
    m_light->setDiffuseColor(0.5f, 0.5f, 0.5f, 0);
    m_light->setAmbientColor(0.5f, 0.5f, 0.5f, 0);
    m_light->setSpecularColor(0.5f, 0.5f, 0.5f, 0);
    m_scene->setActiveCamera(m_camera);
}

StaticTunnel::~StaticTunnel() {}

void StaticTunnel::render(float t)
{
    // Position, rotation and active camera are set again every frame.
    m_model->setPosition(0, 0, 0);
    m_model->setRotation(0, 0, 0);
    m_scene->setActiveCamera(m_camera);
    // The path parameter grows 0.15 a second; the camera looks 0.05 further along, e.g. at t = 10
    // from a = 1.5 toward a = 1.55, and the light sits at that look-ahead point so it stays ahead
    // of the camera.
    const float a = 0.15f * t;
    const Vector3 p = knotPath(a, kKnotScale);
    const Vector3 q = knotPath(a + 0.05f, kKnotScale);
    m_camera->setPosition(p);
    m_camera->setTarget(q);
    m_light->setPosition(q);
    m_scene->update();
    m_scene->render();
}

}  // namespace Zelk3D::Kova
