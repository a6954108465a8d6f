// A dynamic index buffer of the pools: indices rewritten every frame are appended without
// waiting for the device, and the buffer is discarded and restarted when the rest is too small.
#pragma once

#include "DX9/Z3D_DeviceCheckDX9.h"
#include "Platform/GfxDevice.h"

#include <cassert>
#include <cstdint>
#include <cstring>

namespace Zelk3D::DX9 {

template <class IndexType>
class IndexBufferDynamic
{
public:
    IndexBufferDynamic(Platform::GfxDevice& device, std::uint32_t count) : m_size(count)
    {
        const Platform::Format format = sizeof(IndexType) == 4 ? Platform::Format::Index32 : Platform::Format::Index16;
        Z3D_ENFORCE_DEVICE(device.createIndexBuffer(static_cast<std::uint32_t>(sizeof(IndexType)) * count,
                                                    Platform::USAGE_DYNAMIC | Platform::USAGE_WRITEONLY, format,
                                                    Platform::Pool::Default, &m_indexBuffer),
                           "device->CreateIndexBuffer(description.Size, description.Usage, description.Format, "
                           "description.Pool, &m_indexBuffer, NULL)",
                           "Unable to create IndexBuffer COM object");
    }
    virtual ~IndexBufferDynamic()
    {
        unlock();
        Platform::safeRelease(m_indexBuffer);
    }
    IndexBufferDynamic(const IndexBufferDynamic&) = delete;
    IndexBufferDynamic& operator=(const IndexBufferDynamic&) = delete;

    // Room for lockSize indices: after the data written before when it fits with room to spare
    // (no-overwrite), otherwise at position 0 of a discarded buffer.
    IndexType* lock(std::uint32_t lockSize)
    {
        m_discarded = false;
        Z3D_ENFORCE(!isLocked(), "You are trying to lock a locked buffer!");
        Z3D_ENFORCE(lockSize <= size(), "Index buffer too small");
        std::uint32_t position = m_curPos;
        bool discard = false;
        std::uint32_t lockFlags = Platform::LOCK_NOOVERWRITE | Platform::LOCK_NOSYSLOCK;
        if (lockSize >= freeRoom()) {
            position = 0;
            discard = true;
            lockFlags = Platform::LOCK_DISCARD | Platform::LOCK_NOSYSLOCK;
        }
        IndexType* lockedData = nullptr;
        const HRESULT hr = m_indexBuffer->lock(static_cast<std::uint32_t>(position * sizeof(IndexType)),
                                               static_cast<std::uint32_t>(lockSize * sizeof(IndexType)),
                                               reinterpret_cast<void**>(&lockedData), lockFlags);
        Z3D_ENFORCE(hr, "Unable to lock dynamic index buffer!");
        assert(lockedData != nullptr);
        m_discarded = discard;
        m_curPos = position + lockSize;
        m_locked = true;
        return lockedData;
    }
    void unlock()
    {
        if (!m_locked) return;
        m_locked = false;
        const HRESULT hr = m_indexBuffer->unlock();
        Z3D_ENFORCE(hr, "Unable to unlock IndexBufferDynamic!");
    }
    void upload(const IndexType* data, std::uint32_t count)
    {
        if (count == 0) return;
        std::memcpy(lock(count), data, count * sizeof(IndexType));
        unlock();
    }

    std::uint32_t position() const { return m_curPos; }
    std::uint32_t size() const { return m_size; }
    std::uint32_t capacity() const { return m_size; }
    std::uint32_t freeRoom() const { return m_size - m_curPos; }
    bool isLocked() const { return m_locked; }
    // True when the last lock discarded the buffer and started again at position 0.
    bool isDiscarded() const { return m_discarded; }
    Platform::GfxIndexBuffer* deviceBuffer() const { return m_indexBuffer; }

private:
    Platform::GfxIndexBuffer* m_indexBuffer = nullptr;
    std::uint32_t m_curPos = 0;
    std::uint32_t m_size;
    bool m_discarded = false;
    bool m_locked = false;
};

}  // namespace Zelk3D::DX9
