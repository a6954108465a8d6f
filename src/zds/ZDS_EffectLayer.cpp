// Effect layers, sub-layers, events, interpolations and syncs: the per-frame rules over the
// interval [last, now), the reset after a seek, and their elements in the timeline file.
#include "zds/ZDS_EffectLayer.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_Log.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "zds/ZDS_Effect.h"
#include "zds/ZDS_EffectManager.h"
#include "zds/ZDS_Param.h"
#include "zds/ZDS_TimelineReading.h"

#include <algorithm>
#include <cassert>
#include <memory>

namespace Zelk3D {

namespace {

// The effect manager's clock; the update, reset and render overloads without a time read it.
float musicTime() { return EffectManager::instance().getTime(); }

template <class T>
bool eraseFirst(std::vector<T*>& list, const void* item)
{
    // Only the first match is erased; false when absent, so callers leave alone an item that is
    // not theirs.
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) {
        return false;
    }
    list.erase(it);
    return true;
}

// A missing or unreadable "Effect" resolves to null.
Effect* findEffectNamed(Deserializer& d)
{
    std::string name;
    if (!d.attribute("Effect", name)) {
        return nullptr;
    }
    // An unknown name gives null as well.
    return EffectManager::instance().findEffect(name);
}

// The time at which a start or stop is crossed: a time before the show's start (0) is crossed by
// the show's first frame, as though it were 0, so an event that began "before" the music still
// starts with it.
float edgeTime(float time) { return std::max(time, 0.0f); }

// Counts from one: index 0 gives "Event #1".
std::string ordinal(const char* element, int index) { return std::string(element) + " #" + std::to_string(index + 1); }

}  // namespace

// ---- TimeSpan

void TimeSpan::setTimes(float time1, float time2)
{
    assert(0.0f <= time1 && 0.0f <= time2);
    // The span is ordered whichever argument is smaller: setTimes(5, 2) gives start 2 and stop 5.
    m_startTime = std::min(time1, time2);
    m_stopTime = std::max(time1, time2);
}

void TimeSpan::setStartTime(float time)
{
    // Checked only in debug builds: the new start may not pass the stop time.
    assert(0.0f <= time && time <= m_stopTime);
    m_startTime = time;
}

void TimeSpan::setStopTime(float time)
{
    // Likewise the new stop may not fall below the start.
    assert(0.0f <= m_startTime && m_startTime <= time);
    m_stopTime = time;
}

float TimeSpan::getDuration() const
{
    assert(m_startTime <= m_stopTime);
    return m_stopTime - m_startTime;
}

// ---- EffectEvent

void EffectEvent::serialize(Serializer& s)
{
    s.attribute("StartTime", m_startTime);
    s.attribute("StopTime", m_stopTime);
    // An event without an effect writes no Effect attribute, and deserialize refuses such an
    // event.
    if (m_effect) {
        s.attribute("Effect", m_effect->getName());
    }
}

void EffectEvent::deserialize(Deserializer& d)
{
    readTimelineNumber(d, "StartTime", m_startTime);
    readTimelineNumber(d, "StopTime", m_stopTime);
    // The span is checked before the effect is looked up.
    checkTimelineSpan("The event", m_startTime, m_stopTime);
    std::string name;
    const bool named = d.attribute("Effect", name);
    m_effect = named ? EffectManager::instance().findEffect(name) : nullptr;
    // Null here throws, naming either the unknown name or the missing attribute, together with the
    // reading place.
    ZDS_ENFORCE_READ(m_effect, "Unknown effect",
                     (named ? "no effect is called '" + name + "'" : std::string("the event names no effect")) +
                         readingPlace());
}

// ---- Interpolations

