// Vertex elements, streams and the declaration a surface builds from its arrays.
#include "Common/Geometry/Z3D_VertexDecl.h"

#include "Z3D_GeometryTestSupport.h"

#include <gtest/gtest.h>

using namespace Zelk3D;
using namespace Zelk3D::TestSupport;

namespace {

// One stream element flattened together with its byte offset, so that a whole expected stream
// layout can be compared as a single vector.
struct Layout
{
    std::int32_t type, usage, usageIndex, offset;
};

// The elements of a stream with their running offsets.
std::vector<Layout> layoutOf(const VertexStream* stream)
{
    std::vector<Layout> layout;
    // The offset is the running sum of the earlier element sizes. For example, a FLOAT3 position
    // of 12 bytes puts the next element at 12, and a following FLOAT3 normal puts the one after it
    // at 24.
    std::int32_t offset = 0;
    for (const VertexElement& element : *stream) {
        layout.push_back({element.getType(), element.getUsage(), element.getUsageIndex(), offset});
        offset += element.getSize();
    }
    return layout;
}

// All four fields take part, so EXPECT_EQ on two vectors of Layout reports any difference in type,
// usage, index or offset.
bool operator==(const Layout& a, const Layout& b)
{
    return a.type == b.type && a.usage == b.usage && a.usageIndex == b.usageIndex && a.offset == b.offset;
}

// This lets gtest print a mismatching Layout readably, as (type, usage, index @offset).
std::ostream& operator<<(std::ostream& out, const Layout& l)
{
    return out << "(" << l.type << ", " << l.usage << ", " << l.usageIndex << " @" << l.offset << ")";
}

// Each test gets a fresh surface with no arrays, so its vertex declaration reflects only what that
// test creates.
SharedPtr<TriangleList> emptyList() { return SharedPtr<TriangleList>(new TriangleList("Decl", 4, 2)); }

}  // namespace

TEST(VertexDecl, ComponentSizes)
{
    // The expected byte size for each component type from 0 through 7. Type 8 lies past the table
    // and is expected to throw instead of returning a size.
    const std::int32_t sizes[] = {4, 4, 8, 12, 16, 4, 4, 8};
    for (std::int32_t type = 0; type < 8; ++type) {
        EXPECT_EQ(VertexElement(type, VERTEXUSAGE_POSITION, 0).getSize(), sizes[type]) << "type " << type;
    }
    // The message carries the source file and the throwing statement, and the code is -1.
    auto e = catchException<GeneralException>([] { VertexElement(8, VERTEXUSAGE_POSITION, 0).getSize(); });
    EXPECT_EQ(e.message(), located("Unknown component type.", "src/Common/Geometry/Z3D_VertexDecl.cpp",
                                   "Z3D_THROW(GeneralException, \"Unknown component type.\")"));
    EXPECT_EQ(e.code(), -1);
}

TEST(VertexDecl, StreamStrideAndSlotCopies)
{
    VertexStream stream;
    EXPECT_TRUE(stream.isEmpty());
    EXPECT_EQ(stream.getStride(), 0);
    stream.addElement(VertexElement(COMPONENTTYPE_FLOAT4, VERTEXUSAGE_POSITION, 0));
    stream.addElement(VertexElement(COMPONENTTYPE_COLOR, VERTEXUSAGE_COLOR, 0));
    // The stride is the sum of the element sizes: 16 + 4 = 20.
    EXPECT_EQ(stream.getStride(), 20);

    VertexDecl decl;
    // setStream copies the stream, so the pointer read back differs from the local object.
    decl.setStream(VERTEXSTREAM_POSITION, stream);
    const VertexStream* first = decl.getStream(VERTEXSTREAM_POSITION);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, &stream) << "the declaration keeps its own copy";
    VertexStream other;
    other.addElement(VertexElement(COMPONENTTYPE_FLOAT1, VERTEXUSAGE_FOG, 0));
    // Setting an occupied slot again replaces its stream. The stride is now that of the single
    // FLOAT1 element, 4.
    decl.setStream(VERTEXSTREAM_POSITION, other);
    EXPECT_EQ(decl.getStream(VERTEXSTREAM_POSITION)->getStride(), 4);
    for (std::int32_t slot : {0, 1, 3, 4, 5, 6, 7}) {
        EXPECT_EQ(decl.getStream(slot), nullptr) << "slot " << slot;
    }
    EXPECT_EQ(decl.getDeviceDeclaration(), nullptr);
}

