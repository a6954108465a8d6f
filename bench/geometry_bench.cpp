// Speed of the surface algorithms that run on whole models: the edge list for shadow
// silhouettes, the silhouette itself, normals, and the unsharing of texture-coordinate indices.
#include "Common/Geometry/Z3D_GeometryManager.h"

#include <benchmark/benchmark.h>

using namespace Zelk3D;

namespace {

// A 100 x 100 ring torus: 10000 vertices, 19602 triangles.
SharedPtr<TriangleList> torus(GeometryManager& manager)
{
    return manager.createToroid("Torus", 100, 100, 10.0f, 5.0f, true);
}

void buildEdges(benchmark::State& state)
{
    GeometryManager manager;
    SharedPtr<TriangleList> list = torus(manager);
    for (auto _ : state) {
        list->buildEdges();
        benchmark::DoNotOptimize(list->edgesBegin());
    }
}
BENCHMARK(buildEdges);

void findSilhouetteEdges(benchmark::State& state)
{
    GeometryManager manager;
    SharedPtr<TriangleList> list = torus(manager);
    list->buildEdges();
    list->computeFaceNormals();
    std::vector<Edge> edges;
    for (auto _ : state) {
        list->findSilhouetteEdges(edges, GVector3<float>(30.0f, 20.0f, 10.0f));
        benchmark::DoNotOptimize(edges.data());
    }
}
BENCHMARK(findSilhouetteEdges);

void computeNormals(benchmark::State& state)
{
    GeometryManager manager;
    SharedPtr<TriangleList> list = torus(manager);
    for (auto _ : state) {
        list->computeNormals();
    }
}
BENCHMARK(computeNormals);

// Every corner with a texture index of its own, the worst case: one new vertex per corner.
void splitByTexIndices(benchmark::State& state)
{
    GeometryManager manager;
    SharedPtr<TriangleList> source = torus(manager);
    const std::int32_t corners = source->numIndices();
    for (auto _ : state) {
        state.PauseTiming();
        SharedPtr<TriangleList> list = manager.createTriangleList("Split", source->numVertices(), source->numTriangles());
        list->createArrays(VERTEXDATA_INDICES | VERTEXDATA_POSITIONS | VERTEXDATA_NORMALS, false);
        list->indices() = source->indices();
        list->vertices() = source->vertices();
        list->setNumIndices(corners);
        list->createTexIndices();
        list->setNumVertices(corners);
        list->createUVCoords(0);
        list->setNumVertices(source->numVertices());
        for (std::int32_t k = 0; k < corners; ++k) {
            list->texIndices()[k] = static_cast<std::uint16_t>(k % 65536);
        }
        state.ResumeTiming();
        list->splitByTexIndices();
        manager.clear();
    }
}
BENCHMARK(splitByTexIndices);

}  // namespace

BENCHMARK_MAIN();
