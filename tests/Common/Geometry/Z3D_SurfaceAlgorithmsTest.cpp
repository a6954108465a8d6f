// Surface algorithms: bounds, normals, tangents, generated texture coordinates, edges and
// silhouettes, unsharing of separately indexed texture coordinates, and the ray test.
#include "Common/Geometry/Z3D_PrimitiveList.h"

#include "Z3D_GeometryTestSupport.h"

#include <gtest/gtest.h>

using namespace Zelk3D;
using namespace Zelk3D::TestSupport;

namespace {

using V3 = GVector3<float>;
using V2 = GVector2<float>;

// Formats a vector for failure messages; std::to_string prints six decimals per component.
std::string text(const V3& v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Checks each axis separately within 1e-5, so a wrong axis is reported on its own, tagged with
// `what` and the whole actual vector.
void expectNear(const V3& actual, const V3& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what << " " << text(actual);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what << " " << text(actual);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what << " " << text(actual);
}

// Holds the four fields of an Edge, with equality and printing, so whole edge lists can be
// compared with EXPECT_EQ and shown on failure. The tests expect face1 to be -1 for an edge used
// by one triangle.
struct EdgeView
{
    int first, second, face0, face1;
    bool operator==(const EdgeView& o) const
    {
        return first == o.first && second == o.second && face0 == o.face0 && face1 == o.face1;
    }
};

// Compares exactly. It is used only where the expected coordinates are exact in float: 0, 0.5, 1
// and small integers.
bool same(const V2& a, const V2& b) { return a.x == b.x && a.y == b.y; }

std::ostream& operator<<(std::ostream& out, const EdgeView& e)
{
    return out << "(" << e.first << "-" << e.second << " faces " << e.face0 << "," << e.face1 << ")";
}

// Keeps the range's order, because the edge test checks the order in which the buckets hand edges
// out.
std::vector<EdgeView> view(std::vector<Edge>::const_iterator begin, std::vector<Edge>::const_iterator end)
{
    std::vector<EdgeView> edges;
    for (auto it = begin; it != end; ++it) {
        edges.push_back({it->first, it->second, it->face0, it->face1});
    }
    return edges;
}

// The unit square as two triangles sharing the edge 1-2.
SharedPtr<TriangleList> square(const V3& p3 = V3(1, 1, 0))
{
    // Triangle 0 walks from 1 to 2 and triangle 1 from 2 to 1, so the shared edge is met in both
    // directions. The default corner keeps the square flat; raising it to z = 1 folds the square
    // along that diagonal.
    return makeTriangles("Square", {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), p3}, {0, 1, 2, 2, 1, 3});
}

// The path is relative to the source folder that lineOf reads, so expected line numbers follow the
// algorithm file when it is edited.
const std::string ALGORITHMS = "src/Common/Geometry/Z3D_SurfaceAlgorithms.cpp";

}  // namespace

TEST(SurfaceAlgorithms, BoundsOnlyGrow)
{
    SharedPtr<TriangleList> list = makeTriangles("B", {V3(3, 0, 0), V3(0, 1, -2), V3(-1, 0, 0)}, {0, 1, 2});
    list->computeBoundBox();
    list->computeBoundSphere();
    EXPECT_EQ(list->getBoundBox().getMin(), V3(-1, 0, -2));
    EXPECT_EQ(list->getBoundBox().getMax(), V3(3, 1, 0));
    // The expected centre is the origin, not the box centre (1, 0.5, -1). The radius 3 is the
    // distance of (3, 0, 0), the point farthest from the origin.
    EXPECT_EQ(list->getBoundSphere().getCenter(), V3(0, 0, 0));
    EXPECT_FLOAT_EQ(list->getBoundSphere().getRadius(), 3.0f);
    // The x = 3 corner moves inward, yet the maximum must stay 3, since recomputing only grows
    // what the box already holds.
    list->vertices()[0] = V3(0.5f, 0.5f, 0);
    list->computeBoundBox();
    EXPECT_EQ(list->getBoundBox().getMax(), V3(3, 1, 0)) << "the box is not emptied first";
}

