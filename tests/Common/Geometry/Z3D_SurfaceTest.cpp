// Surfaces, sub-surfaces and the six primitive lists: type names, array creation, reset,
// counts per kind, index ranges and the algorithm slots that only triangle lists fill.
#include "Common/Geometry/Z3D_PrimitiveList.h"

#include "Z3D_GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace Zelk3D;
using namespace Zelk3D::TestSupport;

// Codes 0 to 5 map to names and back, and codes outside that range give an empty name. Any unknown
// name, including a different case, an empty string or a trailing space, gives a triangle list.
TEST(Surface, TypeNamesBothWays)
{
    const struct
    {
        std::int32_t code;
        const char* name;
    } names[] = {{0, "triangle_list"}, {1, "triangle_strip"}, {2, "triangle_fan"},
                 {3, "line_list"},     {4, "line_strip"},     {5, "point_list"}};
    for (const auto& entry : names) {
        EXPECT_EQ(surfaceTypeName(entry.code), entry.name);
        EXPECT_EQ(surfaceTypeFromName(entry.name), entry.code);
    }
    EXPECT_EQ(surfaceTypeName(6), "");
    EXPECT_EQ(surfaceTypeName(-1), "");
    for (const char* other : {"TRIANGLE_LIST", "", "quads", "line_strip "}) {
        EXPECT_EQ(surfaceTypeFromName(other), SURFACETYPE_TRIANGLE_LIST) << "'" << other << "'";
    }
}

// Index counts per kind: lists multiply (4 triangles give 12, 5 lines give 10), strips add 2 for
// triangles and 1 for lines, a fan adds 1, and points equal the count. A count of 0 gives 0
// indices for every kind.
TEST(Surface, PrimitiveListsCountTheirIndices)
{
    const struct
    {
        const char* kind;
        std::int32_t count;
        std::int32_t numIndices;
        SurfaceType type;
    } cases[] = {
        {"triangle list", 4, 12, SURFACETYPE_TRIANGLE_LIST}, {"triangle list", 0, 0, SURFACETYPE_TRIANGLE_LIST},
        {"triangle strip", 4, 6, SURFACETYPE_TRIANGLE_STRIP}, {"triangle strip", 0, 0, SURFACETYPE_TRIANGLE_STRIP},
        {"triangle fan", 4, 5, SURFACETYPE_TRIANGLE_FAN},     {"triangle fan", 0, 0, SURFACETYPE_TRIANGLE_FAN},
        {"line list", 5, 10, SURFACETYPE_LINE_LIST},          {"line list", 0, 0, SURFACETYPE_LINE_LIST},
        {"line strip", 5, 6, SURFACETYPE_LINE_STRIP},         {"line strip", 0, 0, SURFACETYPE_LINE_STRIP},
        {"point list", 8, 8, SURFACETYPE_POINT_LIST},         {"point list", 0, 0, SURFACETYPE_POINT_LIST},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Surface> surface;
        const std::string kind = c.kind;
        // Exactly one branch matches each kind string, so the surface is set before it is used.
        if (kind == "triangle list") surface.reset(new TriangleList("S", 10, c.count));
        if (kind == "triangle strip") surface.reset(new TriangleStrip("S", 10, c.count));
        if (kind == "triangle fan") surface.reset(new TriangleFan("S", 10, c.count));
        if (kind == "line list") surface.reset(new LineList("S", 10, c.count));
        if (kind == "line strip") surface.reset(new LineStrip("S", 10, c.count));
        if (kind == "point list") surface.reset(new PointList("S", 10, c.count));
        EXPECT_EQ(surface->numIndices(), c.numIndices) << kind << " of " << c.count;
        EXPECT_EQ(surface->numPrimitives(), c.count) << kind;
        EXPECT_EQ(surface->surfaceType(), c.type) << kind;
        EXPECT_EQ(surface->numVertices(), 10);
        // The inverse, used when a file gives the index count.
        EXPECT_EQ(primitiveCountFromIndices(c.type, c.numIndices), c.count) << kind;
        EXPECT_FALSE(surface->hasIndices() || surface->hasVertices()) << "no arrays until asked";
    }
}

