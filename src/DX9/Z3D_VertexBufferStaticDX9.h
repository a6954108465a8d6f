// A static vertex buffer of the pools: write-only device memory filled forward once, holding
// the static streams of many surfaces at increasing positions.
#pragma once

#include "DX9/Z3D_DeviceCheckDX9.h"
#include "Platform/GfxDevice.h"

#include <cstdint>
#include <cstring>

namespace Zelk3D::DX9 {

template <class VertexType>
class VertexBufferStatic
{
public:
    // Room for count units of VertexType in the device's default pool.
    VertexBufferStatic(Platform::GfxDevice& device, std::uint32_t count) : m_capacity(count)
    {
        Z3D_ENFORCE_DEVICE(device.createVertexBuffer(count * static_cast<std::uint32_t>(sizeof(VertexType)),
                                                     Platform::USAGE_WRITEONLY, Platform::Pool::Default,
                                                     &m_vertexBuffer),
                           "device->CreateVertexBuffer(description.Size * sizeof(VertexType), description.Usage, "
                           "description.FVF, description.Pool, &m_vertexBuffer, 0)",
                           "Vertex buffer creation error");
    }
    virtual ~VertexBufferStatic()
    {
        unlock();
        Platform::safeRelease(m_vertexBuffer);
    }
    VertexBufferStatic(const VertexBufferStatic&) = delete;
    VertexBufferStatic& operator=(const VertexBufferStatic&) = delete;

    // Room for lockSize units at the current position, which then moves past them; the lock
    // must fit in the room left.
    VertexType* lock(std::uint32_t lockSize)
    {
        Z3D_ENFORCE(!isLocked(), "The static vb is already locked");
        Z3D_ENFORCE(lockSize <= freeRoom(), "Vertex buffer is too small");
        VertexType* lockedData = nullptr;
        const HRESULT hr = m_vertexBuffer->lock(static_cast<std::uint32_t>(m_curPos * sizeof(VertexType)),
                                                static_cast<std::uint32_t>(lockSize * sizeof(VertexType)),
                                                reinterpret_cast<void**>(&lockedData), Platform::LOCK_NOSYSLOCK);
        Z3D_ENFORCE(hr, "Unable to lock vertex buffer");
        m_curPos += lockSize;
        m_locked = true;
        return lockedData;
    }
    void unlock()
    {
        if (!m_locked) return;
        m_locked = false;
        Z3D_ENFORCE_DEVICE(m_vertexBuffer->unlock(), "m_vertexBuffer->Unlock()", "Unable to unlock vertex buffer");
    }
    void upload(const VertexType* data, std::uint32_t count)
    {
        if (count == 0) return;
        std::memcpy(lock(count), data, count * sizeof(VertexType));
        unlock();
    }

    std::uint32_t position() const { return m_curPos; }
    std::uint32_t capacity() const { return m_capacity; }
    std::uint32_t freeRoom() const { return m_capacity - m_curPos; }
    bool isLocked() const { return m_locked; }
    Platform::GfxVertexBuffer* deviceBuffer() const { return m_vertexBuffer; }

private:
    Platform::GfxVertexBuffer* m_vertexBuffer = nullptr;
    std::uint32_t m_capacity;
    std::uint32_t m_curPos = 0;
    bool m_locked = false;
};

}  // namespace Zelk3D::DX9
