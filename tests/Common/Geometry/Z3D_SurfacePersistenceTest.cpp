// A surface's stored forms: binary chunks byte for byte and through a model-style chunk file,
// primitive counts by kind, checks on damaged files, and the XML structure with sub-surfaces.
#include "Common/Geometry/Z3D_PrimitiveList.h"

#include "Common/Material/Z3D_Material.h"

#include "Common/Serialization/Z3D_BinarySerializer.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Z3D_GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

using namespace Zelk3D;
using namespace Zelk3D::TestSupport;

namespace {

using V3 = GVector3<float>;
using V2 = GVector2<float>;

// Outer chunk id for every model written and read here. The expected bytes hold it low byte first.
const std::int32_t MODEL_CHUNK = static_cast<std::int32_t>(0xDEADBEEFu);
// The source path that the expected exception messages are located in.
const std::string PERSISTENCE = "src/Common/Geometry/Z3D_SurfacePersistence.cpp";

// Little-endian byte builder for expected files.
struct Bytes
{
    std::string data;
    // Appends the four bytes low first, so 0x01020304 gives 04 03 02 01.
    Bytes& i32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i) {
            data.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
        return *this;
    }
    // Appends two bytes low first, so the indices 0, 1, 2 become 00 00, 01 00, 02 00.
    Bytes& i16(std::uint16_t v)
    {
        data.push_back(static_cast<char>(v & 0xFF));
        data.push_back(static_cast<char>(v >> 8));
        return *this;
    }
    // Appends the float's bit pattern as an integer, so 1.0f (bits 0x3F800000) appends 00 00 80
    // 3F.
    Bytes& f(float v)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return i32(bits);
    }
};

// One triangle with every array the writer knows, each holding recognisable values.
SharedPtr<TriangleList> oneTriangle()
{
    // Positions run 1 to 9 in order, normal i is (0,0,i) and uv i is (i,0.5), so each array's
    // bytes are easy to spot in the expected file.
    SharedPtr<TriangleList> list =
        makeTriangles("Tri", {V3(1, 2, 3), V3(4, 5, 6), V3(7, 8, 9)}, {0, 1, 2});
    list->createNormals();
    list->createUVCoords(0);
    for (std::int32_t i = 0; i < 3; ++i) {
        list->normals()[i] = V3(0, 0, float(i));
        list->uvCoords(0)[i] = V2(float(i), 0.5f);
    }
    return list;
}

// Writes the surface as the single child of a MODEL_CHUNK chunk and returns the raw bytes.
std::string writeModel(Surface& surface)
{
    std::stringstream stream(std::ios::in | std::ios::out | std::ios::binary);
    {
        BinarySerializer writer(stream);
        writer.writeChunk(MODEL_CHUNK, surface);
    }
    return stream.str();
}

// Reads the MODEL_CHUNK chunk back into an existing surface. That surface's counts decide what a
// missing chunk leaves behind.
void readModel(const std::string& bytes, Surface& surface)
{
    std::istringstream stream(bytes, std::ios::binary);
    BinaryDeserializer reader(stream);
    reader.readChunk(MODEL_CHUNK, surface);
}

// A model file whose surface chunk holds only the given index array chunk.
std::string indexOnlyModel(std::initializer_list<std::uint16_t> indices)
{
    // In a point list each index is one primitive, so the index count equals the list's length and
    // any list of indices can be carried.
    SharedPtr<PointList> carrier(new PointList("Carrier", 0, static_cast<std::int32_t>(indices.size())));
    carrier->createIndices();
    std::int32_t k = 0;
    for (std::uint16_t i : indices) {
        carrier->indices()[k++] = i;
    }
    return writeModel(*carrier);
}

}  // namespace

