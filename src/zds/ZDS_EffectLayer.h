// The timeline's rows. An effect layer is a row of timed events, each making one effect current
// in the layer from its start to its stop time; its sub-layers are rows of interpolations that
// drive effect parameters, and of syncs (plain time marks). Once per frame every row looks at
// the interval [last, now) of music time and reacts to the times that lie inside it, in list
// order. Lists keep insertion order, which decides ties.
#pragma once

#include "Common/Math/Z3D_Vector.h"

#include <string>
#include <vector>

namespace Zelk3D {

class Deserializer;
class Effect;
class EffectLayer;
class FloatInterpolation;
class FloatParam;
class Param;
class Serializer;
class Vector3Interpolation;
class Vector3Param;

// lo <= x < hi: every time test of the timeline.
inline bool isInRange(float x, float lo, float hi) { return lo <= x && x < hi; }

class TimeSpan
{
public:
    // Stores the two times unchanged.
    TimeSpan(float startTime = 0.0f, float stopTime = 0.0f) : m_startTime(startTime), m_stopTime(stopTime) {}
    virtual ~TimeSpan() {}

    // Both >= 0; start becomes the smaller, stop the larger.
    void setTimes(float time1, float time2);
    void setStartTime(float time);
    void setStopTime(float time);
    float getStartTime() const { return m_startTime; }
    float getStopTime() const { return m_stopTime; }
    float getDuration() const;

protected:
    float m_startTime;
    float m_stopTime;
};

class EffectEvent : public TimeSpan
{
public:
    EffectEvent(Effect* effect, float startTime, float stopTime)
        : TimeSpan(startTime, stopTime), m_effect(effect)
    {
    }

    Effect* getEffect() const { return m_effect; }

    void serialize(Serializer& s);
    // Reads the times and resolves "Effect" by name; fails the enforcement "Unknown effect"
    // when no registered effect has that name.
    void deserialize(Deserializer& d);

private:
    Effect* m_effect;
};

enum InterpolationType
{
    INTERPOLATION_LINEAR = 0,
    INTERPOLATION_SMOOTH = 1,
};

// Drives one parameter from a start value to a stop value over its span. The type is kept,
// edited and saved; the values are always linear in time.
class Interpolation : public TimeSpan
{
public:
    Interpolation(Param* param, float startTime, float stopTime)
        : TimeSpan(startTime, stopTime), m_param(param)
    {
    }
    ~Interpolation() override {}

    virtual void serialize(Serializer& s);
    virtual void deserialize(Deserializer& d);
    virtual FloatInterpolation* asFloat() { return nullptr; }
    virtual Vector3Interpolation* asVector3() { return nullptr; }
    // Writes the value at that time into the parameter; nothing without a parameter.
    virtual void apply(float time) = 0;

    Param* getParam() const { return m_param; }
    void setType(int type) { m_type = type; }
    int getType() const { return m_type; }

protected:
    // The kind's own "Param" type and parameter check, used by deserialize.
    virtual const char* paramTypeName() const = 0;
    virtual bool isOwnKind(Param* param) const = 0;
    // How far the time lies into the span, 0 to 1; 0 for a span of no length.
    float progress(float time) const;

    Param* m_param;
    int m_type = INTERPOLATION_LINEAR;
    // What the file's "Param" named when no registered parameter of this kind answered to it,
    // written back as read so that loading and saving keep the reference.
    bool m_namesParam = false;
    std::string m_paramEffect;
    std::string m_paramName;
};

class FloatInterpolation : public Interpolation
{
public:
    FloatInterpolation(FloatParam* param, float startTime, float stopTime, float startValue, float stopValue);

    void serialize(Serializer& s) override;
    void deserialize(Deserializer& d) override;
    FloatInterpolation* asFloat() override { return this; }
    void apply(float time) override;

    FloatParam* getFloatParam() const;
    void setStartValue(float value) { m_startValue = value; }
    float getStartValue() const { return m_startValue; }
    void setStopValue(float value) { m_stopValue = value; }
    float getStopValue() const { return m_stopValue; }
    // Clamped to the span; a span of zero duration gives the start value.
    float getValue(float time) const;

protected:
    const char* paramTypeName() const override { return "Float"; }
    bool isOwnKind(Param* param) const override;

private:
    float m_startValue;
    float m_stopValue;
};

class Vector3Interpolation : public Interpolation
{
public:
    Vector3Interpolation(Vector3Param* param, float startTime, float stopTime, const Vector3& startValue,
                         const Vector3& stopValue);

    void serialize(Serializer& s) override;
    void deserialize(Deserializer& d) override;
    Vector3Interpolation* asVector3() override { return this; }
    void apply(float time) override;

    Vector3Param* getVector3Param() const;
    void setStartValue(const Vector3& value) { m_startValue = value; }
    const Vector3& getStartValue() const { return m_startValue; }
    void setStopValue(const Vector3& value) { m_stopValue = value; }
    const Vector3& getStopValue() const { return m_stopValue; }
    // The time must lie in the span; a span of zero duration gives the start value.
    Vector3 getValue(float time) const;

protected:
    const char* paramTypeName() const override { return "Vector3"; }
    bool isOwnKind(Param* param) const override;

private:
    Vector3 m_startValue;
    Vector3 m_stopValue;
};

// A time mark on a sub-layer; held, edited and saved, not played.
class Sync
{
public:
    Sync(Param* param = nullptr, float time = 0.0f) : m_time(time), m_param(param) {}

    void setTime(float time) { m_time = time; }
    float getTime() const { return m_time; }
    void setParam(Param* param)
    {
        m_param = param;
        m_paramName.clear();
        m_paramEffect.clear();
    }
    Param* getParam() const { return m_param; }

