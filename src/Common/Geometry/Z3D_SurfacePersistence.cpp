// A surface's two stored forms: its structure as XML (counts, bounds, sub-surfaces) and its
// arrays as binary chunks, with the checks that keep a damaged file from reaching past an array.
#include "Common/Geometry/Z3D_PrimitiveList.h"

#include "Common/Geometry/Z3D_GeometryFailure.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Material/Z3D_MaterialManager.h"
#include "Common/Scene/Z3D_Scene.h"
#include "Common/Serialization/Z3D_BinarySerializer.h"
#include "Common/Serialization/Z3D_Serialization.h"

#include <algorithm>

namespace Zelk3D {

namespace {

// Chunk identifiers of the surface's arrays.
constexpr std::int32_t chunkId(std::uint32_t id) { return static_cast<std::int32_t>(id); }
constexpr std::int32_t CHUNK_INDICES = chunkId(0xE0000001u);
constexpr std::int32_t CHUNK_TEXINDICES = chunkId(0xE0000002u);
constexpr std::int32_t CHUNK_AUXINDICES = chunkId(0xE0000003u);
constexpr std::int32_t CHUNK_POSITIONS = chunkId(0xE0000004u);
constexpr std::int32_t CHUNK_NORMALS = chunkId(0xE0000005u);
constexpr std::int32_t CHUNK_TANGENTS = chunkId(0xE0000006u);
constexpr std::int32_t CHUNK_BINORMALS = chunkId(0xE0000007u);
constexpr std::int32_t CHUNK_UVCOORDS0 = chunkId(0xE000000Au);
// The sub-surfaces' index arrays: a count, then each array's count and indices, in list order.
constexpr std::int32_t CHUNK_SUBSURFACE_INDICES = chunkId(0xE0000010u);

void checkIndices(const IndexArray& list, std::int32_t limit, const char* what, const char* target)
{
    // The largest index first, in one pass over blocks of fixed length that the compiler turns
    // into vector maxima; the position of the first index out of range is looked for only when
    // there is one.
    const std::uint16_t* values = list.data();
    const std::int32_t count = list.size();
    constexpr std::int32_t Block = 32;
    std::uint16_t lanes[Block] = {};
    std::int32_t i = 0;
    for (; i + Block <= count; i += Block) {
        for (std::int32_t j = 0; j < Block; ++j) {
            lanes[j] = std::max(lanes[j], values[i + j]);
        }
    }
    std::uint16_t largest = 0;
    for (; i < count; ++i) {
        largest = std::max(largest, values[i]);
    }
    for (std::uint16_t lane : lanes) {
        largest = std::max(largest, lane);
    }
    if (count == 0 || static_cast<std::int32_t>(largest) < limit) {
        return;
    }
    for (std::int32_t k = 0; k < list.size(); ++k) {
        if (list[k] >= limit) {
            Z3D_GEOMETRY_FAIL(std::string(what) + " " + std::to_string(list[k]) + " at index position " +
                              std::to_string(k) + " is out of range (" + std::to_string(limit) + " " + target + ")");
        }
    }
}

void checkPerVertex(const DataArray& array, std::int32_t numVertices, const char* what)
{
    if (array.size() < numVertices) {
        Z3D_GEOMETRY_FAIL(std::string("The surface has ") + std::to_string(numVertices) + " vertices but " +
                          std::to_string(array.size()) + " " + what);
    }
}

// A count read from a file may be smaller than its array (the surface's index array also holds
// its sub-surfaces' indices, appended when they were read) but never larger: the algorithms
// size their work by the count and would reach past the array.
void checkCount(const std::string& surface, const char* key, std::int32_t count, const DataArray* array,
                const char* arrayName)
{
    if (count < 0) {
        Z3D_GEOMETRY_FAIL("Surface " + surface + ": " + key + " " + std::to_string(count) + " is negative");
    }
    if (array != nullptr && count > array->size()) {
        Z3D_GEOMETRY_FAIL("Surface " + surface + ": " + key + " " + std::to_string(count) + " disagrees with its " +
                          arrayName + " of " + std::to_string(array->size()) + " entries");
    }
}

// An empty array for a chunk to fill: the chunk's own count sizes it, after the reader has
// checked that count against the chunk's length.
template <class A>
void createEmpty(SharedPtr<A>& array)
{
    array.reset(new A(0));
}

// The material of that name in the scene being read: only the scene's cache is asked, no material
// file is loaded for a surface. Without a scene there is nothing to resolve against.
SharedPtr<Material> lookupMaterial(Scene* scene, const Deserializer& deserializer, const std::string& name)
{
    Scene* owner = deserializer.getScene() ? deserializer.getScene() : scene;
    if (!owner || !owner->getMaterialManager()) {
        return SharedPtr<Material>();
    }
    return owner->getMaterialManager()->lookup(name);
}

}  // namespace

void Surface::serialize(Serializer& serializer)
{
    serializer.attribute("Type", surfaceTypeName(m_surfaceType));
    serializer.attribute("NumVertices", static_cast<int>(m_numVertices));
    serializer.attribute("NumIndices", static_cast<int>(m_numIndices));
    if (m_material.isValid()) {
        serializer.attribute("Material", m_material->getName());
    }
    serializer.write("BoundBox", m_boundBox);
    serializer.write("BoundSphere", m_boundSphere);
    for (const std::unique_ptr<SubSurface>& subSurface : m_subSurfaces) {
        serializer.write("SubSurface", *subSurface);
    }
}

void Surface::deserialize(Scene* scene, Deserializer& deserializer)
{
    int count = m_numVertices;
    if (deserializer.attribute("NumVertices", count)) {
        checkCount(getName(), "NumVertices", count, m_vertices.get(), "position array");
    }
    m_numVertices = count;
    count = m_numIndices;
    if (deserializer.attribute("NumIndices", count)) {
        checkCount(getName(), "NumIndices", count, m_indices.get(), "index array");
    }
    m_numIndices = count;
    std::string material;
    deserializer.attribute("Material", material);
    if (!material.empty()) {
        m_material = lookupMaterial(scene, deserializer, material);
    }
    deserializer.read("BoundBox", m_boundBox);
    deserializer.read("BoundSphere", m_boundSphere);
    for (int n = 0; deserializer.enter("SubSurface", n); ++n) {
        SubSurface* subSurface = addSubSurface();
        subSurface->deserialize(scene, deserializer);
        deserializer.leave();
        // The indices come from the surface file, read before this element.
        const std::size_t stored = static_cast<std::size_t>(n);
        if (subSurface->hasIndices() && stored < m_storedSubSurfaceIndices.size()) {
            subSurface->indices() = *m_storedSubSurfaceIndices[stored];
        }
    }
    m_storedSubSurfaceIndices.clear();
    for (const std::unique_ptr<SubSurface>& subSurface : m_subSurfaces) {
        const IndexArray& part = subSurface->indices();
        IndexArray& all = indices();
        all.insert(all.end(), part.begin(), part.end());
    }
}

void TriangleList::deserialize(Scene* scene, Deserializer& deserializer)
{
    Surface::deserialize(scene, deserializer);
    prepare();
}

void SubSurface::serialize(Serializer& serializer)
{
    serializer.attribute("Type", surfaceTypeName(m_surfaceType));
    serializer.attribute("NumPrimitives", m_numPrimitives);
    serializer.attribute("MinIndex", m_minIndex);
    serializer.attribute("NumVertices", m_numVertices);
    if (m_material.isValid()) {
        serializer.attribute("Material", m_material->getName());
    }
    if (m_indices.isValid()) {
        serializer.write("Indices", *m_indices);
    }
}

void SubSurface::deserialize(Scene* scene, Deserializer& deserializer)
{
    std::string type;
    deserializer.attribute("Type", type);
    deserializer.attribute("NumPrimitives", m_numPrimitives);
    deserializer.attribute("MinIndex", m_minIndex);
    deserializer.attribute("NumVertices", m_numVertices);
    m_surfaceType = surfaceTypeFromName(type);
    if (deserializer.hasElement("Indices")) {
        createIndices();
        deserializer.read("Indices", *m_indices);
    }
    std::string material;
    deserializer.attribute("Material", material);
    m_material = lookupMaterial(scene, deserializer, material);
}

void Surface::writeBinary(BinarySerializer& serializer)
{
    // A surface read with sub-surfaces holds their indices behind its own: only its own
    // (numIndices of them) are its index chunk, so that every save writes the same file.
    IndexArray* indices = m_indices.get();
    IndexArray own(0);
    if (indices && hasSubSurfaces() && m_numIndices >= 0 && m_numIndices < indices->size()) {
        own.insert(own.end(), indices->begin(), indices->begin() + m_numIndices);
        indices = &own;
    }
    // Tangents are stored so that a reader need not compute them again.
    const std::pair<std::int32_t, DataArray*> chunks[] = {
        {CHUNK_INDICES, indices},           {CHUNK_TEXINDICES, m_texIndices.get()},
        {CHUNK_AUXINDICES, m_auxIndices.get()}, {CHUNK_POSITIONS, m_vertices.get()},
        {CHUNK_NORMALS, m_normals.get()},   {CHUNK_TANGENTS, m_tangents.get()},
        {CHUNK_BINORMALS, m_binormals.get()}, {CHUNK_UVCOORDS0, m_uvCoords[0].get()},
    };
    for (const auto& chunk : chunks) {
        if (chunk.second) {
            serializer.writeChunk(chunk.first, *chunk.second);
        }
    }
    if (hasSubSurfaces()) {
        serializer.pushChunk(CHUNK_SUBSURFACE_INDICES);
        serializer.writeHeaderPlaceholder();
        serializer.writeInt32(static_cast<std::int32_t>(m_subSurfaces.size()));
        for (const std::unique_ptr<SubSurface>& subSurface : m_subSurfaces) {
            IndexArray none(0);
            (subSurface->hasIndices() ? subSurface->indices() : none).writeBinary(serializer);
        }
        serializer.endChunk();
        serializer.popChunk();
    }
}

void Surface::readBinary(BinaryDeserializer& deserializer)
{
    if (deserializer.hasChunk(CHUNK_INDICES)) {
        createEmpty(m_indices);
        deserializer.readChunk(CHUNK_INDICES, *m_indices);
        m_numIndices = m_indices->size();
        m_numPrimitives = primitiveCountFromIndices(m_surfaceType, m_numIndices);
    } else {
        createIndices();
    }
    if (deserializer.hasChunk(CHUNK_TEXINDICES)) {
        createEmpty(m_texIndices);
        deserializer.readChunk(CHUNK_TEXINDICES, *m_texIndices);
    }
    if (deserializer.hasChunk(CHUNK_POSITIONS)) {
        createEmpty(m_vertices);
        deserializer.readChunk(CHUNK_POSITIONS, *m_vertices);
        m_numVertices = m_vertices->size();
    } else {
        createVertices();
    }
    for (const auto& attribute : {std::make_pair(CHUNK_NORMALS, &m_normals), std::make_pair(CHUNK_TANGENTS, &m_tangents),
                                  std::make_pair(CHUNK_BINORMALS, &m_binormals)}) {
        if (deserializer.hasChunk(attribute.first)) {
            createEmpty(*attribute.second);
        }
    }
    if (m_normals.isValid()) {
        deserializer.readChunk(CHUNK_NORMALS, *m_normals);
    }
    if (m_tangents.isValid() && deserializer.hasChunk(CHUNK_TANGENTS)) {
        deserializer.readChunk(CHUNK_TANGENTS, *m_tangents);
    }
    if (m_binormals.isValid() && deserializer.hasChunk(CHUNK_BINORMALS)) {
        deserializer.readChunk(CHUNK_BINORMALS, *m_binormals);
    }
    if (deserializer.hasChunk(CHUNK_UVCOORDS0)) {
        createEmpty(m_uvCoords[0]);
        deserializer.readChunk(CHUNK_UVCOORDS0, *m_uvCoords[0]);
    }
    m_storedSubSurfaceIndices.clear();
    if (deserializer.enterChunk(CHUNK_SUBSURFACE_INDICES)) {
        std::int32_t count = 0;
        deserializer.readInt32(count);
        // Each array takes at least its 4-byte count, so a damaged count ends at the chunk's end.
        for (std::int32_t n = 0; n < count; ++n) {
            SharedPtr<IndexArray> part(new IndexArray(0));
            part->readBinary(deserializer);
            m_storedSubSurfaceIndices.push_back(part);
        }
        deserializer.leaveChunk();
    }

    // A file is input like any other: every index must name an entry that exists.
    checkIndices(*m_indices, m_vertices->size(), "Vertex index", "vertices");
    for (const SharedPtr<IndexArray>& part : m_storedSubSurfaceIndices) {
        checkIndices(*part, m_vertices->size(), "Sub-surface vertex index", "vertices");
    }
    const bool separateUV = m_texIndices.isValid() && !m_texIndices->empty();
    if (separateUV && m_uvCoords[0].isValid()) {
        checkIndices(*m_texIndices, m_uvCoords[0]->size(), "Texture coordinate index", "texture coordinates");
    }
    for (const auto& array : {std::make_pair(static_cast<DataArray*>(m_normals.get()), "normals"),
                              std::make_pair(static_cast<DataArray*>(m_tangents.get()), "tangents"),
                              std::make_pair(static_cast<DataArray*>(m_binormals.get()), "binormals")}) {
        if (array.first) {
            checkPerVertex(*array.first, m_numVertices, array.second);
        }
    }
    if (!separateUV && m_uvCoords[0].isValid()) {
        checkPerVertex(*m_uvCoords[0], m_numVertices, "texture coordinates");
    }
}

}  // namespace Zelk3D
