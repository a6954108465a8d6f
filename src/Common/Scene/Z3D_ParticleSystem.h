// Particle systems: scene nodes that emit, move, age and fade a cloud of particles and keep them
// in a billboard surface of camera-facing quads, which the scene's particle-system cache draws.
#pragma once

#include "Common/Math/Z3D_Bounds.h"
#include "Common/Math/Z3D_Color.h"
#include "Common/Scene/Z3D_Node.h"

#include <list>
#include <memory>
#include <vector>

namespace Zelk3D {

class Magnet;
class Surface;
class Texture;

// One particle; records come in blocks and are recycled through the system's dead list.
struct Particle
{
    Vector3 m_position;
    Vector3 m_velocity;
    float m_energy = 0.0f;
    float m_size = 0.0f;
    float m_rotation = 0.0f;
    float m_rotationSpeed = 0.0f;
};

// Quads the billboard surface holds at most; live particles beyond them move but are not drawn.
constexpr std::int32_t MAX_DRAWN_PARTICLES = 15000;
// The surface starts with room for no quad and grows, doubling from this many, as the live
// count needs: a system costs memory for what it draws, not for what it might.
constexpr std::int32_t MIN_QUAD_CAPACITY = 64;
// Records allocated with the system, and per block when the dead list runs out.
constexpr std::int32_t INITIAL_PARTICLES = 5000;
constexpr std::int32_t PARTICLE_BLOCK = 1000;
// Records one system holds at most: emission stops while this many live, so no rate read from
// a file can make an update emit without end or hold memory without bound.
constexpr std::int32_t MAX_PARTICLES = 2 * MAX_DRAWN_PARTICLES;
// Longest time one update simulates: a late first frame or a stalled timer must not burst
// thousands of particles at once.
constexpr float MAX_PARTICLE_STEP = 0.1f;
// The rate whose longest step fills the whole pool (500 particles per second per unit of rate);
// no system can honour a higher one.
constexpr float MAX_EMISSION_RATE = MAX_PARTICLES / (500.0f * MAX_PARTICLE_STEP);

class ParticleSystem : public Node
{
public:
    using ParticleList = std::list<Particle*>;

    // Builds the surface "ParticleSystem_<name>" (static indices and texture coordinates, dynamic
    // positions, colours, sizes and rotations; room for no quad until particles live), its
    // material "Particle" with "particle01.jpg" on layer 0, and a pool of 5000 records.
    explicit ParticleSystem(const std::string& name);
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;
    ~ParticleSystem() override;

    void setSpeed(float v) { m_speed = v; }
    float getSpeed() const { return m_speed; }
    void setSpeedVariance(float v) { m_speedVariance = v; }
    float getSpeedVariance() const { return m_speedVariance; }
    void setAngularVariance(float v) { m_angularVariance = v; }
    float getAngularVariance() const { return m_angularVariance; }
    // Kept within 0 to MAX_EMISSION_RATE; a value that is not a number stops the emission (0).
    void setEmissionRate(float v);
    float getEmissionRate() const { return m_emissionRate; }
    // Lowers SizeVariance to the new size when it is larger.
    void setSize(float v);
    float getSize() const { return m_size; }
    // Stores the smaller of the value and Size.
    void setSizeVariance(float v);
    float getSizeVariance() const { return m_sizeVariance; }
    void setEnergy(float v) { m_energy = v; }
    float getEnergy() const { return m_energy; }
    void setEnergyVariance(float v) { m_energyVariance = v; }
    float getEnergyVariance() const { return m_energyVariance; }
    void setWeightVariance(float v) { m_weightVariance = v; }
    float getWeightVariance() const { return m_weightVariance; }
    void setFriction(float v) { m_friction = v; }
    float getFriction() const { return m_friction; }
    void setGravity(float v) { m_gravity = v; }
    float getGravity() const { return m_gravity; }
    void setRotationSpeed(float v) { m_rotationSpeed = v; }
    float getRotationSpeed() const { return m_rotationSpeed; }
    void setRotationSpeedVariance(float v) { m_rotationSpeedVariance = v; }
    float getRotationSpeedVariance() const { return m_rotationSpeedVariance; }
    void setColor(const Color4& c) { m_color = c; }
    const Color4& getColor() const { return m_color; }
    void setFadeColor(const Color4& c) { m_fadeColor = c; }
    const Color4& getFadeColor() const { return m_fadeColor; }
    void setEmitterPosition(const Vector3& p) { m_emitterPosition = p; }
    const Vector3& getEmitterPosition() const { return m_emitterPosition; }
    void setWindVelocity(const Vector3& v) { m_windVelocity = v; }
    const Vector3& getWindVelocity() const { return m_windVelocity; }
    // Shown and set by the node editor; drawing always adds.
    void setSourceBlend(std::int32_t b) { m_sourceBlend = b; }
    std::int32_t getSourceBlend() const { return m_sourceBlend; }
    void setDestinationBlend(std::int32_t b) { m_destinationBlend = b; }
    std::int32_t getDestinationBlend() const { return m_destinationBlend; }

