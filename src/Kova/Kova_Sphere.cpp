// Sphere: construction and the frame (see Kova_Sphere.h).
#include "Kova/Kova_Sphere.h"

#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Light.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Scene/Z3D_SceneManager.h"
#include "Kova/Kova_SceneSetup.h"
#include "Kova/Kova_TubeGeometry.h"

#include <cmath>

namespace Zelk3D::Kova {

Sphere::Sphere() : Effect("Sphere")
{
    m_scene = SceneManager::instance().createScene("SphereScene");
    // Radius 10; the camera path in render stays within √75 ≈ 8.66 of the centre, so the camera is
    // always inside.
    m_model = m_scene->getRoot()->createModel("Sphere", createStackedSphere("SphereGeom", 10.0f, 25, 25));
    m_camera = m_scene->getRoot()->createCamera("Camera");
    m_light = createPointLight(*m_scene, "Light");
    SharedPtr<Material> material = loadMaterial(*m_scene, ".\\materials\\Sphere.xml");
    setBumpTiling(*material, 1);
    material->setShininess(20);
    m_model->setMaterial(material);
    m_model->setPosition(0, 0, 0);
    m_light->setDiffuseColor(1, 1, 1, 1);
    m_light->setSpecularColor(1, 1, 1, 1);
    m_light->setRange(5000);
    m_light->enable();
    m_camera->setFieldOfView(2.7f);
    m_camera->setAspectRatio(1.0f);
    m_scene->setActiveCamera(m_camera);
}

Sphere::~Sphere() {}

void Sphere::render(float t)
{
    // Each coordinate is at most 5 in size, e.g. at t = 0 the camera is at (5, −5, 5·sin 2); the
    // light stays at the centre, so the wall is lit from the middle.
    m_camera->setPosition(5 * std::cos(t), -5 * std::cos(0.7f * t), 5 * std::sin(t + 2 * std::cos(0.7f * t)));
    m_camera->setTarget(0, 0, 0);
    m_model->setPosition(0, 0, 0);
    m_light->setPosition(0, 0, 0);
    m_scene->setActiveCamera(m_camera);
    m_scene->update();
    m_scene->render();
}

}  // namespace Zelk3D::Kova
