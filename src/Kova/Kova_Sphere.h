// Sphere: the camera circles inside a sphere with a very wide field of view. The demo builds
// none; kept complete.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "zds/ZDS_Effect.h"

namespace Zelk3D {
class Camera;
class Model;
class PointLight;
}  // namespace Zelk3D

namespace Zelk3D::Kova {

class Sphere : public Effect
{
public:
    Sphere();
    ~Sphere() override;

    void start(float) override {}
    void stop(float) override {}
    void render(float time) override;

    const SharedPtr<Camera>& getCamera() const { return m_camera; }
    const SharedPtr<Model>& getModel() const { return m_model; }

private:
    SharedPtr<Model> m_model;
    SharedPtr<Camera> m_camera;
    SharedPtr<PointLight> m_light;
};

}  // namespace Zelk3D::Kova
