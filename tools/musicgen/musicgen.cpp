// Build-time generator of the show's music: the show track "oggs/velmora.ogg" and the loading
// tune "oggs/loading.ogg", synthesised here and encoded with libvorbisenc at 44.1 kHz stereo.
//
// Usage: musicgen <output folder>
//
// Both pieces run at one tempo, 128 beats per minute (a beat is 0.46875 s, exact in binary), the
// timeline editor's starting tempo, so that demo.xml's events and the editor's beat snapping land
// on the beats. The show track has a kick drum on every beat from the first to the last: its
// body sits below 200 Hz, in the low bins that the timeline's spectrum level reads, while
// nothing else in the mix puts much energy there between the beats. The show track lasts 160 s,
// past the timeline's end at 155 s and well inside the player's limit of about 227 s.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int RATE = 44100;
constexpr double BPM = 128.0;
constexpr double BEAT = 60.0 / BPM;
constexpr double PI = 3.14159265358979323846;
constexpr double SHOW_SECONDS = 160.0;
constexpr double LOADING_SECONDS = 24.0;

struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;
    explicit Stereo(double seconds) : left(std::size_t(seconds * RATE)), right(std::size_t(seconds * RATE)) {}
    std::size_t frames() const { return left.size(); }
    void add(std::size_t i, float l, float r)
    {
        if (i < left.size()) {
            left[i] += l;
            right[i] += r;
        }
    }
};

// The generator of the engine's random numbers (state * 214013 + 2531011), for repeatable noise.
struct Noise
{
    std::uint32_t state = 12345;
    float next()
    {
        state = state * 214013u + 2531011u;
        return float((state >> 16) & 0x7FFF) / 16383.5f - 1.0f;
    }
};

double midiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A kick: a sine falling from 150 Hz to 48 Hz with a quick decay.
void kick(Stereo& out, double at, float gain)
{
    const std::size_t start = std::size_t(at * RATE);
    double phase = 0.0;
    for (std::size_t n = 0; n < std::size_t(0.32 * RATE); ++n) {
        const double t = double(n) / RATE;
        const double hz = 48.0 + 102.0 * std::exp(-t * 28.0);
        phase += 2.0 * PI * hz / RATE;
        const float v = gain * float(std::sin(phase) * std::exp(-t * 9.0));
        out.add(start + n, v, v);
    }
}

// A closed hi-hat: differentiated noise (high frequencies only), panned.
void hat(Stereo& out, Noise& noise, double at, float gain, float pan)
{
    const std::size_t start = std::size_t(at * RATE);
    float previous = 0.0f;
    for (std::size_t n = 0; n < std::size_t(0.05 * RATE); ++n) {
        const float white = noise.next();
        const float v = gain * (white - previous) * float(std::exp(-double(n) / RATE * 90.0));
        previous = white;
        out.add(start + n, v * (1.0f - pan), v * (1.0f + pan));
    }
}

// A note of a soft tone with a few harmonics and an attack-release envelope.
void tone(Stereo& out, double at, double seconds, double hz, float gain, float pan, int harmonics,
          double attack, double release)
{
    const std::size_t start = std::size_t(at * RATE);
    const std::size_t length = std::size_t((seconds + release) * RATE);
    for (std::size_t n = 0; n < length; ++n) {
        const double t = double(n) / RATE;
        double env = std::min(1.0, t / attack);
        if (t > seconds) {
            env *= std::exp(-(t - seconds) / (release / 4.0));
        }
        double v = 0.0;
        for (int h = 1; h <= harmonics; ++h) {
            v += std::sin(2.0 * PI * hz * h * t) / (h * h);
        }
        const float s = gain * float(env * v);
        out.add(start + n, s * (1.0f - pan), s * (1.0f + pan));
    }
}

// A minor progression, one chord per bar of four beats (root notes as MIDI numbers).
const int kRoots[4] = {57, 53, 48, 55};       // A, F, C, G
const int kThirds[4] = {3, 4, 4, 4};          // minor on A, major on the rest
const int kArpeggio[8] = {0, 7, 12, 7, 3, 7, 12, 19};

