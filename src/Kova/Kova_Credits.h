// The credits effect: a scene with a camera, a dynamic particle-style surface and two point
// lists sized for a 128 x 48 picture sampled every 4 pixels. It draws nothing: a timeline that
// names it starts and stops it without a visible result.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Math/Z3D_Vector.h"
#include "zds/ZDS_Effect.h"

#include <vector>

namespace Zelk3D {
class Camera;
class TriangleList;
}

namespace Zelk3D::Kova {

class Credits : public Zelk3D::Effect
{
public:
    Credits();
    ~Credits() override;

    // Sizes the two point lists (384 points).
    void init() override;
    void start(float) override {}
    void stop(float) override {}
    void render(float) override {}

    // Four vertices and two triangles per point; marks the surface not uploaded.
    void resizeSurface();

    int getNumPoints() const { return m_numPoints; }
    const std::vector<Zelk3D::Vector3>& getPoints(int list) const { return list == 0 ? m_points : m_targets; }
    const Zelk3D::SharedPtr<Zelk3D::TriangleList>& getSurface() const { return m_surface; }
    const Zelk3D::SharedPtr<Zelk3D::Camera>& getCamera() const { return m_camera; }

private:
    Zelk3D::SharedPtr<Zelk3D::TriangleList> m_surface;
    Zelk3D::SharedPtr<Zelk3D::Camera> m_camera;
    std::vector<Zelk3D::Vector3> m_points;
    std::vector<Zelk3D::Vector3> m_targets;
    int m_numPoints = 0;
};

}  // namespace Zelk3D::Kova
