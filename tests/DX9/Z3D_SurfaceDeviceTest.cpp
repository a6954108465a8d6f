// Surfaces and sub-surfaces in the buffer pools: where their data lands and in which layout,
// what a second upload rewrites, the refusals of counts the device data does not cover, and the
// device vertex declarations built for them.
#include "DX9/Z3D_DX9TestContext.h"

#include "Base/Z3D_Exceptions.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Shader/Z3D_FragmentShader.h"
#include "Common/Shader/Z3D_VertexShader.h"
#include "DX9/Z3D_BufferManager.h"
#include "DX9/Z3D_RenderContextInternalDX9.h"
#include "Platform/GfxDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace Zelk3D::DX9 {
namespace {

using namespace TestSupport;
using ::testing::MatchesRegex;

// Reads count floats starting offset floats into a buffer. Offsets and counts are in floats and
// turn into bytes by times 4, through a read-only lock that is released before returning.
template <class Buffer>
std::vector<float> floatsAt(Buffer* buffer, std::uint32_t offset, std::uint32_t count)
{
    void* bytes = nullptr;
    EXPECT_EQ(S_OK, buffer->deviceBuffer()->lock(offset * 4, count * 4, &bytes, Platform::LOCK_READONLY));
    std::vector<float> values(count);
    std::memcpy(values.data(), bytes, count * 4);
    buffer->deviceBuffer()->unlock();
    return values;
}

// Reads 16-bit indices the same way, at 2 bytes per index.
std::vector<std::uint16_t> indicesAt(IndexBufferStatic<unsigned short>* buffer, std::uint32_t offset, std::uint32_t count)
{
    void* bytes = nullptr;
    EXPECT_EQ(S_OK, buffer->deviceBuffer()->lock(offset * 2, count * 2, &bytes, Platform::LOCK_READONLY));
    std::vector<std::uint16_t> values(count);
    std::memcpy(values.data(), bytes, count * 2);
    buffer->deviceBuffer()->unlock();
    return values;
}

// The surface's device object is its SurfaceBuffers record. It exists only while the surface is
// uploaded, since unloading clears it to null.
const SurfaceBuffers& record(const Surface& surface)
{
    return *static_cast<const SurfaceBuffers*>(surface.getDeviceObject());
}

// Four vertices with positions (k, 10 + k, 20 + k), normals (0, 0, k) and one set of texture
// coordinates (k / 4, 1 - k / 4); two triangles.
SharedPtr<TriangleList> square(const std::string& name, std::uint32_t dynamicFlags = 0)
{
    // The square has 4 vertices and 2 triangles.
    SharedPtr<TriangleList> surface(new TriangleList(name, 4, 2));
    const std::uint32_t all = VERTEXDATA_INDICES | VERTEXDATA_POSITIONS | VERTEXDATA_NORMALS | VERTEXDATA_UVCOORDS0;
    // The arrays not named in dynamicFlags are created static, and the named ones are then created
    // dynamic, so each array lands in exactly one of the two streams.
    surface->createArrays(all & ~dynamicFlags, false);
    if (dynamicFlags) surface->createArrays(dynamicFlags, true);
    for (int k = 0; k < 4; ++k) {
        surface->vertices()[k] = Vector3(float(k), 10.0f + k, 20.0f + k);
        surface->normals()[k] = Vector3(0.0f, 0.0f, float(k));
        surface->uvCoords(0)[k] = Vector2(k / 4.0f, 1.0f - k / 4.0f);
    }
    // The two triangles share the edge between vertices 1 and 2.
    const std::uint16_t order[] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; ++i) surface->indices()[i] = order[i];
    return surface;
}

// Fails the test when f returns normally and matches the message against pattern. Only
// GeneralException is caught, so other exception types escape f.
template <class F>
void expectFailure(F f, const std::string& pattern)
{
    try {
        f();
        ADD_FAILURE() << "no failure: " << pattern;
    } catch (const GeneralException& e) {
        EXPECT_THAT(e.message(), MatchesRegex(pattern));
    }
}

