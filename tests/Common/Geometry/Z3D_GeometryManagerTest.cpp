// The geometry manager: creators and their log lines, the cache and the upload list, the
// ready-made shapes with their exact vertices and indices, and the shapes' refusals.
#include "Common/Geometry/Z3D_GeometryManager.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Material/Z3D_Material.h"
#include "Z3D_GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Zelk3D;
using namespace Zelk3D::TestSupport;

namespace {

using V3 = GVector3<float>;

// The source file named in the location part of the geometry failure messages.
const std::string MANAGER = "src/Common/Geometry/Z3D_GeometryManager.cpp";


// Copies the 16-bit indices into ints so they compare against plain literals.
std::vector<int> indicesOf(const Surface& surface)
{
    return std::vector<int>(surface.indices().begin(), surface.indices().end());
}

std::vector<std::string> namesOf(const std::vector<SharedPtr<Surface>>& surfaces)
{
    std::vector<std::string> names;
    for (const auto& s : surfaces) {
        names.push_back(s->getName());
    }
    return names;
}

// Keeps each surface that enumerateSurfaces hands over, so a test can check which surfaces were
// listed and in what order.
struct Collect : Enumerate<SharedPtr<Surface>>
{
    void enumerate(SharedPtr<Surface> item) override { items.push_back(item); }
    std::vector<SharedPtr<Surface>> items;
};

}  // namespace

TEST(GeometryManager, CreatorsLogAndRegister)
{
    GeometryManager manager;
    // The log size is noted first, so only the lines written by these calls are compared.
    const std::size_t before = logLines().size();
    manager.createTriangleList("Tris", 4, 2);
    manager.createTriangleStrip("Strip", 5, 3);
    manager.createTriangleFan("Fan", 6, 4);
    manager.createLineList("Lines", 7, 5);
    manager.createLineStrip("LStrip", 8, 6);
    manager.createPointList("Points", 9, 7);
    // Each creator writes its own creation line, then the cache addition. Only the point list puts
    // a colon after its kind.
    EXPECT_EQ(logLinesSince(before),
              (std::vector<std::string>{
                  "[CORE] Creating triangle list Tris, NumVertices: 4 numTriangles:2",
                  "[CORE] Adding surface: Tris to the surface cache",
                  "[CORE] Creating triangle strip Strip, NumVertices: 5 numTriangles:3",
                  "[CORE] Adding surface: Strip to the surface cache",
                  "[CORE] Creating triangle fan Fan, NumVertices: 6 numTriangles:4",
                  "[CORE] Adding surface: Fan to the surface cache",
                  "[CORE] Creating line list Lines, NumVertices: 7 numLines:5",
                  "[CORE] Adding surface: Lines to the surface cache",
                  "[CORE] Creating line strip LStrip, NumVertices: 8 numLines:6",
                  "[CORE] Adding surface: LStrip to the surface cache",
                  "[CORE] Creating point list: Points, NumVertices: 9 numPoints:7",
                  "[CORE] Adding surface: Points to the surface cache",
              }));
    EXPECT_EQ(manager.lookup("Strip")->surfaceType(), SURFACETYPE_TRIANGLE_STRIP);
    // The strip was created with 5 vertices and 3 triangles, and its index count is 5, one per
    // vertex.
    EXPECT_EQ(manager.lookup("Strip")->numIndices(), 5);
    EXPECT_TRUE(manager.lookup("Missing").isNull());
    Collect all;
    manager.enumerateSurfaces(all);
    // Surfaces are listed in byte order of their names, so "LStrip" comes before "Lines" because a
    // capital S sorts before a small i.
    EXPECT_EQ(namesOf(all.items), (std::vector<std::string>{"Fan", "LStrip", "Lines", "Points", "Strip", "Tris"}));

    // Adding an empty surface pointer dereferences it and throws.
    auto e = catchException<NullPointerException>([&] { manager.addSurface(SharedPtr<Surface>()); });
    EXPECT_EQ(e.message(), "Unable to dereference pointer");
}

