// Surfaces, the engine's unit of drawable geometry (typed attribute arrays, one index list, a
// primitive type, counts, bounds, a material and sub-surfaces), and the sub-surfaces that draw
// part of a surface with a material of their own.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Core/Z3D_Resource.h"
#include "Common/Geometry/Z3D_DataArray.h"
#include "Common/Geometry/Z3D_TriangleTopology.h"
#include "Common/Geometry/Z3D_VertexDecl.h"
#include "Common/Math/Z3D_Bounds.h"
#include "Common/Math/Z3D_Matrix.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zelk3D {

class Material;
class Scene;
class SubSurface;

enum SurfaceType : std::int32_t
{
    SURFACETYPE_TRIANGLE_LIST = 0,
    SURFACETYPE_TRIANGLE_STRIP = 1,
    SURFACETYPE_TRIANGLE_FAN = 2,
    SURFACETYPE_LINE_LIST = 3,
    SURFACETYPE_LINE_STRIP = 4,
    SURFACETYPE_POINT_LIST = 5
};

// "triangle_list" ... "point_list"; the empty text for any other code.
const std::string& surfaceTypeName(std::int32_t type);
// The type whose name equals the text exactly; any other text means a triangle list.
SurfaceType surfaceTypeFromName(const std::string& name);
// Primitives drawn from that many indices by a surface of the type (0 for an unknown type).
std::int32_t primitiveCountFromIndices(SurfaceType type, std::int32_t numIndices);

// Selects arrays for Surface::createArrays and its relatives.
enum VertexDataFlags : std::uint32_t
{
    VERTEXDATA_INDICES = 0x1,
    VERTEXDATA_POSITIONS = 0x2,
    VERTEXDATA_NORMALS = 0x4,
    VERTEXDATA_TANGENTS = 0x8,
    VERTEXDATA_BINORMALS = 0x10,
    VERTEXDATA_COLORS = 0x20,
    VERTEXDATA_UVCOORDS0 = 0x80,
    VERTEXDATA_BLENDWEIGHTS0 = 0x400,
    VERTEXDATA_BLENDINDICES0 = 0x800
};

// Texture-coordinate, blend-weight and blend-index sets a surface can hold.
constexpr std::int32_t MAX_VERTEX_SETS = 8;

class Surface : public Resource
{
public:
    using SubSurfaceList = std::vector<std::unique_ptr<SubSurface>>;
    using SubSurfaceIterator = SubSurfaceList::const_iterator;

    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    // Lets the render context release the device data (uploaded or not), then destroys the
    // declaration, the sub-surfaces and the arrays.
    ~Surface() override;

    // Arrays. create* makes a new zero-filled array (index arrays of numIndices entries, the
    // others of numVertices) with the default flags and replaces the one held; the accessors
    // throw NullPointerException when no array is held.
    void createIndices();
    bool hasIndices() const { return m_indices.isValid(); }
    IndexArray& indices() const { return *m_indices; }

    void createTexIndices();
    bool hasTexIndices() const { return m_texIndices.isValid(); }
    IndexArray& texIndices() const { return *m_texIndices; }
    void clearTexIndices() { m_texIndices.reset(); }

    // An index list no operation fills; kept and written with the surface's chunks.
    void createAuxIndices();
    bool hasAuxIndices() const { return m_auxIndices.isValid(); }
    IndexArray& auxIndices() const { return *m_auxIndices; }

    void createVertices();
    bool hasVertices() const { return m_vertices.isValid(); }
    VertexArray& vertices() const { return *m_vertices; }

    void createNormals();
    bool hasNormals() const { return m_normals.isValid(); }
    Vector3Array& normals() const { return *m_normals; }

    void createTangents();
    bool hasTangents() const { return m_tangents.isValid(); }
    Vector3Array& tangents() const { return *m_tangents; }

    void createBinormals();
    bool hasBinormals() const { return m_binormals.isValid(); }
    Vector3Array& binormals() const { return *m_binormals; }

    void createColors();
    bool hasColors() const { return m_colors.isValid(); }
    ColorArray& colors() const { return *m_colors; }

    void createUVCoords(std::int32_t set);
    bool hasUVCoords(std::int32_t set) const;
    Vector2Array& uvCoords(std::int32_t set) const;