TEST(SurfaceDeviceTest, StaticSurfaceLaysOutItsPositionStreamAndInterleavedVertices)
{
    RenderContext& context = dx9Context();
    SharedPtr<TriangleList> surface = square("Square");
    context.uploadSurface(*surface);
    ASSERT_TRUE(surface->isUploaded());
    const SurfaceBuffers& buffers = record(*surface);

    EXPECT_EQ(std::vector<std::uint16_t>({0, 1, 2, 2, 1, 3}), indicesAt(buffers.indices, buffers.indexOffset, 6));
    // A surface with only static indices gets no dynamic index buffer.
    EXPECT_EQ(nullptr, buffers.dynIndices);

    std::vector<float> positions;
    for (float w : {1.0f, 0.0f}) {
        for (int k = 0; k < 4; ++k) positions.insert(positions.end(), {float(k), 10.0f + k, 20.0f + k, w});
    }
    EXPECT_EQ(positions, floatsAt(buffers.positions, buffers.positionOffset, 32));

    // 32 bytes per vertex: a 12-byte normal, a 12-byte position and an 8-byte texture coordinate.
    EXPECT_EQ(32u, buffers.vertexSize);
    std::vector<float> vertices;
    for (int k = 0; k < 4; ++k) {
        vertices.insert(vertices.end(), {float(k), 10.0f + k, 20.0f + k, 0.0f, 0.0f, float(k), k / 4.0f, 1.0f - k / 4.0f});
    }
    // Four vertices of 8 floats each make 32 floats: position, then normal, then texture
    // coordinates.
    EXPECT_EQ(vertices, floatsAt(buffers.vertices, buffers.vertexOffset, 32));
    // The position stream and the static stream share the static pool, one after the other.
    EXPECT_EQ(buffers.positions, buffers.vertices);
    EXPECT_EQ(buffers.positionOffset + 32, buffers.vertexOffset);
    EXPECT_EQ(nullptr, buffers.dynVertices);
    EXPECT_EQ(0u, buffers.dynVertexSize);
}

