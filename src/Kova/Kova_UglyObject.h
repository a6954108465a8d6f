// UglyObject: the object of a loaded scene under two lights, wrapped in smoke from a particle
// system, seen by a camera orbiting it at radius 80 once every 2π / 0.6 seconds.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "zds/ZDS_Effect.h"

namespace Zelk3D {
class Camera;
class FloatParam;
class Model;
class ParticleSystem;
class PointLight;
}  // namespace Zelk3D

namespace Zelk3D::Kova {

class UglyObject : public Effect
{
public:
    UglyObject();
    ~UglyObject() override;

    void render(float time) override;

    const SharedPtr<Camera>& getCamera() const { return m_camera; }
    const SharedPtr<Model>& getModel() const { return m_model; }
    const SharedPtr<ParticleSystem>& getSmoke() const { return m_smoke; }
    const SharedPtr<PointLight>& getLight1() const { return m_light1; }
    const SharedPtr<PointLight>& getLight2() const { return m_light2; }

private:
    FloatParam* m_target;
    FloatParam* m_pos;
    SharedPtr<ParticleSystem> m_smoke;
    SharedPtr<Camera> m_camera;
    SharedPtr<PointLight> m_light1;
    SharedPtr<PointLight> m_light2;
    SharedPtr<Model> m_model;
};

}  // namespace Zelk3D::Kova
