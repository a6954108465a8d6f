// UglyObject: construction and the frame (see Kova_UglyObject.h).
#include "Kova/Kova_UglyObject.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Math/Z3D_Math.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Light.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Scene/Z3D_ParticleSystem.h"
#include "Common/Scene/Z3D_SceneManager.h"
#include "Common/Texture/Z3D_TextureManager.h"
#include "Kova/Kova_SceneSetup.h"
#include "zds/ZDS_Param.h"

#include <cmath>

namespace Zelk3D::Kova {

// Loads the scene once and builds everything the frame uses: the smoke, the camera, two point
// lights and the model's material. The camera is made active here and again on every frame.
UglyObject::UglyObject() : Effect("UglyObject")
{
    // Height of the point the camera looks at, from -200 to 200 (10 by default); render reads it
    // every frame.
    m_target = addFloatParam("Target", -200.0f, 200.0f, 10.0f);
    // Height of the camera itself on its orbit, from -200 to 200 (30 by default).
    m_pos = addFloatParam("Pos", -200.0f, 200.0f, 30.0f);
    m_scene = SceneManager::instance().loadScene(".\\scenes\\squidy1.xml");
    // The smoke hangs from the scene root, so the scene's own update and render animate and draw
    // it with the model.
    m_smoke = m_scene->getRoot()->createParticleSystem("Smoke");
    // The size variance is limited by the size at the moment it is set: the order matters.
    m_smoke->setSizeVariance(0.9f);
    m_smoke->setEnergy(20);
    m_smoke->setEnergyVariance(0.5f);
    m_smoke->setRotationSpeed(2);
    m_smoke->setRotationSpeedVariance(4);
    m_smoke->setEmissionRate(0.2f);
    m_smoke->setSpeed(10);
    m_smoke->setSize(4);
    m_smoke->setGravity(-10);
    m_smoke->setColor(Color4(0.1f, 0.2f, 0.1f, 0.1f));
    m_smoke->setFadeColor(Color4(0, 0, 0, 1));
    m_smoke->setEmitterPosition(Vector3(0, 0, 0));
    m_smoke->setTexture(getTextureManager()->createTextureFromImage("particle04.jpg"));
    m_camera = m_scene->getRoot()->createCamera("Cam");
    m_camera->setTarget(0, 0, 0);
    m_camera->setRoll(0);
    m_light1 = createPointLight(*m_scene, "Light1");
    m_light1->setDiffuseColor(1, 1, 0.8f, 0);
    m_light1->setRange(5000);
    m_light2 = createPointLight(*m_scene, "Light2");
    m_light2->setRange(5000);
    // The model is whatever node the loaded scene calls "Hedra01"; the cast to Model lets it take
    // the material loaded below.
    m_model = dynamicPtrCast<Model>(m_scene->findNode("Hedra01"));
    m_model->setMaterial(loadMaterial(*m_scene, ".\\materials\\ugly.xml"));
    m_scene->setActiveCamera(m_camera);
}

UglyObject::~UglyObject() {}

void UglyObject::render(float t)
{
    // Rotation and scale are fixed values, set again on each frame rather than animated.
    m_model->setRotation(0, 0, HALF_PI);
    m_model->setScale(0.1f);
    m_light1->setPosition(0, 1000, 0);
    // The second light moves on three sines of slightly different speeds, up to 700 across x and
    // 1000 across y and z; at t = 0 it sits at (0, 0, 1000).
    m_light2->setPosition(700 * std::sin(2.2f * t), 1000 * std::sin(2.4f * t), 1000 * std::cos(2.2f * t));
    const float a = 0.6f * t;
    m_camera->setTarget(0, m_target->getValue(), 0);
    // The camera circles in the xz plane at radius 80 and at the height of Pos. At t = 0 it is at
    // (0, Pos, 80), and a quarter turn later (t ≈ 2.62) it is at (80, Pos, 0).
    m_camera->setPosition(80 * std::sin(a), m_pos->getValue(), 80 * std::cos(a));
    m_scene->setActiveCamera(m_camera);
    // Update comes before render so the positions set above are applied in this frame's drawing.
    m_scene->update();
    m_scene->render();
}

}  // namespace Zelk3D::Kova
