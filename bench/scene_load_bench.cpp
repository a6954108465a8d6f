// Speed of SceneManager::loadScene on a scene of 200 models, each with its own ".surf" file of a
// 20,000-triangle surface, against the bare XML parser on the scene file plus a plain binary
// read of the same surface files; and of Scene::saveXML of that scene over its previous save.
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

// The scene of the benchmarks, built once.
Scene& benchScene()
{
    static const SharedPtr<Scene> scene = [] {
        startEngine();
        SharedPtr<Scene> built = Scene::create("LoadBench");
        SharedPtr<Surface> grid = getGeometryManager()->createGrid("Sheet", 100, 100, 50.0f, 50.0f, true);
        for (int i = 0; i < Models; ++i) {
            built->root()->createModel("M" + std::to_string(i), grid)->setPosition(float(i), 0, 0);
        }
        return built;
    }();
    return *scene;
}

// Writes the scene once into the folder "scenes_bench" of the engine's working folder.
const std::string& prepareFiles()
{
    static const std::string scenePath = [] {
        Scene& scene = benchScene();
        std::filesystem::create_directories("scenes_bench");
        // The surface files go beside the scene file, one per model.
        scene.saveXML("scenes_bench/bench.xml");
        return std::string(".\\scenes_bench\\bench.xml");
    }();
    return scenePath;
}

// The surface files of the saved scene, found in its folder.
std::vector<std::string> surfaceFiles()
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator("scenes_bench")) {
        if (entry.path().extension() == ".surf") {
            files.push_back(entry.path().string());
        }
    }
    return files;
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
    const std::vector<std::string> files = surfaceFiles();
    if (files.size() != std::size_t(Models)) {
        state.SkipWithError("not one surface file per model");
        return;
    }
    std::vector<char> bytes;
    for (auto _ : state) {
        std::ifstream xml("scenes_bench/bench.xml", std::ios::binary);
        Deserializer document(xml);
        benchmark::DoNotOptimize(&document);
        for (const std::string& file : files) {
            std::ifstream in(file, std::ios::binary);
            in.seekg(0, std::ios::end);
            bytes.resize(static_cast<std::size_t>(in.tellg()));
            in.seekg(0);
            in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            benchmark::DoNotOptimize(bytes.data());
        }
    }
}
BENCHMARK(parseAndReadFiles)->Unit(benchmark::kMillisecond);

// Saves over the previous save in a folder of its own, as an editor's repeated saves do.
void saveScene(benchmark::State& state)
{
    Scene& scene = benchScene();
    std::filesystem::create_directories("scenes_save");
    scene.saveXML("scenes_save/bench.xml");
    for (auto _ : state) {
        scene.saveXML("scenes_save/bench.xml");
    }
}
BENCHMARK(saveScene)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    ZelkBench::stopEngine();
    benchmark::Shutdown();
    return 0;
}