void Interpolation::serialize(Serializer& s)
{
    s.attribute("StartTime", m_startTime);
    s.attribute("StopTime", m_stopTime);
    // Any type other than the two ends the save with an exception.
    if (m_type == INTERPOLATION_LINEAR) {
        s.attribute("Type", "Linear");
    } else if (m_type == INTERPOLATION_SMOOTH) {
        s.attribute("Type", "Smooth");
    } else {
        Z3D_THROW(GeneralException, "Unknown interpolation");
    }
    // A resolved parameter writes itself; an unresolved one writes back the names it was read
    // with, so a save keeps a reference that no effect answers yet. With neither, no Param element
    // is written, and SubLayer::deserialize skips an Interpolation without one.
    if (m_param) {
        s.beginElement("Param");
        m_param->serialize(s);
        s.leave();
    } else if (m_namesParam) {
        s.beginElement("Param");
        if (!m_paramEffect.empty()) {
            s.attribute("Effect", m_paramEffect);
        }
        s.attribute("Name", m_paramName);
        // SubLayer::deserialize reads this Type to choose which kind of interpolation to build.
        s.attribute("Type", paramTypeName());
        s.leave();
    }
}

void Interpolation::deserialize(Deserializer& d)
{
    readTimelineNumber(d, "StartTime", m_startTime);
    readTimelineNumber(d, "StopTime", m_stopTime);
    checkTimelineSpan("The interpolation", m_startTime, m_stopTime);
    // Cleared first, so a second read keeps no parameter or names from before.
    m_param = nullptr;
    m_namesParam = false;
    if (d.enter("Param")) {
        std::string name;
        d.attribute("Name", name);
        if (Effect* effect = findEffectNamed(d)) {
            m_param = effect->findParam(name);
        }
        // A parameter of the other kind would be driven through the wrong type.
        if (m_param && !isOwnKind(m_param)) {
            logMessage("Interpolation parameter " + name + " of effect " + m_param->getEffect()->getName() +
                       " is not of type " + paramTypeName() + "; the interpolation drives nothing");
            m_param = nullptr;
        }
        // Unresolved (no such effect, no such parameter, or the wrong kind): the names are kept so
        // that serialize can write them back.
        if (!m_param) {
            m_namesParam = true;
            m_paramName = name;
            m_paramEffect.clear();
            // Stays empty when the Param element names no effect.
            d.attribute("Effect", m_paramEffect);
        }
        d.leave();
    }
    std::string type;
    d.attribute("Type", type);
    // Anything but "Linear", a missing Type included, reads as smooth.
    m_type = type == "Linear" ? INTERPOLATION_LINEAR : INTERPOLATION_SMOOTH;
}

float Interpolation::progress(float time) const
{
    const float duration = m_stopTime - m_startTime;
    // A zero, negative or NaN span gives 0, so nothing is divided by zero. Example: start 2, stop
    // 6; at 3 the fraction is 0.25, at 7 it is clamped to 1, at 1 to 0.
    if (!(duration > 0.0f)) {
        return 0.0f;
    }
    // Kept inside the span, so that no value extrapolates past the stop value.
    return std::max(0.0f, std::min((time - m_startTime) / duration, 1.0f));
}

FloatInterpolation::FloatInterpolation(FloatParam* param, float startTime, float stopTime, float startValue,
                                       float stopValue)
    : Interpolation(param, startTime, stopTime), m_startValue(startValue), m_stopValue(stopValue)
{
}

FloatParam* FloatInterpolation::getFloatParam() const { return m_param ? m_param->asFloat() : nullptr; }

bool FloatInterpolation::isOwnKind(Param* param) const { return param->asFloat() != nullptr; }

float FloatInterpolation::getValue(float time) const
{
    // Start value 10 and stop value 20 at fraction 0.25 give 10 + 10 * 0.25 = 12.5.
    return m_startValue + (m_stopValue - m_startValue) * progress(time);
}

void FloatInterpolation::apply(float time)
{
    // Nothing changes while the parameter is unresolved or is not a float parameter.
    if (FloatParam* param = getFloatParam()) {
        param->setValue(getValue(time));
    }
}

