// Magnets: scene nodes that pull the particles of one particle system towards their world
// position, with a strength and a linear and a squared attenuation.
#pragma once

#include "Common/Scene/Z3D_Node.h"

namespace Zelk3D {

class ParticleSystem;

class Magnet : public Node
{
public:
    // Holds the system alive and attaches itself to it; an empty system is allowed.
    Magnet(const std::string& name, const SharedPtr<ParticleSystem>& particleSystem);
    Magnet(const Magnet&) = delete;
    Magnet& operator=(const Magnet&) = delete;
    // Detaches itself from its system.
    ~Magnet() override;

    void setStrength(float strength) { m_strength = strength; }
    float getStrength() const { return m_strength; }
    void setLinearAttenuation(float attenuation) { m_linearAttenuation = attenuation; }
    float getLinearAttenuation() const { return m_linearAttenuation; }
    void setSquaredAttenuation(float attenuation) { m_squaredAttenuation = attenuation; }
    float getSquaredAttenuation() const { return m_squaredAttenuation; }
    const SharedPtr<ParticleSystem>& getParticleSystem() const { return m_particleSystem; }

    // Only the magnet's own keys: "ParticleSystem" (the system's name, when it has one),
    // "Strength", "LinearAttenuation", "SquaredAttenuation".
    void serialize(Serializer& serializer) override;
    // "ParticleSystem" names a system of the scene's particle-system cache, which the magnet
    // then acts on instead of its former one; a name the cache does not hold throws
    // NullPointerException and leaves the magnet without a system.
    void deserialize(Deserializer& deserializer) override;

private:
    SharedPtr<ParticleSystem> m_particleSystem;
    float m_strength;
    float m_linearAttenuation;
    float m_squaredAttenuation;
};

}  // namespace Zelk3D
