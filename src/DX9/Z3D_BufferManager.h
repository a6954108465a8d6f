// The vertex and index buffer pools: all surface geometry lives in a few large device buffers,
// handed out by four pools (static and dynamic indices, static and dynamic vertices) that add a
// bigger buffer whenever none of theirs has room.
#pragma once

#include "Base/Z3D_Log.h"
#include "DX9/Z3D_IndexBufferDynamicDX9.h"
#include "DX9/Z3D_IndexBufferStaticDX9.h"
#include "DX9/Z3D_VertexBufferDynamicDX9.h"
#include "DX9/Z3D_VertexBufferStaticDX9.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Zelk3D::DX9 {

// Where the pools get the device when they make a buffer; the device must exist by then.
using DeviceSource = std::function<Platform::GfxDevice&()>;

// Sizes count the buffer type's units (indices or floats).
template <class Buffer>
class BufferPool
{
public:
    BufferPool(std::uint32_t size, DeviceSource device)
        : m_bufferSize(size), m_initialBufferSize(size), m_device(std::move(device))
    {
    }
    BufferPool(const BufferPool&) = delete;
    BufferPool& operator=(const BufferPool&) = delete;

    // The first buffer with more room left than count; otherwise the next size doubles, is
    // logged, and a new buffer of that size (or of count, when larger) is appended.
    Buffer* getStaticBuffer(std::uint32_t count)
    {
        for (const auto& buffer : m_buffers) {
            if (buffer->freeRoom() > count) return buffer.get();
        }
        m_bufferSize *= 2;
        logToChannel(LOGCHANNEL_DX9, "Out of buffer space. Creating new static buffer of size: " +
                                         std::to_string(m_bufferSize));
        return append(std::max(m_bufferSize, count));
    }

    // The first buffer whose whole size exceeds count; otherwise a new buffer of the next size
    // (or of count, when larger) is appended and the next size doubles.
    Buffer* getBuffer(std::uint32_t count)
    {
        for (const auto& buffer : m_buffers) {
            if (buffer->capacity() > count) return buffer.get();
        }
        Buffer* buffer = append(std::max(m_bufferSize, count));
        m_bufferSize *= 2;
        return buffer;
    }

    // Deletes every buffer and restores the initial size.
    void destroyBuffers()
    {
        logToChannel(LOGCHANNEL_DX9, "BufferManager is destroying buffers, setting buffer size back to :" +
                                         std::to_string(m_initialBufferSize));
        m_bufferSize = m_initialBufferSize;
        m_buffers.clear();
    }

    std::uint32_t bufferSize() const { return m_bufferSize; }
    std::uint32_t initialBufferSize() const { return m_initialBufferSize; }
    const std::vector<std::unique_ptr<Buffer>>& buffers() const { return m_buffers; }

private:
    // A failed creation appends nothing.
    Buffer* append(std::uint32_t size)
    {
        auto buffer = std::make_unique<Buffer>(m_device(), size);
        m_buffers.push_back(std::move(buffer));
        return m_buffers.back().get();
    }

    std::uint32_t m_bufferSize;
    std::uint32_t m_initialBufferSize;
    DeviceSource m_device;
    std::vector<std::unique_ptr<Buffer>> m_buffers;
};

class BufferManager
{
public:
    BufferManager(std::uint32_t size, const DeviceSource& device);
    // Destroys the buffers of all four pools, logging one line per pool.
    ~BufferManager();
    BufferManager(const BufferManager&) = delete;
    BufferManager& operator=(const BufferManager&) = delete;

    // Static indices, dynamic indices, static vertices, dynamic vertices, in this order.
    void destroyBuffers();

    BufferPool<IndexBufferStatic<unsigned short>> staticIndices;
    BufferPool<IndexBufferDynamic<unsigned short>> dynamicIndices;
    BufferPool<VertexBufferStatic<float>> staticVertices;
    BufferPool<VertexBufferDynamic<float>> dynamicVertices;
};

}  // namespace Zelk3D::DX9
