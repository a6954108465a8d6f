// The scene manager's cache.
#include "Common/Scene/Z3D_SceneManager.h"

#include "Base/Z3D_Log.h"

#include <cassert>

namespace Zelk3D {

SceneManager& SceneManager::instance()
{
    // A function-local static is built on the first call to instance, and the language makes that
    // first construction thread-safe.
    static SceneManager manager;
    return manager;
}

SceneManager::~SceneManager()
{
    // Clearing here logs the cache being emptied, even at program exit.
    clear();
}

void SceneManager::cache(const SharedPtr<Scene>& scene)
{
    logMessage("Caching scene: " + scene->getName());
    // Appended with no check on the name, so two scenes with the same name both stay cached.
    m_scenes.push_back(scene);
}

SharedPtr<Scene> SceneManager::createScene(const std::string& name)
{
    SharedPtr<Scene> scene = Scene::create(name);
    cache(scene);
    return scene;
}

SharedPtr<Scene> SceneManager::loadScene(const std::string& path)
{
    SharedPtr<Scene> scene = Scene::load(path);
    cache(scene);
    return scene;
}

SharedPtr<Scene> SceneManager::getScene(int index) const
{
    // The assert compiles away under NDEBUG, so callers must keep the index in range themselves.
    assert(0 <= index && index < int(m_scenes.size()));
    return m_scenes[static_cast<std::size_t>(index)];
}

SharedPtr<Scene> SceneManager::findScene(const std::string& name) const
{
    // A linear scan in creation order, so among scenes of equal name the earliest cached one is
    // returned.
    for (const SharedPtr<Scene>& scene : m_scenes) {
        if (scene->getName() == name) {
            return scene;
        }
    }
    // An empty pointer means no match, which is also the result on an empty cache.
    return SharedPtr<Scene>();
}

void SceneManager::clear()
{
    logMessage("Clearing scene manager cache");
    m_scenes.clear();
}

}  // namespace Zelk3D
