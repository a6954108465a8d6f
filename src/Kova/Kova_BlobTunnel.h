// BlobTunnel: three wobbling tubes of an implicit field along a long box, turned into triangles
// every frame by marching cubes; the camera rides inside the first tube and "IsoValue" makes the
// walls swell and shrink.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Math/Z3D_Vector.h"
#include "Kova/Kova_MarchingCubes.h"
#include "zds/ZDS_Effect.h"

#include <cstdint>
#include <vector>

namespace Zelk3D {
class Camera;
class FloatParam;
class Model;
class PointLight;
class TriangleList;
}  // namespace Zelk3D

namespace Zelk3D::Kova {

class BlobTunnel : public Effect
{
public:
    // The grid has count3 points along each axis (count1 and count2 are kept, not used) and
    // spans the extents sx, sy, sz.
    BlobTunnel(int count1, int count2, int count3, float sx, float sy, float sz);
    ~BlobTunnel() override;

    void render(float time) override;
    // The frame's state without drawing: the field at 1.5·time (polygonised) and the camera on
    // the curve at time.
    void animate(float time);

    // (sin(2u + π/2)·(0.12 + 0.02·cos u), sin 1.5u·(0.14 + 0.05·sin 1.245u)).
    static Vector2 curve(float u);
    // Writes the field at time tau into the grid, then polygonises.
    void evaluateField(float tau);
    // Marching cubes over the grid's current values, then normals toward (0, 0, −sz), the
    // scrolling UVs (u from the angle around the tunnel's axis, continuous within each cell and
    // whole texture repeats across the wrap), the counts and the tangents; the surface is marked
    // for upload.
    void polygonise(float tau);

    int getGridCount() const { return m_n; }
    // Point g(i, j, k) = (i·N + j)·N + k.
    GridPoint& gridPoint(int i, int j, int k) { return m_grid[std::size_t((i * m_n + j) * m_n + k)]; }
    // The most vertices a frame may give: the surface's room, within reach of 16-bit indices.
    int getVertexLimit() const;

    FloatParam* getIsoValue() const { return m_isoValue; }
    const SharedPtr<TriangleList>& getSurface() const { return m_surface; }
    const SharedPtr<Camera>& getCamera() const { return m_camera; }
    const SharedPtr<Model>& getModel() const { return m_model; }

private:
    int m_count1;
    int m_count2;
    int m_n;
    float m_sx;
    float m_sy;
    float m_sz;
    FloatParam* m_isoValue;
    SharedPtr<Model> m_model;
    SharedPtr<TriangleList> m_surface;
    SharedPtr<Camera> m_camera;
    SharedPtr<PointLight> m_light;
    std::vector<GridPoint> m_grid;
    std::vector<std::int32_t> m_cellFirstVertex;
    bool m_limitWarned = false;
};

}  // namespace Zelk3D::Kova
