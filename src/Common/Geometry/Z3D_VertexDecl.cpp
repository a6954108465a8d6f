// Element sizes, stream strides and the declaration's stream slots.
#include "Common/Geometry/Z3D_VertexDecl.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Enforce.h"
#include "Common/Core/Z3D_RenderContextBase.h"

namespace Zelk3D {

// The table is indexed by the component type code: COLOR is 4 bytes and FLOAT1 to FLOAT4 are 4, 8,
// 12 and 16 bytes; codes 5 to 7 have sizes here but no enumerator.
std::int32_t VertexElement::getSize() const
{
    static const std::int32_t sizes[] = {4, 4, 8, 12, 16, 4, 4, 8};
    // Checking the range first keeps a negative or too-large code from reading outside the table.
    if (m_type < 0 || m_type > 7) {
        Z3D_THROW(GeneralException, "Unknown component type.");
    }
    return sizes[m_type];
}

std::int32_t VertexStream::getStride() const
{
    // Each element's size is added in turn, so a FLOAT3 position followed by a COLOR gives 12 + 4
    // = 16. An empty stream gives 0, and any unknown element type throws.
    std::int32_t stride = 0;
    for (const VertexElement& element : m_elements) {
        stride += element.getSize();
    }
    return stride;
}

VertexDecl::VertexDecl() : m_deviceDeclaration(nullptr)
{
    // Every slot starts null, so getStream reports empty slots and the destructor's deletes do
    // nothing for them.
    for (VertexStream*& stream : m_streams) {
        stream = nullptr;
    }
}

VertexDecl::~VertexDecl()
{
    // Without a render context there is no device object to release.
    if (RenderContextBase* context = getRenderContext()) {
        // The device object is released while the streams still exist.
        context->destroyVertexDeclaration(*this);
    }
    for (VertexStream* stream : m_streams) {
        delete stream;
    }
}

void VertexDecl::setStream(std::int32_t slot, const VertexStream& stream)
{
    Z3D_ENFORCE(slot >= 0 && slot < MAX_VERTEX_STREAMS, "Vertex stream slot out of range");
    // The copy is made before the old stream is deleted, so passing the stream already held in
    // this slot still copies valid data.
    VertexStream* copy = new VertexStream(stream);
    delete m_streams[slot];
    m_streams[slot] = copy;
}

const VertexStream* VertexDecl::getStream(std::int32_t slot) const
{
    Z3D_ENFORCE(slot >= 0 && slot < MAX_VERTEX_STREAMS, "Vertex stream slot out of range");
    // The result may be null. The declaration owns it, and the next setStream on this slot deletes
    // it.
    return m_streams[slot];
}

}  // namespace Zelk3D
