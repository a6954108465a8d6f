// The process-wide scene manager: every scene made through it, in creation order.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Scene/Z3D_Scene.h"

#include <string>
#include <vector>

namespace Zelk3D {

class SceneManager
{
public:
    // Made on first use, destroyed at program exit.
    static SceneManager& instance();

    SceneManager() = default;
    // Runs clear.
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Scene::create, then caches the scene ("Caching scene: " and its name); equal names may
    // coexist.
    SharedPtr<Scene> createScene(const std::string& name);
    int getNumScenes() const { return static_cast<int>(m_scenes.size()); }
    // Logs "Clearing scene manager cache" and drops every scene.
    void clear();

private:
    std::vector<SharedPtr<Scene>> m_scenes;
};

}  // namespace Zelk3D
