// Particle systems: the billboard surface, the record pool, emission, the simulation step and
// the system's XML keys. Positions are kept in world space, so the cache draws every system with
// the identity world matrix.
#include "Common/Scene/Z3D_ParticleSystem.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_Log.h"
#include "Base/Z3D_TimerBase.h"
#include "Common/Core/Z3D_Random.h"
#include "Common/Core/Z3D_RenderContextBase.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Scene/Z3D_Magnet.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Common/Texture/Z3D_TextureManager.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace Zelk3D {

namespace {

// The upper bound of each emitted particle's random starting rotation, so spins start anywhere in
// a full turn.
constexpr float PARTICLE_TWO_PI = 6.28318530717958647692f;
// Magnet denominators closer to zero than this give no force rather than an infinite one.
constexpr float MAGNET_EPSILON = 1e-6f;

}  // namespace

// Both blend factors start at one, and m_quadCapacity starts at 0 from its member initializer,
// matching the empty surface built below.
ParticleSystem::ParticleSystem(const std::string& name)
    : Node(name, NODETYPE_PARTICLE_SYSTEM),
      m_liveCount(0),
      m_sourceBlend(BLENDFACTOR_ONE),
      m_destinationBlend(BLENDFACTOR_ONE),
      m_emitterPosition(0, 0, 0),
      m_windVelocity(0, 0, 0),
      m_color(1, 1, 0, 1),
      m_fadeColor(0, 0, 0, 1),
      m_speed(100.0f),
      m_speedVariance(20.0f),
      m_angularVariance(0.25f),
      m_emissionRate(1.0f),
      m_size(0.2f),
      m_sizeVariance(0.1f),
      m_energy(1.0f),
      m_energyVariance(0.5f),
      m_weightVariance(0.25f),
      m_friction(0.7f),
      m_lastTime(0.0f),
      m_awaitingStart(true),
      m_rotationSpeed(0.0f),
      m_rotationSpeedVariance(2.0f),
      m_gravity(10.8f)
{
    GeometryManager& geometry = *enforce(getGeometryManager(), "No geometry manager", __LINE__);
    // The index and texture-coordinate arrays are first filled in reserveQuads, once live
    // particles need quads.
    SharedPtr<TriangleList> quads = geometry.createTriangleList("ParticleSystem_" + name, 0, 0);
    quads->createArrays(VERTEXDATA_INDICES | VERTEXDATA_UVCOORDS0, false);
    quads->createArrays(VERTEXDATA_POSITIONS | VERTEXDATA_COLORS | VERTEXDATA_BLENDWEIGHTS0 | VERTEXDATA_BLENDINDICES0,
                        true);
    quads->setVertexCapacity(0);
    quads->setIndexCapacity(0);
    m_surface = quads;

    TextureManager& textures = *enforce(getTextureManager(), "No texture manager", __LINE__);
    // Every system gets its own material, so setTexture on one system leaves the others untouched.
    SharedPtr<Material> material(new Material("Particle"));
    material->setShader("Particle");
    material->setLayerTexture(MAPTYPE_AMBIENT, textures.createTextureFromImage("particle01.jpg"));
    m_surface->setMaterial(material);

    // These 5000 records go straight to the dead list, and emission draws from it before any
    // further block is allocated.
    allocate(INITIAL_PARTICLES);
    m_lastTime = 0.0f;
}

ParticleSystem::~ParticleSystem() {}

void ParticleSystem::setEmissionRate(float v)
{
    // Example: 1000 is stored as MAX_EMISSION_RATE (600). Both -3 and a value that is not a number
    // are stored as 0, since their comparison with 0 fails.
    m_emissionRate = v > 0.0f ? std::min(v, MAX_EMISSION_RATE) : 0.0f;
}

void ParticleSystem::setSize(float v)
{
    m_size = v;
    // Example: with size 0.2 and variance 0.1, setSize(0.05) lowers the variance to 0.05, so
    // emitted sizes fall in 0 to 0.1 rather than -0.05 to 0.15.
    m_sizeVariance = std::min(m_sizeVariance, m_size);
}

void ParticleSystem::setSizeVariance(float v)
{
    m_sizeVariance = std::min(v, m_size);
}

// The constructor always gives the surface a material, so this method and getTexture always have
// one to reach.
void ParticleSystem::setTexture(const SharedPtr<Texture>& texture)
{
    m_surface->getMaterial()->setLayerTexture(MAPTYPE_AMBIENT, texture);
}

