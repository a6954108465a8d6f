// The geometry manager's cache, creators and ready-made shapes.
#include "Common/Geometry/Z3D_GeometryManager.h"

#include "Base/Z3D_Log.h"
#include "Common/Geometry/Z3D_GeometryFailure.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Math/Z3D_Math.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace Zelk3D {

namespace {

using Vector3f = GVector3<float>;

// Indexed shapes address their vertices with 16-bit indices.
void checkIndexedVertexCount(const char* shape, std::int64_t numVertices)
{
    // The limit is a count, not an index: 65536 vertices still fit, numbered 0 to 65535. Callers
    // pass 64-bit products, so a grid of 256 by 256 segments gives 257 * 257 = 66049 and fails
    // here, before the 32-bit products in the caller can overflow.
    if (numVertices > MAX_INDEXED_VERTICES) {
        Z3D_GEOMETRY_FAIL(std::string("A ") + shape + " of " + std::to_string(numVertices) +
                          " vertices cannot be indexed with 16 bits (at most " +
                          std::to_string(MAX_INDEXED_VERTICES) + ")");
    }
}

void checkAtLeast(const char* shape, const char* what, std::int32_t minimum, std::int32_t a, std::int32_t b)
{
    // Every shape's minimum is a divisor check: a grid of 0 segments, or a torus, sphere or line
    // grid of 1, would divide by zero when spacing its vertices.
    if (a < minimum || b < minimum) {
        Z3D_GEOMETRY_FAIL(std::string("A ") + shape + " needs at least " + std::to_string(minimum) + " " + what +
                          " each way, " + std::to_string(a) + " by " + std::to_string(b) + " given");
    }
}

// The two copies of a seam vertex each summed only the faces on their own side of the seam: the
// normals (and tangents) then jump across it, and a light grazing the surface there is cut off
// along the seam. Each copy takes the sum of both. Run for the sides' seam first, then for the
// rings', the four copies of the corner vertex end with the sum of all four.
void shareSeamFrames(TriangleList& torus, std::int32_t rings, std::int32_t sides)
{
    // Both copies get the same normalized sum. They sit at the same position, so afterwards the
    // surface shades as if it had no seam.
    const auto share = [&](std::int32_t a, std::int32_t b) {
        // Tangents are optional; a null entry in the list skips them when the surface has none.
        for (Vector3Array* frame : {&torus.normals(), torus.hasTangents() ? &torus.tangents() : nullptr}) {
            if (frame) {
                Vector3f sum = (*frame)[a] + (*frame)[b];
                sum.normalize();
                (*frame)[a] = sum;
                (*frame)[b] = sum;
            }
        }
    };
    // Within ring i, side 0 and side sides-1 lie at the same point, because phi runs from 0 to
    // exactly two pi. With rings 3 and sides 4, the pairs are (0,3), (4,7) and (8,11).
    for (std::int32_t i = 0; i < rings; ++i) {
        share(i * sides, i * sides + sides - 1);
    }
    for (std::int32_t j = 0; j < sides; ++j) {
        // The first and last rings coincide, because theta also ends at two pi. With rings 3 and
        // sides 4, the pairs are (0,8), (1,9), (2,10) and (3,11). Vertices 0, 3, 8 and 11 then all
        // hold the sum of the four.
        share(j, (rings - 1) * sides + j);
    }
}

}  // namespace

// The manager's state, kept behind a pointer. The cache holds one surface per name; uploadList
// keeps every surface registered, in order, including those whose name was later reused.
struct GeometryManager::Impl
{
    std::map<std::string, SharedPtr<Surface>> cache;
    std::vector<SharedPtr<Surface>> uploadList;
    // Made on the first getSinkQuad call and returned by every later one.
    SharedPtr<Surface> sinkQuad;
};

GeometryManager::GeometryManager() : m_impl(new Impl) {}

GeometryManager::~GeometryManager() = default;

