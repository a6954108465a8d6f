// Ogg Vorbis fixtures encoded at test time, and the disk driver's output read back.
#include "sonavex/SoundFixtures.h"

#include <vorbis/vorbisenc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

namespace Zelk3D::SoundTest {

// Frame count is round(seconds × rate), so 2.0 s at 44100 Hz gives 88200 frames, and 176400
// interleaved samples in stereo. Each frame computes one sine value and copies it to every channel
// that is not silenced.
std::vector<std::int16_t> toneSamples(const ToneSpec& spec)
{
    const std::size_t frames = static_cast<std::size_t>(std::lround(spec.seconds * spec.rate));
    std::vector<std::int16_t> samples(frames * spec.channels);
    // Phase advance per frame in radians: 1000 Hz at 44100 Hz steps about 0.1425 rad, which is one
    // cycle every 44.1 frames.
    const double step = 2.0 * M_PI * spec.frequency / spec.rate;
    for (std::size_t i = 0; i < frames; ++i) {
        const auto value = static_cast<std::int16_t>(std::lround(spec.amplitude * 32767.0 * std::sin(step * i)));
        for (int c = 0; c < spec.channels; ++c) {
            // Only channels 0 and 1 can be silenced, so channels 2 and up always carry the tone
            // whatever the side.
            const bool silent = (c == 0 && spec.side == Side::RightOnly) || (c == 1 && spec.side == Side::LeftOnly);
            samples[i * spec.channels + c] = silent ? 0 : value;
        }
    }
    return samples;
}

namespace {

// With flush set, ogg_stream_flush also emits a partly filled page; otherwise ogg_stream_pageout
// emits only pages that are complete. Each page is written as header bytes then body bytes.
void writePages(std::ofstream& out, ogg_stream_state& stream, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) != 0 : ogg_stream_pageout(&stream, &page) != 0) {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    }
}

}  // namespace

void encodeOgg(const std::filesystem::path& file, const std::vector<std::int16_t>& samples, int channels, int rate)
{
    vorbis_info info;
    vorbis_info_init(&info);
    // Quality 0.5 on libvorbisenc's VBR scale; a refused channel count or rate throws before any
    // other state exists.
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.5f) != 0) {
        vorbis_info_clear(&info);  // a refused set-up may still have allocated its tables
        throw std::runtime_error("libvorbisenc refuses " + std::to_string(channels) + " channels at " + std::to_string(rate));
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // Incremented on every call, so each file encoded in one process gets a different stream
    // serial. The two links of a chained fixture therefore never share one.
    static int serial = 1000;
    ogg_stream_init(&stream, ++serial);
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    std::ofstream out(file, std::ios::binary);
    // Flushing here ends the three header packets on their own pages, so the first audio packet
    // starts on a new page.
    writePages(out, stream, true);

    // Any trailing samples that do not fill a whole frame are dropped.
    const std::size_t frames = samples.size() / channels;
    const std::size_t chunk = 4096;
    // Uses <= so one extra pass runs with n == 0. For 88200 frames that is 21 chunks of 4096, one
    // of 2184, then the empty pass.
    for (std::size_t done = 0; done <= frames;) {
        const std::size_t n = std::min(chunk, frames - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i) {
                for (int c = 0; c < channels; ++c) {
                    // The encoder's buffer is planar, one array per channel, while samples is
                    // interleaved. Dividing by 32768 maps -32768 to -1.0 and 32767 to just under
                    // 1.0.
                    buffer[c][i] = samples[(done + i) * channels + c] / 32768.0f;
                }
            }
        }
        // A count of 0 marks the end of input, which lets the encoder release its final blocks and
        // the end-of-stream packet before the break below.
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                writePages(out, stream, false);
            }
        }
        if (n == 0) {
            break;
        }
        done += n;
    }
    // Writes the last, partly filled page that pageout held back.
    writePages(out, stream, true);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
}

void encodeTone(const std::filesystem::path& file, const ToneSpec& spec)
{
    encodeOgg(file, toneSamples(spec), spec.channels, spec.rate);
}

void oggencTone(const std::filesystem::path& file, const ToneSpec& spec)
{
    const std::vector<std::int16_t> samples = toneSamples(spec);
    const std::filesystem::path raw = file.string() + ".raw";
    {
        std::ofstream out(raw, std::ios::binary);
        out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    }
    const std::string command = "oggenc -Q -r -B 16 -C " + std::to_string(spec.channels) + " -R " +
                                std::to_string(spec.rate) + " -o '" + file.string() + "' '" + raw.string() + "'";
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("oggenc failed: " + command);
    }
    std::filesystem::remove(raw);
}

