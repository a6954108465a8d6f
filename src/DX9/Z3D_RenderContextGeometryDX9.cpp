// The render context's geometry: surfaces and sub-surfaces written into the buffer pools, with
// the records of where their data lies, and the drawing of them from there.
#include "DX9/Z3D_RenderContextDX9.h"

#include "Base/Z3D_Log.h"
#include "Common/Geometry/Z3D_Surface.h"
#include "DX9/Z3D_BufferManager.h"
#include "DX9/Z3D_DeviceCheckDX9.h"
#include "DX9/Z3D_RenderContextInternalDX9.h"
#include "Platform/GfxDevice.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Zelk3D::DX9 {

using namespace Platform;

namespace {

// One array of a stream: its elements' bytes, each size bytes.
struct Attribute
{
    // Address of the array's first element; element k starts at data + k * size.
    const std::uint8_t* data;
    // Bytes per element, taken from the element type, so it is also this array's share of the
    // stride.
    std::uint32_t size;
};

// The arrays of one stream (static or Dynamic) in the stream's layout order.
class StreamLayout
{
public:
    // The layout keeps a reference to the surface, so it must not outlive it; count is how many
    // vertices write() will copy and how many entries add() requires of each array.
    StreamLayout(const Surface& surface, bool dynamic, std::uint32_t count) : m_surface(surface), m_dynamic(dynamic), m_count(count) {}

    // The getter is a plain function pointer so that arrays with and without a set index go
    // through one signature; set is passed through to it and ignored by arrayOf.
    template <class Array>
    void add(bool present, const Array* (*get)(const Surface&, std::int32_t), std::int32_t set, const char* what)
    {
        // An absent array adds nothing and never reaches the size check.
        if (!present) return;
        const Array& array = *get(m_surface, set);
        // An array whose dynamic flag differs from the stream's is left out here; it belongs to
        // the other stream, so each present array lands in exactly one of the two layouts.
        if (array.isDynamic() != m_dynamic) return;
        // Every vertex written reads one element of each array.
        if (static_cast<std::uint32_t>(array.size()) < m_count) {
            Z3D_THROW_TEXT(GeneralException, "Surface " + m_surface.getName() + ": " + what + " holds " +
                                                 std::to_string(array.size()) + " entries, fewer than the " +
                                                 std::to_string(m_count) + " vertices to upload");
        }
        // Arrays are recorded in call order, and that order fixes each array's byte offset inside
        // a vertex: with 12- and 8-byte elements added in that order, the second starts at byte
        // 12.
        m_attributes.push_back({reinterpret_cast<const std::uint8_t*>(array.data()),
                                static_cast<std::uint32_t>(sizeof(*array.data()))});
        // The stride is the sum of the element sizes, with no padding between arrays; elements of
        // 12 and 8 bytes give a stride of 20.
        m_stride += static_cast<std::uint32_t>(sizeof(*array.data()));
    }

    // Interleaves count vertices into memory of count x stride bytes.
    void write(void* memory) const
    {
        // The caller must supply at least count × stride bytes; nothing here checks the size.
        std::uint8_t* out = static_cast<std::uint8_t*>(memory);
        // Vertex-major: for count 2 with element sizes 12 and 8, the bytes are v0 first array, v0
        // second array, v1 first array, v1 second array, 40 bytes in all.
        for (std::uint32_t k = 0; k < m_count; ++k) {
            for (const Attribute& attribute : m_attributes) {
                std::memcpy(out, attribute.data + k * attribute.size, attribute.size);
                out += attribute.size;
            }
        }
    }

