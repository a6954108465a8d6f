// The polygoniser on its own: the tables against the corner rule and the standard rows, a ball
// field turned into a closed, consistently wound sphere within a fraction of a cell of the
// exact one, the empty cases, and the vertex limit.
#include "Kova/Kova_MarchingCubes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace Zelk3D::Kova {
namespace {

// Tests of the marching-cubes polygoniser on its own. The table tests check edgeMask and the
// triangle rows against the corner bits of all 256 cases and a few known rows. The polygonise
// tests feed a 1 / distance field on a unit grid through run and check the output: a closed,
// consistently wound sphere within 0.1 of the exact radius once the per-cell vertex copies are
// welded, empty output when the iso value lies outside every value, finite crossings beside an
// infinite value, and a vertex limit that keeps only whole cells, giving a prefix of the full run.
std::vector<int> rowOf(int cubeCase)
{
    std::vector<int> edges;
    // A row ends at its first negative entry.
    for (const std::int8_t* e = triangleRow(cubeCase); *e >= 0; ++e) {
        edges.push_back(*e);
    }
    return edges;
}

TEST(MarchingCubesTables, EdgeTableFollowsTheCornerRuleAndEveryTriangleEdgeIsCrossed)
{
    EXPECT_EQ(edgeMask(0), 0);
    EXPECT_EQ(edgeMask(255), 0);
    // 0x109 is the set of edges 0, 3 and 8, the three edges meeting corner 0.
    EXPECT_EQ(edgeMask(1), 0x109);
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        std::uint16_t expected = 0;
        for (int e = 0; e < 12; ++e) {
            // Edge e is crossed in case c exactly when the case bits of its two corners differ.
            const bool a = (c >> CUBE_EDGES[e][0]) & 1;
            const bool b = (c >> CUBE_EDGES[e][1]) & 1;
            expected |= std::uint16_t((a != b) << e);
        }
        EXPECT_EQ(edgeMask(c), expected);
        const std::vector<int> row = rowOf(c);
        EXPECT_EQ(row.size() % 3, 0u);
        // 15 entries is five triangles.
        EXPECT_LE(row.size(), 15u);
        std::uint16_t used = 0;
        for (int e : row) {
            ASSERT_TRUE(e >= 0 && e < 12);
            EXPECT_TRUE((edgeMask(c) >> e) & 1) << "edge " << e;
            used |= std::uint16_t(1 << e);
        }
        // Every crossed edge carries a vertex of some triangle.
        EXPECT_EQ(used, edgeMask(c));
    }
}

TEST(MarchingCubesTables, StandardRows)
{
    const std::pair<int, std::vector<int>> rows[] = {
        {1, {0, 8, 3}}, {2, {0, 1, 9}}, {3, {1, 8, 3, 9, 8, 1}}, {4, {1, 2, 10}},
        {254, {0, 3, 8}}, {252, {1, 3, 8, 9, 1, 8}}, {0, {}}, {255, {}}};
    for (const auto& [c, row] : rows) {
        EXPECT_EQ(rowOf(c), row) << "case " << c;
    }
}

// An n-point grid of unit spacing holding 1 / distance from the centre.
std::vector<GridPoint> ballField(int n, const Vector3& centre)
{
    // Point (i, j, k) lies at index (i * n + j) * n + k, so k varies fastest.
    std::vector<GridPoint> grid(std::size_t(n) * n * n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            for (int k = 0; k < n; ++k) {
                GridPoint& g = grid[std::size_t((i * n + j) * n + k)];
                g.position = Vector3(float(i), float(j), float(k));
                // A centre on a grid point gives that point an infinite value; the tests that do
                // not want one use off-grid centres.
                g.value = 1.0f / (g.position - centre).length();
            }
        }
    }
    return grid;
}

struct Polygons
{
    std::vector<Vector3> vertices;
    std::vector<std::uint16_t> indices;
    PolygonCounts counts;
};

Polygons run(const std::vector<GridPoint>& grid, int n, float iso, int maxVertices = 65536)
{
    Polygons p;
    // Room for 12 vertices and 16 triangles (48 indices) per grid point.
    p.vertices.resize(std::size_t(12) * grid.size());
    p.indices.resize(std::size_t(48) * grid.size());
    PolygonOutput out;
    out.vertices = p.vertices.data();
    out.indices = p.indices.data();
    out.maxVertices = maxVertices;
    // The triangle limit is set from the buffer, so only maxVertices can cut a run short.
    out.maxTriangles = int(p.indices.size() / 3);
    p.counts = polygonise(grid.data(), n, iso, out);
    return p;
}

