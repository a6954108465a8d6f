// What the timeline file's readers share: where in the file the reader is, so that a refusal
// names the element; numbers read strictly; and the exception that refuses a damaged file.
#pragma once

#include "Base/Z3D_Exceptions.h"

#include <string>

namespace Zelk3D {

class Deserializer;
template <class T>
class GVector3;

// A timeline file that cannot be read as it stands (a number that is no number, a span that runs
// backwards). Unlike an event naming an unknown effect, which is dropped, it ends the load.
class DamagedTimeline : public GeneralException
{
public:
    DamagedTimeline(const std::string& message, int code) : GeneralException(message, code) {}
};

// Marks the element being read for as long as it lives: "Event #3" (the third "Event" of its
// parent), "Layer #1 \"Back\"", "timeline file 'demo.xml'". Nested marks make the place of a
// refusal.
class ReadingAt
{
public:
    explicit ReadingAt(const std::string& element);
    ~ReadingAt();
    ReadingAt(const ReadingAt&) = delete;
    ReadingAt& operator=(const ReadingAt&) = delete;
};

// " in Event #3 of Layer #1 \"Back\" of timeline file 'demo.xml'", innermost first; empty outside
// any mark.
std::string readingPlace();

// Throws DamagedTimeline with the problem and the place.
[[noreturn]] void refuseTimeline(const std::string& problem);

// A float attribute of the current element; a text that is not a whole number refuses the file,
// naming the attribute and its text. False, with out unchanged, when the attribute is missing.
bool readTimelineNumber(Deserializer& d, const char* attribute, float& out);
// A child element with "X", "Y" and "Z", read as above; missing parts keep their values.
bool readTimelineVector(Deserializer& d, const char* element, GVector3<float>& out);
// Refuses a span that holds a time that is no finite number or that starts after it stops.
void checkTimelineSpan(const char* element, float startTime, float stopTime);

}  // namespace Zelk3D

// Z3D_ENFORCE's failure, with what the reader knows added after it: "...': <detail>".
#define ZDS_ENFORCE_READ(expr, msg, detail)                                                                   \
    do {                                                                                                      \
        if (!(expr)) {                                                                                        \
            throw ::Zelk3D::GeneralException("Enforcement '" #expr "' failed with message '" msg "' in file '" \
                                             __FILE__ "': " + std::string(detail),                            \
                                             __LINE__);                                                       \
        }                                                                                                     \
    } while (false)
