// MaterialManager: the name cache, material files and folders, and scene-file material elements.
#include "Common/Material/Z3D_MaterialManager.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_FileEnumeratorBase.h"
#include "Base/Z3D_Log.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Common/Shader/Z3D_ShaderManager.h"
#include "Platform/FilePath.h"

namespace Zelk3D {

namespace {

// Every shader registration in this file goes through this helper, which passes
// getShaderManager()'s result through enforce, with a message and this line, before dereferencing
// it.
ShaderManager& shaderManager()
{
    return *enforce(getShaderManager(), "No shader manager", __LINE__);
}

}  // namespace

// m_listedFolder starts as '/' until loadDirectory sets it. The default material is registered
// here, so a shader manager has to exist before any MaterialManager is constructed.
MaterialManager::MaterialManager() : Manager("MaterialManager"), m_listedFolder('/')
{
    m_defaultMaterial = makeMaterial("Default");
    shaderManager().registerMaterial(*m_defaultMaterial);
}

MaterialManager::~MaterialManager()
{
    m_defaultMaterial.reset();
    m_cache.clear();
}

// A material with an empty name is still built and returned, but it is not cached, so lookup can
// never find it.
SharedPtr<Material> MaterialManager::makeMaterial(const std::string& name)
{
    logMessage("MaterialManager is creating material: " + name);
    SharedPtr<Material> material(new Material(name));
    if (!name.empty()) {
        addMaterial(material);
    }
    return material;
}

SharedPtr<Material> MaterialManager::createMaterial(const std::string& name)
{
    // A material made here is drawn as it is: it gets its pairs at once.
    SharedPtr<Material> material = makeMaterial(name);
    shaderManager().registerMaterial(*material);
    return material;
}

// The material is read from the stream before registerMaterial runs, so the shader pairs are built
// from the maps that were read. When the file does not open, the material keeps its default fields
// but is still registered and returned.
SharedPtr<Material> MaterialManager::getMaterial(const std::string& name)
{
    SharedPtr<Material> material = makeMaterial(name);
    std::unique_ptr<std::ifstream> stream = open(name);
    if (stream && stream->good()) {
        logMessage("Reading material file: " + name);
        Deserializer deserializer(*stream, name);
        deserializer.read("Material", *material);
        addMaterial(material);
    }
    shaderManager().registerMaterial(*material);
    return material;
}

// emplace keeps the entry that is already there when the name is taken: the new material is not
// stored, but the caller still holds it.
void MaterialManager::addMaterial(SharedPtr<Material> material)
{
    const std::string name = material->getName();
    logMessage("Adding material: " + name + " to the material cache");
    if (!m_cache.emplace(name, material).second) {
        logMessage("Unable to add material " + name +
                   " to the name cache. A material with this name is already stored in the cache");
    }
}

// An unknown name gives a null SharedPtr, never the default material.
SharedPtr<Material> MaterialManager::lookup(const std::string& name) const
{
    const auto found = m_cache.find(name);
    return found == m_cache.end() ? SharedPtr<Material>() : found->second;
}

// m_cache is a std::map, so receivers see the materials in name order: "Brick" comes before
// "Default".
void MaterialManager::enumerateMaterials(Enumerate<SharedPtr<Material>>& receiver)
{
    for (auto& entry : m_cache) {
        receiver.enumerate(entry.second);
    }
}

void MaterialManager::removeMaterial(SharedPtr<Material> material)
{
    const std::string name = material->getName();
    logMessage("Removing material: " + name + " from the material manager cache");
    m_cache.erase(name);
}

void MaterialManager::clear()
{
    logMessage("Clearing the material cache");
    m_cache.clear();
}

// The folder is stored before enumerating because the enumerator calls enumerate back with bare
// entry names, and enumerate builds each full path from m_listedFolder.
void MaterialManager::loadDirectory(const Path& folder)
{
    logMessage("Loading materials from directory: " + folder.toString());
    m_listedFolder = folder;
    ScopedPtr<FileEnumeratorBase> enumerator = FileEnumeratorBase::create();
    enumerator->enumerate(folder, *this);
}

void MaterialManager::enumerate(std::string fileName)
{
    // The enumerator reports bare entry names: the file is opened inside the listed folder.
    Path path(m_listedFolder);
    path.appendComponent(fileName);
    const std::string file = path.toString();
    // Only entries that Platform::fileExists accepts are read as material files.
    if (Platform::fileExists(file)) {
        getMaterial(file);
    }
}

void MaterialManager::serialize(Serializer& s)
{
    for (auto& entry : m_cache) {
        s.write("Material", *entry.second);
    }
}

void MaterialManager::deserialize(Deserializer& d)
{
    // Index i walks the "Material" children 0, 1, 2, ... and stops at the first index enter cannot
    // open.
    for (int i = 0; d.enter("Material", i); ++i) {
        std::string name;
        d.attribute("Name", name);
        SharedPtr<Material> material = makeMaterial(name);
        try {
            material->deserialize(d);
        } catch (...) {
            d.leave();
            throw;
        }
        addMaterial(material);
        d.leave();
        // Registration comes after the read, so the pairs reflect the material's deserialized
        // maps.
        shaderManager().registerMaterial(*material);
    }
}

}  // namespace Zelk3D
