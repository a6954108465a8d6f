// Magnets: attaching to and detaching from their particle system, and their XML keys.
#include "Common/Scene/Z3D_Magnet.h"

#include "Base/Z3D_Exceptions.h"
#include "Base/Z3D_Log.h"
#include "Common/Scene/Z3D_ParticleSystem.h"
#include "Common/Scene/Z3D_ParticleSystemManager.h"
#include "Common/Scene/Z3D_Scene.h"
#include "Common/Serialization/Z3D_Serialization.h"

namespace Zelk3D {

// Registers this magnet with the given system at once; an invalid pointer leaves the magnet
// without a system until attach or deserialize gives it one.
Magnet::Magnet(const std::string& name, const SharedPtr<ParticleSystem>& particleSystem)
    : Node(name, NODETYPE_MAGNET),
      m_particleSystem(particleSystem),
      m_strength(0.0f),
      m_linearAttenuation(0.0f),
      m_squaredAttenuation(0.0f)
{
    if (m_particleSystem.isValid()) {
        m_particleSystem->addMagnet(this);
    }
}

// Unregisters from the system, so the system is not left holding this magnet after it is
// destroyed.
Magnet::~Magnet()
{
    if (m_particleSystem.isValid()) {
        m_particleSystem->removeMagnet(this);
    }
}

// "ParticleSystem" is written only while a system is attached; a file without that key leaves a
// reading magnet's current system as it is.
void Magnet::serialize(Serializer& serializer)
{
    Node::serialize(serializer);
    if (m_particleSystem.isValid()) {
        serializer.attribute("ParticleSystem", m_particleSystem->getName());
    }
    serializer.attribute("Strength", m_strength);
    serializer.attribute("LinearAttenuation", m_linearAttenuation);
    serializer.attribute("SquaredAttenuation", m_squaredAttenuation);
}

void Magnet::attach(const SharedPtr<ParticleSystem>& system)
{
    // The old system must not keep a pointer to a magnet that no longer acts on it.
    if (m_particleSystem.isValid()) {
        m_particleSystem->removeMagnet(this);
    }
    m_particleSystem = system;
    m_particleSystem->addMagnet(this);
}

void Magnet::deserialize(Deserializer& deserializer)
{
    Node::deserialize(deserializer);
    std::string systemName;
    if (deserializer.attribute("ParticleSystem", systemName)) {
        // Prefers the scene the magnet already belongs to, and falls back to the scene being read.
        Scene* scene = m_scene ? m_scene : deserializer.getScene();
        if (!scene) {
            throw NullPointerException("No scene to find the particle system " + systemName + " in");
        }
        SharedPtr<ParticleSystem> system = scene->getParticleSystemManager()->find(systemName);
        // A name is deferred only during a scene-file read, which is when the deserializer has a
        // scene.
        if (system.isNull() && deserializer.getScene()) {
            // The system may stand later in the scene file.
            m_namedSystem = systemName;
        } else {
            // Drops any earlier pending name, so a later attachNamedSystem cannot replace the
            // system attached here.
            m_namedSystem.clear();
            attach(system);
        }
    }
    deserializer.attribute("Strength", m_strength);
    deserializer.attribute("LinearAttenuation", m_linearAttenuation);
    deserializer.attribute("SquaredAttenuation", m_squaredAttenuation);
}

void Magnet::attachNamedSystem()
{
    // Without a scene the pending name is kept, so a call made once the magnet is in a scene can
    // still attach it.
    if (m_namedSystem.empty() || !m_scene) {
        return;
    }
    SharedPtr<ParticleSystem> system = m_scene->getParticleSystemManager()->find(m_namedSystem);
    if (system.isValid()) {
        attach(system);
    } else {
        logMessage("Unable to find particle system: " + m_namedSystem + " for magnet: " + m_name);
    }
    // Cleared whether or not the name was found, so a missing system is logged once and a second
    // call does nothing.
    m_namedSystem.clear();
}

}  // namespace Zelk3D