    // Zero when no array matched the stream, which callers read as having no such stream at all.
    std::uint32_t stride() const { return m_stride; }

private:
    // Used only to read the name for error messages once the arrays have been gathered.
    const Surface& m_surface;
    bool m_dynamic;
    std::uint32_t m_count;
    std::vector<Attribute> m_attributes;
    std::uint32_t m_stride = 0;
};

// Adapts a member accessor without a set index to add()'s getter signature; the set argument is
// unused.
template <class Array, Array& (Surface::*Accessor)() const>
const Array* arrayOf(const Surface& surface, std::int32_t)
{
    return &(surface.*Accessor)();
}

// Same adapter for accessors that take a set index, forwarding it.
template <class Array, Array& (Surface::*Accessor)(std::int32_t) const>
const Array* setOf(const Surface& surface, std::int32_t set)
{
    return &(surface.*Accessor)(set);
}

// Position, normal, tangent, binormal, colour, then texture coordinates, blend weight and
// blend index of each set in turn.
StreamLayout gatherStream(const Surface& surface, bool dynamic, std::uint32_t count)
{
    // With count 0 the size checks always pass and write() copies nothing, so uploadSurface calls
    // it that way just to learn the stride.
    StreamLayout layout(surface, dynamic, count);
    // Static positions go into the interleaved static stream as well as into the separate position
    // buffer built in uploadSurface.
    layout.add<VertexArray>(surface.hasVertices(), &arrayOf<VertexArray, &Surface::vertices>, 0, "the position array");
    layout.add<Vector3Array>(surface.hasNormals(), &arrayOf<Vector3Array, &Surface::normals>, 0, "the normal array");
    layout.add<Vector3Array>(surface.hasTangents(), &arrayOf<Vector3Array, &Surface::tangents>, 0, "the tangent array");
    layout.add<Vector3Array>(surface.hasBinormals(), &arrayOf<Vector3Array, &Surface::binormals>, 0, "the binormal array");
    layout.add<ColorArray>(surface.hasColors(), &arrayOf<ColorArray, &Surface::colors>, 0, "the colour array");
    // Each set adds its texture coordinates, blend weights and blend indices together, so set 1's
    // coordinates follow set 0's blend indices within the vertex.
    for (std::int32_t set = 0; set < MAX_VERTEX_SETS; ++set) {
        layout.add<Vector2Array>(surface.hasUVCoords(set), &setOf<Vector2Array, &Surface::uvCoords>, set,
                                 "a texture-coordinate array");
        layout.add<GDataArray<float>>(surface.hasBlendWeights(set), &setOf<GDataArray<float>, &Surface::blendWeights>, set,
                                      "a blend-weight array");
        layout.add<GDataArray<float>>(surface.hasBlendIndices(set), &setOf<GDataArray<float>, &Surface::blendIndices>, set,
                                      "a blend-index array");
    }
    return layout;
}

// Static indices are checked against the index capacity and dynamic ones against the current
// count, so an array can fail one check and pass the other.
void checkIndexCount(const Surface& surface, const IndexArray& indices, std::uint32_t count)
{
    if (static_cast<std::uint32_t>(indices.size()) < count) {
        Z3D_THROW_TEXT(GeneralException, "Surface " + surface.getName() + ": the index array holds " +
                                             std::to_string(indices.size()) + " entries, fewer than the " +
                                             std::to_string(count) + " indices to upload");
    }
}

// Marked noreturn, so callers can test and throw in one line without a separate branch.
[[noreturn]] void failCapacity(const Surface& surface, const char* what, std::int32_t count, std::uint32_t capacity)
{
    Z3D_THROW_TEXT(GeneralException, "Surface " + surface.getName() + " has " + std::to_string(count) + " " + what +
                                         ", more than the " + std::to_string(capacity) +
                                         " its device buffers hold");
}

}  // namespace

// --- Upload ------------------------------------------------------------------------------------

