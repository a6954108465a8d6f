// Speed of SceneManager::loadScene on a scene of 200 models, each with its own ".surf" file of a
// 20,000-triangle surface, against the bare XML parser on the scene file plus a plain binary
// read of the same surface files.
#include "Base/Z3D_EngineBase.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Scene/Z3D_Scene.h"
#include "Common/Scene/Z3D_SceneManager.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Common/Shader/Z3D_ShaderManager.h"
#include "Common/Texture/Z3D_TextureManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Zelk3D;

namespace {

// The engine's service slots are filled by its back end; a scene needs only these three.
struct Slots : EngineBase
{
    static constexpr auto textures = &Slots::m_textureManager;
    static constexpr auto shaders = &Slots::m_shaderManager;
    static constexpr auto geometry = &Slots::m_geometryManager;
};

struct Services
{
    Services()
    {
        EngineBase::create("SceneLoadBench", 0);
        shaders.loadShaders();
        EngineBase::instance()->*Slots::textures = &textures;
        EngineBase::instance()->*Slots::shaders = &shaders;
        EngineBase::instance()->*Slots::geometry = &geometry;
    }
    TextureManager textures;
    ShaderManager shaders;
    GeometryManager geometry;
};

// Made once and kept to the end of the process, as the engine keeps its services.
Services& services()
{
    static Services* s = new Services;
    return *s;
}

constexpr int Models = 200;

// Writes the scene once into a fresh folder under the system's temporary folder and enters it.
const std::string& prepareFiles()
{
    static const std::string scenePath = [] {
        services();
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zelk3d_scene_load_bench";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "scenes");
        std::filesystem::current_path(folder);
        SharedPtr<Scene> scene = Scene::create("LoadBench");
        SharedPtr<Surface> grid = services().geometry.createGrid("Sheet", 100, 100, 50.0f, 50.0f, true);
        for (int i = 0; i < Models; ++i) {
            scene->root()->createModel("M" + std::to_string(i), grid)->setPosition(float(i), 0, 0);
        }
        scene->saveXML("scenes/bench.xml");
        for (int i = 0; i < Models; ++i) {
            const std::string name = "M" + std::to_string(i) + ".surf";
            std::filesystem::rename(name, std::filesystem::path("scenes") / name);
        }
        return std::string(".\\scenes\\bench.xml");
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
        services().geometry.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(loadScene)->Unit(benchmark::kMillisecond);

void parseAndReadFiles(benchmark::State& state)
{
    prepareFiles();
    std::vector<char> bytes;
    for (auto _ : state) {
        std::ifstream xml("scenes/bench.xml", std::ios::binary);
        Deserializer document(xml);
        benchmark::DoNotOptimize(&document);
        for (int i = 0; i < Models; ++i) {
            std::ifstream in("scenes/M" + std::to_string(i) + ".surf", std::ios::binary);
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

BENCHMARK_MAIN();
