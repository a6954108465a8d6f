// Writer and reader of the engine's binary chunk files: nested chunks, each a 12-byte
// little-endian header (identifier, payload size, number of child chunks) and its payload,
// which is either raw data or the child chunks.
#pragma once

#include "Common/Core/Z3D_Serializable.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <type_traits>
#include <vector>

namespace Zelk3D {

// Bytes in a chunk header.
constexpr std::int32_t ChunkSize = 12;

// Writes a chunk file in one forward pass: each header is first a placeholder and is patched
// once the chunk's size is known.
class BinarySerializer
{
public:
    // Moves the stream to offset 0. The stream must be open for binary output and seekable.
    explicit BinarySerializer(std::ostream& stream);
    ~BinarySerializer();
    BinarySerializer(const BinarySerializer&) = delete;
    BinarySerializer& operator=(const BinarySerializer&) = delete;

    // Writes one chunk whose payload is what the object's writeBinary produces (raw data or
    // further chunks).
    void writeChunk(std::int32_t id, Serializable& object);

    // The steps of writeChunk, for writers that produce a chunk's payload themselves.
    void pushChunk(std::int32_t id);
    void writeHeaderPlaceholder();
    void endChunk();  // patches the innermost open chunk's header
    void popChunk();  // closes the innermost open chunk

    void writeInt32(std::int32_t value);
    void writeInt16(std::int16_t value);
    void writeByte(std::uint8_t value);
    // Copies the bytes as they lie in memory (floats as IEEE single precision).
    void writeBytes(const void* data, std::size_t count);

    // The element count, then the elements as they lie in memory.
    template <class T, class A>
    void writeArray(const std::vector<T, A>& values)
    {
        static_assert(std::is_trivially_copyable_v<T>, "array elements are written as raw bytes");
        writeInt32(static_cast<std::int32_t>(values.size()));
        writeBytes(values.data(), values.size() * sizeof(T));
    }

    // Bytes written from offset 0.
    std::int32_t getPosition() const { return m_position; }

private:
    struct Chunk
    {
        std::int32_t id;
        std::int32_t m_position;  // stream offset of the header
        std::int32_t size;
        std::int32_t numChildren;
    };

    void writeWord(std::int32_t value);

    std::ostream& m_stream;
    std::int32_t m_position;
    // Open chunks, outermost first; the last one is the current chunk.
    std::vector<Chunk> m_open;
};

// Reads a chunk file by walking its chunk tree: chunks are entered by identifier, and what a
// reader does not ask for is skipped. Every header and every read is checked against the
// chunk that holds it, so a damaged or truncated file raises a GeneralException instead of
// yielding garbage.
class BinaryDeserializer
{
public:
    // Reads the header of the file's one top-level chunk. A stream that is not good fails the
    // enforcement "Invalid input stream state".
    explicit BinaryDeserializer(std::istream& stream);
    ~BinaryDeserializer();
    BinaryDeserializer(const BinaryDeserializer&) = delete;
    BinaryDeserializer& operator=(const BinaryDeserializer&) = delete;

    // True when the current chunk has a direct child with that identifier.
    bool hasChunk(std::int32_t id) const;
    // Makes the first direct child with that identifier current and positions the stream at
    // its payload; false, with nothing changed, when there is none.
    bool enterChunk(std::int32_t id);
    // Makes the enclosing chunk current again. The top of the file cannot be left.
    void leaveChunk();
    // Lets the object read the chunk with that identifier; an absent chunk is skipped and the
    // object left untouched.
    void readChunk(std::int32_t id, Serializable& object);

    void readInt32(std::int32_t& value);
    void readInt16(std::int16_t& value);
    void readByte(std::uint8_t& value);
    void readBytes(void* data, std::size_t count);

    // The element count, then the elements; a count that does not fit in what remains of the
    // chunk fails before anything is allocated.
    template <class T, class A>
    void readArray(std::vector<T, A>& values)
    {
        static_assert(std::is_trivially_copyable_v<T>, "array elements are read as raw bytes");
        std::int32_t count = 0;
        readInt32(count);
        checkArray(count, sizeof(T));
        values.resize(static_cast<std::size_t>(count));
        readBytes(values.data(), values.size() * sizeof(T));
    }

    // The read position: bytes from offset 0.
    std::int64_t getPosition() const { return m_position; }

private:
    struct Chunk
    {
        std::int32_t id;
        std::int64_t m_position;  // stream offset of the header
        std::int64_t size;
        std::int32_t numChildren;
        Chunk* m_parent;
        std::vector<std::unique_ptr<Chunk>> children;  // as last scanned

        std::int64_t payloadEnd() const { return m_position + ChunkSize + size; }
    };

    void scanChildren();
    void seek(std::int64_t position);
    Chunk* findChild(std::int32_t id) const;
    void checkArray(std::int32_t count, std::size_t elementSize);

    std::istream& m_stream;
    std::int64_t m_position;
    std::unique_ptr<Chunk> m_root;
    Chunk* m_current;
};

}  // namespace Zelk3D