SharedPtr<Texture> ParticleSystem::getTexture() const
{
    return m_surface->getMaterial()->getLayerTexture(MAPTYPE_AMBIENT);
}

const Plane& ParticleSystem::getCollisionPlane(int index) const
{
    assert(0 <= index && index < getNumCollisionPlanes());
    return m_collisionPlanes[static_cast<std::size_t>(index)];
}

void ParticleSystem::removeCollisionPlane(int index)
{
    assert(0 <= index && index < getNumCollisionPlanes());
    m_collisionPlanes.erase(m_collisionPlanes.begin() + index);
}

const Plane& ParticleSystem::getCullPlane(int index) const
{
    assert(0 <= index && index < getNumCullPlanes());
    return m_cullPlanes[static_cast<std::size_t>(index)];
}

void ParticleSystem::removeCullPlane(int index)
{
    assert(0 <= index && index < getNumCullPlanes());
    m_cullPlanes.erase(m_cullPlanes.begin() + index);
}

void ParticleSystem::removeMagnet(Magnet* magnet)
{
    // Removes only the first matching pointer, and does nothing when the magnet is not held.
    auto it = std::find(m_magnets.begin(), m_magnets.end(), magnet);
    if (it != m_magnets.end()) {
        m_magnets.erase(it);
    }
}

int ParticleSystem::getPoolSize() const
{
    // Records are never freed before the system is, so live plus dead counts every record
    // allocated.
    return static_cast<int>(m_liveParticles.size() + m_deadParticles.size());
}

void ParticleSystem::start()
{
    TimerBase* timer = enforce(getTimer(), "No engine timer", __LINE__);
    // Clearing m_awaitingStart here makes the next update simulate from this time, rather than
    // only take its own time as the start.
    m_lastTime = timer->getTime();
    m_awaitingStart = false;
}

void ParticleSystem::stop()
{
    // A negative time is the stopped mark that update and isStopped test. The particles and the
    // surface keep their last state.
    m_lastTime = -1.0f;
}

// Grows the surface to the next power of two of quads that holds `quads` (at most the drawn
// limit): new arrays, the static indices and texture coordinates refilled, and the device copy
// dropped so that the next draw uploads at the new size.
void ParticleSystem::reserveQuads(std::int32_t quads)
{
    if (quads <= m_quadCapacity) {
        return;
    }
    // Example: from capacity 0, a request for 100 quads starts at 64 and doubles to 128. A request
    // for 10000 doubles to 16384 and is cut to 15000; callers pass at most MAX_DRAWN_PARTICLES, so
    // the cut never leaves fewer quads than asked.
    std::int32_t capacity = std::max(m_quadCapacity, MIN_QUAD_CAPACITY);
    while (capacity < quads) {
        capacity *= 2;
    }
    capacity = std::min(capacity, MAX_DRAWN_PARTICLES);

    TriangleList& surface = static_cast<TriangleList&>(*m_surface);
    // A device copy made at the old size is released before the arrays are rebuilt.
    if (surface.getDeviceObject() != nullptr) {
        surface.unload();
    }
    surface.setNumVertices(4 * capacity);
    surface.setNumTriangles(2 * capacity);
    surface.createArrays(VERTEXDATA_INDICES | VERTEXDATA_UVCOORDS0, false);
    surface.createArrays(VERTEXDATA_POSITIONS | VERTEXDATA_COLORS | VERTEXDATA_BLENDWEIGHTS0 | VERTEXDATA_BLENDINDICES0,
                         true);
    IndexArray& indices = surface.indices();
    Vector2Array& uvs = surface.uvCoords(0);
    // Quad i owns vertices 4i..4i+3 and indices 6i..6i+5. Its triangles (v, v+1, v+2) and (v, v+2,
    // v+3) share the diagonal from v to v+2. At the 15000-quad limit the highest index is 59999,
    // which still fits in 16 bits.
    for (std::int32_t i = 0; i < capacity; ++i) {
        const std::int32_t v = 4 * i;
        std::uint16_t* quad = &indices[6 * i];
        quad[0] = static_cast<std::uint16_t>(v);
        quad[1] = static_cast<std::uint16_t>(v + 1);
        quad[2] = static_cast<std::uint16_t>(v + 2);
        quad[3] = static_cast<std::uint16_t>(v);
        quad[4] = static_cast<std::uint16_t>(v + 2);
        quad[5] = static_cast<std::uint16_t>(v + 3);
        // Within a quad, the corners differ only in these coordinates: fillSurface writes the same
        // centre, colour, size and rotation to all four.
        uvs[v] = GVector2<float>(0, 0);
        uvs[v + 1] = GVector2<float>(1, 0);
        uvs[v + 2] = GVector2<float>(1, 1);
        uvs[v + 3] = GVector2<float>(0, 1);
    }
    surface.setVertexCapacity(4 * capacity);
    surface.setIndexCapacity(6 * capacity);
    m_quadCapacity = capacity;
}

