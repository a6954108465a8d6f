// Test doubles for the timeline tests: effects that record their calls in one journal, made once
// per test program and kept alive until it ends (the effect manager keeps them registered), and
// a reader of the log lines written while a test runs.
#pragma once

#include "zds/ZDS_Effect.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Zelk3D::TestSupport {

// Every call of every recording effect, in order: "start A 1.5", "stop A 2", "render A 0.5",
// "init A".
std::vector<std::string>& journal();

class RecordingEffect : public Effect
{
public:
    explicit RecordingEffect(const std::string& name) : Effect(name) {}

    void init() override;
    void start(float time) override;
    void stop(float time) override;
    void render(float localTime) override;
};

// Keeps the effect until the program ends (the effect manager lists it until then) and returns it.
template <class E>
E& keepForTheProgram(E* effect);

// The program's recording effect of that name, made on first request.
RecordingEffect& recordingEffect(const std::string& name);

// The two effects of the timeline fixture: "Flare" with the float parameters "Glow" (0..1) and
// "Speed" (0..10) and the vector "Tint"; "Tunnel" with the float "Twist" (-1..1) and the vector
// "Offset". Registered once per program.
RecordingEffect& flare();
RecordingEffect& tunnel();

// Lines of log.txt written since construction, without their channel prefix for "[CORE] ".
class LogLines
{
public:
    LogLines();
    std::vector<std::string> lines() const;
    // Only the lines that start with the given text.
    std::vector<std::string> linesStartingWith(const std::string& prefix) const;

private:
    std::size_t m_start;
};

// Float text as the journal writes it (the serializer's form: 6 significant digits).
std::string timeText(float time);

void keep(Effect* effect);

template <class E>
E& keepForTheProgram(E* effect)
{
    keep(effect);
    return *effect;
}

}  // namespace Zelk3D::TestSupport
