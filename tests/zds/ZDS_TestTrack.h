// The show track of the timeline tests: an Ogg Vorbis file longer than the show (160 s, stereo,
// 44.1 kHz), made with libvorbisenc on first use and kept beside the test program so that the
// test processes share it.
#pragma once

#include <string>

namespace Zelk3D::TestSupport {

// Silence, except a loud 20 Hz square wave (a bass tone that fills the low spectrum bins) over
// [kLoudStart, kLoudStop) and a quiet 200 Hz sine over [kQuietStart, kQuietStop).
constexpr float kTrackSeconds = 160.0f;
constexpr float kLoudStart = 10.0f;
constexpr float kLoudStop = 20.0f;
constexpr float kQuietStart = 30.0f;
constexpr float kQuietStop = 40.0f;

// The track's path, made on the first call.
std::string showTrack();

}  // namespace Zelk3D::TestSupport
