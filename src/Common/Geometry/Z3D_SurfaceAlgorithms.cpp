// The geometric operations on a surface's arrays: bounds, unsharing of separately indexed
// texture coordinates, the ray test, and the triangle list's normals, tangents, generated
// texture coordinates, faces, edges and silhouettes.
#include "Common/Geometry/Z3D_PrimitiveList.h"

#include "Common/Core/Z3D_HashSet.h"
#include "Common/Geometry/Z3D_GeometryFailure.h"
#include "Common/Math/Z3D_Bounds.h"
#include "Common/Math/Z3D_Math.h"

#include <algorithm>
#include <cmath>

namespace Zelk3D {

namespace {

using Vector3f = GVector3<float>;

// Builds the unit normal from the cross product of edges a→b and a→c, so winding decides its side:
// for a=(0,0,0), b=(1,0,0), c=(0,1,0) it is (1,0,0)×(0,1,0)=(0,0,1).
Vector3f faceNormal(const VertexArray& p, std::uint16_t a, std::uint16_t b, std::uint16_t c)
{
    return (p[b] - p[a]).cross(p[c] - p[a]).normalize();
}

// More entries than needed are accepted; only a shorter array fails.
void checkArraySize(const DataArray& array, std::int32_t needed, const char* what)
{
    if (array.size() < needed) {
        Z3D_GEOMETRY_FAIL(std::string("The ") + what + " hold " + std::to_string(array.size()) + " entries, " +
                          std::to_string(needed) + " are needed");
    }
}

}  // namespace

// A point that lies inside the bounds leaves them as they are, so only the points outside are
// passed on: bounds read with a surface are then mostly confirmed, not grown point by point.
void Surface::computeBoundBox()
{
    // The corners are cached and refreshed after each extend, so later points are tested against
    // the bounds grown so far.
    Vector3f low = m_boundBox.getMin();
    Vector3f high = m_boundBox.getMax();
    for (const Vector3f& v : vertices()) {
        // The test is written as a negated conjunction, so a point with a NaN coordinate fails
        // every comparison and is passed to extend as if it were outside.
        if (!(v.x >= low.x && v.x <= high.x && v.y >= low.y && v.y <= high.y && v.z >= low.z && v.z <= high.z)) {
            m_boundBox.extend(v);
            low = m_boundBox.getMin();
            high = m_boundBox.getMax();
        }
    }
}

void Surface::computeBoundSphere()
{
    const Vector3f center = m_boundSphere.getCenter();
    float radius2 = square(m_boundSphere.getRadius());
    for (const Vector3f& v : vertices()) {
        // Squared distances spare a square root. A point exactly on the sphere does not grow it.
        if (radius2 < (v - center).lengthSquared()) {
            m_boundSphere.grow(v);
            // The radius is read again after grow, so later points are tested against the grown
            // sphere.
            radius2 = square(m_boundSphere.getRadius());
        }
    }
}

// Fails unless 3 * numTriangles indices exist and each names a vertex. For example, 10 indices
// give 10 / 3 = 3 whole triangles, so asking for 4 fails, and so does a negative count.
void Surface::checkTriangles(std::int32_t numTriangles) const
{
    const IndexArray& list = indices();
    if (numTriangles < 0 || list.size() / 3 < numTriangles) {
        Z3D_GEOMETRY_FAIL("The index array holds " + std::to_string(list.size()) + " indices, " +
                          std::to_string(numTriangles) + " triangles need " + std::to_string(3 * numTriangles));
    }
    // The limit is the smaller of the vertex count and the position array's size, so an index that
    // is valid for only one of them fails too.
    const std::int32_t limit = std::min(m_numVertices, vertices().size());
    for (std::int32_t i = 0; i < 3 * numTriangles; ++i) {
        if (list[i] >= limit) {
            Z3D_GEOMETRY_FAIL("Vertex index " + std::to_string(list[i]) + " at index position " + std::to_string(i) +
                              " is out of range (" + std::to_string(limit) + " vertices)");
        }
    }
}

// Gives each distinct pair of vertex index and texture coordinate index its own vertex, so that
// the one index array then addresses positions, texture coordinates and every per-vertex array
// alike. Afterwards the texture coordinate indices are dropped.
void Surface::splitByTexIndices()
{
    Z3D_ENFORCE(hasUVCoords(0), "Unsharing needs the texture coordinates of set 0");
    Z3D_ENFORCE(hasVertices(), "Unsharing needs the positions");
    Z3D_ENFORCE(hasTexIndices() && hasIndices(), "Unsharing needs the indices and the texture coordinate indices");
    IndexArray& sourceIndices = indices();
    IndexArray& sourceTexIndices = texIndices();
    Vector2Array& sourceUV = uvCoords(0);
    if (sourceIndices.size() != sourceTexIndices.size()) {
        Z3D_GEOMETRY_FAIL("The surface has " + std::to_string(sourceIndices.size()) + " indices but " +
                          std::to_string(sourceTexIndices.size()) + " texture coordinate indices");
    }
    // The stored counts, not the array sizes, bound the work; the arrays only have to be at least
    // that long.
    const std::int32_t numIndices = m_numIndices;
    checkArraySize(sourceIndices, numIndices, "indices");
    const std::int32_t numVertices = m_numVertices;
    checkArraySize(vertices(), numVertices, "positions");

    // Held blend sets must be the first ones, so that W and B count them.
    std::int32_t numWeightSets = 0;
    std::int32_t numIndexSets = 0;
    for (std::int32_t set = 0; set < MAX_VERTEX_SETS; ++set) {
        numWeightSets += m_blendWeights[set].isValid() ? 1 : 0;
        numIndexSets += m_blendIndices[set].isValid() ? 1 : 0;
    }
    // For example, with weight sets 0 and 2 held, numWeightSets is 2, and set 1 fails because it
    // is empty but below that count.
    for (std::int32_t set = 0; set < MAX_VERTEX_SETS; ++set) {
        if (m_blendWeights[set].isValid() != (set < numWeightSets) ||
            m_blendIndices[set].isValid() != (set < numIndexSets)) {
            Z3D_GEOMETRY_FAIL("Blend sets must be held from set 0 on without gaps (set " + std::to_string(set) + ")");
        }
    }
    // These arrays are later read by source vertex, so each needs numVertices entries.
    for (DataArray* array : {static_cast<DataArray*>(m_normals.get()), static_cast<DataArray*>(m_tangents.get()),
                             static_cast<DataArray*>(m_binormals.get()), static_cast<DataArray*>(m_colors.get())}) {
        if (array) {
            checkArraySize(*array, numVertices, "vertex attributes");
        }
    }
    for (std::int32_t set = 0; set < numWeightSets; ++set) {
        checkArraySize(*m_blendWeights[set], numVertices, "blend weights");
    }
    for (std::int32_t set = 0; set < numIndexSets; ++set) {
        checkArraySize(*m_blendIndices[set], numVertices, "blend indices");
    }

    // The index positions of each vertex, ascending (the record lists of the description are
    // these walked backwards).
    std::vector<std::int32_t> first(static_cast<std::size_t>(numVertices) + 1, 0);
    // This is a counting sort: first[v + 1] counts the uses of vertex v, and the prefix sum below
    // turns first[v] into the start of v's run in positions. For indices [2, 0, 2] over 3
    // vertices, the counts give [0, 1, 0, 2] and the sums [0, 1, 1, 3].
    for (std::int32_t k = 0; k < numIndices; ++k) {
        const std::int32_t v = sourceIndices[k];
        const std::int32_t t = sourceTexIndices[k];
        // Both indices are checked here, before they are used as subscripts into first and, later,
        // seenFor and assigned.
        if (v >= numVertices) {
            Z3D_GEOMETRY_FAIL("Vertex index " + std::to_string(v) + " at index position " + std::to_string(k) +
                              " is out of range (" + std::to_string(numVertices) + " vertices)");
        }
        if (t >= sourceUV.size()) {
            Z3D_GEOMETRY_FAIL("Texture coordinate index " + std::to_string(t) + " at index position " +
                              std::to_string(k) + " is out of range (" + std::to_string(sourceUV.size()) +
                              " texture coordinates)");
        }
        ++first[static_cast<std::size_t>(v) + 1];
    }
    for (std::int32_t v = 0; v < numVertices; ++v) {
        first[v + 1] += first[v];
    }
    std::vector<std::int32_t> positions(static_cast<std::size_t>(numIndices));
    {
        // The cursors start as copies of the run starts. Walking k upward leaves each run
        // ascending; in the example, vertex 0 gets [1] and vertex 2 gets [0, 2].
        std::vector<std::int32_t> fill(first.begin(), first.end() - 1);
        for (std::int32_t k = 0; k < numIndices; ++k) {
            positions[fill[sourceIndices[k]]++] = k;
        }
    }

    // New vertices by ascending source vertex and, within a vertex, by descending last index
    // position of its texture index.
    struct NewVertex
    {
        // The source vertex, which indexes the per-vertex arrays.
        std::int32_t source;
        // The texture coordinate index into set 0.
        std::int32_t texIndex;
    };
    std::vector<NewVertex> newVertices;
    // The number of the new vertex for each index position.
    std::vector<std::int32_t> newIndexOf(static_cast<std::size_t>(numIndices));
    // Holds the last source vertex that used each texture index. Because vertices are visited in
    // order, a mismatch means the pair (v, t) has no vertex yet, so nothing has to be cleared
    // between vertices; assigned[t] is valid only while seenFor[t] == v.
    std::vector<std::int32_t> seenFor(static_cast<std::size_t>(sourceUV.size()), -1);
    std::vector<std::int32_t> assigned(static_cast<std::size_t>(sourceUV.size()), 0);
    for (std::int32_t v = 0; v < numVertices; ++v) {
        // The run is walked backwards. For vertex 2 used at position 0 with t=5 and at position 2
        // with t=7, the pair (2, 7) is made first, then (2, 5).
        for (std::int32_t i = first[v + 1] - 1; i >= first[v]; --i) {
            const std::int32_t k = positions[i];
            const std::int32_t t = sourceTexIndices[k];
            if (seenFor[t] != v) {
                seenFor[t] = v;
                assigned[t] = static_cast<std::int32_t>(newVertices.size());
                newVertices.push_back({v, t});
            }
            newIndexOf[k] = assigned[t];
        }
    }
    const std::int32_t maxIndex = static_cast<std::int32_t>(newVertices.size());
    // The new indices are 16-bit, so the vertex count must fit them.
    if (maxIndex > MAX_INDEXED_VERTICES) {
        Z3D_GEOMETRY_FAIL("Unsharing the texture coordinates gives " + std::to_string(maxIndex) +
                          " vertices, 16-bit indices address " + std::to_string(MAX_INDEXED_VERTICES));
    }

    // Nothing has been replaced yet, so every failure above leaves the surface as it was.
    IndexArray newIndices(numIndices);
    for (std::int32_t k = 0; k < numIndices; ++k) {
        newIndices[k] = static_cast<std::uint16_t>(newIndexOf[k]);
    }
    // Replaces one shared array with maxIndex entries read in new-vertex order, taking the texture
    // index when fromTexture is set and the source vertex otherwise.
    auto rebuild = [&](auto& array, bool fromTexture) {
        using Array = std::remove_reference_t<decltype(*array)>;
        Array result(maxIndex);
        std::int32_t newIndex = 0;
        for (const NewVertex& vertex : newVertices) {
            result[newIndex++] = (*array)[fromTexture ? vertex.texIndex : vertex.source];
        }
        *array = result;
    };
    // The index count stays the same; only the values are renumbered.
    sourceIndices = newIndices;
    rebuild(m_vertices, false);
    rebuild(m_uvCoords[0], true);
    if (m_normals.isValid()) {
        rebuild(m_normals, false);
    }
    if (m_tangents.isValid()) {
        rebuild(m_tangents, false);
    }
    if (m_binormals.isValid()) {
        rebuild(m_binormals, false);
    }
    if (m_colors.isValid()) {
        rebuild(m_colors, false);
    }
    for (std::int32_t set = 0; set < numWeightSets; ++set) {
        rebuild(m_blendWeights[set], false);
    }
    for (std::int32_t set = 0; set < numIndexSets; ++set) {
        rebuild(m_blendIndices[set], false);
    }
    // The vertex count grows to the number of pairs. The texture coordinate indices are cleared
    // because the index array now addresses set 0 directly.
    m_numVertices = maxIndex;
    clearTexIndices();
}

// Tests the segment from `from` to `to`. The direction is to - from, left unscaled, so a hit's
// parameter is a fraction of the segment. For example, from (0,0,-1) to (0,0,1) through a triangle
// in the plane z=0 hits at 0.5, which is inside [0, 1], so the result is true.
bool Surface::intersect(const GVector3<float>& from, const GVector3<float>& to) const
{
    const Ray ray(from, to - from);
    // The box test only rules triangles out: its entry distance is no hit.
    float boxDistance = 0.0f;
    if (!m_boundBox.intersect(ray, boxDistance)) {
        return false;
    }
    // If no triangle is hit, t stays far above 1 and the result is false.
    float t = 1e30f;
    const std::int32_t numTriangles = m_numIndices / 3;
    // Bad indices fail here instead of reading outside the arrays.
    checkTriangles(numTriangles);
    const IndexArray& list = indices();
    const VertexArray& p = vertices();
    const Vector3f origin = ray.getOrigin();
    const Vector3f direction = ray.getDirection();
    // Barycentric tolerance, so that a ray through a shared edge hits one of its triangles.
    const float tolerance = 1e-6f;
    for (std::int32_t k = 0; k < numTriangles; ++k) {
        const Vector3f& p0 = p[list[3 * k]];
        const Vector3f edge1 = p[list[3 * k + 1]] - p0;
        const Vector3f edge2 = p[list[3 * k + 2]] - p0;
        const Vector3f h = direction.cross(edge2);
        const float det = edge1.dot(h);
        // Only an exact zero is skipped; a nearly parallel triangle gives a large inverse.
        if (det == 0.0f) {
            continue;  // parallel to the triangle, or a degenerate triangle
        }
        const float inverse = 1.0f / det;
        const Vector3f s = origin - p0;
        const float u = s.dot(h) * inverse;
        if (u < -tolerance || u > 1.0f + tolerance) {
            continue;
        }
        const Vector3f q = s.cross(edge1);
        const float v = direction.dot(q) * inverse;
        if (v < -tolerance || u + v > 1.0f + tolerance) {
            continue;
        }
        // The hit parameter is along the unscaled direction. Negative hits lie before `from` and
        // are ignored; the nearest of the rest is kept, so a nearest hit past 1 means the segment
        // hits nothing.
        const float hit = edge2.dot(q) * inverse;
        if (hit >= 0.0f && hit < t) {
            t = hit;
        }
    }
    return t >= 0.0f && t <= 1.0f;
}

// Uses the index array's size, not the stored count; one or two indices left over past the last
// whole triangle are ignored.
std::vector<Triangle> TriangleList::getTriangles() const
{
    Z3D_ENFORCE(m_indices.isValid(), "A triangle list needs its index array");
    std::vector<Triangle> triangles(static_cast<std::size_t>(m_indices->size() / 3));
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        const std::int32_t i = static_cast<std::int32_t>(3 * t);
        triangles[t] = {(*m_indices)[i], (*m_indices)[i + 1], (*m_indices)[i + 2]};
    }
    return triangles;
}

