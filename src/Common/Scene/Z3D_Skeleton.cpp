// Skeletons: the bone maps, the bone limit and the skeleton's element.
#include "Common/Scene/Z3D_Skeleton.h"

#include "Base/Z3D_Enforce.h"
#include "Common/Scene/Z3D_Bone.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Serialization/Z3D_Serialization.h"

namespace Zelk3D {

Skeleton::Skeleton(const std::string& name) : Resource(name, RESOURCETYPE_SKELETON) {}

Skeleton::~Skeleton()
{
    // The bone maps, model and root are dropped in the order the members' own destruction would
    // use: id map, name map, model, root.
    m_bonesById.clear();
    m_bonesByName.clear();
    m_model.reset();
    m_root.reset();
}

SharedPtr<Bone> Skeleton::createBone(const std::string& name, std::uint16_t id)
{
    // The limit counts the name map, so the 65th distinct name fails, while a reused name passes
    // even at 64 and replaces the old entry.
    Z3D_ENFORCE(getNumBones() < m_maxBones, "Maximum number of bones exceeded");
    SharedPtr<Bone> bone(new Bone(name, id));
    // An existing name or id is overwritten, so the maps can disagree: bone A ("x", 1) then B
    // ("x", 2) leaves name "x" at B but id 1 still at A.
    addBone(bone);
    return bone;
}

void Skeleton::setRoot(const SharedPtr<Bone>& root)
{
    m_root = root;
}

SharedPtr<Bone> Skeleton::getRoot() const
{
    return m_root;
}

void Skeleton::setModel(const SharedPtr<Model>& model)
{
    m_model = model;
}

SharedPtr<Model> Skeleton::getModel() const
{
    return m_model;
}

SharedPtr<Bone> Skeleton::findBone(const std::string& name) const
{
    auto it = m_bonesByName.find(name);
    // Unknown names give an empty pointer.
    return it == m_bonesByName.end() ? SharedPtr<Bone>() : it->second;
}

SharedPtr<Bone> Skeleton::findBone(std::uint16_t id) const
{
    auto it = m_bonesById.find(id);
    return it == m_bonesById.end() ? SharedPtr<Bone>() : it->second;
}

void Skeleton::addBone(const SharedPtr<Bone>& bone)
{
    m_bonesByName[bone->getName()] = bone;
    m_bonesById[bone->getId()] = bone;
}

void Skeleton::removeBone(const SharedPtr<Bone>& bone)
{
    // Erases by key, not by identity, so a bone that has since taken this name or id loses its
    // entry instead.
    m_bonesByName.erase(bone->getName());
    m_bonesById.erase(bone->getId());
}

void Skeleton::serialize(Serializer& serializer)
{
    // Both entries are optional: an unset root or model writes nothing, and the model is written
    // only as its name.
    if (m_root.isValid()) {
        serializer.write("Root", *m_root);
    }
    if (m_model.isValid()) {
        serializer.attribute("Model", m_model->getName());
    }
}

}  // namespace Zelk3D