TEST(SurfaceAlgorithms, BoundsHeldAlreadyGrowOnlyByThePointsOutsideThem)
{
    // As read from a file: bounds that hold some points; others lie beyond them on one axis
    // each, before and after points they hold.
    SharedPtr<TriangleList> list = makeTriangles(
        "Held", {V3(0.5f, 0, 0), V3(3, 0, 0), V3(2, 0.5f, 0), V3(0, -4, 0), V3(0, 0, 1), V3(0, 0, -1.5f)}, {0, 1, 2});
    // The box is assigned directly, as a loaded file would set it, without being computed.
    list->getBoundBox().getMin() = V3(-1, -1, -1);
    list->getBoundBox().getMax() = V3(1, 1, 1);
    list->setBoundSphere(BoundSphere(V3(0, 0, 0), 1.0f));
    // Only three points leave the held box, each on one axis: (3, 0, 0), (0, -4, 0) and (0, 0,
    // -1.5). (2, 0.5, 0) comes after x already reached 3, (0.5, 0, 0) lies inside and (0, 0, 1)
    // lies on a face.
    list->computeBoundBox();
    // The held radius 1 grows to 4, the distance of (0, -4, 0). The points (3, 0, 0) at 3 and (2,
    // 0.5, 0) at about 2.06 stay inside.
    list->computeBoundSphere();
    EXPECT_EQ(list->getBoundBox().getMin(), V3(-1, -4, -1.5f));
    EXPECT_EQ(list->getBoundBox().getMax(), V3(3, 1, 1));
    EXPECT_EQ(list->getBoundSphere().getCenter(), V3(0, 0, 0));
    EXPECT_FLOAT_EQ(list->getBoundSphere().getRadius(), 4.0f);
}

TEST(SurfaceAlgorithms, NormalsAverageUnitFaceNormalsAndIgnoreDegenerateTriangles)
{
    SharedPtr<TriangleList> flat = square();
    flat->computeNormals();
    ASSERT_EQ(flat->normals().size(), 4);
    for (std::int32_t i = 0; i < 4; ++i) {
        expectNear(flat->normals()[i], V3(0, 0, 1), "vertex " + std::to_string(i));
    }

    // Vertex 3 and 4 are used only by a triangle whose corners coincide; vertex 0 also by one
    // facing +x, weighted as much as the big one facing +z whatever their areas.
    SharedPtr<TriangleList> mixed =
        makeTriangles("Mixed", {V3(0, 0, 0), V3(10, 0, 0), V3(0, 10, 0), V3(2, 2, 2), V3(2, 2, 2), V3(0, 0, 1), V3(0, 1, 0)},
                      {0, 1, 2, 3, 4, 3, 0, 6, 5});
    mixed->computeNormals();
    // Triangle 3, 4, 3 has two identical corners and no area. Vertices 3 and 4 are used by nothing
    // else, so their normals are expected to stay zero.
    expectNear(mixed->normals()[3], V3(0, 0, 0), "degenerate only");
    expectNear(mixed->normals()[4], V3(0, 0, 0), "degenerate only");
    // Vertex 0 gets +z from a triangle of area 50 and +x from triangle 0, 6, 5 of area 0.5.
    // Averaging the two unit normals equally and normalizing gives (h, 0, h); area weighting would
    // lean almost fully to +z.
    const float h = 1.0f / std::sqrt(2.0f);
    expectNear(mixed->normals()[0], V3(h, 0, h), "shared corner");
    expectNear(mixed->normals()[1], V3(0, 0, 1), "big triangle");
}

TEST(SurfaceAlgorithms, NormalsRefuseIndicesPastThePositions)
{
    SharedPtr<TriangleList> list = makeTriangles("Bad", {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)}, {0, 1, 7});
    auto e = catchException<GeneralException>([&] { list->computeNormals(); });
    // Index 7 sits at index position 2 with only three positions. The message names both numbers
    // and the source line, found by its text.
    EXPECT_EQ(e.message(), located("Vertex index 7 at index position 2 is out of range (3 vertices)", ALGORITHMS,
                                   "Z3D_GEOMETRY_FAIL(\"Vertex index \" + std::to_string(list[i])"));
    // A refused computation must not leave a normal array behind.
    EXPECT_FALSE(list->hasNormals());
}