// Stores one unit normal per primitive; findSilhouetteEdges needs these first. resize keeps the
// entries already there.
void TriangleList::computeFaceNormals()
{
    checkTriangles(m_numPrimitives);
    const IndexArray& list = indices();
    const VertexArray& p = vertices();
    m_faces.resize(static_cast<std::size_t>(m_numPrimitives));
    for (std::int32_t t = 0; t < m_numPrimitives; ++t) {
        m_faces[t].normal = faceNormal(p, list[3 * t], list[3 * t + 1], list[3 * t + 2]);
    }
}

void TriangleList::buildEdges()
{
    m_edges.clear();
    // With no triangles the function returns before the set is made, since the set is sized by the
    // index count.
    if (m_numPrimitives <= 0 || m_numIndices <= 0) {
        return;  // no triangles, no edges (and a hash set needs a bucket)
    }
    checkTriangles(m_numPrimitives);
    const IndexArray& list = indices();
    HashSet<Edge> set(m_numIndices);
    std::int32_t count = 0;
    for (std::int32_t t = 0; t < m_numPrimitives; ++t) {
        const std::uint16_t a = list[3 * t];
        const std::uint16_t b = list[3 * t + 1];
        const std::uint16_t c = list[3 * t + 2];
        for (const Edge& edge : {Edge(a, b, t), Edge(b, c, t), Edge(c, a, t)}) {
            // When the set already holds an equal edge, this triangle becomes its face1; a third
            // triangle on the same edge overwrites it.
            auto result = set.insert(edge);
            if (result.second) {
                ++count;
            } else {
                (*result.first).face1 = t;
            }
        }
    }
    m_edges.reserve(static_cast<std::size_t>(count));
    for (auto it = set.begin(); it != set.end(); ++it) {
        m_edges.push_back(*it);
    }
}

