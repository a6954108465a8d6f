// The particle-system cache: a list that keeps every system added (and updates them) and a map by
// name that decides which are found and drawn.
#include "Common/Scene/Z3D_ParticleSystemManager.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_Log.h"
#include "Base/Z3D_TimerBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Scene/Z3D_ParticleSystem.h"

#include <map>
#include <vector>

namespace Zelk3D {

// Two views of the same systems. byName holds at most one per name and drives find and render.
// systems holds every add, repeats and removed names included, and drives update, enumerate and
// the count.
struct ParticleSystemManager::Impl
{
    // Declared so that the list goes first when the record is destroyed.
    std::map<std::string, SharedPtr<ParticleSystem>> byName;
    std::vector<SharedPtr<ParticleSystem>> systems;
};

ParticleSystemManager::ParticleSystemManager() : m_impl(new Impl()) {}

ParticleSystemManager::~ParticleSystemManager() {}

SharedPtr<ParticleSystem> ParticleSystemManager::create(const std::string& name)
{
    SharedPtr<ParticleSystem> system(new ParticleSystem(name));
    add(system);
    return system;
}

void ParticleSystemManager::add(const SharedPtr<ParticleSystem>& system)
{
    const std::string name = system->getName();
    logMessage("Adding particlesystem: " + name + " to the cache");
    // Assigning replaces an earlier system of the same name, so find and render see only the
    // latest, while update still advances both.
    m_impl->byName[name] = system;
    m_impl->systems.push_back(system);
}

SharedPtr<ParticleSystem> ParticleSystemManager::find(const std::string& name) const
{
    auto it = m_impl->byName.find(name);
    return it == m_impl->byName.end() ? SharedPtr<ParticleSystem>() : it->second;
}

void ParticleSystemManager::remove(const std::string& name)
{
    logMessage("Removing particlesystem: " + name + " from the cache");
    // Only the name entry goes, and the list entry stays.
    m_impl->byName.erase(name);
}

void ParticleSystemManager::enumerate(Enumerate<SharedPtr<ParticleSystem>>& visitor) const
{
    for (const SharedPtr<ParticleSystem>& system : m_impl->systems) {
        visitor.enumerate(system);
    }
}

int ParticleSystemManager::getNumSystems() const
{
    // Counts list entries, not names. For example, adding "a" twice and then removing "a" still
    // gives 2.
    return static_cast<int>(m_impl->systems.size());
}

void ParticleSystemManager::update()
{
    // Returns before asking for the timer, so a manager with no systems needs no engine timer.
    if (m_impl->systems.empty()) {
        return;
    }
    // The time is read once, so every system advances to the same instant.
    const float now = enforce(getTimer(), "No engine timer", __LINE__)->getTime();
    for (const SharedPtr<ParticleSystem>& system : m_impl->systems) {
        system->update(now);
    }
}

void ParticleSystemManager::render()
{
    Renderer* renderer = getRenderer();
    renderer->setWorldMatrix(Matrix4f::IDENTITY);
    for (auto& entry : m_impl->byName) {
        renderer->renderParticles(*entry.second->getSurface());
    }
}

}  // namespace Zelk3D
