// MaterialManager: a scene's material cache: creates materials, reads material files and the
// "Material" elements of scene files, and has the shader manager build their shader pairs.
#pragma once

#include "Common/Core/Z3D_Manager.h"
#include "Common/Core/Z3D_Path.h"
#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Material/Z3D_Material.h"

#include <map>
#include <string>

namespace Zelk3D {

class Serializer;
class Deserializer;

class MaterialManager : public Manager, public Enumerate<std::string>
{
public:
    // Creates, caches and registers the material "Default"; needs the shader manager's pairs.
    MaterialManager();
    ~MaterialManager() override;

    // A new material with default fields and its shader pairs, so that it can be drawn as it is;
    // cached when the name is not empty (and free).
    SharedPtr<Material> createMaterial(const std::string& name);
    // Always a new material: created, read from the file of that name when it opens, then
    // given its shader pairs. The cache keeps the first material of a name.
    SharedPtr<Material> getMaterial(const std::string& name);
    // Caches the material unless its name is taken (then only logged).
    void addMaterial(SharedPtr<Material> material);
    SharedPtr<Material> lookup(const std::string& name) const;
    SharedPtr<Material> getDefaultMaterial() const { return m_defaultMaterial; }
    // Every cached material, in name order.
    void enumerateMaterials(Enumerate<SharedPtr<Material>>& receiver);
    // Erases the entry of the material's name, whichever material it holds.
    void removeMaterial(SharedPtr<Material> material);
    // Empties the cache; the default material stays held.
    void clear();
    // Reads every file of the folder as a material file (sub-folders are passed over).
    void loadDirectory(const Path& folder);
    // Called per entry of the folder that loadDirectory lists.
    void enumerate(std::string fileName) override;

    // One "Material" element per cached material, in name order.
    void serialize(Serializer& s);
    // Reads the "Material" children of the current element until one is missing.
    void deserialize(Deserializer& d);

private:
    // Logs, creates and caches the material (unless its name is empty), without shader pairs:
    // the readers build those once the material's maps are known.
    SharedPtr<Material> makeMaterial(const std::string& name);

    std::map<std::string, SharedPtr<Material>> m_cache;
    SharedPtr<Material> m_defaultMaterial;
    // The folder loadDirectory is listing.
    Path m_listedFolder;
};

}  // namespace Zelk3D