void FloatInterpolation::serialize(Serializer& s)
{
    Interpolation::serialize(s);
    s.attribute("StartValue", m_startValue);
    s.attribute("StopValue", m_stopValue);
}

void FloatInterpolation::deserialize(Deserializer& d)
{
    Interpolation::deserialize(d);
    readTimelineNumber(d, "StartValue", m_startValue);
    readTimelineNumber(d, "StopValue", m_stopValue);
}

Vector3Interpolation::Vector3Interpolation(Vector3Param* param, float startTime, float stopTime,
                                           const Vector3& startValue, const Vector3& stopValue)
    : Interpolation(param, startTime, stopTime), m_startValue(startValue), m_stopValue(stopValue)
{
}

Vector3Param* Vector3Interpolation::getVector3Param() const { return m_param ? m_param->asVector3() : nullptr; }

bool Vector3Interpolation::isOwnKind(Param* param) const { return param->asVector3() != nullptr; }

Vector3 Vector3Interpolation::getValue(float time) const
{
    // Debug-only checks; progress clamps the fraction in any case.
    assert(m_startTime <= time);
    assert(time <= m_stopTime);
    return m_startValue + (m_stopValue - m_startValue) * progress(time);
}

void Vector3Interpolation::apply(float time)
{
    // As with floats, an unresolved or non-vector parameter is left unchanged.
    if (Vector3Param* param = getVector3Param()) {
        param->setValue(getValue(time));
    }
}

void Vector3Interpolation::serialize(Serializer& s)
{
    Interpolation::serialize(s);
    s.writeVector3("StartValue", m_startValue);
    s.writeVector3("StopValue", m_stopValue);
}

void Vector3Interpolation::deserialize(Deserializer& d)
{
    Interpolation::deserialize(d);
    readTimelineVector(d, "StartValue", m_startValue);
    readTimelineVector(d, "StopValue", m_stopValue);
}

// ---- SubLayer

SubLayer::~SubLayer()
{
    // The sub-layer owns its interpolations and syncs.
    for (Interpolation* interpolation : m_interpolations) {
        delete interpolation;
    }
    for (Sync* sync : m_syncs) {
        delete sync;
    }
}

// A sub-layer's items are its interpolations; syncs are not items.
TimeSpan* SubLayer::getItem(int index) { return getInterpolation(index); }

void SubLayer::removeItem(TimeSpan* item)
{
    // Only an interpolation of this sub-layer is removed and deleted; any other item is ignored.
    for (Interpolation* interpolation : m_interpolations) {
        if (interpolation == item) {
            removeInterpolation(interpolation);
            return;
        }
    }
}

FloatInterpolation* SubLayer::addFloatInterpolation(FloatParam* param, float startTime, float stopTime,
                                                    float startValue, float stopValue)
{
    auto* interpolation = new FloatInterpolation(param, startTime, stopTime, startValue, stopValue);
    m_interpolations.push_back(interpolation);
    return interpolation;
}

Vector3Interpolation* SubLayer::addVector3Interpolation(Vector3Param* param, float startTime, float stopTime,
                                                        const Vector3& startValue, const Vector3& stopValue)
{
    auto* interpolation = new Vector3Interpolation(param, startTime, stopTime, startValue, stopValue);
    m_interpolations.push_back(interpolation);
    return interpolation;
}

// The sub-layer owns the copy; the caller keeps its argument.
FloatInterpolation* SubLayer::addFloatInterpolation(const FloatInterpolation& interpolation)
{
    auto* copy = new FloatInterpolation(interpolation);
    m_interpolations.push_back(copy);
    return copy;
}

Vector3Interpolation* SubLayer::addVector3Interpolation(const Vector3Interpolation& interpolation)
{
    auto* copy = new Vector3Interpolation(interpolation);
    m_interpolations.push_back(copy);
    return copy;
}

Interpolation* SubLayer::getInterpolation(int index) const
{
    assert(0 <= index && index < int(m_interpolations.size()));
    return m_interpolations[std::size_t(index)];
}

