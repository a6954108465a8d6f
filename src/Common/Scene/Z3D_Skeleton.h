// Skeletons: a named resource holding a root bone, the model it deforms, and at most 64 bones
// indexed by name and by id. Held per scene by its SkeletonManager; nothing draws them.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Core/Z3D_Resource.h"

#include <cstdint>
#include <map>
#include <string>

namespace Zelk3D {

class Bone;
class Model;

class Skeleton : public Resource
{
public:
    static constexpr int m_maxBones = 64;

    explicit Skeleton(const std::string& name);
    ~Skeleton() override;
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    // A new bone entered under its name and id; the 65th fails "Maximum number of bones
    // exceeded". The bone is not attached to any node.
    SharedPtr<Bone> createBone(const std::string& name, std::uint16_t id);

    void setRoot(const SharedPtr<Bone>& root);
    SharedPtr<Bone> getRoot() const;
    void setModel(const SharedPtr<Model>& model);
    SharedPtr<Model> getModel() const;

    // Counts the name map.
    int getNumBones() const { return static_cast<int>(m_bonesByName.size()); }
    SharedPtr<Bone> findBone(const std::string& name) const;
    SharedPtr<Bone> findBone(std::uint16_t id) const;
    // Enters the bone under its name and its id, replacing entries of the same keys.
    void addBone(const SharedPtr<Bone>& bone);
    // Erases the bone's name and its id.
    void removeBone(const SharedPtr<Bone>& bone);

    // "Root" holding the root bone as a node element, and "Model" = the model's node name.
    void serialize(Serializer& serializer) override;
    // Reads nothing.
    void deserialize(Deserializer&) override {}

private:
    SharedPtr<Bone> m_root;
    SharedPtr<Model> m_model;
    std::map<std::string, SharedPtr<Bone>> m_bonesByName;
    std::map<std::uint16_t, SharedPtr<Bone>> m_bonesById;
};

}  // namespace Zelk3D
