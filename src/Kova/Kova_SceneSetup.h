// What the scene effects share when they build their scenes: materials read through a scene's
// own material manager, bump tiling, and point lights made under a scene's root.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"

#include <string>

namespace Zelk3D {
class Material;
class PointLight;
class Scene;
}  // namespace Zelk3D

namespace Zelk3D::Kova {

// The material file read through the scene's material manager.
SharedPtr<Material> loadMaterial(Scene& scene, const std::string& path);
// Tiles the bump map k times: bump rows (k, 0, 0, 0) and (0, k, 0, 0).
void setBumpTiling(Material& material, float k);
// A point light under the scene's root.
SharedPtr<PointLight> createPointLight(Scene& scene, const std::string& name);

}  // namespace Zelk3D::Kova
