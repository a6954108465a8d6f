// A scene: one self-contained 3D world with its own managers. So far it holds its name and its
// material manager, which the surface readers resolve material names through.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Core/Z3D_SharedObject.h"

#include <memory>
#include <string>

namespace Zelk3D {

class MaterialManager;

class Scene : public SharedObject
{
public:
    // Logs "Creating scene: " and the name.
    static SharedPtr<Scene> create(const std::string& name);

    // Logs "Creating material manager" and makes the scene's material manager.
    explicit Scene(const std::string& name);
    ~Scene() override;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& getName() const { return m_name; }
    // Owned by the scene; never null.
    MaterialManager* getMaterialManager() const { return m_materialManager.get(); }

private:
    std::string m_name;
    std::unique_ptr<MaterialManager> m_materialManager;
};

}  // namespace Zelk3D
