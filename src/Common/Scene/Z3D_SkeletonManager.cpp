// The skeleton cache and loader.
#include "Common/Scene/Z3D_SkeletonManager.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_Log.h"
#include "Common/Scene/Z3D_Skeleton.h"
#include "Common/Serialization/Z3D_Serialization.h"

namespace Zelk3D {

SkeletonManager::SkeletonManager() : Manager("SkeletonManager") {}

SkeletonManager::~SkeletonManager() {}

SharedPtr<Skeleton> SkeletonManager::createSkeleton(const std::string& name)
{
    SharedPtr<Skeleton> skeleton(new Skeleton(name));
    addSkeleton(skeleton);
    return skeleton;
}

SharedPtr<Skeleton> SkeletonManager::loadSkeleton(const std::string& fileName)
{
    // The skeleton is cached under the file name before the file is opened, so it stays in the
    // cache when the load then fails.
    SharedPtr<Skeleton> skeleton = createSkeleton(fileName);
    std::unique_ptr<std::ifstream> skeletonStream = open(fileName);
    // The manager hands back a stream that did not open rather than none at all.
    if (skeletonStream && !skeletonStream->good()) {
        // Turning a stream that is not good into a null lets one check cover both failure cases.
        skeletonStream.reset();
    }
    // Fails with "Unable to load skeleton" whether open returned no stream or one that was not
    // good.
    Z3D_ENFORCE(skeletonStream.get(), "Unable to load skeleton");
    Deserializer deserializer(*skeletonStream);
    // Skeleton::deserialize reads nothing, so a loaded skeleton keeps no root, model or bones from
    // the file.
    skeleton->deserialize(deserializer);
    return skeleton;
}

SharedPtr<Skeleton> SkeletonManager::findSkeleton(const std::string& name) const
{
    auto it = m_skeletons.find(name);
    // An empty pointer when no skeleton has that name.
    return it == m_skeletons.end() ? SharedPtr<Skeleton>() : it->second;
}

void SkeletonManager::addSkeleton(const SharedPtr<Skeleton>& skeleton)
{
    logMessage("Adding skeleton: " + skeleton->getName() + " to the skeleton manager cache");
    // Keyed by name, so a second skeleton with the same name replaces the first in the cache.
    m_skeletons[skeleton->getName()] = skeleton;
}

void SkeletonManager::removeSkeleton(const SharedPtr<Skeleton>& skeleton)
{
    logMessage("Removing skeleton: " + skeleton->getName() + " from the skeleton manager cache");
    // Erases by name, so it removes whatever skeleton is cached under that name, even a different
    // instance.
    m_skeletons.erase(skeleton->getName());
}

void SkeletonManager::clear()
{
    logMessage("Clearing the skeleton manager cache");
    // Drops every cached skeleton at once; removeSkeleton drops a single one.
    m_skeletons.clear();
}

}  // namespace Zelk3D
