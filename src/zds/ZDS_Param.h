// Effect parameters: named, typed values that an effect reads every frame and the timeline
// writes (interpolations and spectrum bindings). Code tells the kinds apart only through the
// four as-operations; the program itself makes only float and vector parameters.
#pragma once

#include "Common/Math/Z3D_Vector.h"

#include <string>

namespace Zelk3D {

class Effect;
class Serializer;
class Deserializer;
class IntParam;
class FloatParam;
class Vector3Param;
class StringParam;

class Param
{
public:
    // owner may be null (a parameter that belongs to no effect).
    Param(Effect* owner, const std::string& name);
    virtual ~Param();
    Param(const Param&) = delete;
    Param& operator=(const Param&) = delete;

    virtual IntParam* asInt() { return nullptr; }
    virtual FloatParam* asFloat() { return nullptr; }
    virtual Vector3Param* asVector3() { return nullptr; }
    virtual StringParam* asString() { return nullptr; }
    // Writes "Effect" (with an owner) and "Name" on the element the caller has opened.
    virtual void serialize(Serializer& s);

    const std::string& getName() const { return m_name; }
    Effect* getEffect() const { return m_effect; }

private:
    Effect* m_effect;
    std::string m_name;
};

// Ties a float parameter to the loudness of the low end of the music spectrum: each frame the
// effect manager writes min + (max - min) * level into it. The frequency is kept, not used.
class SpectrumBinding
{
public:
    SpectrumBinding(FloatParam* param, float min, float max, float frequency);

    // Fails the enforcement "No spectrum parameter" for a binding without a parameter.
    FloatParam* getParam() const;
    void setRange(float min, float max)
    {
        m_min = min;
        m_max = max;
    }
    float getMin() const { return m_min; }
    float getMax() const { return m_max; }
    void setFrequency(float frequency) { m_frequency = frequency; }
    float getFrequency() const { return m_frequency; }

    // A "Param" child with the parameter's attributes (when there is one), then "Min", "Max"
    // and "Frequency" on the binding's own element.
    void serialize(Serializer& s);
    // Reads "Min", "Max" and "Frequency"; absent ones keep their values.
    void deserialize(Deserializer& d);

private:
    FloatParam* m_param;
    float m_min;
    float m_max;
    float m_frequency;
};

class FloatParam : public Param
{
public:
    FloatParam(Effect* owner, const std::string& name, float min, float max, float value);
    // Takes its binding out of the effect manager's list and deletes it.
    ~FloatParam() override;

    FloatParam* asFloat() override { return this; }
    void serialize(Serializer& s) override;

    float getValue() const { return m_value; }
    // Not clamped to the range.
    void setValue(float value) { m_value = value; }
    float getMin() const { return m_min; }
    float getMax() const { return m_max; }

    // Replaces any binding with a new one, registered with the effect manager.
    SpectrumBinding* bindSpectrum(float min, float max, float frequency);
    // Unregisters and deletes the binding; nothing when unbound.
    void unbindSpectrum();
    SpectrumBinding* getSpectrumBinding() const { return m_binding; }

private:
    float m_min;
    float m_max;
    float m_value;
    SpectrumBinding* m_binding = nullptr;
};

class Vector3Param : public Param
{
public:
    Vector3Param(Effect* owner, const std::string& name, const Vector3& min, const Vector3& max,
                 const Vector3& value);

    Vector3Param* asVector3() override { return this; }
    void serialize(Serializer& s) override;

    Vector3& getValue() { return m_value; }
    void setValue(const Vector3& value) { m_value = value; }
    Vector3& getMin() { return m_min; }
    Vector3& getMax() { return m_max; }

private:
    Vector3 m_min;
    Vector3 m_max;
    Vector3 m_value;
};

class IntParam : public Param
{
public:
    IntParam(Effect* owner, const std::string& name, int min, int max, int value)
        : Param(owner, name), m_min(min), m_max(max), m_value(value)
    {
    }

    IntParam* asInt() override { return this; }

private:
    int m_min;
    int m_max;
    int m_value;
};

class StringParam : public Param
{
public:
    StringParam(Effect* owner, const std::string& name, const std::string& value)
        : Param(owner, name), m_value(value)
    {
    }

    StringParam* asString() override { return this; }

private:
    std::string m_value;
};

}  // namespace Zelk3D
