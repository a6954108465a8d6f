// A dynamic vertex buffer of the pools: vertices rewritten every frame are appended without
// waiting for the device, and the buffer is discarded and restarted when the rest is too small.
#pragma once

#include "Base/Z3D_Log.h"
#include "DX9/Z3D_DeviceCheckDX9.h"
#include "Platform/GfxDevice.h"

#include <cassert>
#include <cstdint>
#include <string>

namespace Zelk3D::DX9 {

template <class VertexType>
class VertexBufferDynamic
{
public:
    // count and m_size are in vertices. The device buffer holds count * sizeof(VertexType) bytes,
    // dynamic and write-only, in the default pool.
    VertexBufferDynamic(Platform::GfxDevice& device, std::uint32_t count) : m_size(count)
    {
        logToChannel(LOGCHANNEL_DX9, "Creating vertex buffer. Size: " + std::to_string(count));
        Z3D_ENFORCE_DEVICE(device.createVertexBuffer(count * static_cast<std::uint32_t>(sizeof(VertexType)),
                                                     Platform::USAGE_DYNAMIC | Platform::USAGE_WRITEONLY,
                                                     Platform::Pool::Default, &m_vertexBuffer),
                           "device->CreateVertexBuffer(description.Size*sizeof(VertexType), description.Usage, "
                           "description.FVF, description.Pool, &m_vertexBuffer, 0)",
                           "Vertex buffer creation error");
    }
    virtual ~VertexBufferDynamic()
    {
        // The buffer is unlocked first if a lock is still open, and only then released.
        unlock();
        Platform::safeRelease(m_vertexBuffer);
    }
    VertexBufferDynamic(const VertexBufferDynamic&) = delete;
    VertexBufferDynamic& operator=(const VertexBufferDynamic&) = delete;

    // Room for lockSize units: after the data written before when it fits (no-overwrite, an
    // exact fit included), otherwise at position 0 of a discarded buffer.
    VertexType* lock(std::uint32_t lockSize)
    {
        // The flag is reset before the checks, so a lock that throws leaves isDiscarded false
        // rather than stale.
        m_discarded = false;
        Z3D_ENFORCE(!isLocked(), "Hey, this buffer is already locked!");
        Z3D_ENFORCE(lockSize <= m_size, "Vertex buffer too small");
        std::uint32_t position = m_curPos;
        bool discard = false;
        std::uint32_t flags = Platform::LOCK_NOOVERWRITE;
        // For example, with size 1000 and position 900, a lock of 100 fits exactly and gets
        // no-overwrite at 900, moving the position to 1000. A following lock of 1 finds no room
        // and discards, starting again at 0.
        if (freeRoom() < lockSize) {
            position = 0;
            discard = true;
            flags = Platform::LOCK_DISCARD;
        }
        VertexType* lockedData = nullptr;
        const HRESULT hr = m_vertexBuffer->lock(static_cast<std::uint32_t>(position * sizeof(VertexType)),
                                                static_cast<std::uint32_t>(lockSize * sizeof(VertexType)),
                                                reinterpret_cast<void**>(&lockedData), flags);
        Z3D_ENFORCE(hr, "Unable to lock vertex buffer");
        assert(lockedData != nullptr);
        m_discarded = discard;
        // The position moves past the locked range. Both branches keep position + lockSize <=
        // m_size, so freeRoom never underflows.
        m_curPos = position + lockSize;
        m_locked = true;
        return lockedData;
    }
    void unlock()
    {
        if (!m_locked) return;
        m_locked = false;
        const HRESULT hr = m_vertexBuffer->unlock();
        Z3D_ENFORCE(hr, "Unable to unlock vertex buffer");
    }

    std::uint32_t position() const { return m_curPos; }
    std::uint32_t size() const { return m_size; }
    // Same value as size(): the buffer never grows.
    std::uint32_t capacity() const { return m_size; }
    std::uint32_t freeRoom() const { return m_size - m_curPos; }
    bool isLocked() const { return m_locked; }
    // True after a discarding lock: earlier vertices are gone and the returned data starts at
    // position 0, that is at position() minus the lock size.
    bool isDiscarded() const { return m_discarded; }
    Platform::GfxVertexBuffer* deviceBuffer() const { return m_vertexBuffer; }

private:
    Platform::GfxVertexBuffer* m_vertexBuffer = nullptr;
    std::uint32_t m_size;
    std::uint32_t m_curPos = 0;
    bool m_locked = false;
    bool m_discarded = false;
};

}  // namespace Zelk3D::DX9