// 12 triangles give a 36-entry index array. Setting 2 triangles changes only the counts, to 6
// indices.
TEST(Surface, CountSetterResizesNoArray)
{
    TriangleList list("L", 8, 12);
    list.createIndices();
    list.setNumTriangles(2);
    EXPECT_EQ(list.indices().size(), 36);
    EXPECT_EQ(list.numIndices(), 6);
    EXPECT_EQ(list.numPrimitives(), 2);
    EXPECT_EQ(list.numTriangles(), 2);
}

TEST(Surface, NewSurfaceDefaults)
{
    TriangleList list("Fresh", 4, 2);
    EXPECT_EQ(list.getName(), "Fresh");
    EXPECT_EQ(list.getType(), RESOURCETYPE_SURFACE);
    EXPECT_FALSE(list.isUploaded());
    EXPECT_EQ(list.vertexCapacity(), -1);
    EXPECT_EQ(list.indexCapacity(), -1);
    EXPECT_TRUE(list.getMaterial().isNull());
    EXPECT_FALSE(list.hasSubSurfaces());
    // Compared byte for byte with the identity matrix.
    EXPECT_EQ(std::memcmp(&list.getTransform(), &Matrix4f::IDENTITY, sizeof(Matrix4f)), 0);
    EXPECT_EQ(list.getBoundSphere().getRadius(), 0.0f);
    EXPECT_GT(list.getBoundBox().getMin().x, list.getBoundBox().getMax().x) << "the box starts empty";
    // The constructor creates no normals, so the accessor throws.
    auto e = catchException<NullPointerException>([&] { list.normals(); });
    EXPECT_EQ(e.message(), "Unable to dereference pointer");
}

TEST(Surface, CreateArraysBySelectionFlags)
{
    TriangleList list("A", 4, 2);
    // The flag mask picks which arrays to create, and false makes them non-dynamic. The index
    // array is sized by the primitives, 2 triangles giving 6. The vertex arrays are sized by the 4
    // vertices.
    list.createArrays(0x83, false);
    ASSERT_TRUE(list.hasIndices() && list.hasVertices() && list.hasUVCoords(0));
    EXPECT_FALSE(list.hasNormals() || list.hasColors() || list.hasTangents());
    EXPECT_EQ(list.indices().size(), 6);
    EXPECT_EQ(list.vertices().size(), 4);
    EXPECT_EQ(list.uvCoords(0).size(), 4);
    EXPECT_FALSE(list.indices().isDynamic() || list.vertices().isDynamic() || list.uvCoords(0).isDynamic());

    TriangleList dynamic("D", 4, 2);
    dynamic.createArrays(0x22 | 0x40 | 0x100, true);  // bits outside the table are ignored
    ASSERT_TRUE(dynamic.hasVertices() && dynamic.hasColors());
    EXPECT_TRUE(dynamic.vertices().isDynamic() && dynamic.colors().isDynamic());
    EXPECT_FALSE(dynamic.hasIndices() || dynamic.hasUVCoords(0) || dynamic.hasUVCoords(1));

    TriangleList blend("B", 3, 1);
    // Blend weights and blend indices for set 0 get one entry per vertex, here 3.
    blend.createDynamicArrays(0x10 | 0x400 | 0x800);
    EXPECT_TRUE(blend.binormals().isDynamic());
    EXPECT_EQ(blend.blendWeights(0).size(), 3);
    EXPECT_EQ(blend.blendIndices(0).size(), 3);
}

TEST(Surface, ResetEmptiesDynamicArraysOnly)
{
    // 100 vertices and 10 triangles. Positions, indices, uv 0 and binormals are dynamic; normals
    // and texture indices are not.
    TriangleList list("R", 100, 10);
    list.createDynamicArrays(VERTEXDATA_POSITIONS | VERTEXDATA_INDICES | VERTEXDATA_UVCOORDS0 |
                             VERTEXDATA_BINORMALS);
    list.createArrays(VERTEXDATA_NORMALS, false);
    list.createTexIndices();
    list.setUploaded(true);
    // reset clears the dynamic arrays to size 0 but keeps their storage. It leaves the other
    // arrays at full size (texture indices 30 = 10 triangles x 3), zeroes every count and clears
    // the uploaded flag.
    list.reset();
    EXPECT_EQ(list.vertices().size(), 0);
    EXPECT_GE(list.vertices().capacity(), 100) << "storage kept for the refill";
    EXPECT_EQ(list.indices().size(), 0);
    EXPECT_EQ(list.uvCoords(0).size(), 0);
    EXPECT_EQ(list.binormals().size(), 0) << "a refill appends: stale binormals would misalign it";
    EXPECT_EQ(list.normals().size(), 100);
    EXPECT_EQ(list.texIndices().size(), 30);
    EXPECT_EQ(list.numVertices(), 0);
    EXPECT_EQ(list.numIndices(), 0);
    EXPECT_EQ(list.numPrimitives(), 0);
    EXPECT_FALSE(list.isUploaded());
}

