// Harmonics: a sphere whose radius follows a sum of powered sines and cosines of its angles,
// with exponents drifting with time, displaced on the CPU every frame while the camera circles.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Math/Z3D_Vector.h"
#include "zds/ZDS_Effect.h"

#include <vector>

namespace Zelk3D {
class Camera;
class FloatParam;
class Model;
class PointLight;
class TriangleList;
}  // namespace Zelk3D

namespace Zelk3D::Kova {

class Harmonics : public Effect
{
public:
    Harmonics();
    ~Harmonics() override;

    void start(float) override {}
    void stop(float) override {}
    // Clears the depth buffer only, so it draws over earlier layers without hiding behind them.
    void render(float time) override;

    // Each vertex becomes its base position times "Strengt"·R(time); normals and tangents follow.
    void displace(float time);

    const SharedPtr<TriangleList>& getSurface() const { return m_surface; }
    const SharedPtr<Camera>& getCamera() const { return m_camera; }
    const SharedPtr<Model>& getModel() const { return m_model; }
    const Vector3& getBasePosition(int index) const { return m_base[std::size_t(index)]; }
    int getNumStacks() const { return m_stacks; }
    int getNumSlices() const { return m_slices; }

private:
    void buildSphere(float radius, int stacks, int slices);

    SharedPtr<PointLight> m_light;
    SharedPtr<TriangleList> m_surface;
    SharedPtr<Camera> m_camera;
    SharedPtr<Model> m_model;
    FloatParam* m_strength;
    FloatParam* m_movement;
    FloatParam* m_displace1;
    FloatParam* m_displace2;
    FloatParam* m_displace3;
    std::vector<Vector3> m_base;
    int m_stacks = 0;
    int m_slices = 0;
};

}  // namespace Zelk3D::Kova
