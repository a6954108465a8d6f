// The base of every visual effect of the show: a named object with typed parameters that
// registers itself with the effect manager when it is built, so that the timeline file and the
// editor can name it. Layers start, stop and render it on the music clock.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Math/Z3D_Vector.h"

#include <string>
#include <vector>

namespace Zelk3D {

class EffectManager;
class FloatParam;
class Param;
class Scene;
class Vector3Param;

class Effect
{
public:
    // Registers the effect with the effect manager (building it on first use).
    explicit Effect(const std::string& name);
    // Deletes the parameters. The effect stays registered: its owner destroys it only when the
    // effect manager no longer updates or renders it.
    virtual ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // Once, after every texture and surface is uploaded.
    virtual void init() {}
    // The effect becomes current in a layer at that music time (possibly while already current).
    virtual void start(float) {}
    // The effect stops being current at that music time.
    virtual void stop(float) {}
    // Draws the effect; the argument is seconds since its start time.
    virtual void render(float) {}
    virtual void hook(void*, void*) {}

    const std::string& getName() const { return m_name; }
    // The position in the effect manager's registry.
    int getID() const { return m_index; }

    int numParams() const { return int(m_params.size()); }
    Param* getParam(int index) const;
    // The first parameter of exactly that name (case-sensitive), or null.
    Param* findParam(const std::string& name) const;
    FloatParam* addFloatParam(const std::string& name, float min, float max, float value);
    // Minimum and maximum are the zero vector.
    Vector3Param* addVector3Param(const std::string& name, const Vector3& value);

    SharedPtr<Scene> getScene() const { return m_scene; }

    // The music time of the last start by a layer; render receives the time since then.
    float getStartTime() const { return m_startTime; }
    void setStartTime(float time) { m_startTime = time; }

protected:
    SharedPtr<Scene> m_scene;

private:
    friend class EffectManager;

    std::string m_name;
    int m_index = 0;
    float m_startTime = 0.0f;
    std::vector<Param*> m_params;
};

}  // namespace Zelk3D
