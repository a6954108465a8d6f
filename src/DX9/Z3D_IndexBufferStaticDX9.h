// A static index buffer of the pools: write-only device memory that is filled forward once and
// never overwritten, so the indices of many surfaces share it at increasing positions.
#pragma once

#include "DX9/Z3D_DeviceCheckDX9.h"
#include "Platform/GfxDevice.h"

#include <cassert>
#include <cstdint>
#include <cstring>

namespace Zelk3D::DX9 {

template <class IndexType>
class IndexBufferStatic
{
public:
    // Room for count indices in the device's default pool.
    IndexBufferStatic(Platform::GfxDevice& device, std::uint32_t count) : m_capacity(count)
    {
        const Platform::Format format = sizeof(IndexType) == 4 ? Platform::Format::Index32 : Platform::Format::Index16;
        Z3D_ENFORCE_DEVICE(device.createIndexBuffer(static_cast<std::uint32_t>(sizeof(IndexType)) * count,
                                                    Platform::USAGE_WRITEONLY, format, Platform::Pool::Default,
                                                    &m_indexBuffer),
                           "device->CreateIndexBuffer(sizeof(IndexType)*description.Size, description.Usage, "
                           "description.Format, description.Pool, &m_indexBuffer, NULL)",
                           "Unable to create IndexBuffer COM object");
    }
    virtual ~IndexBufferStatic()
    {
        unlock();
        Platform::safeRelease(m_indexBuffer);
    }
    IndexBufferStatic(const IndexBufferStatic&) = delete;
    IndexBufferStatic& operator=(const IndexBufferStatic&) = delete;

    // Room for lockSize indices at the current position, which then moves past them. The lock
    // must fit in the room left: a static buffer never wraps.
    IndexType* lock(std::uint32_t lockSize)
    {
        Z3D_ENFORCE(!m_locked, "The buffer is already locked");
        Z3D_ENFORCE(lockSize <= freeRoom(), "Not enough space in index buffer");
        IndexType* lockedData = nullptr;
        const std::uint32_t lockFlags = Platform::LOCK_NOSYSLOCK;
        Z3D_ENFORCE_DEVICE(m_indexBuffer->lock(static_cast<std::uint32_t>(m_curPos * sizeof(IndexType)),
                                               static_cast<std::uint32_t>(lockSize * sizeof(IndexType)),
                                               reinterpret_cast<void**>(&lockedData), lockFlags),
                           "m_indexBuffer->Lock(UINT(m_curPos*sizeof(IndexType)), UINT(lockSize*sizeof(IndexType)), "
                           "reinterpret_cast<VOID**>(&lockedData), lockFlags)",
                           "Unable to lock static index buffer");
        assert(lockedData != nullptr);
        m_curPos += lockSize;
        m_locked = true;
        return lockedData;
    }
    void unlock()
    {
        if (!m_locked) return;
        m_locked = false;
        Z3D_ENFORCE_DEVICE(m_indexBuffer->unlock(), "m_indexBuffer->Unlock()", "Unable to unlock static index buffer");
    }
    // Copies count indices to the current position.
    void upload(const IndexType* data, std::uint32_t count)
    {
        if (count == 0) return;
        std::memcpy(lock(count), data, count * sizeof(IndexType));
        unlock();
    }

    std::uint32_t position() const { return m_curPos; }
    std::uint32_t capacity() const { return m_capacity; }
    std::uint32_t freeRoom() const { return m_capacity - m_curPos; }
    bool isLocked() const { return m_locked; }
    Platform::GfxIndexBuffer* deviceBuffer() const { return m_indexBuffer; }

private:
    Platform::GfxIndexBuffer* m_indexBuffer = nullptr;
    std::uint32_t m_curPos = 0;
    std::uint32_t m_capacity;
    bool m_locked = false;
};

}  // namespace Zelk3D::DX9
