// HierarchyTest: construction and the frame (see Kova_HierarchyTest.h).
#include "Kova/Kova_HierarchyTest.h"

#include "Common/Material/Z3D_Material.h"
#include "Common/Math/Z3D_Math.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Light.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Scene/Z3D_SceneManager.h"
#include "Kova/Kova_SceneSetup.h"
#include "zds/ZDS_Param.h"

#include <cmath>

namespace Zelk3D::Kova {

HierarchyTest::HierarchyTest() : Effect("HierarchyTest")
{
    m_torusScale = addFloatParam("TorusScale", 0.5f, 2.0f, 0.5f);
    m_scene = SceneManager::instance().createScene("HierarchyTest");
    m_torus = m_scene->getRoot()->createToroid("Toroid", 50, 50, 10, 5);
    m_camera = m_scene->getRoot()->createCamera("Camera");
    m_light = createPointLight(*m_scene, "Light");
    SharedPtr<Material> material = loadMaterial(*m_scene, ".\\materials\\green.xml");
    setBumpTiling(*material, 3);
    m_torus->setMaterial(material);
    m_torus->setPosition(0, 0, 0);
    m_torus->setVisible(true);
    m_scene->setActiveCamera(m_camera);
    m_child = m_torus->createModel("Toroid2", m_torus->getSurface());
    m_child->setPosition(10, 15, 0);
    m_child->setVisible(false);
    m_light->setAmbientColor(0.5f, 0.5f, 0.5f, 0.5f);
    m_light->setDiffuseColor(1, 1, 1, 1);
    m_light->setSpecularColor(1, 1, 1, 1);
    m_light->setRange(5000);
    m_light->enable();
    m_light->setSquaredAttenuation(0);
}

HierarchyTest::~HierarchyTest() {}

float HierarchyTest::lightAngle(float t) { return HALF_PI - 1.2f * std::cos(t); }

void HierarchyTest::render(float t)
{
    m_camera->setPosition(50, 0, 0);
    m_camera->setTarget(0, 0, 0);
    m_camera->setRoll(0);
    const float s = m_torusScale->getValue();
    m_torus->setRotation(0, 0, 0);
    m_torus->setPosition(0, 0, 0);
    m_torus->setScale(s, s, s);
    // The light swings to and fro over the camera's side of the torus rather than circling it:
    // a circling light passes behind the torus and leaves the camera a dark ring, and a light
    // put back at the start of each pass makes the picture jump.
    const float angle = lightAngle(t);
    m_light->setPosition(100 * std::sin(angle), 100 * std::cos(angle), 100);
    m_scene->update();
    m_scene->render();
}

}  // namespace Zelk3D::Kova
