// Effect construction, registration and parameter lists.
#include "zds/ZDS_Effect.h"

#include "zds/ZDS_EffectManager.h"
#include "zds/ZDS_Param.h"

#include <cassert>

namespace Zelk3D {

Effect::Effect(const std::string& name) : m_name(name)
{
    // The base constructor runs before the derived one, so the manager receives the effect before
    // its subclass has built or added any parameters.
    EffectManager::instance().registerEffect(this);
}

Effect::~Effect()
{
    // The effect owns its parameters; pointers handed out by getParam or the add methods die with
    // it.
    for (Param* param : m_params) {
        delete param;
    }
    m_params.clear();
}

Param* Effect::getParam(int index) const
{
    // Checked in debug builds only.
    assert(0 <= index && index < numParams());
    return m_params[std::size_t(index)];
}

Param* Effect::findParam(const std::string& name) const
{
    for (Param* param : m_params) {
        if (param->getName() == name) {
            return param;
        }
    }
    return nullptr;
}

FloatParam* Effect::addFloatParam(const std::string& name, float min, float max, float value)
{
    // Each parameter is built with this effect as its owner and appended, so indexes keep the
    // order of adding.
    FloatParam* param = new FloatParam(this, name, min, max, value);
    m_params.push_back(param);
    return param;
}

Vector3Param* Effect::addVector3Param(const std::string& name, const Vector3& value)
{
    Vector3Param* param = new Vector3Param(this, name, Vector3(), Vector3(), value);
    m_params.push_back(param);
    return param;
}

}  // namespace Zelk3D