void ParticleSystem::allocate(std::int32_t count)
{
    logMessage("Allocating " + std::to_string(count) + " particles");
    // Records stay at fixed addresses as m_blocks grows, because only the owning pointers move;
    // the lists hold these addresses.
    std::unique_ptr<Particle[]> block(new Particle[static_cast<std::size_t>(count)]);
    for (std::int32_t i = 0; i < count; ++i) {
        m_deadParticles.push_back(&block[static_cast<std::size_t>(i)]);
    }
    m_blocks.push_back(std::move(block));
}

void ParticleSystem::emit(const Vector3& origin)
{
    if (m_deadParticles.empty()) {
        // Emission runs only while fewer than MAX_PARTICLES particles live. So when the dead list
        // is empty the pool is below the limit and this count is at least one. The pool grows
        // 5000, 6000, and so on, stopping at 30000.
        allocate(std::min(PARTICLE_BLOCK, MAX_PARTICLES - getPoolSize()));
    }
    assert(!m_deadParticles.empty());
    // The front of the dead list is the record killed longest ago, since kill appends to its back.
    Particle& p = *m_deadParticles.front();

    // The draws are sequenced one by one: the generator's order is part of the behaviour.
    const float weight = randomRange(-m_weightVariance, m_weightVariance);
    const float angleX = randomRange(-m_angularVariance, m_angularVariance);
    const float angleY = randomRange(-m_angularVariance, m_angularVariance);
    // Weight tilts the direction along Z and the two angles along X and Y, each scaled by 0.2
    // before normalizing.
    Vector3 direction = Vector3(0, 0, 1) * (0.2f * weight) + Vector3(1, 0, 0) * (0.2f * angleX) +
                        Vector3(0, 0.2f * angleY, 0);
    direction.normalize();
    p.m_velocity = direction * randomRange(m_speed, m_speedVariance);
    p.m_position = origin;
    p.m_size = randomRange(m_size - m_sizeVariance, m_size + m_sizeVariance);
    p.m_energy = randomRange(m_energy - m_energyVariance, m_energy + m_energyVariance);
    p.m_rotation = randomRange(0.0f, PARTICLE_TWO_PI);
    p.m_rotationSpeed = randomRange(m_rotationSpeed - m_rotationSpeedVariance, m_rotationSpeed + m_rotationSpeedVariance);

    // Splicing moves the list node itself, so no allocation happens per particle. The new particle
    // joins the end of the live list, keeping it oldest first.
    m_liveParticles.splice(m_liveParticles.end(), m_deadParticles, m_deadParticles.begin());
    ++m_liveCount;
}

void ParticleSystem::kill(ParticleList::iterator& it)
{
    // The successor is taken first because after the splice `it` points into the dead list, and
    // stepping it would walk that list instead.
    ParticleList::iterator next = std::next(it);
    m_deadParticles.splice(m_deadParticles.end(), m_liveParticles, it);
    --m_liveCount;
    it = next;
}

void ParticleSystem::update(float now)
{
    // Stopped: neither the time nor the particles change.
    if (m_lastTime < 0.0f) {
        return;
    }
    if (m_awaitingStart) {
        m_awaitingStart = false;
        // No particle has been emitted yet, so this sets the surface to zero quads.
        m_lastTime = now;
        fillSurface();
        return;
    }
    const float step = now - m_lastTime;
    // The time is stored before the check, so after a backward jump the next step measures from
    // the new time.
    m_lastTime = now;
    if (step < 0.0f) {
        // The timer was set back: go on from the new time.
        return;
    }
    // Example: a 2-second stall simulates only 0.1 seconds, emitting at most 50 particles at rate
    // 1.
    simulate(std::min(step, MAX_PARTICLE_STEP));
    fillSurface();
}