TEST(SurfaceAlgorithms, EdgesInBucketOrderWithSharedFaces)
{
    SharedPtr<TriangleList> list = square();
    // Edge 1-2 is stored once, in triangle 0's direction, with both faces; each outer edge keeps
    // face1 at -1.
    list->buildEdges();
    // Hashes 0, 8, 0, 12, 24 in six buckets: buckets 0 (0-1, 2-0), 0 (3-2 hashes 24), 2 (1-2 hashes 8)...
    EXPECT_EQ(view(list->edgesBegin(), list->edgesEnd()),
              (std::vector<EdgeView>{{0, 1, 0, -1}, {2, 0, 0, -1}, {1, 3, 1, -1}, {3, 2, 1, -1}, {1, 2, 0, 1}}));

    SharedPtr<TriangleList> none = makeTriangles("None", {V3(0, 0, 0)}, {});
    // A list without indices gives no edges and no error.
    none->buildEdges();
    EXPECT_EQ(none->edgesBegin(), none->edgesEnd());
}

TEST(SurfaceAlgorithms, SilhouetteSeparatesLitAndUnlitFaces)
{
    // Face 0 has normal (0, 0, 1). Face 1 has direction (-1, -1, 1), on the plane -x - y + z = -1.
    // The light (5, 5, 1) gives -9 there, so it is behind face 1 but in front of face 0, which
    // makes 1-2 a silhouette edge.
    SharedPtr<TriangleList> list = square(V3(1, 1, 1));
    list->buildEdges();
    list->computeFaceNormals();
    // Holds a dummy edge, so the size check proves the call clears the vector before adding.
    std::vector<Edge> silhouette{Edge(9, 9)};
    list->findSilhouetteEdges(silhouette, V3(5, 5, 1));
    ASSERT_EQ(silhouette.size(), 1u);
    // The edge is reported as 2 to 1, the winding of face 1, which is the face flagged true here.
    EXPECT_EQ(silhouette[0].first, 2);
    EXPECT_EQ(silhouette[0].second, 1);
    std::vector<bool> flags;
    for (auto it = list->facesBegin(); it != list->facesEnd(); ++it) {
        flags.push_back(it->flag);
    }
    EXPECT_EQ(flags, (std::vector<bool>{false, true}));

    // Lit from below, the flags swap and the shared edge keeps its stored direction.
    list->findSilhouetteEdges(silhouette, V3(-5, -5, -1));
    ASSERT_EQ(silhouette.size(), 1u);
    EXPECT_EQ(silhouette[0].first, 1);
    EXPECT_EQ(silhouette[0].second, 2);

    // A flat square has no silhouette: both faces agree.
    SharedPtr<TriangleList> flat = square();
    flat->buildEdges();
    flat->computeFaceNormals();
    // The vector still holds the earlier edge, so an empty result again shows it is cleared.
    flat->findSilhouetteEdges(silhouette, V3(5, 5, 1));
    EXPECT_TRUE(silhouette.empty());
}

TEST(SurfaceAlgorithms, SilhouetteNeedsFaceNormals)
{
    SharedPtr<TriangleList> list = square();
    list->buildEdges();
    std::vector<Edge> silhouette;
    auto e = catchException<GeneralException>([&] { list->findSilhouetteEdges(silhouette, V3(0, 0, 5)); });
    // Without computeFaceNormals the check on m_faces.size() fails. That exception's code is the
    // source line of the check.
    EXPECT_EQ(e.code(), lineOf(ALGORITHMS, "Z3D_ENFORCE(m_faces.size() >="));
}