void SubLayer::removeInterpolation(Interpolation* interpolation)
{
    // An interpolation not in this sub-layer is neither deleted nor cleared from m_current.
    if (!eraseFirst(m_interpolations, interpolation)) {
        return;
    }
    // Cleared so that update never applies a deleted interpolation.
    if (m_current == interpolation) {
        m_current = nullptr;
    }
    delete interpolation;
}

void SubLayer::removeInterpolation(int index) { removeInterpolation(getInterpolation(index)); }

Sync* SubLayer::addSync(const Sync& sync)
{
    m_syncs.push_back(new Sync(sync));
    return m_syncs.back();
}

Sync* SubLayer::getSync(int index) const
{
    assert(0 <= index && index < int(m_syncs.size()));
    return m_syncs[std::size_t(index)];
}

Sync* SubLayer::removeSync(int index)
{
    Sync* sync = getSync(index);
    // The sync is unlisted but not deleted: the caller owns what is returned, unlike with
    // removeInterpolation.
    m_syncs.erase(m_syncs.begin() + index);
    return sync;
}

void SubLayer::update() { update(musicTime()); }

void SubLayer::reset() { reset(musicTime()); }

void SubLayer::update(float now)
{
    // An inactive sub-layer keeps its last time, so its next active update treats everything since
    // then as crossed.
    if (!isActive()) {
        return;
    }
    // The current interpolation ends on its exact stop value once its stop is crossed, even when
    // the frame overshot it.
    if (m_current && isInRange(edgeTime(m_current->getStopTime()), m_lastTime, now)) {
        m_current->apply(m_current->getStopTime());
        m_current = nullptr;
    }
    // A new one is looked for only when none is current, so an interpolation whose start passes
    // while another runs is never picked; the first in list order whose start was crossed wins.
    // Example: last 1.0, now 1.1; the current one stopping at 1.05 is applied at 1.05 and dropped,
    // then one spanning 1.08 to 3 becomes current and is applied at 1.1.
    if (!m_current) {
        for (Interpolation* interpolation : m_interpolations) {
            if (!isInRange(edgeTime(interpolation->getStartTime()), m_lastTime, now)) {
                continue;
            }
            // Started and stopped within this frame: it ends on its stop value here, or it would
            // stay current for ever and block the rest of the row.
            if (isInRange(edgeTime(interpolation->getStopTime()), m_lastTime, now)) {
                interpolation->apply(interpolation->getStopTime());
                continue;
            }
            m_current = interpolation;
            break;
        }
    }
    if (m_current) {
        m_current->apply(now);
    }
    m_lastTime = now;
}

void SubLayer::reset(float now)
{
    if (!isActive()) {
        return;
    }
    // After a seek no crossings are replayed: the first interpolation whose own span holds now
    // (stop excluded, no edgeTime) becomes current.
    m_lastTime = now;
    m_current = nullptr;
    for (Interpolation* interpolation : m_interpolations) {
        if (isInRange(m_lastTime, interpolation->getStartTime(), interpolation->getStopTime())) {
            m_current = interpolation;
            break;
        }
    }
    // With m_lastTime equal to now the interval [now, now) is empty, so this update crosses
    // nothing and only applies the chosen interpolation at now.
    update(now);
}

void SubLayer::serialize(Serializer& s)
{
    s.attribute("Name", getName());
    s.attribute("Active", isActive());
    for (Interpolation* interpolation : m_interpolations) {
        s.beginElement("Interpolation");
        interpolation->serialize(s);
        s.leave();
    }
    for (Sync* sync : m_syncs) {
        s.beginElement("Sync");
        // A resolved sync writes its parameter's names, an unresolved one the names it was read
        // with; a sync with neither writes only its time.
        if (Param* param = sync->getParam()) {
            s.attribute("Param", param->getName());
            // The parameter's effect as well, so that the sync reads back whole.
            if (param->getEffect()) {
                s.attribute("Effect", param->getEffect()->getName());
            }
        } else if (!sync->getUnresolvedParamName().empty()) {
            s.attribute("Param", sync->getUnresolvedParamName());
            if (!sync->getUnresolvedParamEffect().empty()) {
                s.attribute("Effect", sync->getUnresolvedParamEffect());
            }
        }
        s.attribute("Time", sync->getTime());
        s.leave();
    }
}