void ParticleSystem::simulate(float dt)
{
    // Friction is the share of velocity lost per second. With friction 0.7 and a step of 0.1,
    // 0.3^0.1 keeps about 0.887 of the velocity.
    const float friction = std::pow(1.0f - m_friction, dt);
    // In double and bounded by the room left in the pool before it becomes an integer: a rate
    // read from a file (1e30, infinite, not a number) neither overflows the conversion nor
    // emits without end.
    const double wanted = 500.0 * dt * static_cast<double>(m_emissionRate);
    const std::int32_t room = MAX_PARTICLES - m_liveCount;
    // Example: rate 1 over 0.1 seconds wants 50 particles. Any fraction of a particle is dropped.
    const std::int32_t newParticles = wanted > 0.0 ? static_cast<std::int32_t>(std::min(wanted, static_cast<double>(room))) : 0;
    assert(0 <= newParticles);
    // The emitter is placed with the world matrix from the last updateTransform. Particles already
    // emitted stay where they are when the node moves.
    const Vector4 origin = m_worldMatrix.transform(Vector4(m_emitterPosition, 1.0f));
    for (std::int32_t i = 0; i < newParticles; ++i) {
        emit(Vector3(origin.x, origin.y, origin.z));
    }

    const Vector3 wind = m_windVelocity;
    const float fall = dt * m_gravity;
    for (ParticleList::iterator it = m_liveParticles.begin(); it != m_liveParticles.end();) {
        Particle& p = **it;
        // A particle whose energy would run out in this step dies before it moves. kill has
        // already advanced the iterator, so the loop skips its own step.
        if (p.m_energy - dt <= 0.0f) {
            kill(it);
            continue;
        }
        p.m_energy -= dt;
        p.m_rotation += p.m_rotationSpeed * dt;

        Vector3 force(0, 0, 0);
        for (const Magnet* magnet : m_magnets) {
            if (!magnet->isEnabled()) {
                continue;
            }
            const Vector3 toMagnet = magnet->getWorldMatrix().getTranslation() - p.m_position;
            const float distSquared = toMagnet.lengthSquared();
            // Example: at distance 2, with linear attenuation 0.5 and squared attenuation 0, the
            // denominator is 0 and that magnet is skipped for this particle.
            const float denominator = 1.0f - std::sqrt(distSquared) * magnet->getLinearAttenuation() +
                                      distSquared * magnet->getSquaredAttenuation();
            // Where the attenuation cancels the force would be infinite; it is left out instead.
            if (std::fabs(denominator) < MAGNET_EPSILON) {
                continue;
            }
            // The pull grows with the unnormalized offset: with both attenuations zero it is the
            // strength times the offset.
            force += toMagnet * magnet->getStrength() * (1.0f / denominator);
        }

        // Gravity is subtracted after the friction factor, so it is not damped in the step it is
        // added. The position then moves with the new velocity.
        p.m_velocity = (p.m_velocity + (force + wind) * dt) * friction;
        p.m_velocity.y -= fall;
        p.m_position += p.m_velocity * dt;

        for (const Plane& plane : m_collisionPlanes) {
            const float s = plane.distanceTo(p.m_position);
            // A particle closer to the plane than its size is moved out along the normal by the
            // overlap; size 0.2 at distance 0.05 moves it by 0.15. Planes are handled in their
            // stored order.
            if (p.m_size > s) {
                const Vector3 n = plane.getNormal();
                p.m_velocity = p.m_velocity - (p.m_velocity * n) * 2.0f * n;
                p.m_position += n * (p.m_size - s);
            }
        }
        bool culled = false;
        for (const Plane& plane : m_cullPlanes) {
            // A single cull plane within the particle's size is enough to kill it.
            if (p.m_size > plane.distanceTo(p.m_position)) {
                culled = true;
                break;
            }
        }
        if (culled) {
            kill(it);
            continue;
        }
        ++it;
    }
}

