// The time axis, beat snapping and the overlap rule (see Z3D_TimeAxis.h).
#include "Game/Z3D_TimeAxis.h"

#include "zds/ZDS_EffectLayer.h"

#include <algorithm>
#include <cmath>

namespace Zelk3D::Game {

float timeToAxis(float time, float start, float span, float width)
{
    // Written as !(x > 0) so that a NaN span or width also returns 0 instead of being divided by.
    if (!(span > 0.0f) || !(width > 0.0f)) {
        return 0.0f;
    }
    return (std::clamp(time, start, start + span) - start) / span * width;
}

float axisToTime(float x, float start, float span, float width)
{
    if (!(width > 0.0f)) {
        return start;
    }
    return std::clamp(x, 0.0f, width) / width * span + start;
}

float snapToBeat(float time, float bpm)
{
    if (!(bpm > 0.0f)) {
        return time;
    }
    const float beatsPerSecond = bpm / 60.0f;
    const float f = time * beatsPerSecond;
    const float r = f - std::trunc(f);
    // r is how far past the last whole beat the time lies. At 120 bpm (2 beats/s), time 1.3 gives
    // f 2.6 and r 0.6, so it moves up to 1.5; time 1.2 gives r 0.4 and falls back to 1.0.
    return r >= 0.5f ? time + (1.0f - r) / beatsPerSecond : time - r / beatsPerSecond;
}

namespace {

bool startOrStopInside(const TimeSpan& a, const TimeSpan& b)
{
    const float as = a.getStartTime(), ae = a.getStopTime();
    const float bs = b.getStartTime(), be = b.getStopTime();
    return (bs <= as && as < be) || (bs < ae && ae <= be);
}

}  // namespace

bool spansOverlap(const TimeSpan& a, const TimeSpan& b)
{
    // Checked both ways because a span strictly containing the other has neither of its ends
    // inside it.
    return startOrStopInside(a, b) || startOrStopInside(b, a);
}

}  // namespace Zelk3D::Game
