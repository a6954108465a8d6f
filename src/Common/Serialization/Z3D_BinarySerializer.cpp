// The chunk writer and the checked chunk reader.
#include "Common/Serialization/Z3D_BinarySerializer.h"

#include "Base/Z3D_Enforce.h"

#include <cstdio>
#include <limits>
#include <string>

namespace Zelk3D {

namespace {

// Header words of a chunk whose writing was interrupted.
constexpr std::int32_t PlaceholderWords[3] = {0xBABE, 0xCAFE, 0xDEAD};

// Formats a chunk identifier for messages as eight uppercase hex digits, so 255 becomes
// "0x000000FF". The unsigned cast makes a negative identifier print as its bit pattern rather than
// with a minus sign.
std::string hexId(std::int32_t id)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(id));
    return text;
}

std::string number(std::int64_t n)
{
    return std::to_string(n);
}

// Assembles four bytes least significant first, the order writeWord emits, so the bytes 01 00 00
// 00 give 1. The shifts are done on unsigned values, and the result is cast back to a signed word
// only at the end.
std::int32_t decodeWord(const unsigned char* bytes)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                     static_cast<std::uint32_t>(bytes[2]) << 16 |
                                     static_cast<std::uint32_t>(bytes[3]) << 24);
}

}  // namespace

// A damaged file is a run-time failure: "Exception '<text>' occurred in file '<file>' line:<n>".
#define Z3D_CHUNK_FAILURE(text) \
    throwException<GeneralException>("Exception '" + (text) + "' occurred in file '" __FILE__ "'", __LINE__)

// Offset 0 of the stream is taken as offset 0 of the file. m_position mirrors the stream offset
// from here on, and endChunk relies on that when it seeks back to a header.
BinarySerializer::BinarySerializer(std::ostream& stream) : m_stream(stream), m_position(0)
{
    m_stream.seekp(0);
}

BinarySerializer::~BinarySerializer() = default;

// The order matters. pushChunk records where the header goes and counts the chunk in its parent.
// The placeholder reserves the header's 12 bytes, so the payload starts after them. endChunk needs
// the chunk still on the stack to patch it, and popChunk comes last. Any writeChunk called from
// inside writeBinary becomes a child of this chunk.
void BinarySerializer::writeChunk(std::int32_t id, Serializable& object)
{
    pushChunk(id);
    writeHeaderPlaceholder();
    object.writeBinary(*this);
    endChunk();
    popChunk();
}

// Counting the new chunk in the enclosing open chunk is what later fills that header's child
// count. The new record starts with size and child count zero, and its offset is the current write
// position, where the header is about to be written.
void BinarySerializer::pushChunk(std::int32_t id)
{
    if (!m_open.empty()) {
        ++m_open.back().numChildren;
    }
    m_open.push_back(Chunk{id, m_position, 0, 0});
}

// Reserves the header's room, so every payload byte lands at its final offset. These words stay in
// the file if endChunk never patches them.
void BinarySerializer::writeHeaderPlaceholder()
{
    for (std::int32_t word : PlaceholderWords) {
        writeWord(word);
    }
}

// For example, with the header at offset 20 and 30 payload bytes, m_position is 62 and the size is
// 62 - 20 - 12 = 30. m_position is reset to the header offset before the three words are
// rewritten, because writeWord advances it. Returning to the saved end lets later writes append
// after the chunk.
void BinarySerializer::endChunk()
{
    Z3D_ENFORCE(!m_open.empty(), "No chunk is open");
    Chunk& chunk = m_open.back();
    chunk.size = m_position - chunk.m_position - ChunkSize;
    const std::int32_t end = m_position;
    m_stream.seekp(chunk.m_position);
    m_position = chunk.m_position;
    writeWord(chunk.id);
    writeWord(chunk.size);
    writeWord(chunk.numChildren);
    m_stream.seekp(end);
    m_position = end;
}

// Only drops the record. endChunk must already have run, or the header keeps its placeholder
// words.
void BinarySerializer::popChunk()
{
    Z3D_ENFORCE(!m_open.empty(), "No chunk is open");
    m_open.pop_back();
}

void BinarySerializer::writeInt32(std::int32_t value)
{
    writeWord(value);
}

