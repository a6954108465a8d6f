// Marching cubes over a regular grid of sampled values: the corner and edge numbering, the edge
// table derived from it, the standard triangle table, and the polygoniser the blob tunnel runs
// every frame. Kept apart from the effect so that it can be run on any grid of values.
#pragma once

#include "Common/Math/Z3D_Vector.h"

#include <cstdint>

namespace Zelk3D::Kova {

// One sample of the field: where it lies and its value there.
struct GridPoint
{
    Vector3 position;
    float value = 0.0f;
};

// Corner n of a cell as an offset (di, dj, dk) from its base point g(i, j, k).
extern const int CUBE_CORNERS[8][3];
// The two corners each of the twelve edges joins.
extern const int CUBE_EDGES[12][2];

// Bit e of entry c is set when edge e joins a corner inside and a corner outside in case c
// (bit n of c: corner n is below the iso value).
std::uint16_t edgeMask(int cubeCase);
// The case's row of the triangle table: edge numbers, three a triangle, ending with -1.
const std::int8_t* triangleRow(int cubeCase);

// Where polygonise writes, and how much room it has.
struct PolygonOutput
{
    Vector3* vertices = nullptr;
    std::uint16_t* indices = nullptr;
    std::int32_t maxVertices = 0;
    std::int32_t maxTriangles = 0;
    // When given (room for maxVertices), each vertex's entry names the first vertex of its cell.
    std::int32_t* cellFirstVertex = nullptr;
};

struct PolygonCounts
{
    std::int32_t vertices = 0;
    std::int32_t triangles = 0;
    // True when a cell was left out because its vertices or triangles would not have fitted.
    bool truncated = false;
};

// Visits every cell of the n × n × n grid (point g(i, j, k) at (i·n + j)·n + k; i slowest, k
// fastest) and appends one vertex per crossed edge of the cell and the triangles of its case.
// Vertices are not shared between cells, but a crossing is always interpolated from the edge's
// lower grid point to its upper one, so the cells around an edge place its vertex at exactly the
// same point and the surface has no cracks. A cell whose output would not fit ends the walk, so
// that no index ever names a vertex past the room given (and never one past 65535).
PolygonCounts polygonise(const GridPoint* grid, int n, float iso, const PolygonOutput& out);

}  // namespace Zelk3D::Kova