// Copies the bits rather than converting, so colour words such as 0xC0000000 + k, which are no
// meaningful floats, compare exactly.
std::uint32_t bitsOf(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Reads floats as raw 32-bit words for exact comparison of mixed float and colour data.
template <class Buffer>
std::vector<std::uint32_t> wordsAt(Buffer* buffer, std::uint32_t offset, std::uint32_t count)
{
    std::vector<std::uint32_t> words;
    for (float value : floatsAt(buffer, offset, count)) words.push_back(bitsOf(value));
    return words;
}

TEST(SurfaceDeviceTest, EveryArrayTakesItsPlaceInItsOwnStream)
{
    // Vertex k holds 100 k + 1..3 as position, + 4..6 normal, + 7..9 tangent, + 10..12 binormal,
    // colour 0xC0000000 + k, + 13, 14 texture coordinates of set 0, + 15 blend weight and + 16
    // blend index of set 0, + 17, 18 texture coordinates of set 1.
    const auto fill = [](Surface& surface) {
        // Only two vertices, so vertex 1's values all lie 100 above vertex 0's.
        for (int k = 0; k < 2; ++k) {
            const float b = 100.0f * k;
            surface.vertices()[k] = Vector3(b + 1, b + 2, b + 3);
            surface.normals()[k] = Vector3(b + 4, b + 5, b + 6);
            surface.tangents()[k] = Vector3(b + 7, b + 8, b + 9);
            surface.binormals()[k] = Vector3(b + 10, b + 11, b + 12);
            surface.colors()[k] = 0xC0000000u + static_cast<std::uint32_t>(k);
            surface.uvCoords(0)[k] = Vector2(b + 13, b + 14);
            surface.blendWeights(0)[k] = b + 15;
            surface.blendIndices(0)[k] = b + 16;
            surface.uvCoords(1)[k] = Vector2(b + 17, b + 18);
        }
    };
    const std::uint32_t all = VERTEXDATA_POSITIONS | VERTEXDATA_NORMALS | VERTEXDATA_TANGENTS | VERTEXDATA_BINORMALS |
                              VERTEXDATA_COLORS | VERTEXDATA_UVCOORDS0 | VERTEXDATA_BLENDWEIGHTS0 | VERTEXDATA_BLENDINDICES0;
    // Words of vertex k for the given value offsets (0 stands for the colour).
    const auto words = [](const std::vector<int>& values) {
        std::vector<std::uint32_t> out;
        for (int k = 0; k < 2; ++k) {
            // Offset 0 stands for the colour word, and any other offset for the float 100 k + v.
            for (int v : values) out.push_back(v == 0 ? 0xC0000000u + k : bitsOf(100.0f * k + v));
        }
        return out;
    };
    // The static order is position, normal, tangent, binormal, colour, texture coordinates 0,
    // weight, index, then texture coordinates 1. The dynamic case takes tangent, colour and weight
    // out of it and writes them in that same relative order to the dynamic stream.
    struct LayoutCase
    {
        const char* name;
        std::uint32_t dynamicFlags;
        std::vector<int> staticValues, dynamicValues;
    } cases[] = {
        {"all static", 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 13, 14, 15, 16, 17, 18}, {}},
        {"tangents, colours and weights dynamic", VERTEXDATA_TANGENTS | VERTEXDATA_COLORS | VERTEXDATA_BLENDWEIGHTS0,
         {1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 16, 17, 18}, {7, 8, 9, 0, 15}},
    };
    RenderContext& context = dx9Context();
    for (const LayoutCase& c : cases) {
        // Two vertices and no primitives, and all leaves out the index flag, so only vertex
        // streams are checked.
        SharedPtr<TriangleList> surface(new TriangleList(c.name, 2, 0));
        surface->createArrays(all & ~c.dynamicFlags, false);
        if (c.dynamicFlags) surface->createArrays(c.dynamicFlags, true);
        // The second texture coordinate set is created on its own, static in both cases.
        surface->createUVCoords(1);
        fill(*surface);
        context.uploadSurface(*surface);
        const SurfaceBuffers& buffers = record(*surface);
        const auto staticCount = static_cast<std::uint32_t>(c.staticValues.size());
        const auto dynamicCount = static_cast<std::uint32_t>(c.dynamicValues.size());
        // The stride is 4 bytes per word: 19 words give 76 bytes when everything is static, and 14
        // static plus 5 dynamic words in the other case.
        EXPECT_EQ(staticCount * 4, buffers.vertexSize) << c.name;
        // Two vertices, so the stream holds staticCount * 2 words.
        EXPECT_EQ(words(c.staticValues), wordsAt(buffers.vertices, buffers.vertexOffset, staticCount * 2)) << c.name;
        EXPECT_EQ(dynamicCount * 4, buffers.dynVertexSize) << c.name;
        if (dynamicCount > 0) {
            EXPECT_EQ(words(c.dynamicValues), wordsAt(buffers.dynVertices, buffers.dynVertexOffset, dynamicCount * 2))
                << c.name;
        } else {
            EXPECT_EQ(nullptr, buffers.dynVertices) << c.name;
        }
    }
}

TEST(SurfaceDeviceTest, StaticDataIsWrittenOncePerRecord)
{
    RenderContext& context = dx9Context();
    SharedPtr<TriangleList> surface = square("Once");
    context.uploadSurface(*surface);
    const std::uint32_t vertexOffset = record(*surface).vertexOffset;
    // The pool's write position right after the first upload marks where its data ends.
    const std::uint32_t poolEnd = record(*surface).vertices->position();

    // Clearing the flag makes the next upload run again. An unchanged offset and pool end show
    // that the existing record keeps its static data and writes nothing new.
    surface->setUploaded(false);
    context.uploadSurface(*surface);
    EXPECT_EQ(vertexOffset, record(*surface).vertexOffset);
    EXPECT_EQ(poolEnd, record(*surface).vertices->position());

    // Unloading drops the record, so the next upload makes a new one at the pool's end.
    context.unloadSurface(*surface);
    EXPECT_EQ(nullptr, surface->getDeviceObject());
    EXPECT_EQ("Unloading surface: Once", dx9LogLines().back());
    context.uploadSurface(*surface);
    // The new record's position stream takes 32 floats (4 vertices x 4 floats x 2 copies) at the
    // old pool end, so its vertices start 32 floats later.
    EXPECT_EQ(poolEnd + 32, record(*surface).vertexOffset);
}