TEST(SurfaceAlgorithms, GeneratedTextureCoordinates)
{
    SharedPtr<TriangleList> list = makeTriangles("UV", {V3(0, 0, 1), V3(2, 1, 0)}, {});
    // The box runs from (0, 0, 0) to (2, 1, 1), with the two points at opposite corners; they are
    // expected at u = 0 and u = 1.
    list->computeBoundBox();
    list->computeCylindricalUV(0, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(list->uvCoords(0)[0].x, 0.0f);
    EXPECT_FLOAT_EQ(list->uvCoords(0)[0].y, 0.0f);
    EXPECT_FLOAT_EQ(list->uvCoords(0)[1].x, 1.0f);
    EXPECT_FLOAT_EQ(list->uvCoords(0)[1].y, 0.25f);

    list->createNormals();
    list->normals()[0] = V3(0, 0, 1);
    list->normals()[1] = V3(1, 0, 0);
    // Channel 1 is used, so channel 0 keeps its cylindrical values. The expected results equal 0.5
    // plus half of the normal's x and y: (0.5, 0.5) for +z and (1, 0.5) for +x.
    list->computeSphereMapUV(1);
    EXPECT_TRUE(same(list->uvCoords(1)[0], V2(0.5f, 0.5f)));
    EXPECT_TRUE(same(list->uvCoords(1)[1], V2(1.0f, 0.5f)));

    SharedPtr<TriangleList> unbounded = makeTriangles("Thin", {V3(1, 0, 0), V3(1, 5, 0)}, {});
    // No bound box is ever computed for this list, and both points share x = 1. The enforcement
    // message names the file but no line, unlike located failures.
    auto e = catchException<GeneralException>([&] { unbounded->computeCylindricalUV(0, 1, 1); });
    EXPECT_EQ(e.message(), "Enforcement 'width > 0.0f' failed with message 'The bound box must be computed and have a "
                           "width' in file '" + ALGORITHMS + "'");
}

TEST(SurfaceAlgorithms, TangentsFollowTheTextureU)
{
    SharedPtr<TriangleList> list = square();
    list->createNormals();
    list->createUVCoords(0);
    // u runs along +x, v along +y.
    for (std::int32_t i = 0; i < 4; ++i) {
        list->uvCoords(0)[i] = V2(list->vertices()[i].x, list->vertices()[i].y);
    }
    // Tangents need normals and channel-0 coordinates. The bare square below has only the
    // coordinates and is refused.
    list->computeTangents();
    for (std::int32_t i = 0; i < 4; ++i) {
        expectNear(list->tangents()[i], V3(1, 0, 0), "vertex " + std::to_string(i));
    }
    // Only tangents are made; binormals stay absent.
    EXPECT_FALSE(list->hasBinormals());

    SharedPtr<TriangleList> bare = square();
    bare->createUVCoords(0);
    auto e = catchException<GeneralException>([&] { bare->computeTangents(); });
    EXPECT_EQ(e.code(), lineOf(ALGORITHMS, "\"normals\");"));
}

TEST(SurfaceAlgorithms, PrepareFillsWhatIsMissing)
{
    SharedPtr<TriangleList> list = square();
    // The square has only positions and indices, so prepare must make normals, channel-0
    // coordinates, tangents and the sphere.
    list->prepare();
    EXPECT_TRUE(list->hasNormals() && list->hasUVCoords(0) && list->hasTangents());
    // sqrt(2) is the length of the diagonal from (0, 0, 0) to (1, 1, 0).
    EXPECT_FLOAT_EQ(list->getBoundSphere().getRadius(), std::sqrt(2.0f));
    EXPECT_TRUE(same(list->uvCoords(0)[1], V2(1.0f, 0.0f)));
}

TEST(SurfaceAlgorithms, UnsharingGivesEachVertexAndTextureIndexPairAVertex)
{
    SharedPtr<TriangleList> list =
        makeTriangles("Unshare", {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0)}, {0, 1, 2, 2, 1, 3});
    // Set before splitting, so the last check can show the flag survives.
    list->vertices().setDynamic(true);
    list->createNormals();
    for (std::int32_t i = 0; i < 4; ++i) {
        list->normals()[i] = V3(0, 0, float(i));
    }
    // The UV channel is made while the count reads 6, giving six coordinates for the texture
    // indices; the count then goes back to 4.
    list->setNumVertices(6);
    list->createUVCoords(0);
    list->setNumVertices(4);
    for (std::int32_t t = 0; t < 6; ++t) {
        list->uvCoords(0)[t] = V2(float(t), 0.5f);
    }
    list->createTexIndices();
    // With the indices 0, 1, 2, 2, 1, 3, these form the pairs (0,0), (1,1), (2,2), (2,5), (1,1),
    // (3,3). Vertex 2 meets two texture indices and splits; the repeated (1,1) shares one vertex.
    // So 4 vertices become 5.
    const int texIndices[] = {0, 1, 2, 5, 1, 3};
    for (std::int32_t k = 0; k < 6; ++k) {
        list->texIndices()[k] = static_cast<std::uint16_t>(texIndices[k]);
    }

    list->splitByTexIndices();

    EXPECT_EQ(list->numVertices(), 5);
    // The index and triangle counts are unchanged; only vertices are added.
    EXPECT_EQ(list->numIndices(), 6);
    EXPECT_EQ(list->numPrimitives(), 2);
    EXPECT_FALSE(list->hasTexIndices());
    std::vector<int> indices(list->indices().begin(), list->indices().end());
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 3, 2, 1, 4}));
    // New vertex: 0 <- (0, 0), 1 <- (1, 1), 2 <- (2, 5), 3 <- (2, 2), 4 <- (3, 3).
    const int source[] = {0, 1, 2, 2, 3};
    const int tex[] = {0, 1, 5, 2, 3};
    ASSERT_EQ(list->vertices().size(), 5);
    ASSERT_EQ(list->uvCoords(0).size(), 5);
    ASSERT_EQ(list->normals().size(), 5);
    for (std::int32_t m = 0; m < 5; ++m) {
        EXPECT_EQ(list->vertices()[m], V3(float(source[m]), 0, 0)) << "vertex " << m;
        // Positions and normals follow the source vertex, UVs follow the texture index, and every
        // array takes the new count.
        EXPECT_EQ(list->normals()[m], V3(0, 0, float(source[m]))) << "vertex " << m;
        EXPECT_TRUE(same(list->uvCoords(0)[m], V2(float(tex[m]), 0.5f))) << "vertex " << m;
    }
    EXPECT_TRUE(list->vertices().isDynamic()) << "the arrays are refilled, their flags kept";
}