TEST(GeometryManager, CreateSurfaceByTypeName)
{
    GeometryManager manager;
    const struct
    {
        const char* typeName;
        SurfaceType type;
    } cases[] = {{"line_strip", SURFACETYPE_LINE_STRIP}, {"point_list", SURFACETYPE_POINT_LIST},
                 {"triangle_fan", SURFACETYPE_TRIANGLE_FAN}, {"quads", SURFACETYPE_TRIANGLE_LIST},
                 {"", SURFACETYPE_TRIANGLE_LIST}};
    // "quads" and the empty name are not known type names and fall back to a triangle list. Every
    // surface made this way starts with no vertices or primitives.
    for (const auto& c : cases) {
        SharedPtr<Surface> surface = manager.createSurface(c.typeName, std::string("S_") + c.typeName);
        EXPECT_EQ(surface->surfaceType(), c.type) << c.typeName;
        EXPECT_EQ(surface->numVertices(), 0);
        EXPECT_EQ(surface->numPrimitives(), 0);
    }
    // The cache entry for "line_strip" is a LineStrip object, not just a surface that reports that
    // type.
    EXPECT_TRUE(dynamicPtrCast<LineStrip>(manager.lookup("S_line_strip")).isValid());
}

TEST(GeometryManager, SameNameReplacesInCacheButUploadsBoth)
{
    RecordingEngine engine;
    GeometryManager manager;
    SharedPtr<TriangleList> first = manager.createTriangleList("Twin", 1, 0);
    SharedPtr<TriangleList> second = manager.createTriangleList("Twin", 1, 0);
    manager.createLineList("Alpha", 1, 0);
    // The cache keeps the second "Twin".
    EXPECT_EQ(manager.lookup("Twin").get(), second.get());
    // Cleared so the transcript holds only the upload and unload calls.
    engine.context().clearCalls();
    const std::size_t before = logLines().size();
    manager.uploadAll();
    manager.unloadAll();
    const std::string a = engine.context().objectName(first.get());
    const std::string b = engine.context().objectName(second.get());
    const std::string alpha = engine.context().objectName(manager.lookup("Alpha").get());
    // Uploads reach all three surfaces in creation order, including the replaced first "Twin".
    // Unloads reach only the two still cached, in name order, so the first "Twin" is never
    // unloaded here.
    EXPECT_EQ(engine.context().transcript(),
              (std::vector<std::string>{"uploadSurface(" + a + ")", "uploadSurface(" + b + ")",
                                        "uploadSurface(" + alpha + ")", "unloadSurface(" + alpha + ")",
                                        "unloadSurface(" + b + ")"}));
    EXPECT_EQ(logLinesSince(before),
              (std::vector<std::string>{"[CORE] Uploading all surfaces", "[CORE] Unloading all surfaces"}));

    // clear empties the upload list as well as the cache, so the next uploadAll makes no device
    // calls.
    manager.clear();
    EXPECT_TRUE(manager.lookup("Twin").isNull());
    engine.context().clearCalls();
    manager.uploadAll();
    EXPECT_TRUE(engine.context().calls().empty());
}

TEST(GeometryManager, SurfacesReleaseTheirDeviceDataWhenDestroyed)
{
    RecordingEngine engine;
    {
        GeometryManager manager;
        SharedPtr<TriangleList> quad = manager.createQuad("Gone", 1, 1, false);
        // Creates the vertex declaration that destruction then has to free.
        quad->getVertexDecl();
        engine.context().clearCalls();
    }
    // Once the manager and the handle are gone, destroying the quad unloads it and then destroys
    // its declaration.
    EXPECT_EQ(engine.context().names(), (std::vector<std::string>{"unloadSurface", "destroyVertexDeclaration"}));
}

TEST(GeometryManager, QuadLayout)
{
    GeometryManager manager;
    // The sizes 2 and 3 put the corners at ±2 and ±3. The last argument adds UVs running from (0,
    // 0) at the top left to (1, 1) at the bottom right.
    SharedPtr<TriangleList> quad = manager.createQuad("Quad", 2, 3, true);
    EXPECT_EQ(quad->numVertices(), 4);
    EXPECT_EQ(quad->numPrimitives(), 2);
    // Two triangles over the corners, numbered top-left, top-right, bottom-left, bottom-right.
    EXPECT_EQ(indicesOf(*quad), (std::vector<int>{3, 1, 0, 2, 3, 0}));
    const V3 positions[] = {V3(-2, 3, 0), V3(2, 3, 0), V3(-2, -3, 0), V3(2, -3, 0)};
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (std::int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(quad->vertices()[i], positions[i]) << i;
        EXPECT_EQ(quad->uvCoords(0)[i].x, uv[i][0]) << i;
        EXPECT_EQ(quad->uvCoords(0)[i].y, uv[i][1]) << i;
    }
    EXPECT_FALSE(quad->hasNormals()) << "the quad is not prepared";
    // Normals exist only after computeNormals. The quad lies in the z = 0 plane and faces +z.
    quad->computeNormals();
    EXPECT_EQ(quad->normals()[0], V3(0, 0, 1));

    SharedPtr<TriangleList> plain = manager.createQuad("Plain", 1, 1, false);
    EXPECT_FALSE(plain->hasUVCoords(0));
}

