// The engine's device-independent vertex layout: elements (component type, usage, usage index),
// streams of elements laid out back to back, and the declaration of up to eight streams that
// the render context turns into a device object.
#pragma once

#include "Common/Core/Z3D_SharedObject.h"

#include <cstdint>
#include <vector>

namespace Zelk3D {

enum ComponentType : std::int32_t
{
    COMPONENTTYPE_COLOR = 0,  // one packed 32-bit colour
    COMPONENTTYPE_FLOAT1 = 1,
    COMPONENTTYPE_FLOAT2 = 2,
    COMPONENTTYPE_FLOAT3 = 3,
    COMPONENTTYPE_FLOAT4 = 4
    // 5-7 are reserved: sized, never produced by the engine
};

enum VertexUsage : std::int32_t
{
    VERTEXUSAGE_POSITION = 0,
    VERTEXUSAGE_BLENDWEIGHT = 1,
    VERTEXUSAGE_BLENDINDICES = 2,
    VERTEXUSAGE_NORMAL = 3,
    VERTEXUSAGE_PSIZE = 4,
    VERTEXUSAGE_TEXCOORD = 5,
    VERTEXUSAGE_TANGENT = 6,
    VERTEXUSAGE_BINORMAL = 7,
    VERTEXUSAGE_COLOR = 8,
    VERTEXUSAGE_FOG = 9,
    VERTEXUSAGE_DEPTH = 10,
    VERTEXUSAGE_SAMPLE = 11
};

enum VertexStreamSlot : std::int32_t
{
    VERTEXSTREAM_STATIC = 0,    // a surface's arrays that are not Dynamic
    VERTEXSTREAM_DYNAMIC = 1,   // a surface's Dynamic arrays
    VERTEXSTREAM_POSITION = 2   // four-float positions for shadow volumes
};

constexpr std::int32_t MAX_VERTEX_STREAMS = 8;

class VertexElement
{
public:
    VertexElement(std::int32_t type, std::int32_t usage, std::int32_t usageIndex)
        : m_usage(usage), m_usageIndex(usageIndex), m_type(type)
    {
    }

    std::int32_t getType() const { return m_type; }
    std::int32_t getUsage() const { return m_usage; }
    std::int32_t getUsageIndex() const { return m_usageIndex; }

    // Bytes of the component type; a code above 7 is a run-time failure.
    std::int32_t getSize() const;

private:
    std::int32_t m_usage;
    std::int32_t m_usageIndex;
    std::int32_t m_type;
};

// Elements follow each other without gaps: element k starts at the sum of the sizes before it.
class VertexStream : public SharedObject
{
public:
    using const_iterator = std::vector<VertexElement>::const_iterator;

    VertexStream() = default;
    VertexStream(const VertexStream& other) : SharedObject(), m_elements(other.m_elements) {}
    ~VertexStream() override {}

    void addElement(const VertexElement& element) { m_elements.push_back(element); }
    bool isEmpty() const { return m_elements.empty(); }
    // Bytes of one vertex: the sum of the element sizes.
    std::int32_t getStride() const;

    const_iterator begin() const { return m_elements.begin(); }
    const_iterator end() const { return m_elements.end(); }

private:
    std::vector<VertexElement> m_elements;
};

class VertexDecl : public SharedObject
{
public:
    VertexDecl();
    VertexDecl(const VertexDecl&) = delete;
    VertexDecl& operator=(const VertexDecl&) = delete;
    // Lets the render context release the device object first, then deletes the streams.
    ~VertexDecl() override;

    // Stores a copy of the stream in the slot, deleting the one held there before.
    void setStream(std::int32_t slot, const VertexStream& stream);
    // The stream in the slot, or null.
    const VertexStream* getStream(std::int32_t slot) const;

    // The render context's object for this declaration; only the render context interprets it.
    void* getDeviceDeclaration() const { return m_deviceDeclaration; }
    void setDeviceDeclaration(void* declaration) { m_deviceDeclaration = declaration; }

private:
    VertexStream* m_streams[MAX_VERTEX_STREAMS];
    void* m_deviceDeclaration;
};

}  // namespace Zelk3D