void showTrack(Stereo& out)
{
    Noise noise;
    const int beats = int(SHOW_SECONDS / BEAT);
    for (int b = 0; b < beats; ++b) {
        const double at = b * BEAT;
        const int bar = b / 4;
        const int chord = bar % 4;
        // The beat: one kick on every beat, the whole track long.
        kick(out, at, 0.85f);
        // Hats on the off-beats and quieter sixteenths after the first bars.
        hat(out, noise, at + BEAT / 2, 0.16f, (b % 2) ? 0.3f : -0.3f);
        if (b >= 16) {
            hat(out, noise, at + BEAT / 4, 0.05f, 0.5f);
            hat(out, noise, at + 3 * BEAT / 4, 0.05f, -0.5f);
        }
        // Bass: a short note on the beat, under the kick, quiet and gone before the off-beat.
        tone(out, at + 0.02, BEAT * 0.3, midiHz(kRoots[chord] - 24), 0.08f, 0.0f, 3, 0.01, 0.05);
        // Pad: the chord held for the bar, soft and wide.
        if (b % 4 == 0) {
            const int root = kRoots[chord];
            const int notes[3] = {root, root + kThirds[chord], root + 7};
            for (int k = 0; k < 3; ++k) {
                tone(out, at, BEAT * 4, midiHz(notes[k] + 12), 0.022f, (k - 1) * 0.4f, 2, 0.3, 0.4);
            }
        }
        // Lead arpeggio in eighths, two octaves up, from the second section on.
        if (b >= 32 && b < beats - 8) {
            for (int e = 0; e < 2; ++e) {
                const int step = (b * 2 + e) % 8;
                tone(out, at + e * BEAT / 2, BEAT * 0.35, midiHz(kRoots[chord] + 24 + kArpeggio[step]), 0.03f,
                     e ? 0.35f : -0.35f, 3, 0.005, 0.1);
            }
        }
    }
    // Fade the last two seconds.
    const std::size_t fade = std::size_t(2.0 * RATE);
    for (std::size_t n = 0; n < fade; ++n) {
        const float g = float(fade - n) / float(fade);
        out.left[out.frames() - fade + n] *= g;
        out.right[out.frames() - fade + n] *= g;
    }
}

void loadingTune(Stereo& out)
{
    const int beats = int(LOADING_SECONDS / BEAT);
    for (int b = 0; b < beats; ++b) {
        const double at = b * BEAT;
        const int chord = (b / 8) % 4;
        if (b % 8 == 0) {
            const int root = kRoots[chord];
            const int notes[3] = {root, root + kThirds[chord], root + 7};
            for (int k = 0; k < 3; ++k) {
                tone(out, at, BEAT * 8, midiHz(notes[k]), 0.05f, (k - 1) * 0.5f, 2, 1.0, 1.0);
            }
        }
        tone(out, at, BEAT * 0.5, midiHz(kRoots[chord] + 24 + kArpeggio[b % 8]), 0.04f, (b % 2) ? 0.4f : -0.4f, 2,
             0.01, 0.4);
    }
    const std::size_t fade = std::size_t(3.0 * RATE);
    for (std::size_t n = 0; n < fade; ++n) {
        const float g = float(fade - n) / float(fade);
        out.left[out.frames() - fade + n] *= g;
        out.right[out.frames() - fade + n] *= g;
    }
}

void writePages(ogg_stream_state& stream, std::ofstream& file, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        file.write(reinterpret_cast<const char*>(page.header), page.header_len);
        file.write(reinterpret_cast<const char*>(page.body), page.body_len);
    }
}

// Encodes the samples (clipped to [-1, 1]) as a 44.1 kHz stereo Ogg Vorbis file. The quality is
// low on purpose: the build encodes every time the generator changes, on machines of two cores.
void encode(const Stereo& sound, const fs::path& path, const std::string& title)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, RATE, 0.1f) != 0) {
        throw std::runtime_error("libvorbisenc refused 44100 Hz stereo at quality 0.1");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", title.c_str());
    vorbis_comment_add_tag(&comment, "BPM", "128");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x5a454c4b);

    std::ofstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot write " + path.string());
    }
    ogg_packet header, commentPacket, codePacket;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codePacket);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codePacket);
    writePages(stream, file, true);

    constexpr std::size_t CHUNK = 4096;
    std::size_t at = 0;
    bool ended = false;
    while (!ended) {
        const std::size_t n = std::min(CHUNK, sound.frames() - at);
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, int(n));
            for (std::size_t i = 0; i < n; ++i) {
                buffer[0][i] = std::max(-1.0f, std::min(1.0f, sound.left[at + i]));
                buffer[1][i] = std::max(-1.0f, std::min(1.0f, sound.right[at + i]));
            }
            vorbis_analysis_wrote(&dsp, int(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                writePages(stream, file, false);
                ended = packet.e_o_s != 0;
            }
        }
    }
    writePages(stream, file, true);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    if (!file.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: musicgen <output folder>\n";
        return 2;
    }
    try {
        const fs::path folder = fs::path(argv[1]) / "oggs";
        fs::create_directories(folder);
        Stereo show(SHOW_SECONDS);
        showTrack(show);
        encode(show, folder / "velmora.ogg", "Velmora");
        Stereo loading(LOADING_SECONDS);
        loadingTune(loading);
        encode(loading, folder / "loading.ogg", "Loading");
    } catch (const std::exception& e) {
        std::cerr << "musicgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