TEST(SurfaceDeviceTest, DynamicPositionsAreRewrittenAtEveryUploadWithoutAPositionStream)
{
    RenderContext& context = dx9Context();
    // Only positions are dynamic, so they are written per upload into the dynamic stream.
    SharedPtr<TriangleList> surface = square("Moving", VERTEXDATA_POSITIONS);
    context.uploadSurface(*surface);
    const SurfaceBuffers& buffers = record(*surface);
    // Dynamic positions get no static position stream.
    EXPECT_EQ(nullptr, buffers.positions);
    // 12 bytes per vertex: three position floats.
    EXPECT_EQ(12u, buffers.dynVertexSize);
    EXPECT_EQ(20u, buffers.vertexSize);  // normal and texture coordinates stay static
    const std::uint32_t first = buffers.dynVertexOffset;

    surface->vertices()[0] = Vector3(7.0f, 8.0f, 9.0f);
    surface->setUploaded(false);
    context.uploadSurface(*surface);
    // Each upload appends rather than overwriting: 4 vertices x 3 floats move the offset by 12.
    EXPECT_EQ(first + 12, record(*surface).dynVertexOffset);
    // The moved first vertex is read at the new offset, from the same buffer pointer recorded by
    // the first upload.
    EXPECT_EQ(std::vector<float>({7, 8, 9}), floatsAt(buffers.dynVertices, record(*surface).dynVertexOffset, 3));

    // A lock that no longer fits discards the buffer and starts at its beginning.
    VertexBufferDynamic<float>* dynamic = buffers.dynVertices;
    const std::uint32_t room = dynamic->freeRoom();
    // Advancing the buffer leaves 11 free, one fewer than the 12 the four positions need. When
    // room is already under 12, the next upload must discard anyway.
    if (room >= 12) dynamic->lock(room - 11), dynamic->unlock();
    surface->setUploaded(false);
    context.uploadSurface(*surface);
    EXPECT_EQ(0u, record(*surface).dynVertexOffset);
    EXPECT_TRUE(record(*surface).dynVertices->isDiscarded());
}

TEST(SurfaceDeviceTest, SurfaceWithoutVerticesIsNotUploaded)
{
    // Zero vertices and zero primitives: the upload returns without a record or the uploaded flag.
    SharedPtr<TriangleList> surface(new TriangleList("Empty", 0, 0));
    dx9Context().uploadSurface(*surface);
    EXPECT_FALSE(surface->isUploaded());
    EXPECT_EQ(nullptr, surface->getDeviceObject());
}

TEST(SurfaceDeviceTest, CountsThatOutgrowTheDeviceDataAreRefused)
{
    RenderContext& context = dx9Context();
    const std::string prefix = "Exception 'Surface ";
    const std::string file = "' occurred in file 'src/DX9/Z3D_RenderContextGeometryDX9.cpp' line:[0-9]+";

    // More vertices than the static data was written for: upload and draw refuse.
    SharedPtr<TriangleList> grown = square("Grown");
    context.uploadSurface(*grown);
    // The data was written for 4 vertices, and the count is raised to 6 only afterwards.
    grown->setNumVertices(6);
    expectFailure([&] { context.drawSurface(*grown); },
                  prefix + "Grown has 6 vertices, more than the 4 its device buffers hold" + file);
    // A fresh upload checks the record's capacity too, not just a draw.
    grown->setUploaded(false);
    expectFailure([&] { context.uploadSurface(*grown); },
                  prefix + "Grown has 6 vertices, more than the 4 its device buffers hold" + file);

    // Arrays shorter than the counts would be read past their ends.
    SharedPtr<TriangleList> shrunk = square("Shrunk");
    // Three normals for four vertices would leave the last normal read past the array.
    shrunk->normals().resize(3);
    expectFailure([&] { context.uploadSurface(*shrunk); },
                  prefix + "Shrunk: the normal array holds 3 entries, fewer than the 4 vertices to upload" + file);
    // A refused upload leaves the surface marked not uploaded.
    EXPECT_FALSE(shrunk->isUploaded());
    SharedPtr<TriangleList> fewIndices = square("FewIndices");
    // Two triangles need 6 indices, and one is removed.
    fewIndices->indices().resize(5);
    expectFailure([&] { context.uploadSurface(*fewIndices); },
                  prefix + "FewIndices: the index array holds 5 entries, fewer than the 6 indices to upload" + file);
}

