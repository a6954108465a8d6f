// Data arrays: sizes and storage, assignment, colour packing, the checked 16-bit index append,
// and the flags' XML and the elements' binary forms byte for byte.
#include "Common/Geometry/Z3D_DataArray.h"

#include "Common/Serialization/Z3D_BinarySerializer.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Z3D_GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Zelk3D;
using namespace Zelk3D::TestSupport;

namespace {

// The bytes of one chunk holding the array's binary form.
std::string chunkBytes(Serializable& array)
{
    // The writer lives in an inner scope and is destroyed before the stream's bytes are taken.
    std::stringstream stream(std::ios::in | std::ios::out | std::ios::binary);
    {
        BinarySerializer writer(stream);
        // The id 0x11 appears as the first header byte in every expected string.
        writer.writeChunk(0x11, array);
    }
    return stream.str();
}

std::string bytes(std::initializer_list<int> values)
{
    std::string text;
    for (int v : values) {
        // Each value becomes one byte, so values above 127, such as 0x80, are stored as their bit
        // pattern.
        text.push_back(static_cast<char>(v));
    }
    return text;
}

}  // namespace

TEST(DataArray, NewEmptyArrayHasNoStorage)
{
    // Size 0 allocates nothing. The flags start as not dynamic and write-only.
    IndexArray array(0);
    EXPECT_EQ(array.size(), 0);
    EXPECT_TRUE(array.empty());
    EXPECT_EQ(array.capacity(), 0);
    EXPECT_EQ(array.data(), nullptr);
    EXPECT_FALSE(array.isDynamic());
    EXPECT_TRUE(array.isWriteOnly());
    // Header (id, payload 4, no children), then the count 0 and nothing else.
    EXPECT_EQ(chunkBytes(array), bytes({0x11, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(DataArray, ResizeKeepsStorageClearReleasesIt)
{
    Vector3Array array(100);
    array[1] = GVector3<float>(4, 5, 6);
    array[99] = GVector3<float>(1, 2, 3);
    // resize(0) empties the array but keeps the allocation for 100 elements.
    array.resize(0);
    EXPECT_EQ(array.size(), 0);
    EXPECT_TRUE(array.empty());
    EXPECT_GE(array.capacity(), 100);
    EXPECT_NE(array.data(), nullptr);
    array.resize(2);
    // Element 1 held (4, 5, 6) before the shrink. Growing again zeroes it instead of bringing the
    // old value back.
    EXPECT_EQ(array[1], GVector3<float>(0, 0, 0)) << "grown elements are zero";
    // Unlike resize(0), clear frees the storage.
    array.clear();
    EXPECT_EQ(array.capacity(), 0);
    EXPECT_EQ(array.data(), nullptr);
}

TEST(DataArray, AssignmentCopiesElementsAndKeepsFlags)
{
    Vector3Array source(4);
    source[3] = GVector3<float>(7, 8, 9);
    Vector3Array target(10);
    target.setDynamic(true);
    target.setWriteOnly(false);
    // Size and elements come from source, but target keeps its own dynamic and write-only flags,
    // which differ from source's defaults.
    target = source;
    EXPECT_EQ(target.size(), 4);
    EXPECT_EQ(target[3], GVector3<float>(7, 8, 9));
    EXPECT_TRUE(target.isDynamic());
    EXPECT_FALSE(target.isWriteOnly());
    source[3] = GVector3<float>(0, 0, 0);
    EXPECT_EQ(target[3], GVector3<float>(7, 8, 9)) << "the elements are copied, not shared";
}

TEST(DataArray, ColorAddPacksAlphaRedGreenBlue)
{
    ColorArray colors(0);
    colors.add(GColor4<unsigned char>(255, 0, 0, 255));
    // add packs alpha, red, green and blue from high byte to low. (17, 34, 51, 68) is red 0x11,
    // green 0x22, blue 0x33 and alpha 0x44, giving 0x44112233.
    colors.add(GColor4<unsigned char>(17, 34, 51, 68));
    ASSERT_EQ(colors.size(), 2);
    EXPECT_EQ(colors[0], 0xFFFF0000u);
    EXPECT_EQ(colors[1], 0x44112233u);
    EXPECT_EQ(sizeof(colors[0]), 4u) << "packed colours are 32-bit on every platform";
}

TEST(DataArray, BinaryFormIsCountThenRawElements)
{
    IndexArray indices(0);
    for (std::uint16_t i : {3, 1, 0}) {
        indices.push_back(i);
    }
    // Payload 10 is the 4-byte count plus three 2-byte indices. All numbers are little-endian: the
    // count 3, then the indices 3, 1, 0.
    EXPECT_EQ(chunkBytes(indices),
              bytes({0x11, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 3, 0, 1, 0, 0, 0}));

    Vector2Array uv(1);
    uv[0] = GVector2<float>(1.0f, -2.0f);
    // 1.0f is 00 00 80 3F, -2.0f is 00 00 00 C0.
    EXPECT_EQ(chunkBytes(uv), bytes({0x11, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0,
                                     0xC0}));

    ColorArray colors(1);
    colors[0] = 0xFF102030u;
    // The packed colour is written low byte first, so 0xFF102030 becomes 30 20 10 FF. Payload 8 is
    // the count plus one 4-byte element.
    EXPECT_EQ(chunkBytes(colors), bytes({0x11, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0x30, 0x20, 0x10, 0xFF}));
}

TEST(DataArray, BinaryRoundTripRestoresElementsButNotFlags)
{
    VertexArray source(3);
    source[0] = GVector3<float>(1, 2, 3);
    source[2] = GVector3<float>(-4, 5.5f, 6);
    source.setDynamic(true);
    std::stringstream stream(std::ios::in | std::ios::out | std::ios::binary);
    {
        BinarySerializer writer(stream);
        writer.writeChunk(0x11, source);
    }
    // 12 header bytes, a 4-byte count and three 12-byte vectors.
    EXPECT_EQ(stream.str().size(), 12u + 4u + 36u);
    stream.seekg(0);
    // Starting with 7 elements shows that the read replaces the size with the stored count of 3.
    VertexArray target(7);
    BinaryDeserializer reader(stream);
    reader.readChunk(0x11, target);
    ASSERT_EQ(target.size(), 3);
    EXPECT_EQ(target[0], source[0]);
    EXPECT_EQ(target[2], source[2]);
    // The dynamic flag is not part of the binary form, so target keeps its default.
    EXPECT_FALSE(target.isDynamic());
}

TEST(DataArray, FlagsXmlDefaultsAndPartialRead)
{
    std::ostringstream out;
    {
        Serializer serializer(out);
        IndexArray array(2);
        serializer.write("Indices", array);
        serializer.flush();
    }
    // The XML form writes both flags as attributes even when they hold their defaults.
    EXPECT_NE(out.str().find("Dynamic=\"false\" WriteOnly=\"true\""), std::string::npos) << out.str();

    std::istringstream in("<Indices Dynamic=\"true\"/>\n");
    Deserializer deserializer(in);
    IndexArray array(0);
    // Set to the non-default value first, so the read can be seen to leave a flag with no
    // attribute untouched.
    array.setWriteOnly(false);
    ASSERT_TRUE(deserializer.read("Indices", array));
    EXPECT_TRUE(array.isDynamic());
    EXPECT_FALSE(array.isWriteOnly()) << "a missing attribute leaves the flag as it was";
}

TEST(DataArray, WideIndexBeyondSixteenBitsFailsInsteadOfWrapping)
{
    IndexArray indices(0);
    indices.push_back(65535);
    // The size_t overload goes through the same 16-bit check.
    indices.push_back(std::size_t(7));
    EXPECT_EQ(indices[0], 65535);
    EXPECT_EQ(indices[1], 7);
    struct Case
    {
        long long index;
    } cases[] = {{65536}, {-1}, {70000}};
    for (const Case& c : cases) {
        // Out-of-range values, negative ones included, throw instead of wrapping to 16 bits.
        // located adds the source file to the expected message.
        auto e = catchException<GeneralException>([&] { indices.push_back(c.index); });
        EXPECT_EQ(e.message(), located("Vertex index " + std::to_string(c.index) + " does not fit in a 16-bit index",
                                       "src/Common/Geometry/Z3D_DataArray.cpp", "does not fit in a 16-bit index"));
        EXPECT_EQ(e.code(), -1);
    }
    EXPECT_EQ(indices.size(), 2) << "nothing was appended by the failed calls";
}