TEST(SurfaceAlgorithms, UnsharingRefusesOutOfRangeInput)
{
    // Builds one valid triangle, then corrupts vertex index 2, texture index 1 and the coordinate
    // count.
    auto build = [](int badIndex, int badTexIndex, int texCount) {
        SharedPtr<TriangleList> list = makeTriangles("U", {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)}, {0, 1, 2});
        list->indices()[2] = static_cast<std::uint16_t>(badIndex);
        list->createTexIndices();
        list->texIndices()[1] = static_cast<std::uint16_t>(badTexIndex);
        list->setNumVertices(texCount);
        list->createUVCoords(0);
        list->setNumVertices(3);
        return list;
    };
    const struct
    {
        int index, texIndex, texCount;
        std::string message, lineText;
    } cases[] = {
        {2, 4, 4, "Texture coordinate index 4 at index position 1 is out of range (4 texture coordinates)",
         "\"Texture coordinate index \" + std::to_string(t)"},
        {3, 0, 4, "Vertex index 3 at index position 2 is out of range (3 vertices)",
         "Z3D_GEOMETRY_FAIL(\"Vertex index \" + std::to_string(v)"},
    };
    for (const auto& c : cases) {
        SharedPtr<TriangleList> list = build(c.index, c.texIndex, c.texCount);
        auto e = catchException<GeneralException>([&] { list->splitByTexIndices(); });
        EXPECT_EQ(e.message(), located(c.message, ALGORITHMS, c.lineText));
        // Geometry failures carry code -1, unlike enforcements, whose code is their source line.
        EXPECT_EQ(e.code(), -1);
        // The checks must finish before anything is rewritten: the texture indices and the three
        // vertices survive.
        EXPECT_TRUE(list->hasTexIndices()) << "a refused surface is left as it was";
        EXPECT_EQ(list->vertices().size(), 3);
    }

    SharedPtr<TriangleList> mismatched = build(2, 0, 4);
    // Five texture indices against three vertex indices are refused on the count.
    mismatched->texIndices().resize(5);
    auto e = catchException<GeneralException>([&] { mismatched->splitByTexIndices(); });
    EXPECT_EQ(e.message(), located("The surface has 3 indices but 5 texture coordinate indices", ALGORITHMS,
                                   "Z3D_GEOMETRY_FAIL(\"The surface has \" + std::to_string(sourceIndices.size())"));
}