TEST(GeometryManager, GridLayout)
{
    GeometryManager manager;
    // One segment each way over a 2 by 2 size gives four corners at ±1.
    SharedPtr<TriangleList> grid = manager.createGrid("Grid", 1, 1, 2, 2, true);
    EXPECT_EQ(indicesOf(*grid), (std::vector<int>{0, 2, 3, 0, 3, 1}));
    const V3 positions[] = {V3(-1, 1, 0), V3(1, 1, 0), V3(-1, -1, 0), V3(1, -1, 0)};
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (std::int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(grid->vertices()[i], positions[i]) << i;
        EXPECT_EQ(grid->uvCoords(0)[i].x, uv[i][0]) << i;
        EXPECT_EQ(grid->uvCoords(0)[i].y, uv[i][1]) << i;
        EXPECT_EQ(grid->normals()[i], V3(0, 0, 1)) << "prepared, facing +z";
    }
    EXPECT_TRUE(grid->hasTangents());

    // 3 by 2 segments give 4 × 3 = 12 vertices and 12 triangles, and the 6 by 4 size puts the last
    // vertex at (3, -2, 0). Cell (1, 2) is cell 1 × 3 + 2 = 5, so its six indices start at 5 × 6 =
    // 30. Its base vertex is 1 × 4 + 2 = 6.
    SharedPtr<TriangleList> wide = manager.createGrid("Wide", 3, 2, 6, 4, false);
    EXPECT_EQ(wide->numVertices(), 12);
    EXPECT_EQ(wide->numPrimitives(), 12);
    EXPECT_EQ(wide->vertices()[11], V3(3, -2, 0));
    // Cell (row 1, column 2): base 6, below 10.
    EXPECT_EQ(std::vector<int>(wide->indices().begin() + 30, wide->indices().end()),
              (std::vector<int>{6, 10, 11, 6, 11, 7}));
    // UV coordinates are present even though the last argument is false.
    EXPECT_TRUE(wide->hasUVCoords(0)) << "generated by prepare";
}