TEST(MarchingCubes, BallFieldGivesAClosedConsistentlyWoundSphere)
{
    const int n = 20;
    const Vector3 centre(9.3f, 9.6f, 9.1f);
    const float radius = 6.0f;
    // The field equals 1 / 6 at distance 6, so the surface is the sphere of radius 6.
    const Polygons p = run(ballField(n, centre), n, 1.0f / radius);
    ASSERT_GT(p.counts.triangles, 200);
    EXPECT_FALSE(p.counts.truncated);
    for (int v = 0; v < p.counts.vertices; ++v) {
        EXPECT_NEAR((p.vertices[std::size_t(v)] - centre).length(), radius, 0.1f) << v;
    }
    // Weld the per-cell copies, then every edge must lie on exactly two triangles, once each way.
    std::map<std::array<long, 3>, std::vector<int>> buckets;
    std::vector<int> id(std::size_t(p.counts.vertices));
    int distinct = 0;
    for (int v = 0; v < p.counts.vertices; ++v) {
        const Vector3& q = p.vertices[std::size_t(v)];
        // Positions are rounded to thousandths for the bucket key.
        const std::array<long, 3> key = {std::lround(q.x * 1e3f), std::lround(q.y * 1e3f), std::lround(q.z * 1e3f)};
        int found = -1;
        for (int d = 0; d < 27 && found < 0; ++d) {
            // All 27 neighbouring buckets are searched, so two copies that round to adjacent keys
            // are still welded when they lie within 1e-4.
            const auto bucket = buckets.find({key[0] + d % 3 - 1, key[1] + d / 3 % 3 - 1, key[2] + d / 9 - 1});
            if (bucket == buckets.end()) continue;
            for (int other : bucket->second) {
                if ((p.vertices[std::size_t(other)] - q).length() < 1e-4f) {
                    found = id[std::size_t(other)];
                    break;
                }
            }
        }
        id[std::size_t(v)] = found >= 0 ? found : distinct++;
        buckets[key].push_back(v);
    }
    std::map<std::pair<int, int>, int> directed;
    int degenerate = 0;
    for (int t = 0; t < p.counts.triangles; ++t) {
        int c[3];
        for (int k = 0; k < 3; ++k) {
            const int index = p.indices[std::size_t(3 * t + k)];
            ASSERT_LT(index, p.counts.vertices);
            c[k] = id[std::size_t(index)];
        }
        if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0]) {
            ++degenerate;
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            // Each triangle adds its three directed edges; on a closed, consistently wound surface
            // each appears once, with its reverse on the neighbouring triangle.
            ++directed[{c[k], c[(k + 1) % 3]}];
        }
    }
    EXPECT_EQ(degenerate, 0);
    for (const auto& [edge, count] : directed) {
        EXPECT_EQ(count, 1) << edge.first << "-" << edge.second;
        const auto back = directed.find({edge.second, edge.first});
        EXPECT_TRUE(back != directed.end() && back->second == 1) << edge.first << "-" << edge.second;
    }
}

TEST(MarchingCubes, IsoValueZeroAndAboveEveryValueGiveEmptySurfaces)
{
    const int n = 12;
    const std::vector<GridPoint> grid = ballField(n, Vector3(5.5f, 5.5f, 5.5f));
    // Every value is positive, so none is below 0; the largest, about 1 / 0.87 = 1.15 at the grid
    // point nearest the centre, is far below 1e6, so every corner is below it.
    for (float iso : {0.0f, 1e6f}) {
        const Polygons p = run(grid, n, iso);
        EXPECT_EQ(p.counts.vertices, 0) << iso;
        EXPECT_EQ(p.counts.triangles, 0) << iso;
    }
}

TEST(MarchingCubes, AnInfiniteValueCountsAsNotBelowAndPutsTheCrossingAtTheFiniteEnd)
{
    const int n = 2;
    std::vector<GridPoint> grid = ballField(n, Vector3(0, 0, 0));
    // A 2-point grid is one cell; only corner 0 is not below 0.5, which is the single-corner case
    // and gives one triangle.
    grid[0].value = INFINITY;
    for (std::size_t i = 1; i < grid.size(); ++i) grid[i].value = 0.0f;
    const Polygons p = run(grid, n, 0.5f);
    ASSERT_EQ(p.counts.triangles, 1);
    for (int v = 0; v < 3; ++v) {
        const Vector3& q = p.vertices[std::size_t(v)];
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
        // Each of the three crossing edges runs from corner 0 to a corner at distance 1; the
        // crossing lands at that finite end, so every vertex is at length 1.
        EXPECT_NEAR(q.length(), 1.0f, 1e-6f);
    }
}

TEST(MarchingCubes, StopsAtTheLastWholeCellWithinTheVertexLimit)
{
    const int n = 20;
    const std::vector<GridPoint> grid = ballField(n, Vector3(9.3f, 9.6f, 9.1f));
    const Polygons all = run(grid, n, 1.0f / 6.0f);
    ASSERT_GT(all.counts.vertices, 300);
    const Polygons cut = run(grid, n, 1.0f / 6.0f, 300);
    EXPECT_TRUE(cut.counts.truncated);
    EXPECT_LE(cut.counts.vertices, 300);
    // Whole cells only: at most one cell's worth short of the limit, and a prefix of the full run.
    EXPECT_GT(cut.counts.vertices, 300 - 12);
    for (int t = 0; t < 3 * cut.counts.triangles; ++t) {
        EXPECT_LT(cut.indices[std::size_t(t)], cut.counts.vertices);
        // Cells are visited in the same order in both runs, so the cut run's indices are the full
        // run's first ones.
        EXPECT_EQ(cut.indices[std::size_t(t)], all.indices[std::size_t(t)]);
    }
}

}  // namespace
}  // namespace Zelk3D::Kova