void BinarySerializer::writeInt16(std::int16_t value)
{
    const auto bits = static_cast<std::uint16_t>(value);
    const unsigned char bytes[2] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8)};
    writeBytes(bytes, sizeof bytes);
}

void BinarySerializer::writeByte(std::uint8_t value)
{
    writeBytes(&value, 1);
}

// A zero count returns before touching the stream. A failed write throws with the offset where it
// happened. m_position advances only after a successful write.
void BinarySerializer::writeBytes(const void* data, std::size_t count)
{
    if (count == 0) {
        return;
    }
    m_stream.write(static_cast<const char*>(data), static_cast<std::streamsize>(count));
    if (!m_stream) {
        Z3D_CHUNK_FAILURE("Writing " + number(static_cast<std::int64_t>(count)) + " bytes at offset " +
                          number(m_position) + " failed");
    }
    m_position += static_cast<std::int32_t>(count);
}

// Emits the least significant byte first whatever the host's byte order, the layout that
// decodeWord reads back.
void BinarySerializer::writeWord(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                    static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
    writeBytes(bytes, sizeof bytes);
}

// The root's header sits at -12, so its payload starts at offset 0 and its size is the file
// length. For a 100-byte file, payloadEnd is -12 + 12 + 100 = 100. clear() drops any error state
// left by measuring the stream before scanChildren seeks.
BinaryDeserializer::BinaryDeserializer(std::istream& stream) : m_stream(stream), m_position(0), m_current(nullptr)
{
    Z3D_ENFORCE(m_stream.good(), "Invalid input stream state");

    // The root is a chunk around the whole file, so the top-level chunk must fit in the file.
    std::int64_t length = std::numeric_limits<std::int64_t>::max() - 2 * ChunkSize;
    m_stream.seekg(0, std::ios::end);
    const std::streamoff end = m_stream.tellg();
    if (end >= 0) {
        length = end;
    }
    m_stream.clear();
    m_root.reset(new Chunk{-1, -ChunkSize, length, 1, nullptr, {}});
    m_current = m_root.get();
    scanChildren();
}

BinaryDeserializer::~BinaryDeserializer() = default;

bool BinaryDeserializer::hasChunk(std::int32_t id) const
{
    return findChild(id) != nullptr;
}

// On a miss, m_current is untouched. On a hit, scanChildren reads the child's own child headers.
// For a chunk with children, this leaves the stream after the last child's header; for a leaf
// chunk, it leaves it at the payload.
bool BinaryDeserializer::enterChunk(std::int32_t id)
{
    Chunk* child = findChild(id);
    if (!child) {
        return false;
    }
    m_current = child;
    scanChildren();
    return true;
}

// The enforcement stops at the root because the root has no parent. Clearing frees the left
// chunk's child records, and entering that chunk again rescans them from the stream.
void BinaryDeserializer::leaveChunk()
{
    Z3D_ENFORCE(m_current->m_parent, "Cannot remove the root chunk");
    m_current->children.clear();  // the enclosing chunk keeps its records: no header is read again
    m_current = m_current->m_parent;
}

void BinaryDeserializer::readChunk(std::int32_t id, Serializable& object)
{
    if (enterChunk(id)) {
        object.readBinary(*this);
        leaveChunk();
    }
}

// readBytes checks the bounds first, so a word cut short by the chunk end or the file end throws
// instead of being decoded from partial bytes.
void BinaryDeserializer::readInt32(std::int32_t& value)
{
    unsigned char bytes[4];
    readBytes(bytes, sizeof bytes);
    value = decodeWord(bytes);
}

void BinaryDeserializer::readInt16(std::int16_t& value)
{
    unsigned char bytes[2];
    readBytes(bytes, sizeof bytes);
    // Same byte order as writeInt16: the bytes 34 12 give 0x1234. The unsigned value is cast to
    // signed only at the end.
    value = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8));
}

void BinaryDeserializer::readByte(std::uint8_t& value)
{
    readBytes(&value, 1);
}