// Logs the request, builds the list with the given counts and registers it, so every surface made
// through the create methods is already in the cache and the upload list when returned.
template <class List>
SharedPtr<List> GeometryManager::create(const std::string& prefix, const std::string& name, std::int32_t numVertices,
                                        const std::string& countKey, std::int32_t count)
{
    logMessage(prefix + name + ", NumVertices: " + std::to_string(numVertices) + " " + countKey + ":" +
               std::to_string(count));
    SharedPtr<List> list(new List(name, numVertices, count));
    addSurface(list);
    return list;
}

SharedPtr<TriangleList> GeometryManager::createTriangleList(const std::string& name, std::int32_t numVertices,
                                                            std::int32_t numTriangles)
{
    return create<TriangleList>("Creating triangle list ", name, numVertices, "numTriangles", numTriangles);
}

SharedPtr<TriangleStrip> GeometryManager::createTriangleStrip(const std::string& name, std::int32_t numVertices,
                                                              std::int32_t numTriangles)
{
    return create<TriangleStrip>("Creating triangle strip ", name, numVertices, "numTriangles", numTriangles);
}

SharedPtr<TriangleFan> GeometryManager::createTriangleFan(const std::string& name, std::int32_t numVertices,
                                                          std::int32_t numTriangles)
{
    return create<TriangleFan>("Creating triangle fan ", name, numVertices, "numTriangles", numTriangles);
}

SharedPtr<LineList> GeometryManager::createLineList(const std::string& name, std::int32_t numVertices,
                                                    std::int32_t numLines)
{
    return create<LineList>("Creating line list ", name, numVertices, "numLines", numLines);
}

SharedPtr<LineStrip> GeometryManager::createLineStrip(const std::string& name, std::int32_t numVertices,
                                                      std::int32_t numLines)
{
    return create<LineStrip>("Creating line strip ", name, numVertices, "numLines", numLines);
}

SharedPtr<PointList> GeometryManager::createPointList(const std::string& name, std::int32_t numVertices,
                                                      std::int32_t numPoints)
{
    return create<PointList>("Creating point list: ", name, numVertices, "numPoints", numPoints);
}

SharedPtr<Surface> GeometryManager::createSurface(const std::string& typeName, const std::string& name)
{
    // The triangle-list case and any value the switch does not name both fall through to a
    // triangle list. All lists start with no vertices and no primitives.
    switch (surfaceTypeFromName(typeName)) {
    case SURFACETYPE_TRIANGLE_STRIP:
        return createTriangleStrip(name, 0, 0);
    case SURFACETYPE_TRIANGLE_FAN:
        return createTriangleFan(name, 0, 0);
    case SURFACETYPE_LINE_LIST:
        return createLineList(name, 0, 0);
    case SURFACETYPE_LINE_STRIP:
        return createLineStrip(name, 0, 0);
    case SURFACETYPE_POINT_LIST:
        return createPointList(name, 0, 0);
    case SURFACETYPE_TRIANGLE_LIST:
        break;
    }
    return createTriangleList(name, 0, 0);
}

void GeometryManager::addSurface(const SharedPtr<Surface>& surf)
{
    // An empty pointer fails here, when its name is read.
    const std::string name = surf->getName();
    logMessage("Adding surface: " + name + " to the surface cache");
    // A second surface with the same name replaces the first in the cache, while the upload list
    // keeps both, so both are still uploaded.
    m_impl->cache[name] = surf;
    m_impl->uploadList.push_back(surf);
}