void RenderContext::uploadSurface(Surface& surface)
{
    // The uploaded flag is the only guard; a surface whose arrays changed must be flagged as not
    // uploaded to be written again.
    if (surface.isUploaded()) return;
    // Splitting happens before the counts are read, so n and ni below describe the split surface.
    if (surface.hasTexIndices() && !surface.texIndices().empty()) {
        surface.splitByTexIndices();
    }
    const std::int32_t n = surface.numVertices();
    const std::int32_t ni = surface.numIndices();
    // Returns without setting the uploaded flag, so an empty surface is tried again on the next
    // call.
    if (n <= 0) return;
    // A capacity of -1 is unset and becomes the current count, so the first upload fixes it: a
    // surface first uploaded with 100 vertices keeps a capacity of 100 unless it is set otherwise.
    if (surface.vertexCapacity() == -1) surface.setVertexCapacity(n);
    if (surface.indexCapacity() == -1) surface.setIndexCapacity(ni);
    const std::uint32_t vc = static_cast<std::uint32_t>(surface.vertexCapacity());
    // Clamped at 0 so that a negative capacity other than -1 does not wrap to a huge unsigned
    // value.
    const std::uint32_t ic = static_cast<std::uint32_t>(std::max(surface.indexCapacity(), 0));

    // A record from an earlier upload is reused, keeping its static buffers; only the dynamic
    // parts are written again below.
    SurfaceBuffers* d3dSurf = static_cast<SurfaceBuffers*>(surface.getDeviceObject());
    const bool firstUpload = !d3dSurf || !d3dSurf->vertices;
    // Static data is written once at the capacities: counts that outgrew them would be drawn
    // from data never written.
    const bool staticVertices = firstUpload ? gatherStream(surface, false, 0).stride() > 0 : true;
    const bool staticIndices = surface.hasIndices() && !surface.indices().isDynamic();
    if (staticVertices && static_cast<std::uint32_t>(n) > vc) failCapacity(surface, "vertices", n, vc);
    if (staticIndices && static_cast<std::uint32_t>(ni) > ic) failCapacity(surface, "indices", ni, ic);

    if (!d3dSurf) {
        d3dSurf = new SurfaceBuffers();
        surface.setDeviceObject(d3dSurf);
    }
    // Reset up front so that an upload ending early through a throw does not leave the previous
    // dynamic stride in place.
    d3dSurf->dynVertexSize = 0;

    if (surface.hasIndices()) {
        const IndexArray& indices = surface.indices();
        // Dynamic indices are written on every upload at the current count, not at the capacity.
        if (indices.isDynamic()) {
            checkIndexCount(surface, indices, static_cast<std::uint32_t>(ni));
            IndexBufferDynamic<unsigned short>* buffer = m_bufferManager->dynamicIndices.getBuffer(static_cast<std::uint32_t>(ni));
            // The position is read before the upload writes there; when the upload discarded the
            // buffer the data starts at its beginning, hence the reset to 0 below.
            d3dSurf->indexOffset = buffer->position();
            buffer->upload(indices.data(), static_cast<std::uint32_t>(ni));
            if (buffer->isDiscarded()) d3dSurf->indexOffset = 0;
            d3dSurf->dynIndices = buffer;
            d3dSurf->indexCount = static_cast<std::uint32_t>(ni);
        } else if (!d3dSurf->indices) {
            checkIndexCount(surface, indices, ic);
            IndexBufferStatic<unsigned short>* buffer = m_bufferManager->staticIndices.getStaticBuffer(ic);
            d3dSurf->indexOffset = buffer->position();
            buffer->upload(indices.data(), ic);
            d3dSurf->indices = buffer;
            d3dSurf->indexCount = ic;
        }
    }

    // Static vertex data is written once, for vc vertices, whatever the current count n.
    if (!d3dSurf->vertices) {
        const StreamLayout staticStream = gatherStream(surface, false, vc);
        if (surface.hasVertices() && !surface.vertices().isDynamic()) {
            const VertexArray& positions = surface.vertices();
            VertexBufferStatic<float>* buffer = m_bufferManager->staticVertices.getStaticBuffer(vc * 8);
            // vc × 8 floats: the first vc float4s hold each position with w = 1, the next vc the
            // same position with w = 0. For vc = 3, vertex 1 is at floats 4–7 and again at 16–19.
            std::vector<float> block(static_cast<std::size_t>(vc) * 8);
            for (std::uint32_t k = 0; k < vc; ++k) {
                const Vector3& p = positions[static_cast<std::int32_t>(k)];
                float* front = &block[k * 4];
                // Index vc + k in the position stream reaches the copy of vertex k with w = 0.
                float* back = &block[(vc + k) * 4];
                front[0] = back[0] = p.x;
                front[1] = back[1] = p.y;
                front[2] = back[2] = p.z;
                front[3] = 1.0f;
                back[3] = 0.0f;
            }
            d3dSurf->positions = buffer;
            // As with the indices, the offset is the buffer position before this upload writes
            // there.
            d3dSurf->positionOffset = buffer->position();
            buffer->upload(block.data(), vc * 8);
        }
        if (staticStream.stride() > 0) {
            d3dSurf->vertexSize = staticStream.stride();
            // The pool counts in floats, so the stride is taken as a multiple of 4 bytes: stride
            // 20 and vc = 3 give 15 floats, 60 bytes.
            const std::uint32_t floats = vc * staticStream.stride() / 4;
            VertexBufferStatic<float>* buffer = m_bufferManager->staticVertices.getStaticBuffer(floats);
            std::vector<float> block(floats);
            staticStream.write(block.data());
            d3dSurf->vertices = buffer;
            d3dSurf->vertexOffset = buffer->position();
            buffer->upload(block.data(), floats);
        }
        d3dSurf->vertexCount = vc;
    }

    // Cleared first, so a surface that no longer has dynamic arrays binds no stale dynamic stream.
    d3dSurf->dynVertices = nullptr;
    const StreamLayout dynamicStream = gatherStream(surface, true, static_cast<std::uint32_t>(n));
    d3dSurf->dynVertexSize = dynamicStream.stride();
    if (d3dSurf->dynVertexSize > 0) {
        // Sized by the current count n: a dynamic stride of 24 bytes and n = 10 need 60 floats.
        const std::uint32_t floats = d3dSurf->dynVertexSize / 4 * static_cast<std::uint32_t>(n);
        VertexBufferDynamic<float>* buffer = m_bufferManager->dynamicVertices.getBuffer(floats);
        d3dSurf->dynVertices = buffer;
        d3dSurf->dynVertexOffset = buffer->position();
        float* locked = buffer->lock(floats);
        // As with dynamic indices, a discard during the lock puts the data at offset 0.
        if (buffer->isDiscarded()) d3dSurf->dynVertexOffset = 0;
        dynamicStream.write(locked);
        buffer->unlock();
        // With a dynamic stream the recorded vertex count becomes n instead of the capacity, and
        // drawSurface checks numVertices against it.
        d3dSurf->vertexCount = static_cast<std::uint32_t>(n);
    }
    surface.setUploaded(true);
}