TEST(Surface, SubSurfacesBelongToTheirSurface)
{
    // Each sub-surface takes the parent's type and pointer, an empty name and its own resource
    // type. They are kept in the order they were added.
    LineStrip strip("Parent", 10, 4);
    SubSurface* first = strip.addSubSurface();
    SubSurface* second = strip.addSubSurface();
    EXPECT_TRUE(strip.hasSubSurfaces());
    EXPECT_EQ(first->getParent(), &strip);
    EXPECT_EQ(first->surfaceType(), SURFACETYPE_LINE_STRIP);
    EXPECT_EQ(first->getName(), "");
    EXPECT_EQ(first->getType(), RESOURCETYPE_SUBSURFACE);
    std::vector<SubSurface*> order;
    for (auto it = strip.subSurfacesBegin(); it != strip.subSurfacesEnd(); ++it) {
        order.push_back(it->get());
    }
    EXPECT_EQ(order, (std::vector<SubSurface*>{first, second}));
    // addSubSurface creates no index array, so the accessor throws.
    auto e = catchException<NullPointerException>([&] { second->indices(); });
    EXPECT_EQ(e.message(), "Unable to dereference pointer");
}

TEST(Surface, SubSurfaceIndexRange)
{
    // minIndex is the smallest index and numVertices the largest minus the smallest: {7,3,9} gives
    // 3 and 9 - 3 = 6, and a single 5 gives 5 and 0. An empty array leaves 65535 and 1.
    const struct
    {
        std::vector<int> indices;
        std::uint16_t minIndex;
        std::uint16_t numVertices;
    } cases[] = {{{7, 3, 9}, 3, 6}, {{}, 65535, 1}, {{5}, 5, 0}};
    TriangleList parent("P", 10, 1);
    for (const auto& c : cases) {
        SubSurface* sub = parent.addSubSurface();
        // On a sub-surface, createIndices gives an empty array, which the loop then fills.
        sub->createIndices();
        EXPECT_EQ(sub->indices().size(), 0);
        for (int i : c.indices) {
            sub->indices().push_back(i);
        }
        sub->computeIndexRange();
        EXPECT_EQ(sub->minIndex(), c.minIndex);
        EXPECT_EQ(sub->numVertices(), c.numVertices);
    }
}

// Each algorithm called on a line list throws a GeneralException. Its message quotes the
// enforcement and Z3D_Surface.cpp, and its code must equal lineOf's result for that message in
// that file.
TEST(Surface, AlgorithmSlotsAreTriangleListsOnly)
{
    LineList lines("Lines", 2, 1);
    lines.createArrays(VERTEXDATA_POSITIONS | VERTEXDATA_INDICES, false);
    const std::string file = "src/Common/Geometry/Z3D_Surface.cpp";
    const struct
    {
        const char* message;
        std::function<void()> call;
    } cases[] = {
        {"Normals are computed for triangle lists only", [&] { lines.computeNormals(); }},
        {"Tangents are computed for triangle lists only", [&] { lines.computeTangents(); }},
        {"Sphere-map coordinates are computed for triangle lists only", [&] { lines.computeSphereMapUV(0); }},
        {"Cylindrical coordinates are computed for triangle lists only", [&] { lines.computeCylindricalUV(0, 1, 1); }},
        {"Silhouettes are found for triangle lists only",
         [&] {
             std::vector<Edge> edges;
             lines.findSilhouetteEdges(edges, GVector3<float>(0, 0, 0));
         }},
    };
    for (const auto& c : cases) {
        auto e = catchException<GeneralException>(c.call);
        EXPECT_EQ(e.message(), "Enforcement 'false' failed with message '" + std::string(c.message) + "' in file '" +
                                   file + "'");
        EXPECT_EQ(e.code(), lineOf(file, c.message));
    }
    lines.prepare();  // does nothing for other kinds
    // prepare leaves the line list without normals.
    EXPECT_FALSE(lines.hasNormals());
}
