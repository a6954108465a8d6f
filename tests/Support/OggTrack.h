// Ogg Vorbis tracks for tests (stereo, 44.1 kHz), encoded with libvorbisenc on first use and kept
// beside the test program so that its test processes share them. A program that uses this links
// libvorbisenc itself.
#pragma once

#include <string>

namespace Zelk3D::TestSupport {

constexpr int kTrackRate = 44100;

// The track's path beside the test program, encoded on the first call: `frames` sample frames,
// each channel sample(frame), or silence without a function; `serial` is the Ogg stream's.
std::string oggTrack(const std::string& fileName, long frames, int serial, float (*sample)(long frame) = nullptr);

}  // namespace Zelk3D::TestSupport
