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

    // The node keys (type "magnet", children included), then "ParticleSystem" (the system's
    // name, when it has one), "Strength", "LinearAttenuation", "SquaredAttenuation".
    void serialize(Serializer& serializer) override;
    // The node keys, then "ParticleSystem": a system of the scene's particle-system cache, which
    // the magnet then acts on instead of its former one. While a scene file is read, a system
    // that comes later in the file is attached by attachNamedSystem once the file is read;
    // otherwise a name the cache does not hold throws NullPointerException and leaves the
    // magnet without a system.
    void deserialize(Deserializer& deserializer) override;
    // Attaches the system named in the file when deserialize could not find it yet; a name the
    // scene does not hold is logged and leaves the magnet without a system.
    void attachNamedSystem();

private:
    void attach(const SharedPtr<ParticleSystem>& system);

private:
    SharedPtr<ParticleSystem> m_particleSystem;
    float m_strength;
    float m_linearAttenuation;
    float m_squaredAttenuation;
    // The system named by the file, until attachNamedSystem finds it.
    std::string m_namedSystem;
};

}  // namespace Zelk3D