Param* SubLayer::readSyncParam(Deserializer& d) const
{
    std::string name;
    if (!d.attribute("Param", name)) {
        return nullptr;
    }
    // With an Effect attribute only that effect is searched, and an unknown effect or parameter
    // gives null.
    if (d.findAttribute("Effect")) {
        Effect* effect = findEffectNamed(d);
        return effect ? effect->findParam(name) : nullptr;
    }
    // Files that name the parameter alone: the parameter of that name this row drives.
    for (Interpolation* interpolation : m_interpolations) {
        // The Interpolation elements must be read first, as deserialize does; the first
        // interpolation in list order driving a parameter of that name wins.
        if (interpolation->getParam() && interpolation->getParam()->getName() == name) {
            return interpolation->getParam();
        }
    }
    return nullptr;
}

Sync SubLayer::readSync(Deserializer& d, float time) const
{
    Sync sync(readSyncParam(d), time);
    std::string name;
    // An unresolved sync keeps its names for serialize; a sync whose Param is empty or missing
    // keeps none.
    if (!sync.getParam() && d.attribute("Param", name) && !name.empty()) {
        std::string effect;
        d.attribute("Effect", effect);
        sync.setUnresolvedParam(name, effect);
    }
    return sync;
}

void SubLayer::deserialize(Deserializer& d)
{
    // Missing attributes keep the current name and active state.
    std::string name = getName();
    d.attribute("Name", name);
    setName(name);
    bool active = isActive();
    d.attribute("Active", active);
    setActive(active);

    // Each entered Interpolation is left at the bottom of the loop, including one without a Param
    // element, which is skipped.
    for (int i = 0; d.enter("Interpolation", i); ++i) {
        // Names the element for errors raised while it is read, e.g. "Interpolation #2".
        const ReadingAt at(ordinal("Interpolation", i));
        if (d.enter("Param")) {
            std::string kind;
            d.attribute("Type", kind);
            // Left before deserialize, which enters Param on its own.
            d.leave();
            std::unique_ptr<Interpolation> interpolation;
            // "Vector3" builds a vector interpolation; any other Type, or none, builds a float
            // one.
            if (kind == "Vector3") {
                interpolation.reset(new Vector3Interpolation(nullptr, 0.0f, 0.0f, Vector3(0, 0, 0), Vector3(1, 1, 1)));
            } else {
                interpolation.reset(new FloatInterpolation(nullptr, 0.0f, 0.0f, 0.0f, 0.0f));
            }
            // Listed only once it has read whole.
            interpolation->deserialize(d);
            // The unique_ptr frees an interpolation whose reading throws.
            m_interpolations.push_back(interpolation.release());
        }
        d.leave();
    }
    // Syncs are read after every interpolation, because readSyncParam searches the interpolations.
    for (int i = 0; d.enter("Sync", i); ++i) {
        const ReadingAt at(ordinal("Sync", i));
        float time = 0.0f;
        readTimelineNumber(d, "Time", time);
        m_syncs.push_back(new Sync(readSync(d, time)));
        d.leave();
    }
}

// ---- EffectLayer

EffectLayer::~EffectLayer()
{
    // The layer owns its events and sub-layers.
    for (EffectEvent* event : m_events) {
        delete event;
    }
    for (SubLayer* subLayer : m_subLayers) {
        delete subLayer;
    }
}

TimeSpan* EffectLayer::getItem(int index) { return getEvent(index); }