SharedPtr<TriangleList> GeometryManager::createQuad(const std::string& name, float a, float b, bool withUV)
{
    SharedPtr<TriangleList> quad = createTriangleList(name, 4, 2);
    quad->setNumTriangles(2);
    quad->createArrays(withUV ? 0x83u : 0x3u, false);
    // Corners are 0 top left, 1 top right, 2 bottom left and 3 bottom right. The triangles (3,1,0)
    // and (2,3,0) both turn counterclockwise when seen from +z.
    const std::uint16_t order[] = {3, 1, 0, 2, 3, 0};
    IndexArray& indices = quad->indices();
    for (std::int32_t i = 0; i < 6; ++i) {
        indices[i] = order[i];
    }
    VertexArray& p = quad->vertices();
    p[0] = Vector3f(-a, b, 0.0f);
    p[1] = Vector3f(a, b, 0.0f);
    p[2] = Vector3f(-a, -b, 0.0f);
    p[3] = Vector3f(a, -b, 0.0f);
    if (withUV) {
        Vector2Array& uv = quad->uvCoords(0);
        // V grows downwards: the top edge, at +b, has v 0.
        uv[0] = GVector2<float>(0.0f, 0.0f);
        uv[1] = GVector2<float>(1.0f, 0.0f);
        uv[2] = GVector2<float>(0.0f, 1.0f);
        uv[3] = GVector2<float>(1.0f, 1.0f);
    }
    return quad;
}

SharedPtr<TriangleList> GeometryManager::createGrid(const std::string& name, std::int32_t nx, std::int32_t ny,
                                                    float width, float height, bool withUV)
{
    checkAtLeast("grid", "segment", 1, nx, ny);
    // The vertex count is checked in 64 bits before the 32-bit product on the next line is formed.
    checkIndexedVertexCount("grid", (std::int64_t(nx) + 1) * (std::int64_t(ny) + 1));
    SharedPtr<TriangleList> grid = createTriangleList(name, (nx + 1) * (ny + 1), 2 * nx * ny);
    grid->createArrays(withUV ? 0x83u : 0x3u, false);
    VertexArray& p = grid->vertices();
    for (std::int32_t i = 0; i <= ny; ++i) {
        for (std::int32_t j = 0; j <= nx; ++j) {
            // Rows run from top (i 0, y height/2) to bottom, and columns from left to right, so
            // vertex k is i * (nx + 1) + j.
            const std::int32_t k = i * (nx + 1) + j;
            p[k] = Vector3f(width * float(j) / float(nx) - width / 2.0f, height / 2.0f - height * float(i) / float(ny),
                            0.0f);
            if (withUV) {
                grid->uvCoords(0)[k] = GVector2<float>(float(j) / float(nx), float(i) / float(ny));
            }
        }
    }
    IndexArray& indices = grid->indices();
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < ny; ++i) {
        for (std::int32_t j = 0; j < nx; ++j) {
            // Each cell takes vertex base, the one below it, and their right-hand neighbours. With
            // nx 2 and ny 1, cell (0,0) has base 0 and below 3, giving the triangles (0,3,4) and
            // (0,4,1).
            const std::int32_t base = i * (nx + 1) + j;
            const std::int32_t below = base + nx + 1;
            for (std::int32_t index : {base, below, below + 1, base, below + 1, base + 1}) {
                indices[n++] = static_cast<std::uint16_t>(index);
            }
        }
    }
    grid->prepare();
    return grid;
}

