// Scene construction.
#include "Common/Scene/Z3D_Scene.h"

#include "Base/Z3D_Log.h"
#include "Common/Material/Z3D_MaterialManager.h"

namespace Zelk3D {

SharedPtr<Scene> Scene::create(const std::string& name)
{
    logMessage("Creating scene: " + name);
    return SharedPtr<Scene>(new Scene(name));
}

Scene::Scene(const std::string& name) : m_name(name)
{
    logMessage("Creating material manager");
    m_materialManager.reset(new MaterialManager());
}

Scene::~Scene() {}

}  // namespace Zelk3D
