// The engine's factory and cache of surfaces: the six plain creators, ready-made shapes, the
// shared full-screen quad, and the upload and unload of every surface at once.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Math/Z3D_Color.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Zelk3D {

class ShadowVolume;

class GeometryManager
{
public:
    GeometryManager();
    ~GeometryManager();
    GeometryManager(const GeometryManager&) = delete;
    GeometryManager& operator=(const GeometryManager&) = delete;

    // Each logs the creation, constructs the list with (name, numVertices, count), registers it
    // and returns it. A taken name is replaced in the cache.
    SharedPtr<TriangleList> createTriangleList(const std::string& name, std::int32_t numVertices, std::int32_t numTriangles);
    SharedPtr<TriangleStrip> createTriangleStrip(const std::string& name, std::int32_t numVertices, std::int32_t numTriangles);
    SharedPtr<TriangleFan> createTriangleFan(const std::string& name, std::int32_t numVertices, std::int32_t numTriangles);
    SharedPtr<LineList> createLineList(const std::string& name, std::int32_t numVertices, std::int32_t numLines);
    SharedPtr<LineStrip> createLineStrip(const std::string& name, std::int32_t numVertices, std::int32_t numLines);
    SharedPtr<PointList> createPointList(const std::string& name, std::int32_t numVertices, std::int32_t numPoints);
    // An empty surface of the named type ("line_strip", ...); any other text gives a triangle list.
    SharedPtr<Surface> createSurface(const std::string& typeName, const std::string& name);

    // Stores the surface in the cache under its name (replacing a namesake there) and appends
    // it to the upload list.
    void addSurface(const SharedPtr<Surface>& surf);

    // Four vertices, two triangles facing +z, in the plane z = 0; not prepared.
    SharedPtr<TriangleList> createQuad(const std::string& name, float halfWidth, float halfHeight, bool withUV);
    // nx by ny cells in the plane z = 0, prepared. At least one segment each way.
    SharedPtr<TriangleList> createGrid(const std::string& name, std::int32_t segmentsX, std::int32_t segmentsY,
                                       float width, float height, bool withUV);
    // A torus around the z axis, prepared; the seams carry two copies of their vertices, which
    // share one normal and tangent. At least two rings and two sides.
    SharedPtr<TriangleList> createToroid(const std::string& name, std::int32_t rings, std::int32_t sides,
                                         float majorRadius, float minorRadius, bool withUV);
    // Six faces of four vertices with outward normals, twelve triangles, prepared.
    SharedPtr<TriangleList> createBox(const std::string& name, float width, float height, float depth, bool withUV);
    // Unindexed coloured lines in the plane z = 0, the middle line of each direction black. At
    // least two lines each way.
    SharedPtr<LineList> createLineGrid(const std::string& name, std::int32_t linesX, std::int32_t linesY, float width,
                                       float height);
    // Meridians and parallels. At least two stacks and two slices.
    SharedPtr<LineList> createWireSphere(const std::string& name, float radius, std::int32_t stacks, std::int32_t slices);
    // One line per vertex along its normal (tangent), named after the surface with the suffix
    // "_Normals" ("_Tangents").
    SharedPtr<LineList> createNormalLines(const SharedPtr<Surface>& surface, const GColor4<float>& color, float length);
    SharedPtr<LineList> createTangentLines(const SharedPtr<Surface>& surface, const GColor4<float>& color, float length);
    // Builds no lines: always an empty pointer.
    SharedPtr<LineList> createShadowVolumeLines(const SharedPtr<ShadowVolume>& shadowVolume);

    // The cached surface of that name, or an empty pointer.
    SharedPtr<Surface> lookup(const std::string& name) const;
    // The post-processing chain's full-screen quad with the material "FilterMaterial", made on
    // the first call (materials need the engine's texture manager).
    SharedPtr<Surface> getSinkQuad();

    // Every registered surface, in order of registration (an uploaded one is skipped by the
    // render context).
    void uploadAll();
    // Every cached surface, in name order.
    void unloadAll();
    void enumerateSurfaces(Enumerate<SharedPtr<Surface>>& visitor) const;
    // Forgets every surface except the full-screen quad; unloads nothing.
    void clear();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;

    template <class List>
    SharedPtr<List> create(const std::string& prefix, const std::string& name, std::int32_t numVertices,
                           const std::string& countKey, std::int32_t count);
    SharedPtr<LineList> createVectorLines(const SharedPtr<Surface>& surface, const GColor4<float>& color,
                                          float length, bool tangents);
};

}  // namespace Zelk3D