void ParticleSystem::fillSurface()
{
    Surface& surface = *m_surface;
    // With more live particles than the limit, the oldest are drawn and the newest are not.
    const std::int32_t drawn = std::min(m_liveCount, MAX_DRAWN_PARTICLES);
    reserveQuads(drawn);
    Vector3* positions = surface.vertices().data();
    std::uint32_t* colors = surface.colors().data();
    float* sizes = surface.blendWeights(0).data();
    float* rotations = surface.blendIndices(0).data();
    std::int32_t j = 0;
    for (ParticleList::const_iterator it = m_liveParticles.begin(); j < drawn; ++it, ++j) {
        const Particle& p = **it;
        // Energy at or above 1 shows the full colour; energy 0.25 gives a quarter of Color and
        // three quarters of FadeColor.
        const float c = std::min(p.m_energy, 1.0f);
        const std::uint32_t color = toARGB(toByteColor(m_color * c + m_fadeColor * (1.0f - c)));
        const std::int32_t v = 4 * j;
        for (std::int32_t k = v; k < v + 4; ++k) {
            positions[k] = p.m_position;
            colors[k] = color;
            sizes[k] = p.m_size;
            rotations[k] = p.m_rotation;
        }
    }
    // Marking the surface not uploaded makes the next draw send the new data. The vertex and
    // triangle counts limit the draw to live quads, while the arrays keep their capacity.
    surface.setUploaded(false);
    surface.setNumVertices(4 * drawn);
    static_cast<TriangleList&>(surface).setNumTriangles(2 * drawn);
}

void ParticleSystem::serialize(Serializer& serializer)
{
    // The node keys come first, and deserialize tells this form apart by its "EmitterPosition".
    Node::serialize(serializer);
    serializer.writeVector3("EmitterPosition", m_emitterPosition);
    serializer.attribute("EmissionRate", m_emissionRate);
    serializer.attribute("Size", m_size);
    serializer.attribute("SizeVariance", m_sizeVariance);
    serializer.attribute("Energy", m_energy);
    serializer.attribute("EnergyVariance", m_energyVariance);
    serializer.attribute("Speed", m_speed);
    serializer.attribute("SpeedVariance", m_speedVariance);
    serializer.attribute("Friction", m_friction);
    serializer.attribute("AngularVariance", m_angularVariance);
    serializer.attribute("WeightVariance", m_weightVariance);
    serializer.writeVector3("WindVelocity", m_windVelocity);
    serializer.attribute("Gravity", m_gravity);
    serializer.writeColor4("Color", m_color);
    serializer.writeColor4("FadeColor", m_fadeColor);
    for (Plane& plane : m_collisionPlanes) {
        serializer.write("CollisionPlane", plane);
    }
    for (Plane& plane : m_cullPlanes) {
        serializer.write("CullPlane", plane);
    }
}

namespace {

// Reads the i-th element of the given name until enter fails. Each enter is paired with a leave
// before the next one is tried.
void readPlanes(Deserializer& deserializer, const char* name, std::vector<Plane>& planes)
{
    for (int i = 0; deserializer.enter(name, i); ++i) {
        Plane plane;
        plane.deserialize(deserializer);
        deserializer.leave();
        planes.push_back(plane);
    }
}

}  // namespace

void ParticleSystem::deserialize(Deserializer& deserializer)
{
    // In the newer form, Node::deserialize reads "Position" as the node's own. The older form
    // gives that key to the emitter and leaves the node's transform as it was.
    if (deserializer.hasElement("EmitterPosition")) {
        Node::deserialize(deserializer);
        deserializer.readVector3("EmitterPosition", m_emitterPosition);
    } else {
        deserializer.attribute("Name", m_name);
        deserializer.readVector3("Position", m_emitterPosition);
    }
    deserializer.attribute("EmissionRate", m_emissionRate);
    deserializer.attribute("Size", m_size);
    deserializer.attribute("SizeVariance", m_sizeVariance);
    deserializer.attribute("Energy", m_energy);
    deserializer.attribute("EnergyVariance", m_energyVariance);
    deserializer.attribute("Speed", m_speed);
    deserializer.attribute("SpeedVariance", m_speedVariance);
    deserializer.attribute("Friction", m_friction);
    deserializer.attribute("AngularVariance", m_angularVariance);
    deserializer.attribute("WeightVariance", m_weightVariance);
    deserializer.readVector3("WindVelocity", m_windVelocity);
    deserializer.attribute("Gravity", m_gravity);
    deserializer.readColor4("Color", m_color);
    deserializer.readColor4("FadeColor", m_fadeColor);
    readPlanes(deserializer, "CollisionPlane", m_collisionPlanes);
    readPlanes(deserializer, "CullPlane", m_cullPlanes);
    // A hand-written file cannot widen the size range past the size itself.
    m_sizeVariance = std::min(m_sizeVariance, m_size);
}

}  // namespace Zelk3D
