// Squidy: a turning object of a loaded scene casting its stencil shadow onto a backdrop grid
// behind it. Shadows are switched on for this effect's frame only; "Punch" pulls the camera back.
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

class Squidy : public Effect
{
public:
    Squidy();
    ~Squidy() override;

    // Leaves the renderer's shadows off, whatever they were before; the shadow-geometry flag
    // stays on.
    void render(float time) override;

    const SharedPtr<Camera>& getCamera() const { return m_camera; }
    const SharedPtr<Model>& getModel() const { return m_model; }
    const SharedPtr<Model>& getShadowPlane() const { return m_plane; }
    const SharedPtr<PointLight>& getLight() const { return m_light; }

private:
    FloatParam* m_punch;
    SharedPtr<Camera> m_camera;
    SharedPtr<Model> m_model;
    SharedPtr<PointLight> m_light;
    SharedPtr<Model> m_plane;
};

}  // namespace Zelk3D::Kova
