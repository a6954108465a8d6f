// Shared by the scene-graph tests: an engine with a recording render context, textures,
// shaders and geometry (what scenes, materials and primitives need), and small helpers.
#pragma once

#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Geometry/Z3D_GeometryTestSupport.h"
#include "Common/Scene/Z3D_Node.h"
#include "Common/Scene/Z3D_Scene.h"
#include "Common/Scene/Z3D_SceneManager.h"
#include "Common/Shader/Z3D_ShaderManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Zelk3D::TestSupport {

// The process's log file, fixed by its first use: tests that enter folders of their own still
// read the same log.
inline const std::filesystem::path& logPath()
{
    static const std::filesystem::path path = (getLog(), std::filesystem::current_path() / "log.txt");
    return path;
}

inline std::vector<std::string> loggedLines()
{
    std::ifstream in(logPath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

inline std::size_t loggedLineCount()
{
    return loggedLines().size();
}

inline std::vector<std::string> linesLoggedSince(std::size_t skip)
{
    std::vector<std::string> lines = loggedLines();
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(skip, lines.size())));
    return lines;
}

class SceneTest : public testing::Test
{
protected:
    SceneTest()
    {
        logPath();
        m_shaders.loadShaders();
        EngineServices::set(EngineServices::shaders, &m_shaders);
        EngineServices::set(EngineServices::geometry, &m_geometry);
    }
    ~SceneTest() override
    {
        SceneManager::instance().clear();
        EngineServices::set(EngineServices::geometry, static_cast<GeometryManager*>(nullptr));
        EngineServices::set(EngineServices::shaders, static_cast<ShaderManager*>(nullptr));
    }

    RecordingEngine m_engine;
    ShaderManager m_shaders;
    GeometryManager m_geometry;
};

// The names met following the thread from the node; stops after 1000 steps so that a loop shows
// as a long list rather than a hang.
inline std::vector<std::string> threadNames(const Node* start)
{
    std::vector<std::string> names;
    for (const Node* n = start; n && names.size() < 1000; n = n->getNext()) {
        names.push_back(n->getName());
    }
    return names;
}

inline Vector3 originOf(const Matrix4f& world)
{
    const Vector4 p = world.transform(Vector4(0, 0, 0, 1));
    return Vector3(p.x, p.y, p.z);
}

inline void expectNear(const Vector3& expected, const Vector3& actual, const std::string& what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-4f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-4f) << what;
}

// Exact equality, element by element.
inline bool sameMatrix(const Matrix4f& a, const Matrix4f& b)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (a[r][c] != b[r][c]) {
                return false;
            }
        }
    }
    return true;
}

inline void expectMatrixNear(const Matrix4f& expected, const Matrix4f& actual, const std::string& what)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(expected[r][c], actual[r][c], 1e-5f) << what << " [" << r << "][" << c << "]";
        }
    }
}

}  // namespace Zelk3D::TestSupport