// Each chunk starts with an id, a payload size and a child count, and the size counts the bytes
// after those twelve. The outer chunk has four children: indices, positions, normals and uv.
TEST(SurfacePersistence, ChunksAreByteExact)
{
    SharedPtr<TriangleList> list = oneTriangle();
    const std::string file = writeModel(*list);

    Bytes expected;
    expected.i32(0xDEADBEEFu).i32(0).i32(4);  // size patched below
    // Index chunk: no children, then the count 3 and three 16-bit indices, so its size is 4 for
    // the count plus 6.
    expected.i32(0xE0000001u).i32(4 + 6).i32(0).i32(3).i16(0).i16(1).i16(2);
    // Positions: 9 floats of 4 bytes give a size of 4 + 36. The normals chunk below has the same
    // shape.
    expected.i32(0xE0000004u).i32(4 + 36).i32(0).i32(3);
    for (float v : {1, 2, 3, 4, 5, 6, 7, 8, 9}) {
        expected.f(v);
    }
    expected.i32(0xE0000005u).i32(4 + 36).i32(0).i32(3);
    for (float v : {0, 0, 0, 0, 0, 1, 0, 0, 2}) {
        expected.f(v);
    }
    // uv: 3 pairs of floats give a size of 4 + 24.
    expected.i32(0xE000000Au).i32(4 + 24).i32(0).i32(3);
    for (float v : {0.0f, 0.5f, 1.0f, 0.5f, 2.0f, 0.5f}) {
        expected.f(v);
    }
    // Everything after the outer twelve bytes: 22 + 52 + 52 + 40 = 166 for this triangle.
    const std::uint32_t payload = static_cast<std::uint32_t>(expected.data.size() - 12);
    Bytes size;
    size.i32(payload);
    // Bytes 4 to 7 hold the outer size, which is only known once every child is appended.
    expected.data.replace(4, 4, size.data);
    EXPECT_EQ(file, expected.data);
}

TEST(SurfacePersistence, RoundTripThroughAModelFile)
{
    SharedPtr<TriangleList> source = oneTriangle();
    // The third index array and the tangents add two chunks, for six children in all.
    source->createAuxIndices();
    source->computeTangents();  // stored, so that the reader need not compute them
    {
        std::ofstream out("model.surf", std::ios::binary);
        BinarySerializer writer(out);
        writer.writeChunk(MODEL_CHUNK, *source);
    }
    const std::string bytes = readFile("model.surf");
    ASSERT_GE(bytes.size(), 12u);
    // The outer id, low byte first.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xEF\xBE\xAD\xDE", 4));
    // Bytes 8 to 11 are the outer child count.
    EXPECT_EQ(bytes.substr(8, 4), std::string("\x06\x00\x00\x00", 4))
        << "indices, third indices, positions, normals, tangents, uv";

    SharedPtr<TriangleList> target(new TriangleList("Read", 0, 0));
    std::ifstream in("model.surf", std::ios::binary);
    BinaryDeserializer reader(in);
    reader.readChunk(MODEL_CHUNK, *target);
    EXPECT_EQ(target->numIndices(), 3);
    EXPECT_EQ(target->numVertices(), 3);
    EXPECT_EQ(target->numPrimitives(), 1);
    EXPECT_FALSE(target->hasAuxIndices()) << "the third index array is written but not read";
    EXPECT_FALSE(target->hasTexIndices());
    ASSERT_TRUE(target->hasNormals() && target->hasUVCoords(0) && target->hasTangents());
    for (std::int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(target->indices()[i], source->indices()[i]);
        EXPECT_EQ(target->vertices()[i], source->vertices()[i]);
        EXPECT_EQ(target->normals()[i], source->normals()[i]);
        EXPECT_EQ(target->tangents()[i], source->tangents()[i]);
        // The uv coordinates are compared one component at a time.
        EXPECT_EQ(target->uvCoords(0)[i].x, source->uvCoords(0)[i].x);
        EXPECT_EQ(target->uvCoords(0)[i].y, source->uvCoords(0)[i].y);
    }
}

TEST(SurfacePersistence, PrimitiveCountFollowsTheSurfaceKind)
{
    // Every index is 0, so each surface below, created with one vertex, keeps them in range.
    const std::string file = indexOnlyModel({0, 0, 0, 0, 0, 0, 0});
    // Primitive counts for 7 indices: lists divide (7/3 = 2 triangles, 7/2 = 3 lines), a triangle
    // strip drops two (5), a fan and a line strip drop one (6), and points keep all 7.
    const struct
    {
        std::unique_ptr<Surface> surface;
        std::int32_t primitives;
    } cases[] = {
        {std::unique_ptr<Surface>(new TriangleList("a", 1, 0)), 2},
        {std::unique_ptr<Surface>(new TriangleStrip("b", 1, 0)), 5},
        {std::unique_ptr<Surface>(new TriangleFan("c", 1, 0)), 6},
        {std::unique_ptr<Surface>(new LineList("d", 1, 0)), 3},
        {std::unique_ptr<Surface>(new LineStrip("e", 1, 0)), 6},
        {std::unique_ptr<Surface>(new PointList("f", 1, 0)), 7},
    };
    for (const auto& c : cases) {
        readModel(file, *c.surface);
        EXPECT_EQ(c.surface->numIndices(), 7) << surfaceTypeName(c.surface->surfaceType());
        EXPECT_EQ(c.surface->numPrimitives(), c.primitives) << surfaceTypeName(c.surface->surfaceType());
        EXPECT_EQ(c.surface->vertices().size(), 1) << "no position chunk: zeros at the previous count";
    }
}