    void createBlendWeights(std::int32_t set);
    bool hasBlendWeights(std::int32_t set) const;
    GDataArray<float>& blendWeights(std::int32_t set) const;

    void createBlendIndices(std::int32_t set);
    bool hasBlendIndices(std::int32_t set) const;
    GDataArray<float>& blendIndices(std::int32_t set) const;

    // Creates the arrays whose VertexDataFlags bits are set, each marked Dynamic when asked.
    void createArrays(std::uint32_t flags, bool dynamic);
    void createDynamicArrays(std::uint32_t flags) { createArrays(flags, true); }
    // Called after Dynamic arrays were refilled: marks the surface for upload, so that its next
    // draw rewrites them (every Dynamic array, whatever the flags). A batch that something else
    // drew part-way through its filling (a model given the interface's line batch) is thus
    // drawn whole by its owner.
    void invalidateArrays(std::uint32_t) { setUploaded(false); }
    // Empties the Dynamic arrays (keeping their storage) and the three counts, and marks the
    // surface not uploaded, ready to be refilled.
    void reset();

    void setNumVertices(std::int32_t n) { m_numVertices = n; }
    std::int32_t numVertices() const { return m_numVertices; }
    void setNumIndices(std::int32_t n) { m_numIndices = n; }
    std::int32_t numIndices() const { return m_numIndices; }
    std::int32_t numPrimitives() const { return m_numPrimitives; }

    // Counts the render context sizes the static device buffers for; -1 until the first upload.
    void setVertexCapacity(std::int32_t n) { m_vertexCapacity = n; }
    std::int32_t vertexCapacity() const { return m_vertexCapacity; }
    void setIndexCapacity(std::int32_t n) { m_indexCapacity = n; }
    std::int32_t indexCapacity() const { return m_indexCapacity; }

    SurfaceType surfaceType() const { return m_surfaceType; }

    void setMaterial(const SharedPtr<Material>& material) { m_material = material; }
    const SharedPtr<Material>& getMaterial() const { return m_material; }

    void setTransform(const Matrix4f& transform) { m_transform = transform; }
    Matrix4f& getTransform() { return m_transform; }
    const Matrix4f& getTransform() const { return m_transform; }

    void setBoundBox(const BoundBox& box) { m_boundBox = box; }
    BoundBox& getBoundBox() { return m_boundBox; }
    const BoundBox& getBoundBox() const { return m_boundBox; }
    void setBoundSphere(const BoundSphere& sphere) { m_boundSphere = sphere; }
    BoundSphere& getBoundSphere() { return m_boundSphere; }
    const BoundSphere& getBoundSphere() const { return m_boundSphere; }

    // Grow the box (the sphere: its radius only) by every position; neither is emptied
    // first.
    void computeBoundBox();
    void computeBoundSphere();

    // Built from the arrays on the first call and kept for the surface's life: create every
    // array and set every Dynamic flag before the surface is first drawn.
    VertexDecl* getVertexDecl();

    // Creates a sub-surface of this surface's type, owned by the surface.
    SubSurface* addSubSurface();
    SubSurfaceIterator subSurfacesBegin() const { return m_subSurfaces.begin(); }
    SubSurfaceIterator subSurfacesEnd() const { return m_subSurfaces.end(); }
    bool hasSubSurfaces() const { return !m_subSurfaces.empty(); }

    // Through the engine's render context.
    void upload();
    void unload();

    // Gives every distinct (vertex, texture index) pair a vertex of its own, so that positions
    // and texture coordinates share one index list; drops the texture-coordinate indices.
    void splitByTexIndices();
    // True when the ray from `from` towards `to` hits a triangle at a distance from 0 to 1.
    bool intersect(const GVector3<float>& from, const GVector3<float>& to) const;

    // Geometric algorithms; only triangle lists implement them, elsewhere calling one is a
    // programming error.
    virtual void computeNormals();
    virtual void computeTangents();
    virtual void computeSphereMapUV(std::int32_t set);
    virtual void computeCylindricalUV(std::int32_t set, float uScale, float vScale);
    virtual void findSilhouetteEdges(std::vector<Edge>& edges, const GVector3<float>& light);
    // Fills in what a surface lacks before it is drawn; nothing for most kinds.
    virtual void prepare() {}

