// Construction and count setters of the six primitive lists.
#include "Common/Geometry/Z3D_PrimitiveList.h"

namespace Zelk3D {

namespace {

// Strips and fans share their first vertices between primitives; no primitive, no index.
std::int32_t sharedIndices(std::int32_t n, std::int32_t extra)
{
    // For a strip of 4 triangles, n + 2 gives 6 indices. For 0 triangles the result is 0 rather
    // than the bare 2, so an empty strip or fan counts no indices.
    return n == 0 ? 0 : n + extra;
}

}  // namespace

// The base constructor receives the index count but leaves the primitive count at 0.
// setNumTriangles then sets the primitive count and writes the same index count again.
TriangleList::TriangleList(const std::string& name, std::int32_t numVertices, std::int32_t numTriangles)
    : Surface(name, numVertices, 3 * numTriangles, SURFACETYPE_TRIANGLE_LIST)
{
    setNumTriangles(numTriangles);
}

TriangleList::~TriangleList() = default;

// Only the counts change, and arrays created earlier keep their size. createIndices reads
// m_numIndices when it is called, so it must be called again after a change if the index array has
// to match.
void TriangleList::setNumTriangles(std::int32_t n)
{
    m_numIndices = 3 * n;
    m_numPrimitives = n;
}

TriangleStrip::TriangleStrip(const std::string& name, std::int32_t numVertices, std::int32_t numTriangles)
    : Surface(name, numVertices, sharedIndices(numTriangles, 2), SURFACETYPE_TRIANGLE_STRIP)
{
    setNumTriangles(numTriangles);
}

TriangleStrip::~TriangleStrip() = default;

void TriangleStrip::setNumTriangles(std::int32_t n)
{
    m_numIndices = sharedIndices(n, 2);
    m_numPrimitives = n;
}

TriangleFan::TriangleFan(const std::string& name, std::int32_t numVertices, std::int32_t numTriangles)
    : Surface(name, numVertices, sharedIndices(numTriangles, 1), SURFACETYPE_TRIANGLE_FAN)
{
    setNumTriangles(numTriangles);
}

TriangleFan::~TriangleFan() = default;

// Without positions nothing happens. With them, the box and sphere grow from their current values,
// since neither is emptied here.
void TriangleFan::prepare()
{
    if (hasVertices()) {
        computeBoundBox();
        computeBoundSphere();
    }
}

void TriangleFan::setNumTriangles(std::int32_t n)
{
    m_numIndices = sharedIndices(n, 1);
    m_numPrimitives = n;
}

LineList::LineList(const std::string& name, std::int32_t numVertices, std::int32_t numLines)
    : Surface(name, numVertices, 2 * numLines, SURFACETYPE_LINE_LIST)
{
    setNumLines(numLines);
}

LineList::~LineList() = default;

void LineList::setNumLines(std::int32_t n)
{
    m_numIndices = 2 * n;
    m_numPrimitives = n;
}

LineStrip::LineStrip(const std::string& name, std::int32_t numVertices, std::int32_t numLines)
    : Surface(name, numVertices, sharedIndices(numLines, 1), SURFACETYPE_LINE_STRIP)
{
    setNumLines(numLines);
}

LineStrip::~LineStrip() = default;

void LineStrip::setNumLines(std::int32_t n)
{
    m_numIndices = sharedIndices(n, 1);
    m_numPrimitives = n;
}

// Each point takes one index, so the index and primitive counts both equal numPoints.
PointList::PointList(const std::string& name, std::int32_t numVertices, std::int32_t numPoints)
    : Surface(name, numVertices, numPoints, SURFACETYPE_POINT_LIST)
{
    setNumPoints(numPoints);
}

PointList::~PointList() = default;

void PointList::setNumPoints(std::int32_t n)
{
    m_numIndices = n;
    m_numPrimitives = n;
}

}  // namespace Zelk3D
