// The timeline readers' place marks, strict numbers and refusals.
#include "zds/ZDS_TimelineReading.h"

#include "Common/Math/Z3D_Vector.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Common/Xml/Z3D_XMLDocument.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <vector>

namespace Zelk3D {

namespace {

// The code of a failed number conversion, as the serializer gives it.
constexpr int CONVERSION_FAILED = 22;

// Files are read on the main thread, one at a time.
std::vector<std::string>& marks()
{
    static std::vector<std::string> stack;
    return stack;
}

// As strict as the serializer's own reading (the number from the first character, only
// whitespace after it), without making an exception for every refusal.
bool parseNumber(const std::string& text, float& out)
{
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    stream.unsetf(std::ios::skipws);
    float value = 0.0f;
    stream >> value;
    if (stream.fail()) {
        return false;
    }
    stream >> std::ws;
    if (!stream.eof()) {
        return false;
    }
    out = value;
    return true;
}

std::string timeText(float time)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << time;
    return stream.str();
}

}  // namespace

ReadingAt::ReadingAt(const std::string& element) { marks().push_back(element); }

ReadingAt::~ReadingAt() { marks().pop_back(); }

std::string readingPlace()
{
    std::string place;
    const std::vector<std::string>& stack = marks();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        place += (it == stack.rbegin() ? " in " : " of ") + *it;
    }
    return place;
}

void refuseTimeline(const std::string& problem)
{
    throw DamagedTimeline(problem + readingPlace(), CONVERSION_FAILED);
}

bool readTimelineNumber(Deserializer& d, const char* attribute, float& out)
{
    const XMLAttribute* found = d.findAttribute(attribute);
    if (found == nullptr) {
        return false;
    }
    const std::string text = found->getValue();
    float value = 0.0f;
    if (!parseNumber(text, value) || !std::isfinite(value)) {
        refuseTimeline(std::string("Attribute ") + attribute + "=\"" + text + "\" is not a finite number");
    }
    out = value;
    return true;
}

bool readTimelineVector(Deserializer& d, const char* element, GVector3<float>& out)
{
    if (!d.enter(element)) {
        return false;
    }
    ReadingAt at(element);
    try {
        readTimelineNumber(d, "X", out.x);
        readTimelineNumber(d, "Y", out.y);
        readTimelineNumber(d, "Z", out.z);
    } catch (...) {
        d.leave();
        throw;
    }
    d.leave();
    return true;
}

void checkTimelineSpan(const char* element, float startTime, float stopTime)
{
    if (!std::isfinite(startTime) || !std::isfinite(stopTime) || startTime > stopTime) {
        refuseTimeline(std::string(element) + " starts at " + timeText(startTime) + " s and stops at " +
                       timeText(stopTime) + " s: a span must not run backwards");
    }
}

}  // namespace Zelk3D