TEST(GeometryManager, ToroidLayout)
{
    GeometryManager manager;
    // 5 rings of 4 sides give 20 vertices, and the last ring and side repeat the first, leaving 4
    // × 3 quads, or 24 triangles. With radii 10 and 5, vertex 0 sits at (15, 0, 0).
    SharedPtr<TriangleList> torus = manager.createToroid("Torus", 5, 4, 10, 5, true);
    EXPECT_EQ(torus->numVertices(), 20);
    EXPECT_EQ(torus->numPrimitives(), 2 * 4 * 3);
    EXPECT_EQ(torus->vertices()[0], V3(15, 0, 0));
    // Ring 1 (a quarter turn), side 1 (a third of a turn round the tube).
    const float phi = TWO_PI / 3.0f;
    // w is the distance of side 1 from the z axis: 5 × cos(120°) + 10 = 7.5. Vertex 5 is ring 1 ×
    // 4 sides + side 1, and it is turned a quarter turn round z.
    const float w = 5.0f * std::cos(phi) + 10.0f;
    const V3 p = torus->vertices()[5];
    EXPECT_NEAR(p.x, w * std::cos(TWO_PI / 4.0f), 1e-4f);
    EXPECT_NEAR(p.y, w * std::sin(TWO_PI / 4.0f), 1e-4f);
    EXPECT_NEAR(p.z, -5.0f * std::sin(phi), 1e-4f);
    // The first quad's two triangles join sides 0 and 1 of rings 0 and 1.
    EXPECT_EQ(std::vector<int>(torus->indices().begin(), torus->indices().begin() + 6),
              (std::vector<int>{0, 1, 4, 5, 4, 1}));
    // u follows the side (1/3) and v follows the ring (1/4).
    EXPECT_FLOAT_EQ(torus->uvCoords(0)[5].x, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(torus->uvCoords(0)[5].y, 0.25f);
    EXPECT_TRUE(torus->hasNormals() && torus->hasTangents());
    // The two copies of a seam vertex share the normal and tangent of the surface round both:
    // at (15, 0, 0), where both seams meet, the normal points straight out.
    const Vector3Array& n = torus->normals();
    const Vector3Array& t = torus->tangents();
    const auto expectSame = [&](int a, int b) {
        EXPECT_LT((n[a] - n[b]).length(), 1e-5f) << a << " and " << b;
        EXPECT_LT((t[a] - t[b]).length(), 1e-5f) << a << " and " << b;
    };
    for (int ring = 0; ring < 5; ++ring) {
        // Vertices ring × 4 and ring × 4 + 3 are the first and last side of the same ring.
        expectSame(ring * 4, ring * 4 + 3);
    }
    for (int side = 0; side < 4; ++side) {
        // side and 16 + side are the same side on the first and last ring.
        expectSame(side, 16 + side);
    }
    EXPECT_LT((n[0] - V3(1, 0, 0)).length(), 1e-5f);
}

TEST(GeometryManager, LineGridIsUnindexedWithBlackMiddleLines)
{
    GeometryManager manager;
    const std::size_t before = logLines().size();
    // 3 lines each way over a 2 by 2 size put lines at -1, 0 and 1. Each of the 6 lines has two
    // ends of its own, giving 12 vertices and no indices.
    SharedPtr<LineList> grid = manager.createLineGrid("Lines", 3, 3, 2, 2);
    // The cache addition is logged twice for this single surface.
    EXPECT_EQ(logLinesSince(before), (std::vector<std::string>{
                                         "[CORE] Creating line list Lines, NumVertices: 12 numLines:6",
                                         "[CORE] Adding surface: Lines to the surface cache",
                                         "[CORE] Adding surface: Lines to the surface cache",
                                     }));
    EXPECT_EQ(grid->numVertices(), 12);
    EXPECT_EQ(grid->numLines(), 6);
    EXPECT_FALSE(grid->hasIndices());
    const V3 positions[] = {V3(-1, 1, 0), V3(-1, -1, 0), V3(0, 1, 0), V3(0, -1, 0), V3(1, 1, 0), V3(1, -1, 0),
                            V3(-1, 1, 0), V3(1, 1, 0),   V3(-1, 0, 0), V3(1, 0, 0),  V3(-1, -1, 0), V3(1, -1, 0)};
    for (std::int32_t i = 0; i < 12; ++i) {
        EXPECT_EQ(grid->vertices()[i], positions[i]) << i;
        // Vertical lines come first (vertices 0 to 5), then horizontal ones (6 to 11). The middle
        // line of each set, vertices 2 to 3 and 8 to 9, is coloured 0, and the rest 0x00FFFFFF.
        const bool middle = i == 2 || i == 3 || i == 8 || i == 9;
        EXPECT_EQ(grid->colors()[i], middle ? 0x00000000u : 0x00FFFFFFu) << i;
    }
}

TEST(GeometryManager, WireSphereLayout)
{
    GeometryManager manager;
    // Radius 2 with 3 stacks of 5 slices gives 15 vertices. Lines joining each vertex to the next
    // stack number (3 − 1) × 5 = 10, and lines round each stack 3 × (5 − 1) = 12, which makes 44
    // indices.
    SharedPtr<LineList> sphere = manager.createWireSphere("Sphere", 2, 3, 5);
    EXPECT_EQ(sphere->numVertices(), 15);
    EXPECT_EQ(sphere->numLines(), 2 * 5 + 3 * 4);
    ASSERT_EQ(sphere->indices().size(), 44);
    // Vertex 0 is at the top, (0, 2, 0). Vertex 5, the first of the middle stack, lies on +x.
    EXPECT_EQ(sphere->vertices()[0], V3(0, 2, 0));
    EXPECT_NEAR(sphere->vertices()[5].x, 2.0f, 1e-6f) << "the equator starts on +x";
    EXPECT_EQ(sphere->colors()[7], 0x00FFFF00u);
    // The stack-to-stack lines come first: 0 to 5, 1 to 6, and so on. From index 20 on come the
    // lines round the stacks: 0 to 1, 1 to 2.
    EXPECT_EQ(std::vector<int>(sphere->indices().begin(), sphere->indices().begin() + 4),
              (std::vector<int>{0, 5, 1, 6}));
    EXPECT_EQ(std::vector<int>(sphere->indices().begin() + 20, sphere->indices().begin() + 24),
              (std::vector<int>{0, 1, 1, 2}));
}

TEST(GeometryManager, BoxHasTwelveOutwardTriangles)
{
    GeometryManager manager;
    // Sizes 2, 4 and 6 put the corners at ±1, ±2 and ±3. The 24 vertices are four per face, with
    // no corner shared between faces.
    SharedPtr<TriangleList> box = manager.createBox("Box", 2, 4, 6, true);
    EXPECT_EQ(box->numVertices(), 24);
    EXPECT_EQ(box->numPrimitives(), 12);
    EXPECT_EQ(box->vertices()[0], V3(-1, 2, 3));
    EXPECT_EQ(box->vertices()[3], V3(1, -2, 3));
    box->computeFaceNormals();
    std::int32_t t = 0;
    std::vector<V3> faceDirections;
    for (auto it = box->facesBegin(); it != box->facesEnd(); ++it, ++t) {
        const Triangle tri = box->getTriangles()[static_cast<std::size_t>(t)];
        EXPECT_NE(tri.a, tri.b);
        EXPECT_NE(tri.b, tri.c);
        const V3 centre = (box->vertices()[tri.a] + box->vertices()[tri.b] + box->vertices()[tri.c]) * (1.0f / 3.0f);
        // The box is centred on the origin, so a positive dot product between the normal and the
        // triangle's centre means the triangle faces outward.
        EXPECT_GT(it->normal.dot(centre), 0.0f) << "triangle " << t << " faces outwards";
        // computeFaceNormals also writes each face's normal into its vertices' normals.
        EXPECT_EQ(box->normals()[tri.a], it->normal) << "stored normals are the face's";
        faceDirections.push_back(it->normal);
    }
    box->computeBoundBox();
    EXPECT_EQ(box->getBoundBox().getMin(), V3(-1, -2, -3));
    EXPECT_EQ(box->getBoundBox().getMax(), V3(1, 2, 3));
    box->buildEdges();
    std::int32_t edges = 0;
    for (auto it = box->edgesBegin(); it != box->edgesEnd(); ++it) {
        ++edges;
    }
    EXPECT_EQ(edges, 6 * 5) << "four sides and a diagonal per face, corners not shared";
}

TEST(GeometryManager, NormalAndTangentLines)
{
    GeometryManager manager;
    SharedPtr<TriangleList> box = manager.createBox("Box", 2, 2, 2, true);
    const std::size_t before = logLines().size();
    // There is one line per box vertex: 24 lines with 48 ends, each running from its vertex along
    // the normal times 2. Vertex 0 at (-1, 1, 1), with normal +z, ends at (-1, 1, 3).
    SharedPtr<LineList> normals = manager.createNormalLines(box, GColor4<float>(1, 0.5f, 0, 1), 2);
    EXPECT_EQ(logLinesSince(before).front(), "[CORE] Creating line list Box_Normals, NumVertices: 48 numLines:24");
    EXPECT_EQ(normals->getName(), "Box_Normals");
    EXPECT_EQ(normals->numVertices(), 48);
    EXPECT_EQ(normals->numLines(), 24);
    EXPECT_EQ(normals->vertices()[0], V3(-1, 1, 1));
    EXPECT_EQ(normals->vertices()[1], V3(-1, 1, 3));
    // Packed as alpha, red, green, blue: 1 becomes FF, 0.5 becomes 7F and 0 becomes 00.
    EXPECT_EQ(normals->colors()[1], 0xFFFF7F00u);
    SharedPtr<LineList> tangents = manager.createTangentLines(box, GColor4<float>(0, 0, 1, 1), 1);
    EXPECT_EQ(tangents->getName(), "Box_Tangents");
    // The tangent lines are named after the source surface plus "_Tangents" and are registered in
    // the cache.
    EXPECT_TRUE(manager.lookup("Box_Tangents").isValid());

    SharedPtr<TriangleList> bare = manager.createQuad("Bare", 1, 1, false);
    // A quad made without the last flag has no normals, so asking for its normal lines throws.
    auto e = catchException<NullPointerException>([&] { manager.createNormalLines(bare, GColor4<float>(), 1); });
    EXPECT_EQ(e.message(), "Unable to dereference pointer");
}

TEST(GeometryManager, SinkQuadIsMadeOnce)
{
    RecordingEngine engine;
    GeometryManager manager;
    const std::size_t before = logLines().size();
    // The quad is built on the first call and returned by later calls, so its creation line
    // appears once.
    SharedPtr<Surface> first = manager.getSinkQuad();
    SharedPtr<Surface> second = manager.getSinkQuad();
    EXPECT_EQ(first.get(), second.get());
    const std::vector<std::string> lines = logLinesSince(before);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[CORE] Creating triangle list SinkQuad, NumVertices: 4 numTriangles:2");
    EXPECT_EQ(lines[1], "[CORE] Adding surface: SinkQuad to the surface cache");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), lines[0]), 1);
    ASSERT_TRUE(first->getMaterial().isValid());
    EXPECT_EQ(first->getMaterial()->getName(), "FilterMaterial");
    // The sink quad's positions and UVs are dynamic, but its indices are not.
    EXPECT_TRUE(first->vertices().isDynamic());
    EXPECT_TRUE(first->uvCoords(0).isDynamic());
    EXPECT_FALSE(first->indices().isDynamic());
    manager.clear();
    // The quad is kept apart from the cache, so clear does not drop it.
    EXPECT_EQ(manager.getSinkQuad().get(), first.get()) << "clearing the cache keeps the quad";
    // An empty shadow volume gives an empty result instead of an exception.
    EXPECT_TRUE(manager.createShadowVolumeLines(SharedPtr<ShadowVolume>()).isNull());
}

