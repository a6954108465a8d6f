// The six kinds of surface: each fixes the surface type and how many indices its primitives
// take. Only the triangle list carries the geometric algorithms.
#pragma once

#include "Common/Geometry/Z3D_Surface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zelk3D {

// n triangles from 3n indices.
class TriangleList : public Surface
{
public:
    TriangleList(const std::string& name, std::int32_t numVertices, std::int32_t numTriangles);
    ~TriangleList() override;

    // Sets numIndices to 3n and numPrimitives to n; no array is resized.
    void setNumTriangles(std::int32_t n);
    std::int32_t numTriangles() const { return m_numPrimitives; }

    // A copy of the index array read as consecutive triangles.
    std::vector<Triangle> getTriangles() const;
    // One unit normal per triangle; the faces' flags are kept.
    void computeFaceNormals();
    // The distinct edges of the triangles with the two triangles on each.
    void buildEdges();

    std::vector<Face>::const_iterator facesBegin() const { return m_faces.begin(); }
    std::vector<Face>::const_iterator facesEnd() const { return m_faces.end(); }
    std::vector<Edge>::const_iterator edgesBegin() const { return m_edges.begin(); }
    std::vector<Edge>::const_iterator edgesEnd() const { return m_edges.end(); }

    void computeNormals() override;
    void computeTangents() override;
    void computeSphereMapUV(std::int32_t set) override;
    void computeCylindricalUV(std::int32_t set, float uScale, float vScale) override;
    // Marks each face turned away from the light and returns the edges between a marked and an
    // unmarked face, oriented by the marked one. Needs buildEdges and computeFaceNormals first.
    void findSilhouetteEdges(std::vector<Edge>& edges, const GVector3<float>& light) override;
    // Bounds, then normals, cylindrical set 0 and tangents where they are missing.
    void prepare() override;
    // Reads the surface, then prepares it.
    void deserialize(Scene* scene, Deserializer& deserializer) override;
    using Surface::deserialize;

private:
    std::vector<Face> m_faces;
    std::vector<Edge> m_edges;
};

// n triangles from n + 2 indices.
class TriangleStrip : public Surface
{
public:
    TriangleStrip(const std::string& name, std::int32_t numVertices, std::int32_t numTriangles);
    ~TriangleStrip() override;
    void setNumTriangles(std::int32_t n);
    std::int32_t numTriangles() const { return m_numPrimitives; }
};

// n triangles from n + 1 indices.
class TriangleFan : public Surface
{
public:
    TriangleFan(const std::string& name, std::int32_t numVertices, std::int32_t numTriangles);
    ~TriangleFan() override;
    void setNumTriangles(std::int32_t n);
    std::int32_t numTriangles() const { return m_numPrimitives; }
    // The bounding box and sphere of the positions, so that a fan can be culled and picked.
    void prepare() override;
};

// n lines from 2n indices.
class LineList : public Surface
{
public:
    LineList(const std::string& name, std::int32_t numVertices, std::int32_t numLines);
    ~LineList() override;
    void setNumLines(std::int32_t n);
    std::int32_t numLines() const { return m_numPrimitives; }
};

// n lines from n + 1 indices.
class LineStrip : public Surface
{
public:
    LineStrip(const std::string& name, std::int32_t numVertices, std::int32_t numLines);
    ~LineStrip() override;
    void setNumLines(std::int32_t n);
    std::int32_t numLines() const { return m_numPrimitives; }
};

// n points from n indices.
class PointList : public Surface
{
public:
    PointList(const std::string& name, std::int32_t numVertices, std::int32_t numPoints);
    ~PointList() override;
    void setNumPoints(std::int32_t n);
    std::int32_t numPoints() const { return m_numPrimitives; }
};

}  // namespace Zelk3D