TEST(SurfaceDeviceTest, DrawingRefusesSurfacesWithoutDeviceData)
{
    RenderContext& context = dx9Context();
    SharedPtr<TriangleList> indexed = square("NeverUploaded");
    // An indexed surface that was never uploaded is refused for its indices first.
    expectFailure([&] { context.drawSurface(*indexed); },
                  "Exception 'No indices' occurred in file 'src/DX9/Z3D_RenderContextGeometryDX9.cpp' line:[0-9]+");

    // No index array and never uploaded, so the draw is refused for its missing device vertices.
    SharedPtr<TriangleList> plain(new TriangleList("Plain", 3, 1));
    plain->createArrays(VERTEXDATA_POSITIONS, false);
    expectFailure([&] { context.drawSurface(*plain); },
                  "Exception 'Surface Plain has no vertices on the device' occurred in file "
                  "'src/DX9/Z3D_RenderContextGeometryDX9.cpp' line:[0-9]+");

    SharedPtr<TriangleList> none(new TriangleList("NoPrimitives", 3, 0));
    // With no primitives, drawing does nothing and throws nothing, even without device data.
    EXPECT_NO_THROW(context.drawSurface(*none));
}

TEST(SurfaceDeviceTest, SubSurfaceIndicesGoToTheDynamicPoolAndStaticOnesAreRefusedAtDraw)
{
    RenderContext& context = dx9Context();
    SharedPtr<TriangleList> parent = square("Parent");
    context.uploadSurface(*parent);

    SubSurface* volume = parent->addSubSurface();
    volume->createIndices();
    // Marking the indices dynamic sends them to the dynamic index pool on upload.
    volume->indices().setDynamic(true);
    // 30 indices form 10 triangles. Values up to 7 address the doubled position stream's 8 entries
    // (4 vertices x 2 copies) of the 4-vertex parent.
    for (int i = 0; i < 30; ++i) volume->indices().push_back(static_cast<std::uint16_t>(i % 8));
    volume->setNumPrimitives(10);
    // The pool that will serve 30 indices is taken before the upload so its write position can be
    // compared.
    IndexBufferDynamic<unsigned short>* pool = context.getBufferManager().dynamicIndices.getBuffer(30);
    const std::uint32_t before = pool->position();
    context.uploadSubSurface(*volume);
    const auto* buffers = static_cast<const SubSurfaceBuffers*>(volume->getDeviceObject());
    ASSERT_NE(nullptr, buffers);
    EXPECT_EQ(pool, buffers->dynIndices);
    // If the pool had to discard to fit the 30 indices, they start at 0; otherwise they start
    // where the pool stood.
    EXPECT_EQ(pool->isDiscarded() ? 0u : before, buffers->indexOffset);
    // Shadow volumes draw from the doubled position stream through a declaration of their own.
    VertexDecl shadowDecl;
    VertexStream positions;
    positions.addElement(VertexElement(COMPONENTTYPE_FLOAT4, VERTEXUSAGE_POSITION, 0));
    shadowDecl.setStream(VERTEXSTREAM_POSITION, positions);
    context.setVertexDeclaration(shadowDecl);
    context.setVertexShader(*makeVertexShader("Extrude", R"(
layout(location = Z3D_IN_POSITION0) in vec4 position;
void main() { gl_Position = vec4(position.xyz * 0.01, 1.0); }
)"));
    context.setFragmentShader(*makeFragmentShader("Extrude", "void main() { oC0 = vec4(1.0); }"));
    // Any engine exception fails the test with its message instead of aborting it.
    try {
        context.drawSubSurface(*volume);
    } catch (const ExceptionBase& e) {
        ADD_FAILURE() << e.message();
    }

    // These indices are left static, unlike the volume's above.
    SubSurface* fixed = parent->addSubSurface();
    fixed->createIndices();
    for (int i = 0; i < 3; ++i) fixed->indices().push_back(static_cast<std::uint16_t>(i));
    fixed->setNumPrimitives(1);
    context.uploadSubSurface(*fixed);
    try {
        // Drawing a sub-surface with static indices is expected to throw an enforcement.
        context.drawSubSurface(*fixed);
        ADD_FAILURE() << "static sub-surface indices drawn";
    } catch (const GeneralException& e) {
        EXPECT_EQ("Enforcement 'false' failed with message 'Temporarily disabled' in file "
                  "'src/DX9/Z3D_RenderContextGeometryDX9.cpp'",
                  e.message());
    }
    context.unloadSubSurface(*fixed);
    EXPECT_EQ(nullptr, fixed->getDeviceObject());
    // The unload log names the sub-surface by its name.
    EXPECT_EQ("Unloading subsurface: " + fixed->getName(), dx9LogLines().back());
}

TEST(SurfaceDeviceTest, DeclarationElementsFollowTheStreams)
{
    RenderContext& context = dx9Context();
    VertexDecl decl;
    VertexStream first;
    first.addElement(VertexElement(COMPONENTTYPE_FLOAT3, VERTEXUSAGE_POSITION, 0));
    first.addElement(VertexElement(COMPONENTTYPE_FLOAT3, VERTEXUSAGE_NORMAL, 0));
    first.addElement(VertexElement(COMPONENTTYPE_FLOAT2, VERTEXUSAGE_TEXCOORD, 0));
    VertexStream second;
    second.addElement(VertexElement(COMPONENTTYPE_COLOR, VERTEXUSAGE_COLOR, 0));
    // Offsets restart in every stream, so the colour in stream 1 sits at offset 0.
    decl.setStream(0, first);
    decl.setStream(1, second);
    context.setVertexDeclaration(decl);
    // Setting the declaration creates its device object, and creating it again must keep that same
    // object.
    void* made = decl.getDeviceDeclaration();
    context.createVertexDeclaration(decl);
    EXPECT_EQ(made, decl.getDeviceDeclaration());

    using Platform::DeclType;
    using Platform::DeclUsage;
    const auto& elements = static_cast<Platform::GfxVertexDecl*>(made)->elements();
    // Only the first four elements are compared, so the device declaration may hold more.
    ASSERT_GE(elements.size(), 4u);
    // Stream 0's offsets advance by element size: position at 0, normal at 12, texture coordinates
    // at 24.
    struct Expected { std::uint16_t stream, offset; DeclType type; DeclUsage usage; } expected[] = {
        {0, 0, DeclType::Float3, DeclUsage::Position}, {0, 12, DeclType::Float3, DeclUsage::Normal},
        {0, 24, DeclType::Float2, DeclUsage::TexCoord}, {1, 0, DeclType::Color, DeclUsage::Color},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(expected[i].stream, elements[i].stream) << i;
        EXPECT_EQ(expected[i].offset, elements[i].offset) << i;
        EXPECT_EQ(expected[i].type, elements[i].type) << i;
        EXPECT_EQ(expected[i].usage, elements[i].usage) << i;
    }

    VertexDecl odd;
    VertexStream reserved;
    // A raw component type value that no COMPONENTTYPE constant covers.
    reserved.addElement(VertexElement(5, VERTEXUSAGE_POSITION, 0));
    odd.setStream(0, reserved);
    try {
        context.createVertexDeclaration(odd);
        ADD_FAILURE() << "reserved component type accepted";
    } catch (const GeneralException& e) {
        EXPECT_EQ("Enforcement 'false' failed with message 'Unsupported feature' in file "
                  "'src/DX9/Z3D_RenderContextShadersDX9.cpp'",
                  e.message());
    }
    // A refused declaration keeps no device object.
    EXPECT_EQ(nullptr, odd.getDeviceDeclaration());
}

TEST(SurfaceDeviceTest, DeclarationTypesAndUsagesTakeTheDevicesNumbers)
{
    using Platform::DeclType;
    using Platform::DeclUsage;
    struct Row { std::int32_t type; std::int32_t usage; std::int32_t index; DeclType deviceType; DeclUsage deviceUsage; std::uint16_t offset; };
    // Offsets run on by each element's size; colour and usages past binormal skip the device's
    // own usages 8 and 9.
    const Row rows[] = {
        {COMPONENTTYPE_FLOAT3, VERTEXUSAGE_POSITION, 0, DeclType::Float3, DeclUsage::Position, 0},
        {COMPONENTTYPE_FLOAT4, VERTEXUSAGE_BLENDWEIGHT, 0, DeclType::Float4, DeclUsage::BlendWeight, 12},
        {COMPONENTTYPE_COLOR, VERTEXUSAGE_BLENDINDICES, 0, DeclType::Color, DeclUsage::BlendIndices, 28},
        {COMPONENTTYPE_FLOAT3, VERTEXUSAGE_NORMAL, 0, DeclType::Float3, DeclUsage::Normal, 32},
        {COMPONENTTYPE_FLOAT1, VERTEXUSAGE_PSIZE, 0, DeclType::Float1, DeclUsage::PSize, 44},
        {COMPONENTTYPE_FLOAT2, VERTEXUSAGE_TEXCOORD, 3, DeclType::Float2, DeclUsage::TexCoord, 48},
        {COMPONENTTYPE_FLOAT3, VERTEXUSAGE_TANGENT, 0, DeclType::Float3, DeclUsage::Tangent, 56},
        {COMPONENTTYPE_FLOAT3, VERTEXUSAGE_BINORMAL, 0, DeclType::Float3, DeclUsage::Binormal, 68},
        {COMPONENTTYPE_COLOR, VERTEXUSAGE_COLOR, 1, DeclType::Color, DeclUsage::Color, 80},
        {COMPONENTTYPE_FLOAT1, VERTEXUSAGE_FOG, 0, DeclType::Float1, DeclUsage::Fog, 84},
        {COMPONENTTYPE_FLOAT1, VERTEXUSAGE_DEPTH, 0, DeclType::Float1, DeclUsage::Depth, 88},
        {COMPONENTTYPE_FLOAT1, VERTEXUSAGE_SAMPLE, 0, DeclType::Float1, DeclUsage::Sample, 92},
    };
    RenderContext& context = dx9Context();
    {
        VertexDecl decl;
        VertexStream stream;
        for (const Row& row : rows) stream.addElement(VertexElement(row.type, row.usage, row.index));
        // Stream 3 is used so that each device element must carry the stream number it was set on.
        decl.setStream(3, stream);
        context.createVertexDeclaration(decl);
        ASSERT_NE(nullptr, decl.getDeviceDeclaration());
        const auto& elements = static_cast<Platform::GfxVertexDecl*>(decl.getDeviceDeclaration())->elements();
        ASSERT_GE(elements.size(), std::size(rows));
        // Sizes give the offsets: float3 12, float4 16 and colour 4, so 0 + 12 = 12, then 12 + 16
        // = 28, then 28 + 4 = 32, and so on up to 92.
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            EXPECT_EQ(3u, elements[i].stream) << i;
            EXPECT_EQ(rows[i].offset, elements[i].offset) << i;
            EXPECT_EQ(rows[i].deviceType, elements[i].type) << i;
            EXPECT_EQ(rows[i].deviceUsage, elements[i].usage) << i;
            // The usage index passes through unchanged, as in texture coordinates 3 and colour 1.
            EXPECT_EQ(rows[i].index, elements[i].usageIndex) << i;
        }
        context.destroyVertexDeclaration(decl);
        // Destroying clears the declaration's device object.
        EXPECT_EQ(nullptr, decl.getDeviceDeclaration());
        // Destroying what is not there only logs.
        const std::size_t before = dx9LogLines().size();
        context.destroyVertexDeclaration(decl);
        const std::vector<std::string> lines = dx9LogLines();
        EXPECT_EQ(std::vector<std::string>{"Destroying vertex declaration"},
                  std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()));
    }

    VertexDecl unknownUsage;
    VertexStream beyond;
    // One past the last usage in the table above, which has no device usage to map to.
    beyond.addElement(VertexElement(COMPONENTTYPE_FLOAT1, VERTEXUSAGE_SAMPLE + 1, 0));
    unknownUsage.setStream(0, beyond);
    try {
        context.createVertexDeclaration(unknownUsage);
        ADD_FAILURE() << "usage past the table accepted";
    } catch (const GeneralException& e) {
        EXPECT_EQ("Enforcement 'false' failed with message 'Unsupported feature' in file "
                  "'src/DX9/Z3D_RenderContextShadersDX9.cpp'",
                  e.message());
    }
    // Like the reserved type, the refused usage leaves no device object.
    EXPECT_EQ(nullptr, unknownUsage.getDeviceDeclaration());
}

}  // namespace
}  // namespace Zelk3D::DX9
