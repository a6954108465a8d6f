// HierarchyTest: a torus built in code with a hidden child torus that follows it, scaled by
// "TorusScale" under a light swinging to and fro above the camera's side.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "zds/ZDS_Effect.h"

namespace Zelk3D {
class Camera;
class FloatParam;
class Model;
class PointLight;
}  // namespace Zelk3D

namespace Zelk3D::Kova {

class HierarchyTest : public Effect
{
public:
    HierarchyTest();
    ~HierarchyTest() override;

    void init() override {}
    void start(float) override {}
    void stop(float) override {}
    void render(float time) override;

    const SharedPtr<Camera>& getCamera() const { return m_camera; }
    const SharedPtr<Model>& getTorus() const { return m_torus; }
    const SharedPtr<Model>& getChild() const { return m_child; }
    const SharedPtr<PointLight>& getLight() const { return m_light; }

    // The light's angle about the torus's axis at a local time: 0 straight above the torus, pi/2
    // over the camera; it swings between about 0.37 and 2.77, never behind the torus.
    static float lightAngle(float t);

private:
    FloatParam* m_torusScale;
    SharedPtr<Model> m_torus;
    SharedPtr<Model> m_child;
    SharedPtr<Camera> m_camera;
    SharedPtr<PointLight> m_light;
};

}  // namespace Zelk3D::Kova