TEST(VertexDecl, SurfaceArraysSplitIntoStaticAndDynamicStreams)
{
    SharedPtr<TriangleList> surface = emptyList();
    // Static arrays are created first (false), then dynamic arrays (true), and the declaration
    // places them in separate streams.
    surface->createArrays(VERTEXDATA_POSITIONS | VERTEXDATA_NORMALS | VERTEXDATA_UVCOORDS0 | VERTEXDATA_BLENDINDICES0,
                          false);
    surface->createArrays(VERTEXDATA_COLORS | VERTEXDATA_TANGENTS | VERTEXDATA_BLENDWEIGHTS0, true);
    VertexDecl* decl = surface->getVertexDecl();
    ASSERT_NE(decl, nullptr);
    const VertexStream* staticStream = decl->getStream(VERTEXSTREAM_STATIC);
    const VertexStream* dynamicStream = decl->getStream(VERTEXSTREAM_DYNAMIC);
    ASSERT_NE(staticStream, nullptr);
    ASSERT_NE(dynamicStream, nullptr);
    // The static stream orders its elements as position, normal, texture coordinate and blend
    // indices, at offsets 0, 12, 24 and 32. The stride is then 32 + 4 = 36.
    EXPECT_EQ(layoutOf(staticStream), (std::vector<Layout>{{COMPONENTTYPE_FLOAT3, VERTEXUSAGE_POSITION, 0, 0},
                                                           {COMPONENTTYPE_FLOAT3, VERTEXUSAGE_NORMAL, 0, 12},
                                                           {COMPONENTTYPE_FLOAT2, VERTEXUSAGE_TEXCOORD, 0, 24},
                                                           {COMPONENTTYPE_FLOAT1, VERTEXUSAGE_BLENDINDICES, 0, 32}}));
    EXPECT_EQ(staticStream->getStride(), 36);
    // The dynamic order is tangent, colour, blend weight, not the order of the flags. The offsets
    // are 0, 12 and 16, and the stride is 16 + 4 = 20.
    EXPECT_EQ(layoutOf(dynamicStream), (std::vector<Layout>{{COMPONENTTYPE_FLOAT3, VERTEXUSAGE_TANGENT, 0, 0},
                                                            {COMPONENTTYPE_COLOR, VERTEXUSAGE_COLOR, 0, 12},
                                                            {COMPONENTTYPE_FLOAT1, VERTEXUSAGE_BLENDWEIGHT, 0, 16}}));
    EXPECT_EQ(dynamicStream->getStride(), 20);
    for (std::int32_t slot = 2; slot < 8; ++slot) {
        EXPECT_EQ(decl->getStream(slot), nullptr) << "slot " << slot;
    }

    // Built once: later arrays are not reflected.
    surface->createBinormals();
    // The declaration is built on the first call and reused, so the binormals added afterwards
    // leave the static stride at 36.
    EXPECT_EQ(surface->getVertexDecl(), decl);
    EXPECT_EQ(decl->getStream(VERTEXSTREAM_STATIC)->getStride(), 36);
}

TEST(VertexDecl, EmptyStreamsLeaveTheirSlotsNull)
{
    SharedPtr<TriangleList> allDynamic = emptyList();
    allDynamic->createDynamicArrays(VERTEXDATA_POSITIONS | VERTEXDATA_COLORS);
    // With only dynamic arrays the static slot stays null. The dynamic stride is 12 for positions
    // plus 4 for colours, which is 16.
    EXPECT_EQ(allDynamic->getVertexDecl()->getStream(VERTEXSTREAM_STATIC), nullptr);
    ASSERT_NE(allDynamic->getVertexDecl()->getStream(VERTEXSTREAM_DYNAMIC), nullptr);
    EXPECT_EQ(allDynamic->getVertexDecl()->getStream(VERTEXSTREAM_DYNAMIC)->getStride(), 16);

    SharedPtr<TriangleList> none = emptyList();
    // A surface with no arrays still returns a declaration, but every one of its slots is null.
    for (std::int32_t slot = 0; slot < 8; ++slot) {
        EXPECT_EQ(none->getVertexDecl()->getStream(slot), nullptr);
    }
}

TEST(VertexDecl, TextureCoordinateSetAboveZeroIsRefused)
{
    SharedPtr<TriangleList> surface = emptyList();
    surface->createUVCoords(1);
    // Coordinate set 1 makes building the declaration fail an enforcement in Z3D_Surface.cpp. The
    // exception code is the line of that enforcement, which lineOf finds in the source.
    auto e = catchException<GeneralException>([&] { surface->getVertexDecl(); });
    const std::string file = "src/Common/Geometry/Z3D_Surface.cpp";
    EXPECT_EQ(e.message(), "Enforcement 'i==0' failed with message 'Only texture coordinate set 0 can be declared' in file '" +
                               file + "'");
    EXPECT_EQ(e.code(), lineOf(file, "Z3D_ENFORCE(i==0"));
}