TEST(SurfacePersistence, MissingChunksLeaveZeroFilledArrays)
{
    // Created with 10 vertices and 2 triangles. The file carries an empty index chunk and nothing
    // else.
    TriangleList list("Empty", 10, 2);
    readModel(indexOnlyModel({}), list);
    EXPECT_EQ(list.numIndices(), 0);
    // With no position chunk, positions are created zero-filled at the previous count of 10.
    EXPECT_EQ(list.vertices().size(), 10);
    EXPECT_EQ(list.vertices()[9], V3(0, 0, 0));
    EXPECT_FALSE(list.hasNormals() || list.hasUVCoords(0));

    TriangleList untouched("Untouched", 4, 2);
    Bytes bare;
    // An outer chunk with no children and an empty payload.
    bare.i32(0xDEADBEEFu).i32(0).i32(0);
    readModel(bare.data, untouched);
    EXPECT_EQ(untouched.indices().size(), 6) << "indices created at the previous count";
    // Two triangles, unchanged from construction.
    EXPECT_EQ(untouched.numPrimitives(), 2);
}

TEST(SurfacePersistence, DamagedFilesAreRefused)
{
    // Each source writes a file the reader must refuse: index 3 with 3 vertices, texture index 3
    // with 3 texture coordinates, and 2 normals for 3 vertices.
    SharedPtr<TriangleList> badVertex = oneTriangle();
    badVertex->indices()[1] = 3;
    SharedPtr<TriangleList> badTexture = oneTriangle();
    badTexture->createTexIndices();
    badTexture->texIndices()[2] = 3;
    SharedPtr<TriangleList> shortNormals = oneTriangle();
    shortNormals->normals().resize(2);
    const struct
    {
        SharedPtr<TriangleList> source;
        std::string message;
    } cases[] = {
        {badVertex, "Vertex index 3 at index position 1 is out of range (3 vertices)"},
        {badTexture, "Texture coordinate index 3 at index position 2 is out of range (3 texture coordinates)"},
        {shortNormals, "The surface has 3 vertices but 2 normals"},
    };
    for (const auto& c : cases) {
        const std::string file = writeModel(*c.source);
        TriangleList target("Target", 0, 0);
        auto e = catchException<GeneralException>([&] { readModel(file, target); });
        // The count-mismatch message and the index-range messages come from different statements
        // in the persistence source, and each is found by its own text.
        const std::string lineText = c.message.rfind("The surface", 0) == 0
                                         ? "Z3D_GEOMETRY_FAIL(std::string(\"The surface has \")"
                                         : "Z3D_GEOMETRY_FAIL(std::string(what)";
        EXPECT_EQ(e.message(), located(c.message, PERSISTENCE, lineText));
        EXPECT_EQ(e.code(), -1);
    }
}

namespace {

// Writes the surface as a Surface XML element and returns the text after the flush.
std::string writeXml(Surface& surface)
{
    std::ostringstream out;
    Serializer serializer(out);
    serializer.write("Surface", surface);
    serializer.flush();
    return out.str();
}

}  // namespace

TEST(SurfacePersistence, XmlKeysInOrder)
{
    SharedPtr<TriangleList> list = oneTriangle();
    // The bound box runs from (1,2,3) to (7,8,9), as the Min and Max keys below expect.
    list->computeBoundBox();
    list->computeBoundSphere();
    SubSurface* first = list->addSubSurface();
    // The first sub-surface gets non-default counts and a dynamic index array. The second has no
    // index array and a changed type.
    first->setNumPrimitives(1);
    first->setMinIndex(2);
    first->setNumVertices(3);
    first->createIndices();
    first->indices().setDynamic(true);
    SubSurface* second = list->addSubSurface();
    second->setSurfaceType(SURFACETYPE_LINE_STRIP);

    const std::string xml = writeXml(*list);
    const char* keys[] = {"<Surface Type=\"triangle_list\" NumVertices=\"3\" NumIndices=\"3\"",
                          "<BoundBox", "<Min X=\"1\" Y=\"2\" Z=\"3\"", "<Max X=\"7\" Y=\"8\" Z=\"9\"", "<BoundSphere",
                          "<SubSurface Type=\"triangle_list\" NumPrimitives=\"1\" MinIndex=\"2\" NumVertices=\"3\"",
                          "<Indices Dynamic=\"true\" WriteOnly=\"true\"",
                          "<SubSurface Type=\"line_strip\" NumPrimitives=\"0\" MinIndex=\"0\" NumVertices=\"0\""};
    // Each key must appear after the previous one. On a miss, 'at' stays put, so the later keys
    // are still searched from the last match.
    std::size_t at = 0;
    for (const char* key : keys) {
        const std::size_t found = xml.find(key, at);
        EXPECT_NE(found, std::string::npos) << key << " in order in\n" << xml;
        at = found == std::string::npos ? at : found;
    }
    EXPECT_EQ(xml.find("Material"), std::string::npos) << "no material, no key";
    // The search starts at the line_strip sub-surface, which has no index array.
    EXPECT_EQ(xml.find("<Indices", xml.find("line_strip")), std::string::npos) << "no index array, no element";
}