void RenderContext::unloadSurface(Surface& surface)
{
    logToChannel(LOGCHANNEL_DX9, "Unloading surface: " + surface.getName());
    // Deleting the record means the next upload counts as a first upload and writes the static
    // data again.
    delete static_cast<SurfaceBuffers*>(surface.getDeviceObject());
    surface.setDeviceObject(nullptr);
    surface.setUploaded(false);
}

void RenderContext::uploadSubSurface(SubSurface& subSurface)
{
    if (subSurface.isUploaded()) return;
    const IndexArray& indices = subSurface.indices();
    // Any earlier record is dropped, so every upload allocates fresh index space.
    delete static_cast<SubSurfaceBuffers*>(subSurface.getDeviceObject());
    subSurface.setDeviceObject(nullptr);
    const std::uint32_t count = static_cast<std::uint32_t>(indices.size());
    // Held in a unique_ptr until the end, so a throw from the pools or uploads does not leak the
    // record.
    auto d3dSubSurf = std::make_unique<SubSurfaceBuffers>();
    if (indices.isDynamic()) {
        IndexBufferDynamic<unsigned short>* buffer = m_bufferManager->dynamicIndices.getBuffer(count);
        d3dSubSurf->dynIndices = buffer;
        d3dSubSurf->indexOffset = buffer->position();
        buffer->upload(indices.data(), count);
        if (buffer->isDiscarded()) d3dSubSurf->indexOffset = 0;
    } else {
        // Drawing refuses static sub-surface indices; they are kept where drawing could find them.
        IndexBufferStatic<unsigned short>* buffer = m_bufferManager->staticIndices.getStaticBuffer(count);
        d3dSubSurf->staticIndices = buffer;
        d3dSubSurf->indexOffset = buffer->position();
        buffer->upload(indices.data(), count);
    }
    // Ownership passes to the sub-surface; unloadSubSurface or the next upload deletes it.
    subSurface.setDeviceObject(d3dSubSurf.release());
    subSurface.setUploaded(true);
}