TEST(GeometryManager, ShapesRefuseCountsTheyCannotBuild)
{
    GeometryManager manager;
    // Each case pairs a refused call with its message and the source text that locates the
    // failure.
    const struct
    {
        std::function<void()> create;
        std::string message;
        std::string lineText;
    } cases[] = {
        {[&] { manager.createGrid("G", 0, 3, 1, 1, false); }, "A grid needs at least 1 segment each way, 0 by 3 given",
         "Z3D_GEOMETRY_FAIL(std::string(\"A \") + shape + \" needs at least \""},
        {[&] { manager.createToroid("T", 4, 1, 1, 1, false); },
         "A torus needs at least 2 rings and sides each way, 4 by 1 given",
         "Z3D_GEOMETRY_FAIL(std::string(\"A \") + shape + \" needs at least \""},
        {[&] { manager.createLineGrid("L", 1, 5, 1, 1); }, "A line grid needs at least 2 lines each way, 1 by 5 given",
         "Z3D_GEOMETRY_FAIL(std::string(\"A \") + shape + \" needs at least \""},
        {[&] { manager.createWireSphere("W", 1, 2, 0); },
         "A wire sphere needs at least 2 stacks and slices each way, 2 by 0 given",
         "Z3D_GEOMETRY_FAIL(std::string(\"A \") + shape + \" needs at least \""},
        {[&] { manager.createGrid("Huge", 256, 256, 1, 1, false); },
         "A grid of 66049 vertices cannot be indexed with 16 bits (at most 65536)",
         "Z3D_GEOMETRY_FAIL(std::string(\"A \") + shape + \" of \""},
        {[&] { manager.createToroid("Huge", 300, 300, 1, 1, false); },
         "A torus of 90000 vertices cannot be indexed with 16 bits (at most 65536)",
         "Z3D_GEOMETRY_FAIL(std::string(\"A \") + shape + \" of \""},
    };
    for (const auto& c : cases) {
        auto e = catchException<GeneralException>(c.create);
        EXPECT_EQ(e.message(), located(c.message, MANAGER, c.lineText));
        EXPECT_EQ(e.code(), -1);
    }
    Collect all;
    manager.enumerateSurfaces(all);
    // Refusals happen before anything is registered, so after six failures the cache is still
    // empty.
    EXPECT_TRUE(all.items.empty()) << "nothing is registered by a refused shape";

    // 255 by 255 segments give 256 × 256 = 65536 vertices, the most that 16-bit indices can
    // address; 256 would give 257² = 66049. The last cell's base is 254 × 256 + 254 = 65278, and
    // its final index, base + 1, is 65279 = 65535 − 256.
    SharedPtr<TriangleList> largest = manager.createGrid("Largest", 255, 255, 1, 1, false);
    EXPECT_EQ(largest->numVertices(), 65536);
    EXPECT_EQ(largest->indices()[largest->numIndices() - 1], 65535 - 256);
}