void EffectLayer::removeItem(TimeSpan* item)
{
    for (EffectEvent* event : m_events) {
        if (event == item) {
            // removeEvent does not delete the event, so its effect can still be read below.
            removeEvent(event);
            // A running effect that no remaining event holds at this time ends as the removed
            // event's end would have ended it.
            Effect* effect = event->getEffect();
            if (effect && effect == m_currentEffect) {
                // Example: X is current, events [0,5) and [8,12) both show X, last time 3;
                // removing [0,5) stops X, while a further event [2,6) of X would keep it running.
                const bool stillHeld = std::any_of(m_events.begin(), m_events.end(), [&](const EffectEvent* other) {
                    return other->getEffect() == effect &&
                           isInRange(m_lastTime, other->getStartTime(), other->getStopTime());
                });
                if (!stillHeld) {
                    stopCurrentEffect(m_lastTime);
                }
            }
            return;
        }
    }
}

void EffectLayer::stopEffect()
{
    // Stops at the time of the last update or reset.
    stopCurrentEffect(m_lastTime);
}

EffectEvent* EffectLayer::addEvent(Effect* effect, float startTime, float stopTime)
{
    m_events.push_back(new EffectEvent(effect, startTime, stopTime));
    return m_events.back();
}

EffectEvent* EffectLayer::addEvent(const std::string& effectName, float startTime, float stopTime)
{
    Effect* effect = EffectManager::instance().findEffect(effectName);
    // An unknown name throws, and nothing is added.
    Z3D_ENFORCE(effect, "Unregistered effect");
    return addEvent(effect, startTime, stopTime);
}

EffectEvent* EffectLayer::addEvent(const EffectEvent& event)
{
    m_events.push_back(new EffectEvent(event));
    return m_events.back();
}

EffectEvent* EffectLayer::getEvent(int index) const
{
    assert(0 <= index && index < int(m_events.size()));
    return m_events[std::size_t(index)];
}

EffectEvent* EffectLayer::removeEvent(EffectEvent* event)
{
    // Not deleted: the caller receives the event, or null when it is not in this layer.
    return eraseFirst(m_events, event) ? event : nullptr;
}

SubLayer* EffectLayer::createSubLayer(const std::string& name)
{
    m_subLayers.push_back(new SubLayer(this, name));
    return m_subLayers.back();
}

SubLayer* EffectLayer::getSubLayer(int index) const
{
    assert(0 <= index && index < int(m_subLayers.size()));
    return m_subLayers[std::size_t(index)];
}

SubLayer* EffectLayer::removeSubLayer(SubLayer* subLayer)
{
    // Likewise the sub-layer is handed back undeleted, or null when absent.
    return eraseFirst(m_subLayers, subLayer) ? subLayer : nullptr;
}

SubLayer* EffectLayer::removeSubLayer(int index) { return removeSubLayer(getSubLayer(index)); }

void EffectLayer::startEffect(Effect* effect, float time)
{
    // Replaces the current effect without calling stop on the one before; a null effect leaves the
    // layer with none.
    m_currentEffect = effect;
    if (!effect) {
        return;
    }
    logMessage("Starting effect: " + effect->getName() + " in layer: " + getName());
    // Set before start, so the effect's start time is already in place while start runs.
    effect->setStartTime(time);
    effect->start(time);
}

void EffectLayer::stopCurrentEffect(float time)
{
    if (m_currentEffect) {
        logMessage("Stopping effect: " + m_currentEffect->getName() + " in layer: " + getName());
        m_currentEffect->stop(time);
    }
    m_currentEffect = nullptr;
}

void EffectLayer::update()
{
    // Sub-layers step first, each over its own last time, then the events over the layer's.
    for (SubLayer* subLayer : m_subLayers) {
        subLayer->update();
    }
    updateEvents(musicTime());
}

void EffectLayer::update(float now)
{
    for (SubLayer* subLayer : m_subLayers) {
        subLayer->update(now);
    }
    updateEvents(now);
}