SharedPtr<TriangleList> GeometryManager::createToroid(const std::string& name, std::int32_t rings, std::int32_t sides,
                                                      float majorRadius, float minorRadius, bool withUV)
{
    checkAtLeast("torus", "rings and sides", 2, rings, sides);
    checkIndexedVertexCount("torus", std::int64_t(rings) * std::int64_t(sides));
    // The last ring repeats the first and the last side repeats the first side, so only (rings-1)
    // by (sides-1) cells carry triangles. With rings 3 and sides 4 this gives 12 vertices and 2 *
    // 2 * 3 = 12 triangles.
    SharedPtr<TriangleList> torus = createTriangleList(name, rings * sides, 2 * (rings - 1) * (sides - 1));
    torus->createArrays(withUV ? 0x83u : 0x3u, false);
    VertexArray& p = torus->vertices();
    for (std::int32_t i = 0; i < rings; ++i) {
        const float theta = TWO_PI * float(i) / float(rings - 1);
        for (std::int32_t j = 0; j < sides; ++j) {
            const float phi = TWO_PI * float(j) / float(sides - 1);
            // w is the vertex's distance from the z axis: the major radius, moved in or out by the
            // minor circle's cosine.
            const float w = minorRadius * std::cos(phi) + majorRadius;
            const std::int32_t k = i * sides + j;
            p[k] = Vector3f(w * std::cos(theta), w * std::sin(theta), -minorRadius * std::sin(phi));
            if (withUV) {
                torus->uvCoords(0)[k] = GVector2<float>(float(j) / float(sides - 1), float(i) / float(rings - 1));
            }
        }
    }
    IndexArray& indices = torus->indices();
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < rings - 1; ++i) {
        const std::int32_t a = i * sides;
        const std::int32_t b = (i + 1) * sides;
        for (std::int32_t j = 0; j < sides - 1; ++j) {
            // Cell j between rings a and b is split into (a+j, a+j+1, b+j) and (b+j+1, b+j,
            // a+j+1).
            for (std::int32_t index : {a + j, a + j + 1, b + j, b + j + 1, b + j, a + j + 1}) {
                indices[n++] = static_cast<std::uint16_t>(index);
            }
        }
    }
    torus->prepare();
    // Runs after prepare(), so that the seam sums are taken from the frames the surface holds once
    // prepared.
    shareSeamFrames(*torus, rings, sides);
    return torus;
}

