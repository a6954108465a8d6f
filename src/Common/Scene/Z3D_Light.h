// Lights: scene nodes carrying the colours and geometry of a lit pass. Point lights add range
// and attenuation, spot lights their cone values (drawn as point lights), directional lights a
// direction. Each kind reads and writes its own keys behind the node's.
#pragma once

#include "Common/Math/Z3D_Bounds.h"
#include "Common/Math/Z3D_Color.h"
#include "Common/Scene/Z3D_Node.h"

namespace Zelk3D {

class Light : public Node
{
public:
    Light(const std::string& name, NodeType type);
    // Copies the node part and the colours; the copy casts shadows whatever the source did.
    Light(const Light& other);
    ~Light() override;

    bool isLight() const override { return true; }
    // Unless the light casts no shadows: one shadow volume per shadow-casting model of the
    // scene's thread, appended to this light's list and put at the head of the caster's.
    // Logs "Found <n> interactions"; a second call adds a second set.
    void findInteractions() override;
    // Lets every volume of the light update itself, in list order; a volume its caster cannot
    // give is skipped (ShadowVolume::skip).
    void updateShadowVolumes();

    void setAmbientColor(float r, float g, float b, float a) { m_ambientColor = Color4(r, g, b, a); }
    void setAmbientColor(const Color4& c) { m_ambientColor = c; }
    void setDiffuseColor(float r, float g, float b, float a) { m_diffuseColor = Color4(r, g, b, a); }
    void setDiffuseColor(const Color4& c) { m_diffuseColor = c; }
    void setSpecularColor(float r, float g, float b, float a) { m_specularColor = Color4(r, g, b, a); }
    void setSpecularColor(const Color4& c) { m_specularColor = c; }
    Color4 getAmbientColor() const { return m_ambientColor; }
    Color4 getDiffuseColor() const { return m_diffuseColor; }
    Color4 getSpecularColor() const { return m_specularColor; }

    void enableShadowCasting() { m_castShadows = true; }
    void disableShadowCasting() { m_castShadows = false; }
    bool isShadowCasting() const { return m_castShadows; }

    const BoundBox& getBoundBox() const { return m_boundBox; }
    const BoundSphere& getBoundSphere() const { return m_boundSphere; }

    // The node keys, then "AmbientColor", "DiffuseColor", "SpecularColor".
    void serialize(Serializer& serializer) override;
    void deserialize(Deserializer& deserializer) override;

protected:
    BoundBox m_boundBox;
    BoundSphere m_boundSphere;
    Color4 m_ambientColor;
    Color4 m_diffuseColor;
    Color4 m_specularColor;
    bool m_castShadows;
};

class PointLight : public Light
{
public:
    explicit PointLight(const std::string& name, NodeType type = NODETYPE_POINT_LIGHT);
    PointLight(const PointLight& other) = default;
    ~PointLight() override;

    void setRange(float range) { m_range = range; }
    float getRange() const { return m_range; }
    void setLinearAttenuation(float value) { m_linearAttenuation = value; }
    float getLinearAttenuation() const { return m_linearAttenuation; }
    void setSquaredAttenuation(float value) { m_squaredAttenuation = value; }
    float getSquaredAttenuation() const { return m_squaredAttenuation; }
    void setExponentialAttenuation(float value) { m_exponentialAttenuation = value; }
    float getExponentialAttenuation() const { return m_exponentialAttenuation; }

    // Two red wire spheres when enabled: the bound sphere and radius 10 at the light.
    void debugRender() override;
    // Logs "Cloning point light : <name>".
    SharedPtr<Node> clone() override;
    // Logs "Serializing point light<name>"; the light keys, "Position" once more, then "Range",
    // "LinearAttenuation", "SquaredAttenuation", "ExponentialAttenuation".
    void serialize(Serializer& serializer) override;
    void deserialize(Deserializer& deserializer) override;

private:
    float m_range;
    float m_linearAttenuation;
    float m_squaredAttenuation;
    float m_exponentialAttenuation;
};

class SpotLight : public PointLight
{
public:
    explicit SpotLight(const std::string& name);
    SpotLight(const SpotLight& other) = default;
    ~SpotLight() override;

    void setSpotFallOff(float value) { m_spotFallOff = value; }
    float getSpotFallOff() const { return m_spotFallOff; }
    void setSpotInnerAngle(float value) { m_spotInnerAngle = value; }
    float getSpotInnerAngle() const { return m_spotInnerAngle; }
    void setSpotOuterAngle(float value) { m_spotOuterAngle = value; }
    float getSpotOuterAngle() const { return m_spotOuterAngle; }

    // Logs "Cloning spotlight : <name>".
    SharedPtr<Node> clone() override;
    // Logs "Serializing spot light <name>"; the point light's keys, then "SpotFallOff",
    // "SpotInnerAngle", "SpotOuterAngle".
    void serialize(Serializer& serializer) override;
    void deserialize(Deserializer& deserializer) override;

private:
    float m_spotFallOff;
    float m_spotInnerAngle;
    float m_spotOuterAngle;
};

class DirectionalLight : public Light
{
public:
    explicit DirectionalLight(const std::string& name);
    DirectionalLight(const DirectionalLight& other) = default;
    ~DirectionalLight() override;

    void setDirection(float x, float y, float z) { m_direction = Vector3(x, y, z); }
    void setDirection(const Vector3& direction) { m_direction = direction; }
    Vector3 getDirection() const { return m_direction; }

    // Logs "Cloning directional light: <name>".
    SharedPtr<Node> clone() override;
    // Logs "Serializing directional light<name>"; the light keys, then "Direction".
    void serialize(Serializer& serializer) override;
    void deserialize(Deserializer& deserializer) override;

private:
    Vector3 m_direction;
};

}  // namespace Zelk3D