// Needs computeFaceNormals and buildEdges on the current triangles. A face is flagged when its
// normal points away from the light: for normal (0,0,1), first corner at the origin and light at
// (0,0,5), the dot product is -5, so the face is not flagged.
void TriangleList::findSilhouetteEdges(std::vector<Edge>& edges, const GVector3<float>& light)
{
    edges.clear();
    edges.reserve(static_cast<std::size_t>(std::max(m_numPrimitives, 0)));
    Z3D_ENFORCE(m_faces.size() >= static_cast<std::size_t>(m_numPrimitives),
                "Face normals must be computed before the silhouette is searched");
    checkTriangles(m_numPrimitives);
    const IndexArray& list = indices();
    const VertexArray& p = vertices();
    for (std::int32_t t = 0; t < m_numPrimitives; ++t) {
        m_faces[t].flag = m_faces[t].normal.dot(p[list[3 * t]] - light) > 0.0f;
    }
    const std::int32_t numFaces = static_cast<std::int32_t>(m_faces.size());
    for (const Edge& edge : m_edges) {
        // An edge without a second face cannot separate two faces.
        if (edge.face1 == -1) {
            continue;
        }
        Z3D_ENFORCE(edge.face0 < numFaces && edge.face1 < numFaces,
                    "The edges must be built from the current triangles");
        const bool flag0 = m_faces[edge.face0].flag;
        if (flag0 != m_faces[edge.face1].flag) {
            // Each edge is emitted in the direction it has for its flagged face, so all silhouette
            // edges share one orientation.
            edges.push_back(flag0 ? edge : edge.reversed());
        }
    }
}

