// RenderPassManager: creates render passes, caches them by name, builds the engine's default
// passes and reads passes from files.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Render/Z3D_RenderPass.h"

#include <map>
#include <string>

namespace Zelk3D {

class RenderPassManager
{
public:
    RenderPassManager();
    // The cache goes first, then the held default passes.
    ~RenderPassManager();
    RenderPassManager(const RenderPassManager&) = delete;
    RenderPassManager& operator=(const RenderPassManager&) = delete;

    // A new pass with the defaults, not cached.
    SharedPtr<RenderPass> createPass(const std::string& name);
    // A copy of the source under the name, not cached.
    SharedPtr<RenderPass> clonePass(const SharedPtr<RenderPass>& source, const std::string& name);
    // Stores the pass under its name, replacing a pass of the same name.
    void addPass(SharedPtr<RenderPass> pass);
    void removePass(SharedPtr<RenderPass> pass);
    // Empties the cache; the held default passes stay alive.
    void clear();
    // The cached pass, or an empty pointer.
    SharedPtr<RenderPass> getPass(const std::string& name) const;
    // An unnamed, uncached pass read from the "Pass" element of the file.
    SharedPtr<RenderPass> loadPass(const std::string& fileName);
    // Builds and caches the 25 default passes; needs the shader manager's pairs.
    void createDefaultPasses();

private:
    SharedPtr<RenderPass> m_debugPass;
    SharedPtr<RenderPass> m_overlayPass;
    SharedPtr<RenderPass> m_ambientPass;
    SharedPtr<RenderPass> m_interactionPass;
    SharedPtr<RenderPass> m_stencilShadowZPass;
    SharedPtr<RenderPass> m_stencilShadowZFail;
    std::map<std::string, SharedPtr<RenderPass>> m_cache;
};

}  // namespace Zelk3D
