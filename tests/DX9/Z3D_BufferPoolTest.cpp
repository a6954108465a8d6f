// The vertex and index buffer pools on the real device: growth of static and dynamic pools with
// their log lines, discard versus no-overwrite locks, refused locks, and the reset of the pools.
#include "DX9/Z3D_BufferManager.h"
#include "DX9/Z3D_DX9TestContext.h"

#include "Base/Z3D_Exceptions.h"

#include <gtest/gtest.h>

#include <functional>

#include <numeric>
#include <string>
#include <vector>

namespace Zelk3D::DX9 {
namespace {

using TestSupport::dx9Context;
using TestSupport::dx9Device;
using TestSupport::dx9LogLines;

// Calls dx9Context() first so that the shared kit, and with it the device, exists before any pool
// is built. The returned lambda asks dx9Device() for the device on every call instead of capturing
// it.
DeviceSource device()
{
    dx9Context();
    return []() -> Platform::GfxDevice& { return dx9Device(); };
}

// The DX9 lines logged while f ran.
template <class F>
std::vector<std::string> linesDuring(F f)
{
    // The count is taken before f runs because dx9LogLines rereads the whole log each time.
    // Skipping that many lines leaves only the lines f added.
    const std::size_t before = dx9LogLines().size();
    f();
    const std::vector<std::string> all = dx9LogLines();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
}

TEST(BufferPoolTest, StaticPoolDoublesItsSizeForEachNewBufferAndLogsIt)
{
    // The pool starts at 32768. Its first static buffer is made at double that, 65536, as the
    // expected log line shows, and a 1000-element request fits in it.
    BufferPool<VertexBufferStatic<float>> pool(32768, device());
    VertexBufferStatic<float>* first = nullptr;
    EXPECT_EQ(linesDuring([&] { first = pool.getStaticBuffer(1000); }),
              std::vector<std::string>{"Out of buffer space. Creating new static buffer of size: 65536"});
    EXPECT_EQ(65536u, first->capacity());
    EXPECT_EQ(0u, first->position());
    // Locking 1000 elements and unlocking moves the buffer's position to 1000. That used room is
    // what the next request is measured against.
    first->lock(1000);
    first->unlock();

    VertexBufferStatic<float>* again = nullptr;
    // 64536 elements are still free, so a second request for 1000 gets the same buffer back and
    // nothing is logged.
    EXPECT_TRUE(linesDuring([&] { again = pool.getStaticBuffer(1000); }).empty());
    EXPECT_EQ(first, again);
    EXPECT_EQ(1000u, again->position());

    VertexBufferStatic<float>* larger = nullptr;
    // 70000 does not fit in the 64536 left, so the pool doubles again to 131072, which does hold
    // 70000.
    EXPECT_EQ(linesDuring([&] { larger = pool.getStaticBuffer(70000); }),
              std::vector<std::string>{"Out of buffer space. Creating new static buffer of size: 131072"});
    EXPECT_EQ(131072u, larger->capacity());
    ASSERT_EQ(2u, pool.buffers().size());

    // A request larger than any size the pool would pick gets a buffer of its own size.
    VertexBufferStatic<float>* huge = pool.getStaticBuffer(600000);
    // Doubling 131072 gives 262144, which is still below 600000. The buffer therefore takes the
    // request's own size, while the pool's recorded size still moves on to 262144.
    EXPECT_EQ(600000u, huge->capacity());
    EXPECT_EQ(262144u, pool.bufferSize());
}

TEST(BufferPoolTest, DynamicPoolServesOnlyRequestsSmallerThanABuffer)
{
    // The dynamic pool makes its first buffer exactly the size asked for, 40000, and doubles its
    // next size from 32768 to 65536.
    BufferPool<VertexBufferDynamic<float>> pool(32768, device());
    VertexBufferDynamic<float>* first = nullptr;
    EXPECT_EQ(linesDuring([&] { first = pool.getBuffer(40000); }),
              std::vector<std::string>{"Creating vertex buffer. Size: 40000"});
    EXPECT_EQ(40000u, first->size());
    EXPECT_EQ(65536u, pool.bufferSize());

    // Its whole size is not greater than 40000: a new buffer of the next size.
    VertexBufferDynamic<float>* second = pool.getBuffer(40000);
    EXPECT_NE(first, second);
    EXPECT_EQ(65536u, second->size());
    // The first buffer in creation order that is large enough.
    EXPECT_EQ(first, pool.getBuffer(39999));
    // 50000 is more than the first buffer's 40000, so the search goes on to the 65536 buffer.
    EXPECT_EQ(second, pool.getBuffer(50000));
    // Neither lookup made a buffer, so the pool still holds only the two it created.
    EXPECT_EQ(2u, pool.buffers().size());
}

// A row of the lock tables below: a lock of lockSize follows a 60-element lock on a 100-element
// buffer. expectedStart is where that second lock begins: 60 when it appends, 0 after a discard.
struct LockCase
{
    const char* name;
    std::uint32_t lockSize;
    std::uint32_t expectedStart;
    bool expectedDiscard;
};

TEST(BufferPoolTest, DynamicVertexLockAppendsUntilTheRestIsTooSmall)
{
    // After 60 elements, 40 remain. A 40-lock fits and appends, ending at 100; a 41-lock does not
    // fit, discards, and ends at 41.
    const LockCase cases[] = {
        {"exact fit appends", 40, 60, false},
        {"one more discards", 41, 0, true},
        {"small lock appends", 1, 60, false},
    };
    for (const LockCase& c : cases) {
        VertexBufferDynamic<float> buffer(dx9Device(), 100);
        buffer.lock(60);
        buffer.unlock();
        buffer.lock(c.lockSize);
        buffer.unlock();
        EXPECT_EQ(c.expectedDiscard, buffer.isDiscarded()) << c.name;
        EXPECT_EQ(c.expectedStart + c.lockSize, buffer.position()) << c.name;
    }
}

TEST(BufferPoolTest, DynamicIndexLockDiscardsOnAnExactFit)
{
    // Here the exact fit is the case that differs from the vertex buffer. 40 locked into 40 free
    // discards and ends at 40; only 39 appends, ending at 99.
    const LockCase cases[] = {
        {"exact fit discards", 40, 0, true},
        {"smaller appends", 39, 60, false},
        {"larger discards", 41, 0, true},
    };
    for (const LockCase& c : cases) {
        IndexBufferDynamic<unsigned short> buffer(dx9Device(), 100);
        buffer.lock(60);
        buffer.unlock();
        // The first lock on an empty buffer is expected never to discard.
        EXPECT_FALSE(buffer.isDiscarded());
        buffer.lock(c.lockSize);
        buffer.unlock();
        EXPECT_EQ(c.expectedDiscard, buffer.isDiscarded()) << c.name;
        EXPECT_EQ(c.expectedStart + c.lockSize, buffer.position()) << c.name;
    }
}

TEST(BufferPoolTest, DynamicLockWritesWhereThePositionSaid)
{
    // Eight floats. The first lock writes 1 to 6; the second asks for 4 when only 2 remain, so it
    // discards.
    VertexBufferDynamic<float> buffer(dx9Device(), 8);
    float* data = buffer.lock(6);
    std::iota(data, data + 6, 1.0f);
    buffer.unlock();
    data = buffer.lock(4);  // discards: starts again at 0
    EXPECT_TRUE(buffer.isDiscarded());
    std::fill(data, data + 4, 9.0f);
    buffer.unlock();

    void* bytes = nullptr;
    ASSERT_EQ(S_OK, buffer.deviceBuffer()->lock(0, 0, &bytes, Platform::LOCK_READONLY));
    const float* read = static_cast<const float*>(bytes);
    // The four 9s land at elements 0 to 3 while 5 and 6 from the first lock are still there. So
    // the discarded lock restarted writing at 0 without clearing what came after.
    EXPECT_EQ(std::vector<float>({9, 9, 9, 9, 5, 6}), std::vector<float>(read, read + 6));
    buffer.deviceBuffer()->unlock();
}

// A named action that must throw a GeneralException whose message equals text.
struct RefusedLock
{
    const char* name;
    std::function<void()> lock;
    std::string text;
};

TEST(BufferPoolTest, LocksThatCannotBeServedFailWithTheBuffersOwnMessage)
{
    dx9Context();
    IndexBufferStatic<unsigned short> staticIndices(dx9Device(), 100);
    VertexBufferStatic<float> staticVertices(dx9Device(), 100);
    IndexBufferDynamic<unsigned short> dynamicIndices(dx9Device(), 100);
    VertexBufferDynamic<float> dynamicVertices(dx9Device(), 100);
    // Only the static buffers are pre-filled to 60, leaving 40 free; the dynamic ones stay empty
    // with 100 free.
    staticIndices.lock(60);
    staticIndices.unlock();
    staticVertices.lock(60);
    staticVertices.unlock();
    // The source paths form part of each expected enforcement message.
    const std::string indexStatic = "src/DX9/Z3D_IndexBufferStaticDX9.h";
    const std::string vertexStatic = "src/DX9/Z3D_VertexBufferStaticDX9.h";
    const std::string indexDynamic = "src/DX9/Z3D_IndexBufferDynamicDX9.h";
    const std::string vertexDynamic = "src/DX9/Z3D_VertexBufferDynamicDX9.h";
    const RefusedLock cases[] = {
        // A static buffer never wraps: a lock past its end is refused, even one within its capacity.
        {"static indices past the end", [&] { staticIndices.lock(41); },
         "Enforcement 'lockSize <= freeRoom()' failed with message 'Not enough space in index buffer' in file '" +
             indexStatic + "'"},
        {"static vertices past the end", [&] { staticVertices.lock(41); },
         "Enforcement 'lockSize <= freeRoom()' failed with message 'Vertex buffer is too small' in file '" +
             vertexStatic + "'"},
        {"dynamic indices larger than the buffer", [&] { dynamicIndices.lock(101); },
         "Enforcement 'lockSize <= size()' failed with message 'Index buffer too small' in file '" + indexDynamic + "'"},
        {"dynamic vertices larger than the buffer", [&] { dynamicVertices.lock(101); },
         "Enforcement 'lockSize <= m_size' failed with message 'Vertex buffer too small' in file '" + vertexDynamic + "'"},
        {"static indices locked twice", [&] { staticIndices.lock(1); staticIndices.lock(1); },
         "Enforcement '!m_locked' failed with message 'The buffer is already locked' in file '" + indexStatic + "'"},
        {"static vertices locked twice", [&] { staticVertices.lock(1); staticVertices.lock(1); },
         "Enforcement '!isLocked()' failed with message 'The static vb is already locked' in file '" + vertexStatic + "'"},
        {"dynamic indices locked twice", [&] { dynamicIndices.lock(1); dynamicIndices.lock(1); },
         "Enforcement '!isLocked()' failed with message 'You are trying to lock a locked buffer!' in file '" +
             indexDynamic + "'"},
        {"dynamic vertices locked twice", [&] { dynamicVertices.lock(1); dynamicVertices.lock(1); },
         "Enforcement '!isLocked()' failed with message 'Hey, this buffer is already locked!' in file '" +
             vertexDynamic + "'"},
    };
    // The cases run in order on the same four buffers. A case that does not throw records a
    // failure, and the loop carries on. In each locked-twice case the first lock succeeds and
    // stays held.
    for (const RefusedLock& c : cases) {
        try {
            c.lock();
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const GeneralException& e) {
            EXPECT_EQ(c.text, e.message()) << c.name;
            EXPECT_GT(e.code(), 0) << c.name;
        }
    }
    // A refused lock leaves the position where it was.
    EXPECT_EQ(61u, staticIndices.position());
    // 61 is the setup's 60 plus the 1 taken by the first lock of the locked-twice case. The
    // refused 41-element lock added nothing.
    EXPECT_EQ(61u, staticVertices.position());
    // The first unlock releases the lock left held by the locked-twice case; the second finds
    // nothing locked.
    staticIndices.unlock();
    staticIndices.unlock();  // unlocking an unlocked buffer does nothing
    EXPECT_FALSE(staticIndices.isLocked());
}

// Only two of the manager's pools hold buffers, yet the same line is expected four times.
TEST(BufferPoolTest, DestroyingTheBuffersLogsOneLinePerPoolAndRestoresTheSize)
{
    BufferManager manager(32768, device());
    manager.staticVertices.getStaticBuffer(10);
    manager.dynamicIndices.getBuffer(10);
    const std::string line = "BufferManager is destroying buffers, setting buffer size back to :32768";
    EXPECT_EQ(linesDuring([&] { manager.destroyBuffers(); }), std::vector<std::string>(4, line));
    EXPECT_TRUE(manager.staticVertices.buffers().empty());
    // Both pools go back to the construction size, 32768, even though the static pool had doubled
    // to 65536.
    EXPECT_EQ(32768u, manager.staticVertices.bufferSize());
    EXPECT_EQ(32768u, manager.dynamicIndices.bufferSize());
}

}  // namespace
}  // namespace Zelk3D::DX9