// Checks twice: first against the current chunk's payload end, then against what the stream
// actually delivered. The first test also catches a position already past the end before the
// subtraction. For example, with the payload ending at 40 and the position at 38, reading 4 bytes
// fails with nothing read.
void BinaryDeserializer::readBytes(void* data, std::size_t count)
{
    if (count == 0) {
        return;
    }
    const std::int64_t end = m_current->payloadEnd();
    if (m_position > end || count > static_cast<std::uint64_t>(end - m_position)) {
        Z3D_CHUNK_FAILURE("Reading " + number(static_cast<std::int64_t>(count)) + " bytes at offset " +
                          number(m_position) + " runs past the end of chunk " + hexId(m_current->id) +
                          " at offset " + number(end));
    }
    m_stream.read(static_cast<char*>(data), static_cast<std::streamsize>(count));
    if (m_stream.gcount() != static_cast<std::streamsize>(count)) {
        Z3D_CHUNK_FAILURE("Reading " + number(static_cast<std::int64_t>(count)) + " bytes at offset " +
                          number(m_position) + " failed: the file ends at offset " +
                          number(m_position + m_stream.gcount()));
    }
    m_position += static_cast<std::int64_t>(count);
}

// m_position - 4 is the offset of the count word that readArray has just read. A negative count is
// refused, and the product is computed in 64-bit unsigned arithmetic. For example, 1000 four-byte
// elements with 100 bytes left fails, because 4000 > 100.
void BinaryDeserializer::checkArray(std::int32_t count, std::size_t elementSize)
{
    const std::int64_t remaining = m_current->payloadEnd() - m_position;
    if (count < 0 || static_cast<std::uint64_t>(count) * elementSize > static_cast<std::uint64_t>(remaining)) {
        Z3D_CHUNK_FAILURE("Array of " + number(count) + " elements of " +
                          number(static_cast<std::int64_t>(elementSize)) + " bytes at offset " +
                          number(m_position - 4) + " does not fit in the " + number(remaining) +
                          " bytes left in chunk " + hexId(m_current->id));
    }
}

// Reads the headers of the current chunk's direct children only. Each header is checked to fit
// inside the parent's payload, and then the stream skips that child's payload to reach the next
// header. The root gets its own message because too little room there means the file is shorter
// than one header.
void BinaryDeserializer::scanChildren()
{
    Chunk& chunk = *m_current;
    chunk.children.clear();
    seek(chunk.m_position + ChunkSize);
    const std::int64_t end = chunk.payloadEnd();
    for (std::int32_t i = 0; i < chunk.numChildren; ++i) {
        const std::int64_t position = m_position;
        if (end - position < ChunkSize && !chunk.m_parent) {
            Z3D_CHUNK_FAILURE("File of " + number(end) + " bytes holds no complete chunk header");
        }
        if (end - position < ChunkSize) {
            Z3D_CHUNK_FAILURE("Chunk " + hexId(chunk.id) + " at offset " + number(chunk.m_position) + " claims " +
                              number(chunk.numChildren) + " children but has room for only " + number(i));
        }
        unsigned char header[ChunkSize];
        readBytes(header, sizeof header);
        auto child = std::make_unique<Chunk>(
            Chunk{decodeWord(header), position, decodeWord(header + 4), decodeWord(header + 8), &chunk, {}});
        // A negative size or child count, or a child ending past the parent's payload, is refused
        // here. That keeps every later seek and read inside the parent.
        if (child->size < 0 || child->numChildren < 0 || child->payloadEnd() > end) {
            Z3D_CHUNK_FAILURE("Chunk " + hexId(child->id) + " at offset " + number(position) + " claims " +
                              number(child->size) + " bytes and " + number(child->numChildren) +
                              " children, which do not fit before offset " + number(end));
        }
        const std::int64_t next = child->payloadEnd();
        chunk.children.push_back(std::move(child));
        // No seek follows the last child; enterChunk repositions the stream through scanChildren
        // before any payload is read.
        if (i + 1 < chunk.numChildren) {
            seek(next);
        }
    }
}

// Clears first, because a stream left in a failed state by an earlier read would ignore seekg.
void BinaryDeserializer::seek(std::int64_t position)
{
    m_stream.clear();
    m_stream.seekg(position);
    m_position = position;
}

// Returns the first match in file order, so when identifiers repeat, only the first of them can be
// entered.
BinaryDeserializer::Chunk* BinaryDeserializer::findChild(std::int32_t id) const
{
    for (const auto& child : m_current->children) {
        if (child->id == id) {
            return child.get();
        }
    }
    return nullptr;
}

}  // namespace Zelk3D