TEST(SurfaceAlgorithms, RayHitsOnlyInsideTrianglesInFrontOfTheOrigin)
{
    // The quad of the geometry manager: half size 1, at z = 0.
    SharedPtr<TriangleList> quad =
        makeTriangles("Quad", {V3(-1, 1, 0), V3(1, 1, 0), V3(-1, -1, 0), V3(1, -1, 0)}, {3, 1, 0, 2, 3, 0});
    // Each surface here gets its bound box before intersect. The corners cases show that entering
    // the box alone is not a hit.
    quad->computeBoundBox();
    const struct
    {
        V3 from, to;
        bool hit;
        const char* why;
    } cases[] = {
        {V3(0, 0, -0.5f), V3(0, 0, 5), true, "through the shared diagonal at distance 0.5"},
        {V3(0.5f, -0.25f, 0.75f), V3(0.5f, -0.25f, -3), true, "from the other side"},
        {V3(0, 0, -3), V3(0, 0, 5), false, "the hit lies beyond distance 1"},
        {V3(5, 5, -0.5f), V3(5, 5, 5), false, "crosses the plane outside the quad"},
        {V3(0, 0, 0.5f), V3(0, 0, 5), false, "the quad lies behind the origin"},
        {V3(0, 0, 0), V3(0, 0, 1), true, "starts on the quad (distance 0)"},
        {V3(0, 0, 0), V3(1, 0, 0), false, "runs inside the quad's plane: it crosses no triangle"},
        {V3(0, 0, -0.5f), V3(1, 0, -0.5f), false, "parallel to the quad"},
    };
    // The cases expect a hit only at a distance of 0 to 1 toward `to`, whatever the length of to -
    // from. For example, (0, 0, -3) toward (0, 0, 5) meets the plane at 3 and misses. The diagonal
    // 0-3 passes through (0, 0), so the first ray meets the shared edge.
    for (const auto& c : cases) {
        EXPECT_EQ(quad->intersect(c.from, c.to), c.hit) << c.why;
    }

    // Two layers: the nearest hit in front decides.
    SharedPtr<TriangleList> layers = makeTriangles(
        "Layers", {V3(-1, -1, 0.5f), V3(1, -1, 0.5f), V3(0, 1, 0.5f), V3(-1, -1, 3), V3(1, -1, 3), V3(0, 1, 3)},
        {3, 4, 5, 0, 1, 2});
    layers->computeBoundBox();
    // The far triangle comes first in the indices, so its hit at 3 must not hide the near one at
    // 0.5.
    EXPECT_TRUE(layers->intersect(V3(0, 0, 0), V3(0, 0, 1)));

    // Two small triangles in opposite corners of a deep box: entering the box near the origin
    // is no hit, only a triangle is.
    SharedPtr<TriangleList> corners = makeTriangles(
        "Corners", {V3(-1, -1, 0), V3(-0.5f, -1, 0), V3(-1, -0.5f, 0), V3(1, 1, 1), V3(0.5f, 1, 1), V3(1, 0.5f, 1)},
        {0, 1, 2, 3, 4, 5});
    // The box spans (-1, -1, 0) to (1, 1, 1). The far triangle covers x + y >= 1.5 at z = 1 and
    // the near one x + y <= -1.5 at z = 0. So (0.9, 0.9) and (-0.9, -0.9) lie over a triangle, and
    // (0, 0) over neither.
    corners->computeBoundBox();
    const struct
    {
        V3 from;
        bool hit;
        const char* why;
    } deep[] = {
        {V3(0, 0, -0.5f), false, "enters the box at 0.5 between the triangles"},
        {V3(0.9f, 0.9f, -0.5f), false, "enters the box at 0.5, meets the far triangle at 1.5"},
        {V3(0.9f, 0.9f, 0.25f), true, "inside the box, meets the far triangle at 0.75"},
        {V3(-0.9f, -0.9f, -0.5f), true, "meets the near triangle at 0.5"},
    };
    for (const auto& c : deep) {
        // The direction is +z with length 10, so the distances in the cases are plain differences
        // in z.
        EXPECT_EQ(corners->intersect(c.from, c.from + V3(0, 0, 10)), c.hit) << c.why;
    }
}