void EffectLayer::updateEvents(float now)
{
    for (EffectEvent* event : m_events) {
        // Events are taken in list order, which decides the outcome at a boundary. Example: A
        // [0,5) of X listed before B [5,10) of Y, frame 4.98 to 5.01: A's stop stops X, B's start
        // starts Y, and Y runs. Listed the other way, Y starts first and A's stop then stops it,
        // leaving none.
        if (isInRange(edgeTime(event->getStartTime()), m_lastTime, now)) {
            // The effect's local time begins at this frame's time, not at the event's exact start.
            startEffect(event->getEffect(), now);
        }
        // Stops whatever is current, not necessarily this event's effect.
        if (isInRange(edgeTime(event->getStopTime()), m_lastTime, now)) {
            // An event whose start and stop both fall in one frame starts its effect and stops it
            // again at once.
            stopCurrentEffect(now);
        }
    }
    m_lastTime = now;
}

void EffectLayer::reset()
{
    for (SubLayer* subLayer : m_subLayers) {
        subLayer->reset();
    }
    resetEvents(musicTime());
}

void EffectLayer::reset(float now)
{
    for (SubLayer* subLayer : m_subLayers) {
        subLayer->reset(now);
    }
    resetEvents(now);
}

void EffectLayer::resetEvents(float now)
{
    // A seek stops the running effect at the new time, then starts only the first event whose span
    // holds now; no crossings in between are replayed.
    m_lastTime = now;
    stopCurrentEffect(m_lastTime);
    for (EffectEvent* event : m_events) {
        if (isInRange(m_lastTime, event->getStartTime(), event->getStopTime())) {
            startEffect(event->getEffect(), m_lastTime);
            // Its local time is what it would be had the show played up to here.
            if (Effect* effect = event->getEffect()) {
                // Example: event [10,20), reset at 14: start receives 14, the start time is then
                // set back to 10, and render gets 4. A start before 0 counts as 0.
                effect->setStartTime(edgeTime(event->getStartTime()));
            }
            return;
        }
    }
}

void EffectLayer::render() { render(musicTime()); }

void EffectLayer::render(float now)
{
    // An inactive layer only skips drawing; update still starts and stops its effects.
    if (isActive() && m_currentEffect) {
        m_currentEffect->render(now - m_currentEffect->getStartTime());
    }
}

void EffectLayer::serialize(Serializer& s)
{
    // Events are written before sub-layers, the same order in which deserialize reads them.
    s.attribute("Name", getName());
    s.attribute("Active", isActive());
    for (EffectEvent* event : m_events) {
        s.beginElement("Event");
        event->serialize(s);
        s.leave();
    }
    for (SubLayer* subLayer : m_subLayers) {
        s.beginElement("SubLayer");
        subLayer->serialize(s);
        s.leave();
    }
}

void EffectLayer::deserialize(Deserializer& d)
{
    std::string name = getName();
    d.attribute("Name", name);
    setName(name);
    bool active = isActive();
    d.attribute("Active", active);
    setActive(active);

    for (int i = 0; d.enter("Event", i); ++i) {
        const ReadingAt at(ordinal("Event", i));
        auto event = std::make_unique<EffectEvent>(nullptr, 0.0f, 0.0f);
        // Any other GeneralException drops only this event: it is logged and reading goes on with
        // the next Event.
        try {
            event->deserialize(d);
            m_events.push_back(event.release());
        } catch (const DamagedTimeline&) {
            // A damaged number or span is not an unknown effect: the whole file is refused.
            throw;
        } catch (const GeneralException& e) {
            logMessage("Error in event: " + e.message());
        }
        // Left in both outcomes, so the next Event is entered from the layer.
        d.leave();
    }
    for (int i = 0; d.enter("SubLayer", i); ++i) {
        std::string subName;
        // Read here only to label the place for errors; the sub-layer reads its own name, so it is
        // created with an empty one.
        d.attribute("Name", subName);
        const ReadingAt at(ordinal("SubLayer", i) + " \"" + subName + "\"");
        createSubLayer("")->deserialize(d);
        d.leave();
    }
}

}  // namespace Zelk3D