void RenderContext::unloadSubSurface(SubSurface& subSurface)
{
    logToChannel(LOGCHANNEL_DX9, "Unloading subsurface: " + subSurface.getName());
    subSurface.setUploaded(false);
    delete static_cast<SubSurfaceBuffers*>(subSurface.getDeviceObject());
    subSurface.setDeviceObject(nullptr);
}

// --- Drawing -----------------------------------------------------------------------------------

void RenderContext::bindSurfaceStreams(Surface& surface)
{
    // Offsets are stored in floats and turned into bytes by × 4: an offset of 10 binds from byte
    // 40.
    SurfaceBuffers* d3dSurf = static_cast<SurfaceBuffers*>(surface.getDeviceObject());
    // Without a record nothing is bound and whatever streams are already bound stay in place.
    if (!d3dSurf) return;
    if (d3dSurf->vertices) {
        Z3D_ENFORCE_DEVICE(m_device->setStreamSource(VERTEXSTREAM_STATIC, d3dSurf->vertices->deviceBuffer(),
                                                     d3dSurf->vertexOffset * 4, d3dSurf->vertexSize),
                           "m_device->SetStreamSource(VERTEXSTREAM_STATIC, d3dSurf->vertices->m_vertexBuffer, "
                           "d3dSurf->vertexOffset*4, d3dSurf->vertexSize)",
                           "Unable to set static vertex stream");
    }
    // The position stream is always one float4, 16 bytes, per vertex.
    if (d3dSurf->positions) {
        Z3D_ENFORCE_DEVICE(m_device->setStreamSource(VERTEXSTREAM_POSITION, d3dSurf->positions->deviceBuffer(),
                                                     d3dSurf->positionOffset * 4, 16),
                           "m_device->SetStreamSource(VERTEXSTREAM_POSITION, d3dSurf->positions->m_vertexBuffer, "
                           "d3dSurf->positionOffset*4, UINT(sizeof(Vector4)))",
                           "Unable to set position stream");
    }
    if (d3dSurf->dynVertices) {
        Z3D_ENFORCE_DEVICE(m_device->setStreamSource(VERTEXSTREAM_DYNAMIC, d3dSurf->dynVertices->deviceBuffer(),
                                                     d3dSurf->dynVertexOffset * 4, d3dSurf->dynVertexSize),
                           "m_device->SetStreamSource(VERTEXSTREAM_DYNAMIC, d3dSurf->dynVertices->m_vertexBuffer, "
                           "d3dSurf->dynVertexOffset*4, d3dSurf->dynVertexSize)",
                           "Unable to dynamic vertex stream");
    }
}

void RenderContext::drawSurface(Surface& surf)
{
    // A surface with no primitives draws nothing, even when it was never uploaded.
    if (surf.numPrimitives() == 0) return;
    const SurfaceBuffers* d3dSurf = static_cast<const SurfaceBuffers*>(surf.getDeviceObject());
    const bool indexed = surf.hasIndices();
    // An indexed surface without a record is reported as missing indices before the vertex check
    // runs.
    if (!d3dSurf && indexed) {
        Z3D_THROW(GeneralException, "No indices");
    }
    // Without its own streams the draw would read whatever another surface left bound.
    if (!d3dSurf || (!d3dSurf->vertices && !d3dSurf->dynVertices)) {
        Z3D_THROW_TEXT(GeneralException, "Surface " + surf.getName() + " has no vertices on the device");
    }
    // vertexCount is the capacity when only static data exists and the last upload's count when a
    // dynamic stream exists.
    if (static_cast<std::uint32_t>(surf.numVertices()) > d3dSurf->vertexCount) {
        failCapacity(surf, "vertices", surf.numVertices(), d3dSurf->vertexCount);
    }
    const PrimitiveType primitiveType = GetPrimitiveType(surf.surfaceType());
    bindSurfaceStreams(surf);
    if (indexed) {
        // Static indices are preferred when the record holds both kinds.
        if (d3dSurf->indices) {
            Z3D_ENFORCE_DEVICE(m_device->setIndices(d3dSurf->indices->deviceBuffer()),
                               "m_device->SetIndices(d3dSurf->indices->m_indexBuffer)", "Unable to set index stream");
        } else if (d3dSurf->dynIndices) {
            Z3D_ENFORCE_DEVICE(m_device->setIndices(d3dSurf->dynIndices->deviceBuffer()),
                               "m_device->SetIndices(d3dSurf->dynIndices->m_indexBuffer)",
                               "Unable to set dynamic index stream");
        } else {
            Z3D_THROW(GeneralException, "No indices");
        }
        if (static_cast<std::uint32_t>(surf.numIndices()) > d3dSurf->indexCount) {
            failCapacity(surf, "indices", surf.numIndices(), d3dSurf->indexCount);
        }
        // Base vertex and minimum index are 0; indexOffset counts indices, not bytes, into the
        // bound index buffer.
        Z3D_ENFORCE_DEVICE(m_device->drawIndexedPrimitive(primitiveType, 0, 0, static_cast<std::uint32_t>(surf.numVertices()),
                                                          d3dSurf->indexOffset,
                                                          static_cast<std::uint32_t>(surf.numPrimitives())),
                           "m_device->DrawIndexedPrimitive(GetPrimitiveType(surf.surfaceType()), 0, 0, "
                           "UINT(surf.numVertices()), d3dSurf->indexOffset, UINT(surf.numPrimitives()))",
                           "DrawIndexedPrimitive failed");
    } else {
        // Non-indexed draws start at vertex 0 of the bound streams.
        Z3D_ENFORCE_DEVICE(m_device->drawPrimitive(primitiveType, 0, static_cast<std::uint32_t>(surf.numPrimitives())),
                           "m_device->DrawPrimitive(GetPrimitiveType(surf.surfaceType()), 0, UINT(surf.numPrimitives()))",
                           "DrawPrimitive failed");
    }
}