void TriangleList::computeNormals()
{
    const std::int32_t numTriangles = m_numIndices / 3;
    // Checked before the resize, so every index is below m_numVertices and n[a] stays in range.
    checkTriangles(numTriangles);
    if (!hasNormals()) {
        createNormals();
    }
    Vector3Array& n = normals();
    n.resize(m_numVertices);
    std::fill(n.begin(), n.end(), Vector3f(0.0f, 0.0f, 0.0f));
    const IndexArray& list = indices();
    const VertexArray& p = vertices();
    for (std::int32_t t = 0; t < numTriangles; ++t) {
        const std::uint16_t a = list[3 * t];
        const std::uint16_t b = list[3 * t + 1];
        const std::uint16_t c = list[3 * t + 2];
        // The face normals are unit length, so each triangle adds equally to its corners, whatever
        // its area.
        const Vector3f normal = faceNormal(p, a, b, c);
        n[a] += normal;
        n[b] += normal;
        n[c] += normal;
    }
    for (Vector3f& normal : n) {
        normal.normalize();
    }
}

// Accumulates one tangent per triangle at its corners and normalizes the sums. The normals and
// texture coordinates of set 0 must already exist.
void TriangleList::computeTangents()
{
    if (!hasTangents()) {
        createTangents();
    }
    Vector3Array& tangent = tangents();
    tangent.resize(m_numVertices);
    Z3D_ENFORCE(m_vertices.isValid() && m_vertices->data(), "positions");
    Z3D_ENFORCE(m_normals.isValid() && m_normals->data(), "normals");
    Z3D_ENFORCE(tangent.data(), "tangents");
    Z3D_ENFORCE(m_uvCoords[0].isValid() && m_uvCoords[0]->data(), "texCoords");
    checkTriangles(m_numPrimitives);
    // With texture coordinate indices, those pick the texture coordinates; otherwise the vertex
    // indices do, so the limit must also stay below the vertex count.
    const bool separateUV = m_texIndices.isValid() && !m_texIndices->empty();
    const IndexArray& list = indices();
    const IndexArray& uvList = separateUV ? texIndices() : list;
    const Vector2Array& uv = uvCoords(0);
    const std::int32_t uvLimit = separateUV ? uv.size() : std::min(uv.size(), m_numVertices);
    if (uvList.size() < 3 * m_numPrimitives) {
        Z3D_GEOMETRY_FAIL("The texture coordinate indices hold " + std::to_string(uvList.size()) + " entries, " +
                          std::to_string(3 * m_numPrimitives) + " are needed");
    }
    for (std::int32_t i = 0; i < 3 * m_numPrimitives; ++i) {
        if (uvList[i] >= uvLimit) {
            Z3D_GEOMETRY_FAIL("Texture coordinate index " + std::to_string(uvList[i]) + " at index position " +
                              std::to_string(i) + " is out of range (" + std::to_string(uvLimit) +
                              " texture coordinates)");
        }
    }
    std::fill(tangent.begin(), tangent.end(), Vector3f(0.0f, 0.0f, 0.0f));
    const VertexArray& p = vertices();
    for (std::int32_t t = 0; t < m_numPrimitives; ++t) {
        const std::uint16_t a = list[3 * t];
        const std::uint16_t b = list[3 * t + 1];
        const std::uint16_t c = list[3 * t + 2];
        const GVector2<float>& uvA = uv[uvList[3 * t]];
        const GVector2<float>& uvB = uv[uvList[3 * t + 1]];
        const GVector2<float>& uvC = uv[uvList[3 * t + 2]];
        const float du1 = uvB.x - uvA.x;
        const float dv1 = uvB.y - uvA.y;
        const float du2 = uvC.x - uvA.x;
        const float dv2 = uvC.y - uvA.y;
        Vector3f result;
        // For each axis, the plane through (position component, u, v) gives d(component)/du =
        // -cr.y / cr.x. For positions (0,0,0), (1,0,0), (0,1,0) with uv (0,0), (1,0), (0,1), the
        // result is (1,0,0). A zero cr.x, meaning degenerate texture coordinates, gives 0.
        for (int axis = 0; axis < 3; ++axis) {
            const Vector3f e1(p[b][axis] - p[a][axis], du1, dv1);
            const Vector3f e2(p[c][axis] - p[a][axis], du2, dv2);
            const Vector3f cr = e1.cross(e2);
            result[axis] = std::fabs(cr.x) > 0.0f ? -cr.y / cr.x : 0.0f;
        }
        result.normalize();
        tangent[a] += result;
        tangent[b] += result;
        tangent[c] += result;
    }
    for (Vector3f& value : tangent) {
        value.normalize();
    }
}