    // The texture of layer 0 of the surface's material.
    void setTexture(const SharedPtr<Texture>& texture);
    SharedPtr<Texture> getTexture() const;
    const SharedPtr<Surface>& getSurface() const { return m_surface; }
    // Quads the surface has room for now (at most MAX_DRAWN_PARTICLES).
    std::int32_t getQuadCapacity() const { return m_quadCapacity; }

    // Particles bounce off collision planes and die at cull planes. Indices must lie in
    // 0..count-1 (asserted in debug builds).
    void addCollisionPlane(const Plane& plane) { m_collisionPlanes.push_back(plane); }
    int getNumCollisionPlanes() const { return static_cast<int>(m_collisionPlanes.size()); }
    const Plane& getCollisionPlane(int index) const;
    void removeCollisionPlane(int index);
    void addCullPlane(const Plane& plane) { m_cullPlanes.push_back(plane); }
    int getNumCullPlanes() const { return static_cast<int>(m_cullPlanes.size()); }
    const Plane& getCullPlane(int index) const;
    void removeCullPlane(int index);

    // Called by Magnet only: attach appends, detach removes the first equal entry.
    void addMagnet(Magnet* magnet) { m_magnets.push_back(magnet); }
    void removeMagnet(Magnet* magnet);
    int getNumMagnets() const { return static_cast<int>(m_magnets.size()); }

    // Advances the particles to `now` (seconds of the engine timer) and refills the surface.
    // The first update after construction only takes `now` as its starting point; a step
    // longer than MAX_PARTICLE_STEP simulates that much; a step back in time restarts from
    // `now`. Nothing happens while stopped.
    void update(float now);
    // Restart from the engine timer's time (the next update measures from there).
    void start();
    // Every update returns at once until the next start.
    void stop();
    bool isStopped() const { return m_lastTime < 0.0f; }

    int getLiveCount() const { return m_liveCount; }
    // Live particles, oldest first.
    const ParticleList& getLiveParticles() const { return m_liveParticles; }
    // Records allocated so far, live and dead.
    int getPoolSize() const;

    // The node keys (type "particleSystem", children included), then the system's own:
    // "EmitterPosition", the parameters, "WindVelocity", "Gravity", "Color", "FadeColor", the
    // planes.
    void serialize(Serializer& serializer) override;
    // The same keys, each optional; planes read are appended to those already held. An element
    // without "EmitterPosition" is of the older form that held only the system's keys, with the
    // emitter position in "Position": the node part is then only its name.
    void deserialize(Deserializer& deserializer) override;
    // The cache draws the particles.
    void render() override {}

private:
    void allocate(std::int32_t count);
    void emit(const Vector3& origin);
    void kill(ParticleList::iterator& it);
    void simulate(float dt);
    void fillSurface();
    void reserveQuads(std::int32_t quads);

    SharedPtr<Surface> m_surface;
    std::int32_t m_quadCapacity = 0;
    std::vector<std::unique_ptr<Particle[]>> m_blocks;
    ParticleList m_liveParticles;
    int m_liveCount;
    ParticleList m_deadParticles;
    std::vector<Magnet*> m_magnets;
    std::vector<Plane> m_collisionPlanes;
    std::vector<Plane> m_cullPlanes;
    std::int32_t m_sourceBlend;
    std::int32_t m_destinationBlend;
    Vector3 m_emitterPosition;
    Vector3 m_windVelocity;
    Color4 m_color;
    Color4 m_fadeColor;
    float m_speed;
    float m_speedVariance;
    float m_angularVariance;
    float m_emissionRate;
    float m_size;
    float m_sizeVariance;
    float m_energy;
    float m_energyVariance;
    float m_weightVariance;
    float m_friction;
    float m_lastTime;
    // Set until the first update after construction has taken its starting time.
    bool m_awaitingStart;
    float m_rotationSpeed;
    float m_rotationSpeedVariance;
    float m_gravity;
};

}  // namespace Zelk3D
