// Tunnel: a straight open tube along z, rebuilt every frame, seen from inside. The demo builds
// none; kept complete.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "zds/ZDS_Effect.h"

namespace Zelk3D {
class Camera;
class FloatParam;
class Model;
class PointLight;
class TriangleList;
}  // namespace Zelk3D

namespace Zelk3D::Kova {

class Tunnel : public Effect
{
public:
    Tunnel(int rings, int segments);
    ~Tunnel() override;

    void render(float time) override;

    // The arrays keep the size they were built with, so the counts may only be lowered (or
    // raised back): larger ones fail the enforcement.
    void setCounts(int rings, int segments);
    int getNumRings() const { return m_rings; }
    int getNumSegments() const { return m_segments; }

    const SharedPtr<TriangleList>& getSurface() const { return m_surface; }
    const SharedPtr<Camera>& getCamera() const { return m_camera; }

private:
    void rebuild();

    int m_rings;
    int m_segments;
    int m_builtRings;
    int m_builtSegments;
    SharedPtr<TriangleList> m_surface;
    FloatParam* m_radius;
    SharedPtr<Model> m_model;
    SharedPtr<Camera> m_camera;
    SharedPtr<PointLight> m_light;
};

}  // namespace Zelk3D::Kova