SharedPtr<TriangleList> GeometryManager::createBox(const std::string& name, float width, float height, float depth,
                                                   bool withUV)
{
    // Each face is laid out as the quad: corners -u+v, u+v, -u-v, u-v around the face centre n,
    // with cross(u, v) = n, so that its two triangles face outwards.
    struct BoxFace
    {
        Vector3f n, u, v;
    };
    const BoxFace faces[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    const Vector3f half(width / 2.0f, height / 2.0f, depth / 2.0f);
    // Four vertices per face rather than eight shared corners, so that each face carries its own
    // flat normal. This gives 24 vertices and 12 triangles.
    SharedPtr<TriangleList> box = createTriangleList(name, 24, 12);
    box->createArrays(withUV ? 0x87u : 0x7u, false);
    VertexArray& p = box->vertices();
    Vector3Array& normals = box->normals();
    IndexArray& indices = box->indices();
    const float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const std::uint16_t order[] = {3, 1, 0, 2, 3, 0};
    for (std::int32_t f = 0; f < 6; ++f) {
        const std::int32_t base = 4 * f;
        for (std::int32_t c = 0; c < 4; ++c) {
            // The products are taken component by component. For the front face, n (0,0,1) with
            // corner (-1,1) gives (-1,1,1) * half, that is (-width/2, height/2, depth/2).
            p[base + c] = (faces[f].n + faces[f].u * corners[c][0] + faces[f].v * corners[c][1]) * half;
            normals[base + c] = faces[f].n;
            if (withUV) {
                box->uvCoords(0)[base + c] = GVector2<float>(uv[c][0], uv[c][1]);
            }
        }
        for (std::int32_t i = 0; i < 6; ++i) {
            // The quad's order, shifted to this face's four vertices. Face 1 gives 7, 5, 4, 6, 7,
            // 4.
            indices[6 * f + i] = static_cast<std::uint16_t>(base + order[i]);
        }
    }
    box->prepare();
    return box;
}

SharedPtr<LineList> GeometryManager::createLineGrid(const std::string& name, std::int32_t nx, std::int32_t ny,
                                                    float width, float height)
{
    checkAtLeast("line grid", "lines", 2, nx, ny);
    // There are nx vertical and ny horizontal lines, each a separate pair of vertices. The list
    // has no index array to fill.
    SharedPtr<LineList> grid = createLineList(name, 2 * (nx + ny), nx + ny);
    grid->createArrays(0x22u, false);
    addSurface(grid);
    const float hw = width / 2.0f;
    const float hh = height / 2.0f;
    // Lines run edge to edge. With width 2 and nx 3, the vertical lines stand at x -1, 0 and 1.
    const float stepX = width / float(nx - 1);
    const float stepY = height / float(ny - 1);
    VertexArray& p = grid->vertices();
    ColorArray& colors = grid->colors();
    std::int32_t k = 0;
    auto line = [&](const Vector3f& from, const Vector3f& to, bool middle) {
        const std::uint32_t color = middle ? 0x00000000u : 0x00FFFFFFu;
        p[k] = from;
        colors[k++] = color;
        p[k] = to;
        colors[k++] = color;
    };
    for (std::int32_t i = 0; i < nx; ++i) {
        const float x = float(i) * stepX - hw;
        line(Vector3f(x, hh, 0.0f), Vector3f(x, -hh, 0.0f), i == nx / 2);
    }
    for (std::int32_t i = 0; i < ny; ++i) {
        const float y = hh - float(i) * stepY;
        line(Vector3f(-hw, y, 0.0f), Vector3f(hw, y, 0.0f), i == ny / 2);
    }
    return grid;
}

SharedPtr<LineList> GeometryManager::createWireSphere(const std::string& name, float radius, std::int32_t stacks,
                                                      std::int32_t slices)
{
    checkAtLeast("wire sphere", "stacks and slices", 2, stacks, slices);
    checkIndexedVertexCount("wire sphere", std::int64_t(stacks) * std::int64_t(slices));
    SharedPtr<LineList> sphere =
        createLineList(name, stacks * slices, (stacks - 1) * slices + stacks * (slices - 1));
    sphere->createArrays(0x23u, false);
    VertexArray& p = sphere->vertices();
    ColorArray& colors = sphere->colors();
    for (std::int32_t i = 0; i < stacks; ++i) {
        // Theta runs from one pole (0) to the other (pi). At both poles s is zero, so every vertex
        // of that stack lies at the same point.
        const float theta = PI * float(i) / float(stacks - 1);
        const float s = radius * std::sin(theta);
        for (std::int32_t j = 0; j < slices; ++j) {
            // Phi ends at exactly two pi, so the last slice repeats the first and closes each
            // circle.
            const float phi = TWO_PI * float(j) / float(slices - 1);
            p[i * slices + j] = Vector3f(s * std::cos(phi), radius * std::cos(theta), s * std::sin(phi));
            colors[i * slices + j] = 0x00FFFF00u;
        }
    }
    IndexArray& indices = sphere->indices();
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < stacks - 1; ++i) {
        for (std::int32_t j = 0; j < slices; ++j) {
            // First come the lines down each slice, from stack i to stack i+1.
            indices[n++] = static_cast<std::uint16_t>(i * slices + j);
            indices[n++] = static_cast<std::uint16_t>((i + 1) * slices + j);
        }
    }
    for (std::int32_t i = 0; i < stacks; ++i) {
        for (std::int32_t j = 0; j < slices - 1; ++j) {
            // Then come the lines around each stack, from slice j to slice j+1.
            indices[n++] = static_cast<std::uint16_t>(i * slices + j);
            indices[n++] = static_cast<std::uint16_t>(i * slices + j + 1);
        }
    }
    return sphere;
}

