// Chunk files byte for byte, reading them back by identifier, and damaged files that must fail.
#include "Common/Serialization/Z3D_BinarySerializer.h"

#include "Base/Z3D_Exceptions.h"
#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace Zelk3D;

namespace {

const char* const SOURCE = "src/Common/Serialization/Z3D_BinarySerializer.cpp";

// An object whose binary hooks are given by the test.
struct Chunky : Serializable
{
    // Hooks run in place of real payload code. An unset hook writes or reads nothing, so the chunk
    // holds only its header.
    std::function<void(BinarySerializer&)> write;
    std::function<void(BinaryDeserializer&)> read;
    void writeBinary(BinarySerializer& s) override
    {
        // Calling an empty std::function would throw std::bad_function_call. The check turns an
        // unset hook into a no-op instead.
        if (write) {
            write(s);
        }
    }
    void readBinary(BinaryDeserializer& d) override
    {
        if (read) {
            read(d);
        }
    }
};

// Three floats, 12 bytes an element, the element size the array error messages name. Three of them
// make the 36 payload bytes counted in TypedWritesAreLittleEndianAndArraysAreCounted.
struct Vec3
{
    float x, y, z;
};

std::vector<unsigned char> bytesOf(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

std::string textOf(const std::vector<unsigned char>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Little-endian words, for spelling out expected files.
void put(std::vector<unsigned char>& out, std::int32_t word)
{
    // The word is cast to unsigned before shifting so negative values shift well defined, lowest
    // byte first: -1 gives FF FF FF FF, 0x01020304 gives 04 03 02 01.
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<unsigned char>(static_cast<std::uint32_t>(word) >> (8 * i)));
    }
}

// Spells out a 12-byte chunk header as the tests expect it: identifier, payload size, child count.
// The size counts child headers as well as payloads.
std::vector<unsigned char> header(std::int32_t id, std::int32_t size, std::int32_t children)
{
    std::vector<unsigned char> out;
    put(out, id);
    put(out, size);
    put(out, children);
    return out;
}

// The left operand is taken by value, so a + b + c chains without touching the named vectors.
std::vector<unsigned char> operator+(std::vector<unsigned char> a, const std::vector<unsigned char>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<unsigned char> writeFile(std::int32_t id, Serializable& object)
{
    std::ostringstream stream(std::ios::binary);
    {
        BinarySerializer serializer(stream);
        serializer.writeChunk(id, object);
    }
    // The serializer was destroyed at the closing brace above, so the bytes are taken only after
    // it is gone.
    return bytesOf(stream.str());
}

// A model file: 0xDEADBEEF holding an int chunk, an index-array chunk and a nested chunk.
std::vector<unsigned char> modelFile()
{
    // Payload sizes: ints 4, indices 4 + 3*2 = 10, inner 2 + 1 = 3, outer 12 + 3 = 15. Root is
    // (12+4) + (12+10) + (12+15) = 65, so the whole file is 77 bytes, the figures the damaged-file
    // cases quote.
    Chunky ints, indices, inner, outer, root;
    ints.write = [](BinarySerializer& s) { s.writeInt32(-2); };
    indices.write = [](BinarySerializer& s) { s.writeArray(std::vector<std::int16_t>{1, 2, 3}); };
    inner.write = [](BinarySerializer& s) {
        s.writeInt16(-300);
        s.writeByte(0xAB);
    };
    // These hooks capture the other objects by reference, which holds only because all of them
    // live until writeFile returns.
    outer.write = [&](BinarySerializer& s) { s.writeChunk(0x30, inner); };
    root.write = [&](BinarySerializer& s) {
        s.writeChunk(0xE0000001, ints);
        s.writeChunk(0xE0000002, indices);
        s.writeChunk(0x20, outer);
    };
    return writeFile(0xDEADBEEF, root);
}

template <class F>
GeneralException failure(F&& f)
{
    // Returns a copy of the first GeneralException thrown. Other exception types propagate and
    // fail the test.
    try {
        f();
    } catch (const GeneralException& e) {
        return e;
    }
    // When nothing was thrown, records a test failure and returns an exception whose message
    // matches nothing, so the caller's checks also fail.
    ADD_FAILURE() << "no GeneralException";
    return GeneralException("none", 0);
}

std::string located(const std::string& message, int line)
{
    // Text of an error raised with a source line, e.g. located("x", 241) gives "Exception 'x'
    // occurred in file '<SOURCE>' line:241".
    return "Exception '" + message + "' occurred in file '" + SOURCE + "' line:" + std::to_string(line);
}

}  // namespace

TEST(BinarySerializer, ObjectWithoutDataIsABareHeader)
{
    Chunky empty;
    // The first byte 0xEF shows the identifier is stored lowest byte first.
    EXPECT_EQ(writeFile(0xDEADBEEF, empty), header(0xDEADBEEF, 0, 0));
    EXPECT_EQ(writeFile(0xDEADBEEF, empty)[0], 0xEF);
}

TEST(BinarySerializer, ParentSizeCountsChildHeadersAndPayloads)
{
    Chunky child, parent;
    child.write = [](BinarySerializer& s) { s.writeInt32(0x01020304); };
    parent.write = [&](BinarySerializer& s) { s.writeChunk(7, child); };
    std::vector<unsigned char> payload;
    put(payload, 0x01020304);
    // Parent size 16 is the child's 12-byte header plus its 4-byte payload; the child count is 1.
    EXPECT_EQ(writeFile(0xDEADBEEF, parent), header(0xDEADBEEF, 16, 1) + header(7, 4, 0) + payload);
}

TEST(BinarySerializer, TypedWritesAreLittleEndianAndArraysAreCounted)
{
    Chunky object;
    object.write = [](BinarySerializer& s) {
        s.writeInt16(-2);
        s.writeByte(0x7F);
        s.writeArray(std::vector<Vec3>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    };
    const std::vector<unsigned char> file = writeFile(1, object);
    // Header 12, int16 2, byte 1, array count 4, three Vec3 of 12.
    ASSERT_EQ(file.size(), 12u + 2 + 1 + 4 + 36);
    // -2 as int16 is FE FF, then 7F, then the count 3 as a 32-bit word. Size 43 is everything
    // after the header.
    const std::vector<unsigned char> start = header(1, 43, 0) + std::vector<unsigned char>{0xFE, 0xFF, 0x7F, 3, 0, 0, 0};
    EXPECT_EQ(std::vector<unsigned char>(file.begin(), file.begin() + 19), start);
    float first = 0;
    // The float is copied out rather than cast, as offset 19 need not be aligned for a float.
    std::memcpy(&first, file.data() + 19, 4);
    EXPECT_EQ(first, 1.0f);
}

TEST(BinarySerializer, InterruptedChunkKeepsThePlaceholder)
{
    Chunky broken;
    broken.write = [](BinarySerializer&) { throw GeneralException("stop", 1); };
    std::ostringstream stream(std::ios::binary);
    BinarySerializer serializer(stream);
    EXPECT_THROW(serializer.writeChunk(5, broken), GeneralException);
    // The header is written with placeholder words before the payload. When the hook throws, those
    // words stay in the stream instead of identifier 5 and a real size.
    EXPECT_EQ(bytesOf(stream.str()), header(0xBABE, 0xCAFE, 0xDEAD));
}

TEST(BinarySerializer, EndingOrPoppingWithoutAnOpenChunkFails)
{
    std::ostringstream stream(std::ios::binary);
    BinarySerializer serializer(stream);
    // Pointers to both members, so each is checked against the same enforcement text. That text
    // carries no source line, unlike the located messages.
    for (auto step : {&BinarySerializer::endChunk, &BinarySerializer::popChunk}) {
        const GeneralException e = failure([&] { (serializer.*step)(); });
        EXPECT_EQ(e.message(), std::string("Enforcement '!m_open.empty()' failed with message 'No chunk is open' in file '") +
                                   SOURCE + "'");
    }
}

TEST(BinaryDeserializer, ReadsChildrenByIdentifierInAnyOrder)
{
    const std::string file = textOf(modelFile());
    // The nested chunk is read first in one pass and last in the other. Children are found by
    // identifier, not by where they sit in the file.
    for (bool nestedFirst : {false, true}) {
        std::istringstream stream(file, std::ios::binary);
        BinaryDeserializer reader(stream);
        std::int32_t value = 0;
        std::vector<std::int16_t> indices;
        std::int16_t shortValue = 0;
        std::uint8_t byte = 0;
        Chunky ints, array, inner, outer, root;
        ints.read = [&](BinaryDeserializer& d) { d.readInt32(value); };
        array.read = [&](BinaryDeserializer& d) { d.readArray(indices); };
        inner.read = [&](BinaryDeserializer& d) {
            d.readInt16(shortValue);
            d.readByte(byte);
        };
        outer.read = [&](BinaryDeserializer& d) { d.readChunk(0x30, inner); };
        root.read = [&](BinaryDeserializer& d) {
            EXPECT_TRUE(d.hasChunk(0xE0000002));
            EXPECT_FALSE(d.hasChunk(0x30));  // only direct children count
            if (nestedFirst) {
                d.readChunk(0x20, outer);
            }
            d.readChunk(0xE0000002, array);
            d.readChunk(0xE0000001, ints);
            if (!nestedFirst) {
                d.readChunk(0x20, outer);
            }
        };
        reader.readChunk(0xDEADBEEF, root);
        EXPECT_EQ(value, -2);
        EXPECT_EQ(indices, (std::vector<std::int16_t>{1, 2, 3}));
        EXPECT_EQ(shortValue, -300);
        EXPECT_EQ(byte, 0xAB);
    }
}

TEST(BinaryDeserializer, AbsentChunkLeavesObjectAndPositionAlone)
{
    const std::string file = textOf(modelFile());
    std::istringstream stream(file, std::ios::binary);
    BinaryDeserializer reader(stream);
    // Enters the root and then the int chunk, so reading is inside a payload when the absent
    // identifier is asked for.
    ASSERT_TRUE(reader.enterChunk(0xDEADBEEF));
    ASSERT_TRUE(reader.enterChunk(0xE0000001));
    const std::int64_t position = reader.getPosition();
    bool called = false;
    Chunky object;
    object.read = [&](BinaryDeserializer&) { called = true; };
    reader.readChunk(0x99, object);
    EXPECT_FALSE(reader.enterChunk(0x99));
    EXPECT_FALSE(called);
    // Asking for identifier 0x99 neither called the hook nor moved the position, so the next read
    // still yields -2.
    EXPECT_EQ(reader.getPosition(), position);
    std::int32_t value = 0;
    reader.readInt32(value);
    EXPECT_EQ(value, -2);
}

TEST(BinaryDeserializer, RoundTripThroughAFile)
{
    // Written to a real file, unlike the in-memory streams elsewhere.
    std::vector<Vec3> written{{1.5f, -2, 3}, {0, 0, 1e-3f}}, read;
    Chunky object;
    object.write = [&](BinarySerializer& s) { s.writeArray(written); };
    object.read = [&](BinaryDeserializer& d) { d.readArray(read); };
    {
        std::ofstream out("round.surf", std::ios::binary);
        BinarySerializer serializer(out);
        serializer.writeChunk(0xDEADBEEF, object);
    }
    // The block above destroys the serializer and then the ofstream, which closes the file before
    // it is reopened here.
    std::ifstream in("round.surf", std::ios::binary);
    BinaryDeserializer reader(in);
    reader.readChunk(0xDEADBEEF, object);
    ASSERT_EQ(read.size(), 2u);
    // The floats are compared byte for byte rather than by value.
    EXPECT_EQ(std::memcmp(read.data(), written.data(), sizeof(Vec3) * 2), 0);
}

TEST(BinaryDeserializer, LeavingTheRootFails)
{
    // A lone root chunk with no payload, so the reader starts at the root.
    std::istringstream stream(textOf(header(1, 0, 0)), std::ios::binary);
    BinaryDeserializer reader(stream);
    const GeneralException e = failure([&] { reader.leaveChunk(); });
    EXPECT_EQ(e.message(),
              std::string("Enforcement 'm_current->m_parent' failed with message 'Cannot remove the root chunk' in file '") +
                  SOURCE + "'");
    EXPECT_EQ(e.code(), 169);
}

TEST(BinaryDeserializer, MissingFileFails)
{
    std::ifstream missing("nowhere.surf", std::ios::binary);
    // An ifstream on an absent file is not good(), so the constructor's stream check throws before
    // any read.
    const GeneralException e = failure([&] { BinaryDeserializer reader(missing); });
    EXPECT_EQ(e.message(),
              std::string("Enforcement 'm_stream.good()' failed with message 'Invalid input stream state' in file '") +
                  SOURCE + "'");
    EXPECT_EQ(e.code(), 134);
}

// Damaged files fail where the damage is found, naming offsets and sizes, instead of yielding
// garbage or allocating what a count claims.
TEST(BinaryDeserializer, DamagedFilesFail)
{
    std::vector<unsigned char> intPayload;
    put(intPayload, 5);
    std::vector<unsigned char> hugeArray;
    put(hugeArray, 0x7FFFFFFF);
    std::vector<unsigned char> negativeArray;
    put(negativeArray, -1);
    const std::vector<unsigned char> model = modelFile();
    // A chunk's children are checked when it is entered.
    const auto enter = [](BinaryDeserializer& d) { d.enterChunk(1); };

    struct Case
    {
        const char* name;
        std::vector<unsigned char> file;
        std::function<void(BinaryDeserializer&)> read;
        std::string message;
        // Source line each message must name.
        int line;
    } cases[] = {
        {"empty file", {}, nullptr, "File of 0 bytes holds no complete chunk header", 241},
        {"cut inside the header", std::vector<unsigned char>(model.begin(), model.begin() + 7), nullptr,
         "File of 7 bytes holds no complete chunk header", 241},
        {"cut inside the payload", std::vector<unsigned char>(model.begin(), model.end() - 1), nullptr,
         "Chunk 0xDEADBEEF at offset 0 claims 65 bytes and 3 children, which do not fit before offset 76", 252},
        {"negative size", header(1, -4, 0), nullptr,
         "Chunk 0x00000001 at offset 0 claims -4 bytes and 0 children, which do not fit before offset 12", 252},
        {"more children than room", header(1, 12, 2) + header(2, 0, 0), enter,
         "Chunk 0x00000001 at offset 0 claims 2 children but has room for only 1", 244},
        {"child past its parent", header(1, 16, 1) + header(2, 8, 0) + intPayload + intPayload, enter,
         "Chunk 0x00000002 at offset 12 claims 8 bytes and 0 children, which do not fit before offset 28", 252},
        {"read past the chunk", header(1, 4, 0) + intPayload + intPayload,
         [](BinaryDeserializer& d) {
             std::int32_t v;
             d.enterChunk(1);
             d.readInt32(v);
             d.readInt32(v);
         },
         "Reading 4 bytes at offset 16 runs past the end of chunk 0x00000001 at offset 16", 208},
        {"array count beyond the chunk", header(1, 8, 0) + hugeArray + intPayload,
         [](BinaryDeserializer& d) {
             std::vector<Vec3> v;
             d.enterChunk(1);
             d.readArray(v);
         },
         "Array of 2147483647 elements of 12 bytes at offset 12 does not fit in the 4 bytes left in chunk 0x00000001",
         225},
        {"negative array count", header(1, 4, 0) + negativeArray,
         [](BinaryDeserializer& d) {
             std::vector<std::int32_t> v;
             d.enterChunk(1);
             d.readArray(v);
         },
         "Array of -1 elements of 4 bytes at offset 12 does not fit in the 0 bytes left in chunk 0x00000001", 225},
    };
    // Each case gets a fresh stream. The reader is built inside failure so errors thrown by its
    // constructor are caught as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream stream(textOf(c.file), std::ios::binary);
        const GeneralException e = failure([&] {
            BinaryDeserializer reader(stream);
            if (c.read) {
                c.read(reader);
            }
        });
        EXPECT_EQ(e.message(), located(c.message, c.line));
        EXPECT_EQ(e.code(), -1);
    }
}
