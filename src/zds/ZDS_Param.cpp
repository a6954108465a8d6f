// Parameters and spectrum bindings. A float parameter owns its binding; the effect manager
// only lists it, so the binding leaves that list whenever it dies.
#include "zds/ZDS_Param.h"

#include "Base/Z3D_Enforce.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "zds/ZDS_Effect.h"
#include "zds/ZDS_EffectManager.h"

namespace Zelk3D {

// The owner pointer and name are stored as given; a null owner is allowed, and serialize then
// leaves out the "Effect" attribute.
Param::Param(Effect* owner, const std::string& name) : m_effect(owner), m_name(name) {}

Param::~Param() {}

void Param::serialize(Serializer& s)
{
    if (m_effect) {
        s.attribute("Effect", m_effect->getName());
    }
    s.attribute("Name", m_name);
}

SpectrumBinding::SpectrumBinding(FloatParam* param, float min, float max, float frequency)
    : m_param(param), m_min(min), m_max(max), m_frequency(frequency)
{
}

FloatParam* SpectrumBinding::getParam() const
{
    // The constructor accepts a null parameter, so this check is where a binding without one is
    // caught.
    Z3D_ENFORCE(m_param, "No spectrum parameter");
    return m_param;
}

void SpectrumBinding::serialize(Serializer& s)
{
    if (m_param) {
        s.beginElement("Param");
        m_param->serialize(s);
        s.leave();
    }
    s.attribute("Min", m_min);
    s.attribute("Max", m_max);
    s.attribute("Frequency", m_frequency);
}

// Only the three numbers are read back; the "Param" child that serialize writes is skipped, so the
// bound parameter always comes from the constructor.
void SpectrumBinding::deserialize(Deserializer& d)
{
    d.attribute("Min", m_min);
    d.attribute("Max", m_max);
    d.attribute("Frequency", m_frequency);
}

FloatParam::FloatParam(Effect* owner, const std::string& name, float min, float max, float value)
    : Param(owner, name), m_min(min), m_max(max), m_value(value)
{
}

// Unbinding here keeps the effect manager's list from holding a binding whose parameter is gone.
FloatParam::~FloatParam() { unbindSpectrum(); }

void FloatParam::serialize(Serializer& s)
{
    Param::serialize(s);
    s.attribute("Type", "Float");
}

SpectrumBinding* FloatParam::bindSpectrum(float min, float max, float frequency)
{
    // The old binding is removed and deleted first, so binding twice leaves one entry in the
    // manager's list, not two.
    unbindSpectrum();
    m_binding = new SpectrumBinding(this, min, max, frequency);
    // The first call to instance() builds the manager, so binding a parameter needs the engine to
    // be configured already.
    EffectManager::instance().addSpectrumBinding(m_binding);
    return m_binding;
}

void FloatParam::unbindSpectrum()
{
    if (!m_binding) {
        return;
    }
    // A parameter that outlives the process's effect manager has no list left to leave.
    if (EffectManager::exists()) {
        EffectManager::instance().removeSpectrumBinding(m_binding);
    }
    // The binding is deleted only after it has left the list, so the list never points at freed
    // memory.
    delete m_binding;
    m_binding = nullptr;
}

Vector3Param::Vector3Param(Effect* owner, const std::string& name, const Vector3& min, const Vector3& max,
                           const Vector3& value)
    : Param(owner, name), m_min(min), m_max(max), m_value(value)
{
}

void Vector3Param::serialize(Serializer& s)
{
    Param::serialize(s);
    s.attribute("Type", "Vector3");
}

}  // namespace Zelk3D
