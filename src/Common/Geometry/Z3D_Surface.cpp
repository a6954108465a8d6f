// Surface and sub-surface construction, arrays, counts, the vertex declaration builder and the
// hand-over to the render context.
#include "Common/Geometry/Z3D_Surface.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Enforce.h"
#include "Common/Core/Z3D_RenderContextBase.h"

#include <algorithm>

namespace Zelk3D {

namespace {

// Indexed by SurfaceType value, so the order must stay that of the enum, 0 to 5. surfaceTypeName
// and surfaceTypeFromName both rely on it.
const std::string SURFACE_TYPE_NAMES[] = {"triangle_list", "triangle_strip", "triangle_fan",
                                          "line_list",     "line_strip",     "point_list"};
// It has static storage because surfaceTypeName returns a reference, and for an unknown type that
// reference must outlive the call.
const std::string NO_NAME;

// Replaces whatever array is held with a new one of size entries. The size is the count at the
// moment of the call, so set the counts before creating the arrays.
template <class A>
void createArray(SharedPtr<A>& array, std::int32_t size)
{
    array.reset(new A(size));
}

// Valid sets are 0 to MAX_VERTEX_SETS - 1, that is 0 to 7. Each per-set creator and accessor
// checks the set before indexing its array.
void checkSet(std::int32_t set)
{
    Z3D_ENFORCE(set >= 0 && set < MAX_VERTEX_SETS, "Vertex attribute set out of range");
}

}  // namespace

const std::string& surfaceTypeName(std::int32_t type)
{
    if (type < SURFACETYPE_TRIANGLE_LIST || type > SURFACETYPE_POINT_LIST) {
        return NO_NAME;
    }
    return SURFACE_TYPE_NAMES[type];
}

SurfaceType surfaceTypeFromName(const std::string& name)
{
    // A linear search over the six names. A misspelt name such as "line_strips" matches none and
    // falls through to a triangle list without an error.
    for (std::int32_t type = SURFACETYPE_TRIANGLE_LIST; type <= SURFACETYPE_POINT_LIST; ++type) {
        if (SURFACE_TYPE_NAMES[type] == name) {
            return static_cast<SurfaceType>(type);
        }
    }
    return SURFACETYPE_TRIANGLE_LIST;
}

// Lists divide; strips and fans subtract their shared first indices, clamped at 0. For 7 indices a
// triangle list gives 2 (the spare index is dropped), a strip 5 and a fan 6. A strip of 1 index
// gives 0.
std::int32_t primitiveCountFromIndices(SurfaceType type, std::int32_t numIndices)
{
    switch (type) {
    case SURFACETYPE_TRIANGLE_LIST:
        return numIndices / 3;
    case SURFACETYPE_TRIANGLE_STRIP:
        return std::max(numIndices - 2, 0);
    case SURFACETYPE_TRIANGLE_FAN:
        return std::max(numIndices - 1, 0);
    case SURFACETYPE_LINE_LIST:
        return numIndices / 2;
    case SURFACETYPE_LINE_STRIP:
        return std::max(numIndices - 1, 0);
    case SURFACETYPE_POINT_LIST:
        return numIndices;
    }
    return 0;
}

// The primitive count starts at 0 for the subclass constructors to set. Both capacities stay -1
// until the render context records them.
Surface::Surface(const std::string& name, std::int32_t numVertices, std::int32_t numIndices, SurfaceType type)
    : Resource(name, RESOURCETYPE_SURFACE),
      m_numVertices(numVertices),
      m_numIndices(numIndices),
      m_numPrimitives(0),
      m_surfaceType(type),
      m_transform(Matrix4f::IDENTITY),
      m_vertexCapacity(-1),
      m_indexCapacity(-1)
{
}

// The render context is called first, while every array still exists. Clearing the list then
// destroys each sub-surface, whose own destructor has the context unload it when it holds a device
// object.
Surface::~Surface()
{
    if (RenderContextBase* context = getRenderContext()) {
        context->unloadSurface(*this);
    }
    m_vertexDecl.reset();
    m_subSurfaces.clear();
}

void Surface::createIndices() { createArray(m_indices, m_numIndices); }
void Surface::createTexIndices() { createArray(m_texIndices, m_numIndices); }
void Surface::createAuxIndices() { createArray(m_auxIndices, m_numIndices); }
void Surface::createVertices() { createArray(m_vertices, m_numVertices); }
void Surface::createNormals() { createArray(m_normals, m_numVertices); }
void Surface::createTangents() { createArray(m_tangents, m_numVertices); }
void Surface::createBinormals() { createArray(m_binormals, m_numVertices); }
void Surface::createColors() { createArray(m_colors, m_numVertices); }

// The set is checked before m_uvCoords is indexed, so an out-of-range set fails the enforcement
// instead.
void Surface::createUVCoords(std::int32_t set)
{
    checkSet(set);
    createArray(m_uvCoords[set], m_numVertices);
}

bool Surface::hasUVCoords(std::int32_t set) const
{
    checkSet(set);
    return m_uvCoords[set].isValid();
}

Vector2Array& Surface::uvCoords(std::int32_t set) const
{
    checkSet(set);
    return *m_uvCoords[set];
}

void Surface::createBlendWeights(std::int32_t set)
{
    checkSet(set);
    createArray(m_blendWeights[set], m_numVertices);
}

bool Surface::hasBlendWeights(std::int32_t set) const
{
    checkSet(set);
    return m_blendWeights[set].isValid();
}

GDataArray<float>& Surface::blendWeights(std::int32_t set) const
{
    checkSet(set);
    return *m_blendWeights[set];
}

void Surface::createBlendIndices(std::int32_t set)
{
    checkSet(set);
    createArray(m_blendIndices[set], m_numVertices);
}

bool Surface::hasBlendIndices(std::int32_t set) const
{
    checkSet(set);
    return m_blendIndices[set].isValid();
}

GDataArray<float>& Surface::blendIndices(std::int32_t set) const
{
    checkSet(set);
    return *m_blendIndices[set];
}

// Example: POSITIONS | NORMALS with dynamic true creates a positions array and a normals array of
// numVertices entries each, both Dynamic. Texture coordinates and blend data are made for set 0
// only; other sets need the per-set creators.
void Surface::createArrays(std::uint32_t flags, bool dynamic)
{
    // The array is taken by reference, so setDynamic reaches the array the creator has just
    // stored, not the one held before.
    auto make = [&](std::uint32_t bit, auto& array, auto create) {
        if (flags & bit) {
            (this->*create)();
            array->setDynamic(dynamic);
        }
    };
    make(VERTEXDATA_INDICES, m_indices, &Surface::createIndices);
    make(VERTEXDATA_POSITIONS, m_vertices, &Surface::createVertices);
    make(VERTEXDATA_NORMALS, m_normals, &Surface::createNormals);
    make(VERTEXDATA_TANGENTS, m_tangents, &Surface::createTangents);
    make(VERTEXDATA_BINORMALS, m_binormals, &Surface::createBinormals);
    make(VERTEXDATA_COLORS, m_colors, &Surface::createColors);
    if (flags & VERTEXDATA_UVCOORDS0) {
        createUVCoords(0);
        m_uvCoords[0]->setDynamic(dynamic);
    }
    if (flags & VERTEXDATA_BLENDWEIGHTS0) {
        createBlendWeights(0);
        m_blendWeights[0]->setDynamic(dynamic);
    }
    if (flags & VERTEXDATA_BLENDINDICES0) {
        createBlendIndices(0);
        m_blendIndices[0]->setDynamic(dynamic);
    }
}

// Static arrays keep their contents and size while the three counts drop to 0. setUploaded(false)
// makes the surface count as not uploaded again.
void Surface::reset()
{
    auto empty = [](DataArray* array) {
        if (array && array->isDynamic()) {
            array->resize(0);
        }
    };
    empty(m_indices.get());
    empty(m_vertices.get());
    empty(m_normals.get());
    empty(m_tangents.get());
    // Dynamic binormals are refilled like every other Dynamic array, so they are emptied too.
    empty(m_binormals.get());
    empty(m_colors.get());
    for (std::int32_t set = 0; set < MAX_VERTEX_SETS; ++set) {
        empty(m_uvCoords[set].get());
        empty(m_blendWeights[set].get());
        empty(m_blendIndices[set].get());
    }
    m_numVertices = 0;
    m_numIndices = 0;
    m_numPrimitives = 0;
    setUploaded(false);
}

// The declaration is built once. Arrays created or Dynamic flags changed later are not reflected
// in it.
VertexDecl* Surface::getVertexDecl()
{
    if (!m_vertexDecl.get()) {
        buildVertexDecl();
    }
    return m_vertexDecl.get();
}

// Each array held adds one element to the stream its Dynamic flag selects, in a fixed order:
// position, normal, tangent, binormal, colour, texture coordinates, blend weights, blend indices.
void Surface::buildVertexDecl()
{
    m_vertexDecl.reset(new VertexDecl());
    VertexStream staticStream;
    VertexStream dynamicStream;
    auto add = [&](const DataArray* array, std::int32_t type, std::int32_t usage, std::int32_t usageIndex) {
        if (array) {
            (array->isDynamic() ? dynamicStream : staticStream).addElement(VertexElement(type, usage, usageIndex));
        }
    };
    add(m_vertices.get(), COMPONENTTYPE_FLOAT3, VERTEXUSAGE_POSITION, 0);
    add(m_normals.get(), COMPONENTTYPE_FLOAT3, VERTEXUSAGE_NORMAL, 0);
    add(m_tangents.get(), COMPONENTTYPE_FLOAT3, VERTEXUSAGE_TANGENT, 0);
    add(m_binormals.get(), COMPONENTTYPE_FLOAT3, VERTEXUSAGE_BINORMAL, 0);
    add(m_colors.get(), COMPONENTTYPE_COLOR, VERTEXUSAGE_COLOR, 0);
    for (std::int32_t i = 0; i < MAX_VERTEX_SETS; ++i) {
        if (m_uvCoords[i].isValid()) {
            // The device packing interleaves further sets differently; only set 0 is laid out.
            Z3D_ENFORCE(i==0, "Only texture coordinate set 0 can be declared");
            add(m_uvCoords[i].get(), COMPONENTTYPE_FLOAT2, VERTEXUSAGE_TEXCOORD, i);
        }
    }
    for (std::int32_t j = 0; j < MAX_VERTEX_SETS; ++j) {
        add(m_blendWeights[j].get(), COMPONENTTYPE_FLOAT1, VERTEXUSAGE_BLENDWEIGHT, j);
    }
    for (std::int32_t k = 0; k < MAX_VERTEX_SETS; ++k) {
        add(m_blendIndices[k].get(), COMPONENTTYPE_FLOAT1, VERTEXUSAGE_BLENDINDICES, k);
    }
    // A stream without elements is not set. A surface whose arrays are all static therefore
    // declares only the static stream.
    if (!staticStream.isEmpty()) {
        m_vertexDecl->setStream(VERTEXSTREAM_STATIC, staticStream);
    }
    if (!dynamicStream.isEmpty()) {
        m_vertexDecl->setStream(VERTEXSTREAM_DYNAMIC, dynamicStream);
    }
}

// Each sub-surface lives on the heap under a unique_ptr, so the returned pointer stays valid as
// the list grows, until the surface is destroyed.
SubSurface* Surface::addSubSurface()
{
    m_subSurfaces.push_back(std::make_unique<SubSurface>(this, m_surfaceType));
    return m_subSurfaces.back().get();
}

// Without a render context the enforcement fails; the upload is not silently skipped.
void Surface::upload()
{
    RenderContextBase* context = getRenderContext();
    Z3D_ENFORCE(context, "A surface is uploaded through the engine's render context");
    context->uploadSurface(*this);
}

void Surface::unload()
{
    RenderContextBase* context = getRenderContext();
    Z3D_ENFORCE(context, "A surface is unloaded through the engine's render context");
    context->unloadSurface(*this);
}

// Always fails. TriangleList overrides this method and the four below it.
void Surface::computeNormals()
{
    Z3D_ENFORCE(false, "Normals are computed for triangle lists only");
}

void Surface::computeTangents()
{
    Z3D_ENFORCE(false, "Tangents are computed for triangle lists only");
}

void Surface::computeSphereMapUV(std::int32_t)
{
    Z3D_ENFORCE(false, "Sphere-map coordinates are computed for triangle lists only");
}

void Surface::computeCylindricalUV(std::int32_t, float, float)
{
    Z3D_ENFORCE(false, "Cylindrical coordinates are computed for triangle lists only");
}

void Surface::findSilhouetteEdges(std::vector<Edge>&, const GVector3<float>&)
{
    Z3D_ENFORCE(false, "Silhouettes are found for triangle lists only");
}

// Created nameless and with zero counts. The type is copied from the parent at creation, and
// setSurfaceType can change it later.
SubSurface::SubSurface(Surface* parent, SurfaceType type)
    : Resource("", RESOURCETYPE_SUBSURFACE),
      m_parent(parent),
      m_surfaceType(type),
      m_numPrimitives(0),
      m_minIndex(0),
      m_numVertices(0)
{
}

// Unlike the surface's destructor, this one calls the render context only when a device object
// exists.
SubSurface::~SubSurface()
{
    if (getDeviceObject()) {
        if (RenderContextBase* context = getRenderContext()) {
            context->unloadSubSurface(*this);
        }
    }
}

// Starts empty, unlike the surface's index arrays, which are sized from a count.
void SubSurface::createIndices()
{
    m_indices.reset(new IndexArray(0));
}

// Example: the indices 4, 9, 6 give minIndex 4 and numVertices 9 - 4 = 5.
void SubSurface::computeIndexRange()
{
    const IndexArray& array = indices();
    std::uint16_t low = 0xFFFF;
    std::uint16_t high = 0;
    for (std::uint16_t index : array) {
        low = std::min(low, index);
        high = std::max(high, index);
    }
    m_minIndex = low;
    m_numVertices = static_cast<std::uint16_t>(high - low);
}

// Like the surface's upload, it requires a render context and then hands the sub-surface to it.
void SubSurface::upload()
{
    RenderContextBase* context = getRenderContext();
    Z3D_ENFORCE(context, "A sub-surface is uploaded through the engine's render context");
    context->uploadSubSurface(*this);
}

void SubSurface::unload()
{
    RenderContextBase* context = getRenderContext();
    Z3D_ENFORCE(context, "A sub-surface is unloaded through the engine's render context");
    context->unloadSubSurface(*this);
}

}  // namespace Zelk3D