// Counts rising crossings (negative to non-negative) of one channel, treating the data as two
// channels per frame. The crossings after the first are whole cycles spanning lastCrossing −
// firstCrossing frames. For example, 11 crossings over 441 frames at 44100 Hz give 10 × 44100 /
// 441 = 1000 Hz. firstFrame + frames must not exceed the frame count.
double zeroCrossingFrequency(const std::vector<std::int16_t>& stereo, std::size_t firstFrame, std::size_t frames,
                             int channel, int rate)
{
    std::size_t crossings = 0;
    std::size_t firstCrossing = 0;
    std::size_t lastCrossing = 0;
    for (std::size_t i = firstFrame + 1; i < firstFrame + frames; ++i) {
        const int previous = stereo[(i - 1) * 2 + channel];
        const int current = stereo[i * 2 + channel];
        if (previous < 0 && current >= 0) {
            if (crossings == 0) {
                firstCrossing = i;
            }
            lastCrossing = i;
            ++crossings;
        }
    }
    // Zero or one crossing measures no whole cycle, so 0.0 is returned.
    if (crossings < 2) {
        return 0.0;
    }
    return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(lastCrossing - firstCrossing);
}

std::vector<std::int16_t> readRaw(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Bytes / 4 whole stereo frames, two samples each, are copied in host byte order. A 10-byte
    // file yields 2 frames: 4 samples from 8 bytes, with the 2 leftover bytes ignored.
    std::vector<std::int16_t> samples(bytes.size() / 4 * 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

std::pair<std::size_t, std::size_t> soundingFrames(const std::vector<std::int16_t>& stereo)
{
    // Starts past the last frame so that an empty or all-zero input leaves first > end, which is
    // returned as (0, 0). Nonzero frames 3 and 7 alone give (3, 8).
    std::size_t first = stereo.size() / 2;
    std::size_t end = 0;
    for (std::size_t i = 0; i < stereo.size() / 2; ++i) {
        if (stereo[i * 2] != 0 || stereo[i * 2 + 1] != 0) {
            first = std::min(first, i);
            end = i + 1;
        }
    }
    return first < end ? std::make_pair(first, end) : std::make_pair(end, end);
}

ScopedEnvironment::ScopedEnvironment(const std::string& name, const std::string& value) : m_name(name)
{
    // The old value is copied into m_old because setenv may invalidate the pointer getenv
    // returned.
    const char* old = std::getenv(name.c_str());
    m_had = old != nullptr;
    m_old = m_had ? old : "";
    setenv(name.c_str(), value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (m_had) {
        // Restores the previous value, or removes the variable if it did not exist before
        // construction.
        setenv(m_name.c_str(), m_old.c_str(), 1);
    } else {
        unsetenv(m_name.c_str());
    }
}

namespace {

// The Ogg page checksum: CRC-32 with the polynomial 0x04c11db7, not reflected, starting at 0.
std::uint32_t oggChecksum(const std::string& page)
{
    std::uint32_t crc = 0;
    // Each byte is XORed into the top eight bits, then shifted out most significant bit first, one
    // bit per step.
    for (unsigned char byte : page) {
        crc ^= std::uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
        }
    }
    return crc;
}

// Writes the low byte first; the caller must ensure at + 4 <= bytes.size().
void putLittleEndian(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + std::size_t(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

}  // namespace

void patchSampleRate(const std::filesystem::path& from, const std::filesystem::path& to, std::uint32_t rate)
{
    std::ifstream in(from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first page holds the identification packet alone: "\x01vorbis", version (4 bytes),
    // channels (1), rate (4).
    const std::size_t header = bytes.find("\x01vorbis");
    // 27 bytes is the fixed part of an Ogg page header, which must start with "OggS".
    if (bytes.size() < 27 || bytes.compare(0, 4, "OggS") != 0 || header == std::string::npos) {
        throw std::runtime_error(from.string() + " is not an Ogg Vorbis file");
    }
    // Skips 1 type byte, 6 for "vorbis", 4 for the version and 1 for the channel count, landing on
    // the rate field at offset 12.
    putLittleEndian(bytes, header + 12, rate);
    // Byte 26 holds the segment count; the lacing bytes after it sum to the body length. The first
    // page therefore spans 27 + segments + that sum bytes.
    const std::size_t segments = static_cast<unsigned char>(bytes[26]);
    std::size_t length = 27 + segments;
    for (std::size_t i = 0; i < segments; ++i) {
        length += static_cast<unsigned char>(bytes[27 + i]);
    }
    // The checksum field at bytes 22–25 must be zero while the CRC is computed over the page.
    putLittleEndian(bytes, 22, 0);
    putLittleEndian(bytes, 22, oggChecksum(bytes.substr(0, length)));
    // Everything after the first page is copied unchanged.
    std::ofstream(to, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace Zelk3D::SoundTest

// libvorbisenc keeps one 2848-byte table it allocates while setting up a six-channel encoder;
// the leak checker of sanitizer builds is told it is the library's, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer reads this hook at start-up, one rule per line; a leak: rule matches any
    // allocation stack containing the named function.
    return "leak:vorbis_encode_setup_init\n";
}