SharedPtr<LineList> GeometryManager::createVectorLines(const SharedPtr<Surface>& surface, const GColor4<float>& color,
                                                       float length, bool tangents)
{
    const std::int32_t numVertices = surface->numVertices();
    // The name gets a suffix, so the lines take their own cache entry instead of replacing the
    // source surface. Each source vertex becomes one line of two vertices.
    SharedPtr<LineList> lines = createLineList(surface->getName() + (tangents ? "_Tangents" : "_Normals"),
                                               2 * numVertices, numVertices);
    lines->createArrays(0x22u, false);
    const VertexArray& positions = surface->vertices();
    const Vector3Array& directions = tangents ? surface->tangents() : surface->normals();
    // A position array longer than the vertex count would run past the lines' arrays.
    const std::int32_t count = std::min(positions.size(), numVertices);
    // Too few directions would be read past their end, so the call fails with both counts in the
    // message.
    if (directions.size() < count) {
        Z3D_GEOMETRY_FAIL(surface->getName() + " has " + std::to_string(count) + " positions but " +
                          std::to_string(directions.size()) + (tangents ? " tangents" : " normals"));
    }
    // The colour is converted and packed once, and every line vertex shares it.
    const std::uint32_t packed = toARGB(toByteColor(color));
    VertexArray& p = lines->vertices();
    ColorArray& colors = lines->colors();
    for (std::int32_t i = 0; i < count; ++i) {
        p[2 * i] = positions[i];
        // The line runs from the vertex along its normal or tangent, scaled by length. The
        // direction is not normalized here.
        p[2 * i + 1] = positions[i] + directions[i] * length;
        colors[2 * i] = packed;
        colors[2 * i + 1] = packed;
    }
    return lines;
}

SharedPtr<LineList> GeometryManager::createNormalLines(const SharedPtr<Surface>& surface, const GColor4<float>& color,
                                                       float length)
{
    return createVectorLines(surface, color, length, false);
}

SharedPtr<LineList> GeometryManager::createTangentLines(const SharedPtr<Surface>& surface, const GColor4<float>& color,
                                                        float length)
{
    return createVectorLines(surface, color, length, true);
}

SharedPtr<LineList> GeometryManager::createShadowVolumeLines(const SharedPtr<ShadowVolume>&)
{
    return SharedPtr<LineList>();
}

SharedPtr<Surface> GeometryManager::lookup(const std::string& name) const
{
    auto found = m_impl->cache.find(name);
    // An unknown name yields an empty pointer, not a failure.
    return found == m_impl->cache.end() ? SharedPtr<Surface>() : found->second;
}

SharedPtr<Surface> GeometryManager::getSinkQuad()
{
    if (m_impl->sinkQuad.isNull()) {
        SharedPtr<TriangleList> quad = createQuad("SinkQuad", 1.0f, 1.0f, true);
        // Marked Dynamic, so that the render context keeps these two arrays in its dynamic buffers
        // and writes them again at each upload.
        quad->uvCoords(0).setDynamic(true);
        quad->vertices().setDynamic(true);
        quad->setMaterial(SharedPtr<Material>(new Material("FilterMaterial")));
        m_impl->sinkQuad = quad;
    }
    return m_impl->sinkQuad;
}

void GeometryManager::uploadAll()
{
    logMessage("Uploading all surfaces");
    // A copy, so that a surface registered while uploading does not disturb the walk.
    const std::vector<SharedPtr<Surface>> surfaces = m_impl->uploadList;
    for (const SharedPtr<Surface>& surface : surfaces) {
        surface->upload();
    }
}

void GeometryManager::unloadAll()
{
    logMessage("Unloading all surfaces");
    // This walks the cache, so each name unloads only the surface currently registered under it.
    for (const auto& entry : m_impl->cache) {
        entry.second->unload();
    }
}

void GeometryManager::enumerateSurfaces(Enumerate<SharedPtr<Surface>>& visitor) const
{
    for (const auto& entry : m_impl->cache) {
        // Names come in the map's sorted order, not in registration order.
        visitor.enumerate(entry.second);
    }
}

void GeometryManager::clear()
{
    logMessage("Clearing the surface cache");
    // Only the manager's references are dropped. Nothing is unloaded here, and a surface still
    // shared elsewhere stays alive. The sink quad keeps its pointer and is returned again by
    // getSinkQuad.
    m_impl->uploadList.clear();
    m_impl->cache.clear();
}

}  // namespace Zelk3D
