// A scene's particle-system cache: makes the scene's systems, finds them by name, advances them
// once per scene update on the engine timer and draws them in the renderer's particle pass.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"

#include <memory>
#include <string>

namespace Zelk3D {

class ParticleSystem;

class ParticleSystemManager
{
public:
    ParticleSystemManager();
    ~ParticleSystemManager();
    ParticleSystemManager(const ParticleSystemManager&) = delete;
    ParticleSystemManager& operator=(const ParticleSystemManager&) = delete;

    // A new system of that name, added and returned.
    SharedPtr<ParticleSystem> create(const std::string& name);
    // Logs "Adding particlesystem: <name> to the cache"; the name's entry is replaced, while a
    // replaced system stays in the update list.
    void add(const SharedPtr<ParticleSystem>& system);
    // The system of that name, or an empty pointer.
    SharedPtr<ParticleSystem> find(const std::string& name) const;
    // Logs "Removing particlesystem: <name> from the cache" and forgets the name; the system is
    // still updated.
    void remove(const std::string& name);
    // Every system in the order added.
    void enumerate(Enumerate<SharedPtr<ParticleSystem>>& visitor) const;
    int getNumSystems() const;

    // Every system of the list, to the engine timer's time.
    void update();
    // Every system by name, in name order, with the identity world matrix.
    void render();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Zelk3D
