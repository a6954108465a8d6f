// Scene set-up shared by the scene effects (see Kova_SceneSetup.h).
#include "Kova/Kova_SceneSetup.h"

#include "Common/Material/Z3D_Material.h"
#include "Common/Material/Z3D_MaterialManager.h"
#include "Common/Scene/Z3D_Light.h"
#include "Common/Scene/Z3D_Scene.h"

namespace Zelk3D::Kova {

SharedPtr<Material> loadMaterial(Scene& scene, const std::string& path)
{
    return scene.getMaterialManager()->getMaterial(path);
}

// For k = 2 the bump coordinates are doubled, so the bump map repeats twice in each direction.
void setBumpTiling(Material& material, float k)
{
    material.setBumpTexMatrix(Vector4(k, 0, 0, 0), Vector4(0, k, 0, 0));
}

// The root's light is cast statically, with no runtime check.
SharedPtr<PointLight> createPointLight(Scene& scene, const std::string& name)
{
    return staticPtrCast<PointLight>(scene.getRoot()->createPointLight(name));
}

}  // namespace Zelk3D::Kova
