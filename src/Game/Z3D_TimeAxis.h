// The editor's time axis: music seconds against pixels of a view that starts at a time and spans
// a number of seconds over a usable width, snapping to the beat, and when two timeline items
// overlap. The time slider and every scheduler draw and edit through these.
#pragma once

namespace Zelk3D {
class TimeSpan;
}

namespace Zelk3D::Game {

// (clamp(t, start, start + span) - start) / span * width; 0 when the span or the width is not
// positive, so a view with no room draws everything at its origin.
float timeToAxis(float time, float start, float span, float width);
// clamp(x, 0, width) / width * span + start; the view start when the width is not positive
// (a slider narrower than its margins never yields a time outside the view, nor NaN).
float axisToTime(float x, float start, float span, float width);

// The nearest beat at bpm beats per minute, a half beat rounding up; t unchanged for a
// non-positive bpm.
float snapToBeat(float time, float bpm);

// a and b overlap when one's start lies in [other's start, other's stop) or its stop in
// (other's start, other's stop]; items that only touch do not.
bool spansOverlap(const TimeSpan& a, const TimeSpan& b);

}  // namespace Zelk3D::Game
