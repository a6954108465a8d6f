// Sound fixtures made at test time: Ogg Vorbis tones from libvorbisenc and from oggenc, and
// readers of what SDL's disk driver wrote.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Zelk3D::SoundTest {

// Which channels of a stereo tone carry it.
enum class Side { Both, LeftOnly, RightOnly };

struct ToneSpec
{
    int rate = 44100;
    int channels = 2;
    double seconds = 1.0;
    double frequency = 1000.0;
    double amplitude = 0.5;  // of full scale
    Side side = Side::Both;
};

// The tone's interleaved 16-bit samples.
std::vector<std::int16_t> toneSamples(const ToneSpec& spec);

// Encodes interleaved samples with libvorbisenc into an Ogg Vorbis file.
void encodeOgg(const std::filesystem::path& file, const std::vector<std::int16_t>& samples, int channels, int rate);
void encodeTone(const std::filesystem::path& file, const ToneSpec& spec);

// Encodes the tone with the oggenc program (vorbis-tools) from raw PCM.
void oggencTone(const std::filesystem::path& file, const ToneSpec& spec);

// Copies an Ogg Vorbis file with the sample rate of its identification header replaced, and the
// checksum of that page made good again, so that only the rate is wrong.
void patchSampleRate(const std::filesystem::path& from, const std::filesystem::path& to, std::uint32_t rate);

// Frequency of a stretch of one channel of interleaved stereo, from its zero crossings.
double zeroCrossingFrequency(const std::vector<std::int16_t>& stereo, std::size_t firstFrame, std::size_t frames,
                             int channel, int rate);

// The disk driver's output: interleaved stereo 16-bit samples.
std::vector<std::int16_t> readRaw(const std::filesystem::path& file);

// First and one past the last frame with a non-zero sample; equal when all are zero.
std::pair<std::size_t, std::size_t> soundingFrames(const std::vector<std::int16_t>& stereo);

// Sets an environment variable for the object's life, then restores it.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const std::string& name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    bool m_had;
    std::string m_old;
};

}  // namespace Zelk3D::SoundTest
