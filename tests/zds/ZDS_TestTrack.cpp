// The timeline tests' show track: its samples, encoded by the shared track support.
#include "ZDS_TestTrack.h"

#include "Support/OggTrack.h"

#include <cmath>

namespace Zelk3D::TestSupport {

namespace {

float sampleAt(long frame)
{
    const double t = double(frame) / kTrackRate;
    if (t >= kLoudStart && t < kLoudStop) {
        return std::fmod(t * 20.0, 1.0) < 0.5 ? 0.9f : -0.9f;
    }
    if (t >= kQuietStart && t < kQuietStop) {
        return float(0.05 * std::sin(2.0 * M_PI * 200.0 * t));
    }
    return 0.0f;
}

}  // namespace

std::string showTrack()
{
    return oggTrack("zds_show_track_v1.ogg", long(kTrackSeconds * kTrackRate), 18, sampleAt);
}

}  // namespace Zelk3D::TestSupport
