// The scene manager's cache.
#include "Common/Scene/Z3D_SceneManager.h"

#include "Base/Z3D_Log.h"

namespace Zelk3D {

SceneManager& SceneManager::instance()
{
    static SceneManager manager;
    return manager;
}

SceneManager::~SceneManager()
{
    clear();
}

SharedPtr<Scene> SceneManager::createScene(const std::string& name)
{
    SharedPtr<Scene> scene = Scene::create(name);
    logMessage("Caching scene: " + scene->getName());
    m_scenes.push_back(scene);
    return scene;
}

void SceneManager::clear()
{
    logMessage("Clearing scene manager cache");
    m_scenes.clear();
}

}  // namespace Zelk3D
