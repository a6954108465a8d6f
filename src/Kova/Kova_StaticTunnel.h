// StaticTunnel: a long tube with a bulging cross-section laid along the knot path, flown
// through by the camera with the light just ahead of it; one lap takes 2π / 0.15 seconds.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "zds/ZDS_Effect.h"

namespace Zelk3D {
class Camera;
class Model;
class PointLight;
}  // namespace Zelk3D

namespace Zelk3D::Kova {

class StaticTunnel : public Effect
{
public:
    StaticTunnel();
    ~StaticTunnel() override;

    void start(float) override {}
    void stop(float) override {}
    void render(float time) override;

    const SharedPtr<Camera>& getCamera() const { return m_camera; }
    const SharedPtr<Model>& getModel() const { return m_model; }
    const SharedPtr<PointLight>& getLight() const { return m_light; }

private:
    SharedPtr<Model> m_model;
    SharedPtr<Camera> m_camera;
    SharedPtr<PointLight> m_light;
};

}  // namespace Zelk3D::Kova