void TriangleList::computeSphereMapUV(std::int32_t set)
{
    const Vector3Array& n = normals();
    checkArraySize(n, m_numVertices, "normals");
    if (!hasUVCoords(set)) {
        createUVCoords(set);
    }
    Vector2Array& uv = uvCoords(set);
    checkArraySize(uv, m_numVertices, "texture coordinates");
    for (std::int32_t i = 0; i < m_numVertices; ++i) {
        // Maps the normal's x and y from [-1, 1] to [0, 1]; the normal (0,0,1) gives (0.5, 0.5).
        uv[i] = GVector2<float>(n[i].x * 0.5f + 0.5f, n[i].y * 0.5f + 0.5f);
    }
}

void TriangleList::computeCylindricalUV(std::int32_t set, float uScale, float vScale)
{
    const VertexArray& p = vertices();
    checkArraySize(p, m_numVertices, "positions");
    if (!hasUVCoords(set)) {
        createUVCoords(set);
    }
    Vector2Array& uv = uvCoords(set);
    checkArraySize(uv, m_numVertices, "texture coordinates");
    const float width = m_boundBox.width();
    // Needs computeBoundBox first; prepare calls it before this.
    Z3D_ENFORCE(width > 0.0f, "The bound box must be computed and have a width");
    const float minX = m_boundBox.getMin().x;
    for (std::int32_t i = 0; i < m_numVertices; ++i) {
        // u runs from 0 to uScale across the box's x range, and v is vScale times the angle of (y,
        // z) over 2π. For a point at the box's middle x with y=1, z=0, u = 0.5 * uScale and v =
        // vScale / 4.
        uv[i] = GVector2<float>((p[i].x - minX) * uScale / width, vScale * std::atan2(p[i].y, p[i].z) / TWO_PI);
    }
}

// Bounds come first because computeCylindricalUV needs the box width, and normals and texture
// coordinates come before computeTangents, which requires both.
void TriangleList::prepare()
{
    computeBoundBox();
    computeBoundSphere();
    if (!hasNormals()) {
        computeNormals();
    }
    if (!hasUVCoords(0)) {
        computeCylindricalUV(0, 1.0f, 1.0f);
    }
    if (!hasTangents()) {
        computeTangents();
    }
}

}  // namespace Zelk3D
