// meshgen: builds the three closed polyhedra the scene files name ("Hedra01" a spiked ball,
// "Hedra02" a stretched, rippled geodesic body, "Hedra03" a stellated icosahedron) and writes
// each with the engine's surface writer as "<name>.surf" into the folder given. Every vertex has
// one index (positions, normals and texture coordinates share it), every edge lies on exactly
// two triangles and the triangles are wound outwards, so silhouettes and stencil shadows hold.
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Math/Z3D_Math.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Serialization/Z3D_BinarySerializer.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace Zelk3D;

namespace {

struct Mesh
{
    std::vector<Vector3> points;
    std::vector<std::array<int, 3>> triangles;
};

Vector3 unit(Vector3 v)
{
    v.normalize();
    return v;
}

Mesh icosahedron()
{
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    Mesh m;
    for (const Vector3& p : {Vector3(-1, t, 0), Vector3(1, t, 0), Vector3(-1, -t, 0), Vector3(1, -t, 0),
                             Vector3(0, -1, t), Vector3(0, 1, t), Vector3(0, -1, -t), Vector3(0, 1, -t),
                             Vector3(t, 0, -1), Vector3(t, 0, 1), Vector3(-t, 0, -1), Vector3(-t, 0, 1)}) {
        m.points.push_back(unit(p));
    }
    m.triangles = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                   {11, 10, 2}, {10, 7, 6}, {7, 1, 8},   {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                   {3, 8, 9},  {4, 9, 5},  {2, 4, 11},  {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    return m;
}

Mesh octahedron()
{
    Mesh m;
    m.points = {Vector3(1, 0, 0), Vector3(-1, 0, 0), Vector3(0, 1, 0), Vector3(0, -1, 0), Vector3(0, 0, 1),
                Vector3(0, 0, -1)};
    m.triangles = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4}, {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    return m;
}

// Each triangle split into four through its edge midpoints (shared, so the mesh stays closed),
// the new points put on the unit sphere.
Mesh subdivide(const Mesh& in)
{
    Mesh out;
    out.points = in.points;
    std::map<std::pair<int, int>, int> midpoints;
    const auto midpoint = [&](int a, int b) {
        const std::pair<int, int> key(std::min(a, b), std::max(a, b));
        const auto found = midpoints.find(key);
        if (found != midpoints.end()) {
            return found->second;
        }
        out.points.push_back(unit(out.points[std::size_t(a)] + out.points[std::size_t(b)]));
        const int index = int(out.points.size()) - 1;
        midpoints.emplace(key, index);
        return index;
    };
    for (const auto& t : in.triangles) {
        const int ab = midpoint(t[0], t[1]);
        const int bc = midpoint(t[1], t[2]);
        const int ca = midpoint(t[2], t[0]);
        out.triangles.push_back({t[0], ab, ca});
        out.triangles.push_back({t[1], bc, ab});
        out.triangles.push_back({t[2], ca, bc});
        out.triangles.push_back({ab, bc, ca});
    }
    return out;
}

// Each triangle replaced by three around a new apex raised above its centre.
Mesh stellate(const Mesh& in, float height)
{
    Mesh out;
    out.points = in.points;
    for (const auto& t : in.triangles) {
        const Vector3 centre =
            (in.points[std::size_t(t[0])] + in.points[std::size_t(t[1])] + in.points[std::size_t(t[2])]) *
            (1.0f / 3.0f);
        out.points.push_back(unit(centre) * height);
        const int apex = int(out.points.size()) - 1;
        out.triangles.push_back({t[0], t[1], apex});
        out.triangles.push_back({t[1], t[2], apex});
        out.triangles.push_back({t[2], t[0], apex});
    }
    return out;
}

// Turns every triangle of a convex body so that (b - a) × (c - a) points away from the centre,
// the engine's outward winding.
void windOutwards(Mesh& m)
{
    for (auto& t : m.triangles) {
        const Vector3& a = m.points[std::size_t(t[0])];
        const Vector3 normal = (m.points[std::size_t(t[1])] - a).cross(m.points[std::size_t(t[2])] - a);
        const Vector3 centre = a + m.points[std::size_t(t[1])] + m.points[std::size_t(t[2])];
        if (normal.dot(centre) < 0.0f) {
            std::swap(t[1], t[2]);
        }
    }
}

void writeSurface(const Mesh& m, float scale, const std::string& name, const std::filesystem::path& folder)
{
    SharedPtr<TriangleList> surface(new TriangleList(name, int(m.points.size()), int(m.triangles.size())));
    surface->createArrays(VERTEXDATA_INDICES | VERTEXDATA_POSITIONS | VERTEXDATA_UVCOORDS0, false);
    for (std::size_t i = 0; i < m.points.size(); ++i) {
        const Vector3 p = m.points[i];
        const float r = p.length();
        surface->vertices()[int(i)] = p * scale;
        const float u = std::atan2(p.z, p.x) / TWO_PI + 0.5f;
        const float v = std::acos(std::max(-1.0f, std::min(1.0f, p.y / r))) / PI;
        surface->uvCoords(0)[int(i)] = Vector2(u * 2.0f, v);
    }
    for (std::size_t t = 0; t < m.triangles.size(); ++t) {
        for (int k = 0; k < 3; ++k) {
            surface->indices()[int(3 * t) + k] = std::uint16_t(m.triangles[t][std::size_t(k)]);
        }
    }
    surface->computeNormals();
    surface->computeTangents();
    const std::filesystem::path file = folder / (name + ".surf");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
    BinarySerializer binary(out);
    binary.writeChunk(SURFACE_FILE_CHUNK, *surface);
    out.close();
    if (!out) {
        throw std::runtime_error("writing " + file.string() + " failed");
    }
    std::printf("%s: %zu vertices, %zu triangles\n", file.string().c_str(), m.points.size(), m.triangles.size());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: meshgen <scenes folder>\n");
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);

        // A spiked ball: the icosahedron's corners pushed far out of a once-split body.
        // The bodies are wound outwards while still convex; splitting, raising and rippling keep
        // the winding.
        Mesh base20 = icosahedron();
        windOutwards(base20);
        Mesh base8 = octahedron();
        windOutwards(base8);

        Mesh spiked = subdivide(base20);
        for (std::size_t i = 0; i < 12; ++i) {
            spiked.points[i] = spiked.points[i] * 1.6f;
        }
        writeSurface(spiked, 120.0f, "Hedra01", folder);

        // A geodesic body stretched along y, its surface rippled by its angles.
        Mesh rippled = subdivide(subdivide(subdivide(base8)));
        for (Vector3& p : rippled.points) {
            const float ripple = 1.0f + 0.18f * std::sin(5.0f * std::atan2(p.z, p.x)) * std::cos(3.0f * p.y);
            p = Vector3(p.x * ripple, p.y * 1.5f, p.z * ripple);
        }
        writeSurface(rippled, 110.0f, "Hedra02", folder);

        Mesh star = stellate(subdivide(base20), 1.45f);
        writeSurface(star, 60.0f, "Hedra03", folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "meshgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
