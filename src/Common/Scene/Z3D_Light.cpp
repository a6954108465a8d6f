// The light kinds: construction, copies and their scene-file keys.
#include "Common/Scene/Z3D_Light.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Log.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Scene/Z3D_Scene.h"
#include "Common/Scene/Z3D_ShadowVolume.h"
#include "Common/Serialization/Z3D_Serialization.h"

#include <unordered_set>

namespace Zelk3D {

namespace {

// Each node is inserted before its children are visited, and a failed insert stops the descent. A
// node reachable twice is therefore visited once, and a cycle cannot loop forever.
void collectTree(const Node* node, std::unordered_set<const Node*>& nodes)
{
    if (!nodes.insert(node).second) {
        return;
    }
    for (int i = 0; i < node->getNumChildren(); ++i) {
        collectTree(node->getChild(i).get(), nodes);
    }
}

}  // namespace

// The ambient colour is half grey with half alpha, diffuse and specular are white, and shadows are
// on.
Light::Light(const std::string& name, NodeType type)
    : Node(name, type),
      m_ambientColor(0.5f, 0.5f, 0.5f, 0.5f),
      m_diffuseColor(1, 1, 1, 1),
      m_specularColor(1, 1, 1, 1),
      m_castShadows(true)
{
}

Light::Light(const Light& other)
    : Node(other),
      m_boundBox(other.m_boundBox),
      m_boundSphere(other.m_boundSphere),
      m_ambientColor(other.m_ambientColor),
      m_diffuseColor(other.m_diffuseColor),
      m_specularColor(other.m_specularColor),
      m_castShadows(true)
{
}

Light::~Light()
{
    ShadowVolume::destroyLightVolumes(*this);
}

void Light::findInteractions()
{
    // A light that casts no shadows builds no volumes and logs nothing.
    if (!m_castShadows) {
        return;
    }
    logMessage("Finding interactions for light: " + m_name);
    // Walking to the tail of the existing list means new volumes are appended after those from
    // earlier calls.
    ShadowVolume* last = m_firstShadowVolume;
    while (last && last->getNextInLight()) {
        last = last->getNextInLight();
    }
    // A removed model stays on the thread (and alive in the scene's name cache); only the
    // models still in the tree cast.
    std::unordered_set<const Node*> inTree;
    // Tree membership is gathered once, from child links, before the thread walk below.
    collectTree(m_scene->root(), inTree);
    int count = 0;
    // This loop follows the getNext thread, which can still hold nodes that are no longer in the
    // tree; the set check filters them out.
    for (Node* node = m_scene->root(); node; node = node->getNext()) {
        if (!node->isModel() || !inTree.count(node)) {
            continue;
        }
        // The static_cast relies on the isModel() check above.
        Model* caster = static_cast<Model*>(node);
        if (!caster->getCastShadow()) {
            continue;
        }
        ShadowVolume* volume = new ShadowVolume(m_scene, caster, this);
        ++count;
        // This is a doubly linked append: when the light has no volumes yet, the new one becomes
        // the head.
        if (last) {
            last->setNextInLight(volume);
            volume->setPreviousInLight(last);
        } else {
            m_firstShadowVolume = volume;
        }
        last = volume;
        // The new volume is pushed onto the front of the caster's list. If that list held A, it
        // becomes V, A, and A's previous link now points to V.
        ShadowVolume* head = caster->getFirstShadowVolume();
        volume->setNextInCaster(head);
        if (head) {
            head->setPreviousInCaster(volume);
        }
        caster->setFirstShadowVolume(volume);
    }
    // The count covers only the volumes made in this call.
    logMessage("Found " + std::to_string(count) + " interactions");
}

void Light::updateShadowVolumes()
{
    for (ShadowVolume* volume = m_firstShadowVolume; volume; volume = volume->getNextInLight()) {
        // A caster whose surface gives no volume (the editor can give a model any surface)
        // casts no shadow rather than stopping the frame.
        const std::string reason = volume->refusal();
        // An empty refusal string means the volume can be built.
        if (reason.empty()) {
            volume->update();
        } else {
            volume->skip(reason);
        }
    }
}

void Light::serialize(Serializer& serializer)
{
    Node::serialize(serializer);
    serializer.writeColor4("AmbientColor", m_ambientColor);
    serializer.writeColor4("DiffuseColor", m_diffuseColor);
    serializer.writeColor4("SpecularColor", m_specularColor);
}

void Light::deserialize(Deserializer& deserializer)
{
    Node::deserialize(deserializer);
    deserializer.readColor4("AmbientColor", m_ambientColor);
    deserializer.readColor4("DiffuseColor", m_diffuseColor);
    deserializer.readColor4("SpecularColor", m_specularColor);
}

PointLight::PointLight(const std::string& name, NodeType type)
    : Light(name, type),
      m_range(1000.0f),
      m_linearAttenuation(1.0f),
      m_squaredAttenuation(0.0f),
      m_exponentialAttenuation(0.0f)
{
}

PointLight::~PointLight() {}

void PointLight::debugRender()
{
    // A disabled light draws nothing.
    if (!m_enabled) {
        return;
    }
    Renderer* renderer = getRenderer();
    const Color4 red(1.0f, 0.0f, 0.0f, 1.0f);
    renderer->drawSphere(red, m_boundSphere);
    // The second sphere sits at the translation of the world matrix and has a fixed radius of 10,
    // whatever the range.
    renderer->drawSphere(red, BoundSphere(m_worldMatrix.getTranslation(), 10.0f));
}

SharedPtr<Node> PointLight::clone()
{
    logMessage("Cloning point light : " + m_name);
    return SharedPtr<Node>(new PointLight(*this));
}

void PointLight::serialize(Serializer& serializer)
{
    logMessage("Serializing point light" + m_name);
    Light::serialize(serializer);
    serializer.writeVector3("Position", m_position);
    serializer.attribute("Range", m_range);
    serializer.attribute("LinearAttenuation", m_linearAttenuation);
    serializer.attribute("SquaredAttenuation", m_squaredAttenuation);
    serializer.attribute("ExponentialAttenuation", m_exponentialAttenuation);
}

void PointLight::deserialize(Deserializer& deserializer)
{
    Light::deserialize(deserializer);
    // Position is read after the Light keys, so this read is the last assignment to m_position
    // during deserialization.
    deserializer.readVector3("Position", m_position);
    deserializer.attribute("Range", m_range);
    deserializer.attribute("LinearAttenuation", m_linearAttenuation);
    deserializer.attribute("SquaredAttenuation", m_squaredAttenuation);
    deserializer.attribute("ExponentialAttenuation", m_exponentialAttenuation);
}

// The cone values start at zero, and the node type passed up is the spot-light type.
SpotLight::SpotLight(const std::string& name)
    : PointLight(name, NODETYPE_SPOT_LIGHT), m_spotFallOff(0.0f), m_spotInnerAngle(0.0f), m_spotOuterAngle(0.0f)
{
}

SpotLight::~SpotLight() {}

SharedPtr<Node> SpotLight::clone()
{
    logMessage("Cloning spotlight : " + m_name);
    return SharedPtr<Node>(new SpotLight(*this));
}

void SpotLight::serialize(Serializer& serializer)
{
    logMessage("Serializing spot light " + m_name);
    PointLight::serialize(serializer);
    serializer.attribute("SpotFallOff", m_spotFallOff);
    serializer.attribute("SpotInnerAngle", m_spotInnerAngle);
    serializer.attribute("SpotOuterAngle", m_spotOuterAngle);
}

void SpotLight::deserialize(Deserializer& deserializer)
{
    PointLight::deserialize(deserializer);
    deserializer.attribute("SpotFallOff", m_spotFallOff);
    deserializer.attribute("SpotInnerAngle", m_spotInnerAngle);
    deserializer.attribute("SpotOuterAngle", m_spotOuterAngle);
}

// The direction starts as the zero vector until it is set or read.
DirectionalLight::DirectionalLight(const std::string& name)
    : Light(name, NODETYPE_DIRECTIONAL_LIGHT), m_direction(0, 0, 0)
{
}

DirectionalLight::~DirectionalLight() {}

SharedPtr<Node> DirectionalLight::clone()
{
    logMessage("Cloning directional light: " + m_name);
    return SharedPtr<Node>(new DirectionalLight(*this));
}

void DirectionalLight::serialize(Serializer& serializer)
{
    logMessage("Serializing directional light" + m_name);
    Light::serialize(serializer);
    serializer.writeVector3("Direction", m_direction);
}

void DirectionalLight::deserialize(Deserializer& deserializer)
{
    Light::deserialize(deserializer);
    deserializer.readVector3("Direction", m_direction);
}

}  // namespace Zelk3D
