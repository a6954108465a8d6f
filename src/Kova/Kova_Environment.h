// Environment: an object of a loaded scene, turning, lit by a light that rides with the camera
// the timeline steers ("Camera Pos", "Camera Target", "Camera Roll"); "Punch" pulls the camera
// back along z.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "zds/ZDS_Effect.h"

namespace Zelk3D {
class Camera;
class FloatParam;
class Model;
class PointLight;
class Vector3Param;
}  // namespace Zelk3D

namespace Zelk3D::Kova {

class Environment : public Effect
{
public:
    Environment();
    ~Environment() override;

    void render(float time) override;

    const SharedPtr<Camera>& getCamera() const { return m_camera; }
    const SharedPtr<Model>& getModel() const { return m_model; }
    const SharedPtr<PointLight>& getLight() const { return m_light; }

private:
    FloatParam* m_punch;
    Vector3Param* m_cameraTarget;
    Vector3Param* m_cameraPos;
    FloatParam* m_cameraRoll;
    SharedPtr<Camera> m_camera;
    SharedPtr<Model> m_model;
    SharedPtr<PointLight> m_light;
};

}  // namespace Zelk3D::Kova
