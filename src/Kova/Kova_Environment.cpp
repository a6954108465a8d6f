// Environment: construction and the frame (see Kova_Environment.h).
#include "Kova/Kova_Environment.h"

#include "Common/Geometry/Z3D_Surface.h"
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

Environment::Environment() : Effect("Environment")
{
    // Punch is added to the camera's z each frame. For example, the default position (0, 0, 200)
    // with Punch at 100 puts the camera at (0, 0, 300).
    m_punch = addFloatParam("Punch", 0.0f, 300.0f, 0.0f);
    m_cameraTarget = addVector3Param("Camera Target", Vector3(0, 0, 0));
    m_cameraPos = addVector3Param("Camera Pos", Vector3(0, 0, 200));
    m_cameraRoll = addFloatParam("Camera Roll", -PI, PI, 0.0f);
    m_scene = SceneManager::instance().loadScene(".\\scenes\\environment.xml");
    m_camera = m_scene->getRoot()->createCamera("EnvCam");
    m_camera->setTarget(0, 0, 0);
    m_camera->setRoll(0);
    m_light = createPointLight(*m_scene, "Light1");
    m_light->setPosition(0, 0, 0);
    m_light->setAmbientColor(1, 1, 1, 1);
    m_light->setRange(1000);
    // The scene file must hold a Model node named Hedra03, because the cast result is used on the
    // next line.
    m_model = dynamicPtrCast<Model>(m_scene->findNode("Hedra03"));
    // Normals are rebuilt from the mesh before the bump-tiled material is applied.
    m_model->surface()->computeNormals();
    SharedPtr<Material> material = loadMaterial(*m_scene, ".\\materials\\environment.xml");
    setBumpTiling(*material, 4);
    m_model->setMaterial(material);
    m_scene->setActiveCamera(m_camera);
}

Environment::~Environment() {}

void Environment::render(float t)
{
    // The x and y angles swing within ±π at different rates, and z grows with t. At t = 0 the
    // rotation is (0, π, 0).
    m_model->setRotation(PI * std::sin(0.7f * t), PI * std::cos(0.3754f * t), t);
    m_camera->setRoll(m_cameraRoll->getValue());
    m_camera->setPosition(m_cameraPos->getValue() + Vector3(0, 0, m_punch->getValue()));
    m_camera->setTarget(m_cameraTarget->getValue());
    // The light is moved after the camera, so it sits at this frame's viewpoint.
    m_light->setPosition(m_camera->getPosition());
    m_scene->setActiveCamera(m_camera);
    m_scene->update();
    m_scene->render();
}

}  // namespace Zelk3D::Kova
