// The tunnels' geometry (see Kova_TubeGeometry.h).
#include "Kova/Kova_TubeGeometry.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Math/Z3D_Math.h"

#include <cmath>

namespace Zelk3D::Kova {

Vector3 knotPath(float a, float s)
{
    return Vector3(-s * std::cos(a), -15.0f * s * std::sin(2.0f * a), -13.0f * s * std::sin(a));
}

void fillRowIndices(TriangleList& surface, int rows, int columns)
{
    IndexArray& indices = surface.indices();
    // Clears first, so a call with fewer rows or columns leaves no old indices; each quad adds
    // six, e.g. 3 rows of 4 give 6 quads and 36 indices.
    indices.resize(0);
    for (int i = 0; i + 1 < rows; ++i) {
        const int r0 = i * columns;
        const int r1 = (i + 1) * columns;
        for (int j = 0; j + 1 < columns; ++j) {
            indices.push_back(r1 + j + 1);
            indices.push_back(r0 + j + 1);
            indices.push_back(r0 + j);
            indices.push_back(r1 + j);
            indices.push_back(r1 + j + 1);
            indices.push_back(r0 + j);
        }
    }
}

SharedPtr<TriangleList> createKnottedTube(const std::string& name, float s, float r, int rings, int segments)
{
    SharedPtr<TriangleList> tube = getGeometryManager()->createTriangleList(name, 0, 0);
    tube->createArrays(VERTEXDATA_INDICES | VERTEXDATA_POSITIONS | VERTEXDATA_UVCOORDS0, false);
    VertexArray& vertices = tube->vertices();
    Vector2Array& uv = tube->uvCoords(0);
    vertices.resize(rings * segments);
    uv.resize(rings * segments);
    Vector3 up(0, 1, 0);
    for (int i = 0; i < rings; ++i) {
        // a runs 0 to 2π in rings − 1 steps, so the last ring lands on the first and doubles it as
        // the seam; aNext gives a forward-difference tangent.
        const float a = float(i) * TWO_PI / float(rings - 1);
        const float aNext = float(i + 1) * TWO_PI / float(rings - 1);
        const Vector3 p = knotPath(a, s);
        Vector3 tangent = knotPath(aNext, s) - p;
        tangent.normalize();
        // These crosses project the previous up onto the plane square to the new tangent, so the
        // frame turns with the path without spinning about it; the first ring starts from (0, 1,
        // 0).
        up = up.cross(tangent);
        up.normalize();
        up = tangent.cross(up);
        const Vector3 side = up.cross(tangent);
        for (int j = 0; j < segments; ++j) {
            const float theta = float(j) * TWO_PI / float(segments - 1);
            // Four bulges around the ring: with r = 40 the radius swings between 29.7 and 50.3.
            const float rho = r + 10.3f * std::cos(4.0f * TWO_PI * float(j) / float(segments - 1));
            vertices[i * segments + j] = p + (side * std::cos(theta) + up * std::sin(theta)) * rho;
            // u runs 0 to 2 around the ring and v 0 to 100 along the tube, so the texture repeats
            // along the length.
            uv[i * segments + j] = Vector2(theta / PI, a * 100.0f / TWO_PI);
        }
    }
    fillRowIndices(*tube, rings, segments);
    tube->setNumVertices(rings * segments);
    tube->setNumTriangles(2 * (rings - 1) * (segments - 1));
    tube->prepare();
    return tube;
}

SharedPtr<TriangleList> createStackedSphere(const std::string& name, float r, int stacks, int slices)
{
    SharedPtr<TriangleList> sphere = getGeometryManager()->createTriangleList(name, 0, 0);
    sphere->createArrays(VERTEXDATA_INDICES | VERTEXDATA_UVCOORDS0, false);
    sphere->createDynamicArrays(VERTEXDATA_POSITIONS);
    VertexArray& vertices = sphere->vertices();
    Vector2Array& uv = sphere->uvCoords(0);
    vertices.resize(stacks * slices);
    uv.resize(stacks * slices);
    for (int i = 0; i < stacks; ++i) {
        // phi runs 0 to π down the stacks, so every vertex of stack 0 sits at (0, r, 0) and every
        // vertex of the last stack at (0, −r, 0).
        const float phi = float(i) * PI / float(stacks - 1);
        for (int j = 0; j < slices; ++j) {
            const float theta = float(j) * TWO_PI / float(slices - 1);
            vertices[i * slices + j] =
                Vector3(std::cos(theta) * r * std::sin(phi), r * std::cos(phi), std::sin(theta) * r * std::sin(phi));
            uv[i * slices + j] = Vector2(float(i) / float(slices - 1), float(j) / float(stacks - 1));
        }
    }
    fillRowIndices(*sphere, stacks, slices);
    sphere->setNumVertices(stacks * slices);
    sphere->setNumTriangles(2 * (stacks - 1) * (slices - 1));
    sphere->prepare();
    return sphere;
}

}  // namespace Zelk3D::Kova
