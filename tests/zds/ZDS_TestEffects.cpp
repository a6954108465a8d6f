// Recording effects and log reading for the timeline tests.
#include "ZDS_TestEffects.h"

#include "Base/Z3D_Log.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Support/TestFolder.h"
#include "zds/ZDS_Param.h"

#include <map>
#include <memory>
#include <sstream>

namespace Zelk3D::TestSupport {

// A function-local static, so every recording effect and every test append to the one list made on
// first call; nothing empties it between tests, so a test clears it before it records.
std::vector<std::string>& journal()
{
    static std::vector<std::string> calls;
    return calls;
}

std::string timeText(float time) { return toString(time); }

void RecordingEffect::init() { journal().push_back("init " + getName()); }

void RecordingEffect::start(float time) { journal().push_back("start " + getName() + " " + timeText(time)); }

void RecordingEffect::stop(float time) { journal().push_back("stop " + getName() + " " + timeText(time)); }

void RecordingEffect::render(float localTime)
{
    journal().push_back("render " + getName() + " " + timeText(localTime));
}

// Takes ownership of a heap effect: the static vector deletes each kept effect once, at exit, so
// the pointer must not be owned anywhere else.
void keep(Effect* effect)
{
    // Destroyed at exit, after the effect manager (built during the first effect's construction).
    static std::vector<std::unique_ptr<Effect>> kept;
    kept.emplace_back(effect);
}

RecordingEffect& recordingEffect(const std::string& name)
{
    static std::map<std::string, RecordingEffect*> effects;
    // operator[] inserts a null entry for a new name, so the null test alone decides creation, and
    // a repeated name returns the same effect.
    RecordingEffect*& effect = effects[name];
    if (!effect) {
        effect = &keepForTheProgram(new RecordingEffect(name));
    }
    return *effect;
}

RecordingEffect& flare()
{
    // The static initialiser runs once per program, so the parameters are added only on the first
    // call; later calls return the same effect without adding them again.
    static RecordingEffect* effect = [] {
        RecordingEffect* e = &recordingEffect("Flare");
        e->addFloatParam("Glow", 0.0f, 1.0f, 0.5f);
        e->addFloatParam("Speed", 0.0f, 10.0f, 1.0f);
        e->addVector3Param("Tint", Vector3(1, 1, 1));
        return e;
    }();
    return *effect;
}

RecordingEffect& tunnel()
{
    static RecordingEffect* effect = [] {
        RecordingEffect* e = &recordingEffect("Tunnel");
        e->addFloatParam("Twist", -1.0f, 1.0f, 0.0f);
        e->addVector3Param("Offset", Vector3(0, 0, 0));
        return e;
    }();
    return *effect;
}

LogLines::LogLines()
{
    getLog();
    // m_start is the byte length of log.txt at construction, so lines() sees only what is written
    // after it.
    m_start = readFile("log.txt").size();
}

std::vector<std::string> LogLines::lines() const
{
    // The log must not have shrunk below m_start, because substr throws std::out_of_range past the
    // end.
    std::istringstream stream(readFile("log.txt").substr(m_start));
    std::vector<std::string> result;
    const std::string core = "[CORE] ";
    for (std::string line; std::getline(stream, line);) {
        result.push_back(line.compare(0, core.size(), core) == 0 ? line.substr(core.size()) : line);
    }
    return result;
}

std::vector<std::string> LogLines::linesStartingWith(const std::string& prefix) const
{
    std::vector<std::string> result;
    for (const std::string& line : lines()) {
        // A line shorter than the prefix compares unequal; an empty prefix matches every line.
        if (line.compare(0, prefix.size(), prefix) == 0) {
            result.push_back(line);
        }
    }
    return result;
}

}  // namespace Zelk3D::TestSupport
