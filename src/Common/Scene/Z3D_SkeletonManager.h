// A scene's skeletons: the cache by name and the (empty) skeleton file loader.
#pragma once

#include "Common/Core/Z3D_Manager.h"
#include "Common/Core/Z3D_PtrBase.h"

#include <map>
#include <string>

namespace Zelk3D {

class Skeleton;

class SkeletonManager : public Manager
{
public:
    SkeletonManager();
    ~SkeletonManager() override;

    // A new skeleton of that name, cached and returned.
    SharedPtr<Skeleton> createSkeleton(const std::string& name);
    // Caches a new skeleton named after the file, then opens the file through the search paths
    // ("Unable to load skeleton" when none opens) and parses it; the skeleton stays empty.
    SharedPtr<Skeleton> loadSkeleton(const std::string& fileName);
    SharedPtr<Skeleton> findSkeleton(const std::string& name) const;
    // Logs "Adding skeleton: <name> to the skeleton manager cache"; replaces a namesake.
    void addSkeleton(const SharedPtr<Skeleton>& skeleton);
    // Logs "Removing skeleton: <name> from the skeleton manager cache".
    void removeSkeleton(const SharedPtr<Skeleton>& skeleton);
    // Logs "Clearing the skeleton manager cache".
    void clear();
    int getNumSkeletons() const { return static_cast<int>(m_skeletons.size()); }

private:
    std::map<std::string, SharedPtr<Skeleton>> m_skeletons;
};

}  // namespace Zelk3D
