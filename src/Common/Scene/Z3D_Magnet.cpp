// Magnets: attaching to and detaching from their particle system, and their XML keys.
#include "Common/Scene/Z3D_Magnet.h"

#include "Base/Z3D_Exceptions.h"
#include "Common/Scene/Z3D_ParticleSystem.h"
#include "Common/Scene/Z3D_ParticleSystemManager.h"
#include "Common/Scene/Z3D_Scene.h"
#include "Common/Serialization/Z3D_Serialization.h"

namespace Zelk3D {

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

Magnet::~Magnet()
{
    if (m_particleSystem.isValid()) {
        m_particleSystem->removeMagnet(this);
    }
}

void Magnet::serialize(Serializer& serializer)
{
    if (m_particleSystem.isValid()) {
        serializer.attribute("ParticleSystem", m_particleSystem->getName());
    }
    serializer.attribute("Strength", m_strength);
    serializer.attribute("LinearAttenuation", m_linearAttenuation);
    serializer.attribute("SquaredAttenuation", m_squaredAttenuation);
}

void Magnet::deserialize(Deserializer& deserializer)
{
    std::string systemName;
    if (deserializer.attribute("ParticleSystem", systemName)) {
        Scene* scene = m_scene ? m_scene : deserializer.getScene();
        if (!scene) {
            throw NullPointerException("No scene to find the particle system " + systemName + " in");
        }
        SharedPtr<ParticleSystem> system = scene->getParticleSystemManager()->find(systemName);
        // The old system must not keep a pointer to a magnet that no longer acts on it.
        if (m_particleSystem.isValid()) {
            m_particleSystem->removeMagnet(this);
        }
        m_particleSystem = system;
        m_particleSystem->addMagnet(this);
    }
    deserializer.attribute("Strength", m_strength);
    deserializer.attribute("LinearAttenuation", m_linearAttenuation);
    deserializer.attribute("SquaredAttenuation", m_squaredAttenuation);
}

}  // namespace Zelk3D
