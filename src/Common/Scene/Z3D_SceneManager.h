// The process-wide scene manager: every scene made or loaded through it, in creation order.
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
    // Scene::load, then caches the scene; a scene that fails to load is not cached.
    SharedPtr<Scene> loadScene(const std::string& path);
    int getNumScenes() const { return static_cast<int>(m_scenes.size()); }
    // Precondition: 0 <= index < getNumScenes() (asserted in debug builds).
    SharedPtr<Scene> getScene(int index) const;
    // The first scene of that name, or an empty pointer.
    SharedPtr<Scene> findScene(const std::string& name) const;
    // Logs "Clearing scene manager cache" and drops every scene.
    void clear();

private:
    void cache(const SharedPtr<Scene>& scene);

    std::vector<SharedPtr<Scene>> m_scenes;
};

}  // namespace Zelk3D