TEST(SurfacePersistence, XmlNamesTheMaterials)
{
    RecordingEngine engine;  // materials take their default maps from the texture manager
    SharedPtr<TriangleList> list = oneTriangle();
    // These materials are built directly, outside any scene; only their names reach the XML.
    list->setMaterial(SharedPtr<Material>(new Material("Chrome")));
    list->addSubSurface()->setMaterial(SharedPtr<Material>(new Material("Rust")));
    list->addSubSurface();
    const std::string xml = writeXml(*list);
    EXPECT_NE(xml.find("<Surface Type=\"triangle_list\" NumVertices=\"3\" NumIndices=\"3\" Material=\"Chrome\">"),
              std::string::npos)
        << xml;
    // The sub-surface's Material key follows its counts, which are 0 because nothing set them.
    EXPECT_NE(xml.find("NumVertices=\"0\" Material=\"Rust\""), std::string::npos) << xml;
    // Searching past the Rust name finds no further Material key, so the unnamed sub-surface
    // writes none.
    EXPECT_EQ(xml.find("Material", xml.find("Rust") + 4), std::string::npos) << "only named materials are written";
}

TEST(SurfacePersistence, XmlRoundTripAppendsSubSurfaceIndices)
{
    SharedPtr<TriangleList> source = oneTriangle();
    source->computeBoundBox();
    source->computeBoundSphere();
    // Two sub-surfaces with empty index arrays.
    source->addSubSurface()->createIndices();
    source->addSubSurface()->createIndices();
    const std::string xml = writeXml(*source);

    // Chunks first, then the XML, as a model reads its surface.
    SharedPtr<TriangleList> target(new TriangleList("Model", 0, 0));
    // The chunks supply the arrays, and the XML read next supplies counts, bounds and
    // sub-surfaces.
    readModel(writeModel(*source), *target);
    std::istringstream in(xml + "\n");
    Deserializer deserializer(in);
    ASSERT_TRUE(deserializer.enter("Surface"));
    target->deserialize(nullptr, deserializer);
    deserializer.leave();

    EXPECT_EQ(target->numVertices(), 3);
    EXPECT_EQ(target->numIndices(), 3);
    EXPECT_EQ(target->indices().size(), 3) << "empty sub-surface index arrays add nothing";
    EXPECT_EQ(target->getBoundBox().getMax(), V3(7, 8, 9));
    EXPECT_NEAR(target->getBoundSphere().getRadius(), source->getBoundSphere().getRadius(), 1e-4f) << "six digits";
    std::int32_t subSurfaces = 0;
    for (auto it = target->subSurfacesBegin(); it != target->subSurfacesEnd(); ++it) {
        ++subSurfaces;
        EXPECT_TRUE((*it)->hasIndices());
    }
    EXPECT_EQ(subSurfaces, 2);
    EXPECT_TRUE(target->hasTangents()) << "a triangle list prepares itself after reading";
}

