// Plasma: a lit height field seen from straight above, its heights an interference of two ring
// waves whose centres circle the middle, plus two travelling waves.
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

class Plasma : public Effect
{
public:
    Plasma();
    ~Plasma() override;

    void start(float) override {}
    void stop(float) override {}
    void render(float time) override;

    // The z of every grid vertex at that time; normals and tangents follow.
    void updateHeights(float time);

    const SharedPtr<Model>& getGrid() const { return m_grid; }
    const SharedPtr<Camera>& getCamera() const { return m_camera; }

private:
    SharedPtr<PointLight> m_light;
    SharedPtr<Camera> m_camera;
    SharedPtr<Model> m_grid;
    FloatParam* m_radius1;
    FloatParam* m_radius2;
    FloatParam* m_height;
    FloatParam* m_movementA;
    FloatParam* m_movementB;
};

}  // namespace Zelk3D::Kova