    // XML: the counts, bounds, material name and sub-surfaces (no vertex data).
    void serialize(Serializer& serializer) override;
    using Resource::deserialize;
    virtual void deserialize(Scene* scene, Deserializer& deserializer);
    // Binary: one chunk per array held.
    void writeBinary(BinarySerializer& serializer) override;
    void readBinary(BinaryDeserializer& deserializer) override;

protected:
    // Only the primitive-list classes construct surfaces.
    Surface(const std::string& name, std::int32_t numVertices, std::int32_t numIndices, SurfaceType type);

    void setNumPrimitives(std::int32_t n) { m_numPrimitives = n; }
    // Checks that the index array holds numTriangles triangles over existing positions, so
    // that the algorithms never read past an array.
    void checkTriangles(std::int32_t numTriangles) const;

    SharedPtr<IndexArray> m_indices;
    SharedPtr<IndexArray> m_texIndices;
    SharedPtr<IndexArray> m_auxIndices;
    SharedPtr<VertexArray> m_vertices;
    SharedPtr<Vector3Array> m_normals;
    SharedPtr<Vector3Array> m_tangents;
    SharedPtr<Vector3Array> m_binormals;
    SharedPtr<ColorArray> m_colors;
    SharedPtr<Vector2Array> m_uvCoords[MAX_VERTEX_SETS];
    SharedPtr<GDataArray<float>> m_blendWeights[MAX_VERTEX_SETS];
    SharedPtr<GDataArray<float>> m_blendIndices[MAX_VERTEX_SETS];
    std::int32_t m_numVertices;
    std::int32_t m_numIndices;
    std::int32_t m_numPrimitives;
    BoundBox m_boundBox;
    BoundSphere m_boundSphere;
    SharedPtr<Material> m_material;
    SubSurfaceList m_subSurfaces;
    // Sub-surface indices read from a surface file, until the XML description adds the
    // sub-surfaces they belong to.
    std::vector<SharedPtr<IndexArray>> m_storedSubSurfaceIndices;
    SurfaceType m_surfaceType;
    ScopedPtr<VertexDecl> m_vertexDecl;
    Matrix4f m_transform;
    std::int32_t m_vertexCapacity;
    std::int32_t m_indexCapacity;

private:
    void buildVertexDecl();
};

class SubSurface : public Resource
{
public:
    SubSurface(Surface* parent, SurfaceType type);
    SubSurface(const SubSurface&) = delete;
    SubSurface& operator=(const SubSurface&) = delete;
    // Lets the render context forget the device indices first, when there are any.
    ~SubSurface() override;

    Surface* getParent() const { return m_parent; }
    Surface* getSurface() const { return m_parent; }

    void setSurfaceType(SurfaceType type) { m_surfaceType = type; }
    SurfaceType surfaceType() const { return m_surfaceType; }
    void setNumPrimitives(std::uint16_t n) { m_numPrimitives = n; }
    std::uint16_t numPrimitives() const { return m_numPrimitives; }
    void setMinIndex(std::uint16_t index) { m_minIndex = index; }
    std::uint16_t minIndex() const { return m_minIndex; }
    void setNumVertices(std::uint16_t n) { m_numVertices = n; }
    std::uint16_t numVertices() const { return m_numVertices; }
    void setMaterial(const SharedPtr<Material>& material) { m_material = material; }
    const SharedPtr<Material>& getMaterial() const { return m_material; }

    // An empty index array.
    void createIndices();
    bool hasIndices() const { return m_indices.isValid(); }
    IndexArray& indices() const { return *m_indices; }

    // MinIndex becomes the smallest index (65535 for no indices), NumVertices the largest minus
    // the smallest, both in 16 bits.
    void computeIndexRange();

    void upload();
    void unload();

    void serialize(Serializer& serializer) override;
    using Resource::deserialize;
    void deserialize(Scene* scene, Deserializer& deserializer);

private:
    Surface* m_parent;
    SurfaceType m_surfaceType;
    std::uint16_t m_numPrimitives;
    std::uint16_t m_minIndex;
    std::uint16_t m_numVertices;
    SharedPtr<Material> m_material;
    SharedPtr<IndexArray> m_indices;
};

}  // namespace Zelk3D
