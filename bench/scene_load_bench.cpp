// Speed of SceneManager::loadScene on a scene of 200 models, each with its own ".surf" file of a
// 20,000-triangle surface, against the bare XML parser on the scene file plus a plain binary
// read of the same surface files.
#include "support/BenchEngine.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Scene/Z3D_Scene.h"
#include "Common/Scene/Z3D_SceneManager.h"
#include "Common/Serialization/Z3D_Serialization.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Zelk3D;

namespace {

void startEngine()
{
    ZelkBench::EngineSetup setup;
    setup.folder = "zelk3d-scene-load-bench";
    setup.name = "SceneBench";
    setup.width = 320;
    setup.height = 240;
    setup.searchPaths = false;
    ZelkBench::startEngine(setup);
}

constexpr int Models = 200;

// Writes the scene once into the folder "scenes_bench" of the engine's working folder.
const std::string& prepareFiles()
{
    static const std::string scenePath = [] {
        startEngine();
        std::filesystem::create_directories("scenes_bench");
        SharedPtr<Scene> scene = Scene::create("LoadBench");
        SharedPtr<Surface> grid = getGeometryManager()->createGrid("Sheet", 100, 100, 50.0f, 50.0f, true);
        for (int i = 0; i < Models; ++i) {
            scene->root()->createModel("M" + std::to_string(i), grid)->setPosition(float(i), 0, 0);
        }
        // The surface files go beside the scene file, one per model ("bench.M<i>.surf").
        scene->saveXML("scenes_bench/bench.xml");
        return std::string(".\\scenes_bench\\bench.xml");
    }();
    return scenePath;
}

void loadScene(benchmark::State& state)
{
    const std::string& path = prepareFiles();
    for (auto _ : state) {
        SharedPtr<Scene> scene = SceneManager::instance().loadScene(path);
        benchmark::DoNotOptimize(scene.get());
        state.PauseTiming();
        scene.reset();
        SceneManager::instance().clear();
        getGeometryManager()->clear();
        state.ResumeTiming();
    }
}
BENCHMARK(loadScene)->Unit(benchmark::kMillisecond);

void parseAndReadFiles(benchmark::State& state)
{
    prepareFiles();
    std::vector<char> bytes;
    for (auto _ : state) {
        std::ifstream xml("scenes_bench/bench.xml", std::ios::binary);
        Deserializer document(xml);
        benchmark::DoNotOptimize(&document);
        for (int i = 0; i < Models; ++i) {
            std::ifstream in("scenes_bench/bench.M" + std::to_string(i) + ".surf", std::ios::binary);
            in.seekg(0, std::ios::end);
            bytes.resize(static_cast<std::size_t>(in.tellg()));
            in.seekg(0);
            in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            benchmark::DoNotOptimize(bytes.data());
        }
    }
}
BENCHMARK(parseAndReadFiles)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    ZelkBench::stopEngine();
    benchmark::Shutdown();
    return 0;
}