    // The names a file gave for a parameter that no registered effect has; written back as read.
    void setUnresolvedParam(const std::string& name, const std::string& effect)
    {
        m_paramName = name;
        m_paramEffect = effect;
    }
    const std::string& getUnresolvedParamName() const { return m_paramName; }
    const std::string& getUnresolvedParamEffect() const { return m_paramEffect; }

private:
    float m_time;
    Param* m_param;
    std::string m_paramName;
    std::string m_paramEffect;
};

// What the editor draws and edits of both kinds of row.
class LayerBase
{
public:
    explicit LayerBase(const std::string& name) : m_name(name) {}
    virtual ~LayerBase() {}
    LayerBase(const LayerBase&) = delete;
    LayerBase& operator=(const LayerBase&) = delete;

    virtual TimeSpan* getItem(int index) = 0;
    virtual int getNumItems() const = 0;
    virtual void removeItem(TimeSpan* item) = 0;

    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }
    void setActive(bool active) { m_active = active; }
    bool isActive() const { return m_active; }

private:
    std::string m_name;
    bool m_active = true;
};

class SubLayer : public LayerBase
{
public:
    SubLayer(EffectLayer* parent, const std::string& name) : LayerBase(name), m_parent(parent) {}
    ~SubLayer() override;

    TimeSpan* getItem(int index) override;
    int getNumItems() const override { return getNumInterpolations(); }
    // Takes the interpolation out and deletes it.
    void removeItem(TimeSpan* item) override;

    // New linear interpolations, appended.
    FloatInterpolation* addFloatInterpolation(FloatParam* param, float startTime, float stopTime,
                                              float startValue, float stopValue);
    Vector3Interpolation* addVector3Interpolation(Vector3Param* param, float startTime, float stopTime,
                                                  const Vector3& startValue, const Vector3& stopValue);
    // Copies, appended.
    FloatInterpolation* addFloatInterpolation(const FloatInterpolation& interpolation);
    Vector3Interpolation* addVector3Interpolation(const Vector3Interpolation& interpolation);
    int getNumInterpolations() const { return int(m_interpolations.size()); }
    Interpolation* getInterpolation(int index) const;
    // Takes it out of the list and deletes it (also when it is current).
    void removeInterpolation(Interpolation* interpolation);
    void removeInterpolation(int index);
    Interpolation* getCurrentInterpolation() const { return m_current; }

    // Appends a copy.
    Sync* addSync(const Sync& sync);
    int getNumSyncs() const { return int(m_syncs.size()); }
    Sync* getSync(int index) const;
    // Takes the sync out of the list and hands it to the caller.
    Sync* removeSync(int index);

    EffectLayer* getParent() const { return m_parent; }

    // On the music time (inactive: nothing happens).
    void update();
    void reset();
    // The same at a given music time.
    void update(float now);
    void reset(float now);

    void serialize(Serializer& s);
    void deserialize(Deserializer& d);

private:
    // A sync's "Param" and "Effect": the named parameter of the named effect or, without an
    // effect, of this row's interpolations; null when none is found.
    Param* readSyncParam(Deserializer& d) const;
    // The same for a sync that keeps the names when they resolve to nothing.
    Sync readSync(Deserializer& d, float time) const;

    EffectLayer* m_parent;
    std::vector<Interpolation*> m_interpolations;
    std::vector<Sync*> m_syncs;
    float m_lastTime = 0.0f;
    Interpolation* m_current = nullptr;
};

class EffectLayer : public LayerBase
{
public:
    explicit EffectLayer(const std::string& name) : LayerBase(name) {}
    // Deletes its events and its sub-layers.
    ~EffectLayer() override;

    TimeSpan* getItem(int index) override;
    int getNumItems() const override { return getNumEvents(); }
    // Takes the event out (not destroyed); a current effect no other event holds now stops.
    void removeItem(TimeSpan* item) override;

    EffectEvent* addEvent(Effect* effect, float startTime, float stopTime);
    // By effect name; fails the enforcement "Unregistered effect" for an unknown name.
    EffectEvent* addEvent(const std::string& effectName, float startTime, float stopTime);
    // Appends a copy.
    EffectEvent* addEvent(const EffectEvent& event);
    int getNumEvents() const { return int(m_events.size()); }
    EffectEvent* getEvent(int index) const;
    // Takes the event out of the list and hands it to the caller.
    EffectEvent* removeEvent(EffectEvent* event);
    Effect* getCurrentEffect() const { return m_currentEffect; }
    // Ends the current effect at the layer's last time, as an event's end would.
    void stopEffect();

    SubLayer* createSubLayer(const std::string& name);
    int getNumSubLayers() const { return int(m_subLayers.size()); }
    SubLayer* getSubLayer(int index) const;
    // Take the sub-layer out of the list and hand it to the caller.
    SubLayer* removeSubLayer(SubLayer* subLayer);
    SubLayer* removeSubLayer(int index);

    // On the music time.
    void update();
    void reset();
    void render();
    // The same at a given music time.
    void update(float now);
    void reset(float now);
    void render(float now);

    void serialize(Serializer& s);
    void deserialize(Deserializer& d);

private:
    void updateEvents(float now);
    void resetEvents(float now);
    void startEffect(Effect* effect, float time);
    void stopCurrentEffect(float time);

    std::vector<EffectEvent*> m_events;
    Effect* m_currentEffect = nullptr;
    float m_lastTime = 0.0f;
    std::vector<SubLayer*> m_subLayers;
};

}  // namespace Zelk3D