// The XML counts of a model's surface come after its chunks and may not claim more than the
// arrays read: "NumIndices" 2000000000 used to size the edge set (48 GB) when the surface
// prepared itself. Fewer is how a surface with sub-surfaces is stored (their indices are
// appended to the surface's own array after reading).
TEST(SurfacePersistence, XmlCountsPastTheArraysReadAreRefused)
{
    // Each case swaps its counts into the written XML, while the chunks still hold 3 positions and
    // 3 indices.
    SharedPtr<TriangleList> source = oneTriangle();
    const std::string chunks = writeModel(*source);
    const std::string xml = writeXml(*source);
    const std::string counts = "NumVertices=\"3\" NumIndices=\"3\"";
    ASSERT_NE(xml.find(counts), std::string::npos) << xml;
    // Counts larger than the arrays, or negative, are refused. NumIndices 0 is fewer than the 3
    // read and is accepted. The -3 case drops the NumIndices key altogether.
    const struct
    {
        const char* counts;
        const char* message;  // empty: read
    } cases[] = {
        {"NumVertices=\"3\" NumIndices=\"2000000000\"", "Surface Model: NumIndices 2000000000 disagrees with its index array of 3 entries"},
        {"NumVertices=\"4\" NumIndices=\"3\"", "Surface Model: NumVertices 4 disagrees with its position array of 3 entries"},
        {"NumVertices=\"3\" NumIndices=\"-1\"", "Surface Model: NumIndices -1 is negative"},
        {"NumVertices=\"-3\"", "Surface Model: NumVertices -3 is negative"},
        {"NumVertices=\"3\" NumIndices=\"0\"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counts);
        std::string text = xml;
        // Replaces the only occurrence of the written counts.
        text.replace(text.find(counts), counts.size(), c.counts);
        // Named Model, which the expected messages quote.
        SharedPtr<TriangleList> target(new TriangleList("Model", 0, 0));
        readModel(chunks, *target);
        std::istringstream in(text + "\n");
        Deserializer deserializer(in);
        ASSERT_TRUE(deserializer.enter("Surface"));
        // An empty message marks the one case that must read without error.
        if (*c.message == '\0') {
            EXPECT_NO_THROW(target->deserialize(nullptr, deserializer));
            continue;
        }
        auto e = catchException<GeneralException>([&] { target->deserialize(nullptr, deserializer); });
        // Negative counts and disagreeing counts fail in different statements, each found by its
        // own text.
        const std::string lineText = std::string(c.message).find("negative") != std::string::npos
                                         ? "\" is negative\""
                                         : "\" disagrees with its \"";
        EXPECT_EQ(e.message(), located(c.message, PERSISTENCE, lineText));
        EXPECT_EQ(e.code(), -1);
    }
}

// A sub-surface read from XML without a Type becomes a triangle list, not its parent's line list.
// An unknown name such as quads also falls back to a triangle list.
TEST(SurfacePersistence, SubSurfaceTypesAndIndicesFromXml)
{
    std::istringstream in(
        "<Surface NumIndices=\"2\">\n"
        "  <SubSurface NumPrimitives=\"4\"><Indices Dynamic=\"true\"/></SubSurface>\n"
        "  <SubSurface Type=\"line_strip\"><Indices/></SubSurface>\n"
        "  <SubSurface Type=\"quads\"><Indices/></SubSurface>\n"
        "</Surface>\n");
    Deserializer deserializer(in);
    // 4 vertices and 1 line. The surface's index array exists before the sub-surface indices join
    // it.
    LineList lines("Lines", 4, 1);
    lines.createIndices();
    ASSERT_TRUE(deserializer.enter("Surface"));
    lines.deserialize(nullptr, deserializer);
    std::vector<SurfaceType> types;
    for (auto it = lines.subSurfacesBegin(); it != lines.subSurfacesEnd(); ++it) {
        types.push_back((*it)->surfaceType());
    }
    EXPECT_EQ(types, (std::vector<SurfaceType>{SURFACETYPE_TRIANGLE_LIST, SURFACETYPE_LINE_STRIP,
                                                SURFACETYPE_TRIANGLE_LIST}));
    // NumPrimitives and Dynamic appear only on the first SubSurface element.
    EXPECT_EQ((*lines.subSurfacesBegin())->numPrimitives(), 4);
    EXPECT_TRUE((*lines.subSurfacesBegin())->indices().isDynamic());
    EXPECT_EQ(lines.numVertices(), 4) << "a missing count is left as it was";
}

TEST(SurfacePersistence, SubSurfaceWithoutIndicesFailsAfterReading)
{
    // Neither sub-surface has an Indices element.
    std::istringstream in("<Surface><SubSurface/><SubSurface Type=\"point_list\"/></Surface>\n");
    Deserializer deserializer(in);
    PointList points("Points", 0, 0);
    points.createIndices();
    ASSERT_TRUE(deserializer.enter("Surface"));
    // The failure comes only after both sub-surfaces are read and added, when their missing index
    // arrays are used.
    auto e = catchException<NullPointerException>([&] { points.deserialize(nullptr, deserializer); });
    EXPECT_EQ(e.message(), "Unable to dereference pointer");
    std::int32_t count = 0;
    for (auto it = points.subSurfacesBegin(); it != points.subSurfacesEnd(); ++it) {
        ++count;
    }
    EXPECT_EQ(count, 2) << "the sub-surfaces read stay in the list";
}
