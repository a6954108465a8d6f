// What the sound tests share: the dummy (or disk) device, the player on it, and the fixture
// files, encoded once per test process into its working folder.
#pragma once

#include "Platform/SoundDevice.h"
#include "sonavex/SoundFixtures.h"
#include "sonavex/oggplayerdx.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Zelk3D::SoundTest {

// Bins of the size-2 spectrum (256 bins over 512 points) are 44100 / 512 Hz apart; the tones sit
// on bin 12.
constexpr double BIN_HZ = 44100.0 / 512.0;
constexpr double TONE_HZ = 12 * BIN_HZ;
constexpr double TONE_SECONDS = 2.0;

struct Fixture
{
    const char* file;
    const char* what;
    ToneSpec spec;
    bool byOggenc;
};

// The tones in the three formats, by our encoder and by oggenc.
const std::vector<Fixture>& toneFixtures();

// Makes the named fixture file on first use and returns its name: a tone of toneFixtures(),
// "right.ogg" (the tone on the right channel only), "six.ogg" (six channels), "chained.ogg"
// (a stereo link then a mono one), "chainedsame.ogg" (two 3-second stereo links), "truncated.ogg"
// (the first four fifths of a tone file), "cut.ogg" (its first 200 bytes), "long.ogg" (an
// 8-second tone), "damaged.ogg" (long.ogg with 64 bytes overwritten in its middle), "notogg.ogg"
// (text), "silence.ogg", "rate2ghz.ogg", "rate100mhz.ogg", "rate4khz.ogg" (tone44s.ogg whose header
// claims that rate).
std::string fixture(const std::string& name);

// The device and a player on it; the driver is dummy unless the test chose another.
class PlayerTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The play cursor of a track in bytes.
    std::uint32_t cursor(int track) const;
    bool isPlaying(int track) const;
    // Waits (at most 10 s) until the track's buffer stops.
    void waitUntilStopped(int track) const;

    std::unique_ptr<ScopedEnvironment> m_driver;
    std::unique_ptr<Platform::SoundDevice> m_device;
    std::unique_ptr<OggPlayerDX> m_player;
};

}  // namespace Zelk3D::SoundTest