void RenderContext::drawSubSurface(SubSurface& subSurf)
{
    // A sub-surface with no indices draws nothing and is not checked further.
    if (subSurf.indices().empty()) return;
    // A sub-surface has only indices; its vertices come from the parent's streams, so the parent
    // must have been uploaded.
    bindSurfaceStreams(*subSurf.getParent());
    const SubSurfaceBuffers* d3dSubSurf = static_cast<const SubSurfaceBuffers*>(subSurf.getDeviceObject());
    Z3D_ENFORCE(d3dSubSurf, "SubSurface upload error");
    IndexBufferDynamic<unsigned short>* dynamicBuffer = d3dSubSurf->dynIndices;
    Z3D_ENFORCE_DEVICE(dynamicBuffer || d3dSubSurf->staticIndices, "d3dSubSurf->dynIndices",
                       "SubSurface indices upload error");
    // Checks the device buffer of whichever index buffer the record holds, preferring the dynamic
    // one.
    Z3D_ENFORCE_DEVICE(dynamicBuffer ? dynamicBuffer->deviceBuffer() != nullptr
                                     : d3dSubSurf->staticIndices->deviceBuffer() != nullptr,
                       "d3dSubSurf->dynIndices->m_indexBuffer", "Index error");
    if (!subSurf.indices().isDynamic()) {
        Z3D_ENFORCE(false, "Temporarily disabled");
    }
    // Only dynamic indices reach this point, so dynamicBuffer is set here.
    Z3D_ENFORCE_DEVICE(m_device->setIndices(dynamicBuffer->deviceBuffer()),
                       "m_device->SetIndices(d3dSubSurf->dynIndices->m_indexBuffer)", "Unable to set 16-bit indices");
    const std::uint32_t indexOffset = d3dSubSurf->indexOffset;
    // The vertex range passed is twice the parent's current vertex count: a parent with 50
    // vertices gives a range of 100.
    Z3D_ENFORCE_DEVICE(m_device->drawIndexedPrimitive(GetPrimitiveType(subSurf.surfaceType()), 0, 0,
                                                      2 * static_cast<std::uint32_t>(subSurf.getParent()->numVertices()),
                                                      indexOffset, subSurf.numPrimitives()),
                       "m_device->DrawIndexedPrimitive(GetPrimitiveType(subSurf.surfaceType()), 0, 0, "
                       "2*subSurf.getParent().numVertices(), indexOffset, subSurf.numPrimitives())",
                       "DrawIndexedPrimitive failed");
}

}  // namespace Zelk3D::DX9
