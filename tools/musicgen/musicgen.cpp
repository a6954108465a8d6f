// Build-time generator of the show's music: the show track "oggs/velmora.ogg" and the loading
// tune "oggs/loading.ogg", synthesised here and encoded with libvorbisenc at 44.1 kHz stereo.
//
// Usage: musicgen <output folder>
//
// Both pieces run at one tempo, 128 beats per minute (a beat is 0.46875 s, exact in binary), the
// timeline editor's starting tempo, so that demo.xml's events and the editor's beat snapping land
// on the beats. The show track is a piece in sections of whole bars that the timeline's cuts
// follow (the section table below): an opening without drums, two build-ups, a drive, two
// grooves, a break without drums, a build-up back into a climax, a last groove and a close
// that ends on one chord and fades to silence before the timeline ends at 155 s. The sections
// with drums rise in level from the first build-up through the grooves to the climax, which adds
// a fuller kick, pad and an off-beat bass. Wherever the kick plays it plays on every beat: its
// body sits below 200 Hz, in the low bins that the timeline's spectrum level reads. The scenes
// whose parameters follow that level play over the build-ups and the drive: there nothing else
// in the mix puts much energy in those bins between the beats, and the kicks, quieter than
// later, still fill the level on the beat. The track
// lasts 160 s (silent after the close), past the timeline's end and well inside the player's
// limit of about 227 s.
#include <vorbis/vorbisenc.h>

#include <algorithm>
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

// A kick: a sine falling from 150 Hz to 48 Hz that decays at the given rate, its last 20 ms
// faded out so that it ends without a step.
void kick(Stereo& out, double at, float gain, double decay = 9.0, double seconds = 0.32)
{
    const std::size_t start = std::size_t(at * RATE);
    double phase = 0.0;
    for (std::size_t n = 0; n < std::size_t(seconds * RATE); ++n) {
        const double t = double(n) / RATE;
        const double hz = 48.0 + 102.0 * std::exp(-t * 28.0);
        phase += 2.0 * PI * hz / RATE;
        const double tail = std::min(1.0, (seconds - t) / 0.02);
        const float v = gain * float(std::sin(phase) * std::exp(-t * decay) * tail);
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
// The second groove's progression: D minor, A minor, F, G.
const int kRootsB[4] = {50, 57, 53, 55};
const int kThirdsB[4] = {3, 3, 4, 4};
const int kArpeggio[8] = {0, 7, 12, 7, 3, 7, 12, 19};

// The sections, in bars of four beats (a bar is 1.875 s; eight bars are 15 s).
enum Part { OPENING, BUILD_A, BUILD_B, DRIVE, GROOVE, GROOVE_B, BREAK, RISE, CLIMAX, LAST_GROOVE, CLOSE };
struct Section
{
    Part part;
    int firstBar;
    int bars;
};
const Section kSections[] = {
    {OPENING, 0, 8},    // 0 - 15 s
    {BUILD_A, 8, 8},    // 15 - 30 s
    {BUILD_B, 16, 8},   // 30 - 45 s
    {DRIVE, 24, 8},     // 45 - 60 s
    {GROOVE, 32, 8},    // 60 - 75 s
    {GROOVE_B, 40, 8},  // 75 - 90 s
    {BREAK, 48, 8},     // 90 - 105 s
    {RISE, 56, 6},      // 105 - 116.25 s
    {CLIMAX, 62, 10},   // 116.25 - 135 s
    {LAST_GROOVE, 72, 8},  // 135 - 150 s
    {CLOSE, 80, 3},     // 150 - 155.625 s: one chord, faded out by CLOSE_SILENT
};
// The close fades out as the picture does: demo.xml's brightness cut runs linearly from nothing
// at 151.875 s to all of the picture at 154.6875 s, and the sound's level falls linearly over
// the same span, so sound and picture die away together.
constexpr double CLOSE_FADE_FROM = 151.875;
constexpr double CLOSE_SILENT = 154.6875;

// The level of each section's notes: the sections with drums rise from the first build-up
// through the drive and the grooves to the climax (which adds to that its fuller kick and the
// off-beat bass). The build-ups and the drive stay loud enough that their kicks still fill the
// spectrum level on the beat.
float levelOf(Part part)
{
    switch (part) {
    case BUILD_A: return 0.8f;
    case BUILD_B: return 0.86f;
    case DRIVE: return 0.92f;
    case RISE: return 0.94f;
    default: return 1.0f;
    }
}

const Section& sectionOf(int bar)
{
    for (const Section& section : kSections) {
        if (bar >= section.firstBar && bar < section.firstBar + section.bars) {
            return section;
        }
    }
    return kSections[sizeof kSections / sizeof kSections[0] - 1];
}

// A clap or snare: a short burst of differentiated noise with a second, later tap.
void clap(Stereo& out, Noise& noise, double at, float gain)
{
    for (double tap : {0.0, 0.012}) {
        const std::size_t start = std::size_t((at + tap) * RATE);
        float previous = 0.0f;
        for (std::size_t n = 0; n < std::size_t(0.12 * RATE); ++n) {
            const float white = noise.next();
            const float v = gain * (white - previous) * float(std::exp(-double(n) / RATE * 30.0));
            previous = white;
            out.add(start + n, v * 0.9f, v);
        }
    }
}

// A crash: a long tail of high noise.
void crash(Stereo& out, Noise& noise, double at, float gain)
{
    const std::size_t start = std::size_t(at * RATE);
    float previous = 0.0f;
    for (std::size_t n = 0; n < std::size_t(2.5 * RATE); ++n) {
        const float white = noise.next();
        const float v = gain * (white - previous) * float(std::exp(-double(n) / RATE * 2.2));
        previous = white;
        out.add(start + n, v, v * 0.85f);
    }
}

// A noise swell over the span whose brightness and loudness rise to its end.
void riser(Stereo& out, Noise& noise, double from, double to, float gain)
{
    const std::size_t start = std::size_t(from * RATE);
    const std::size_t length = std::size_t((to - from) * RATE);
    float low = 0.0f;
    for (std::size_t n = 0; n < length; ++n) {
        const float x = float(n) / float(length);
        const float white = noise.next();
        low += (0.02f + 0.5f * x * x) * (white - low);
        const float v = gain * x * x * (white - low);
        out.add(start + n, v * (1.0f - 0.3f * x), v * (0.7f + 0.3f * x));
    }
}

void chordOf(int bar, bool second, int& root, int& third)
{
    const int chord = bar % 4;
    root = second ? kRootsB[chord] : kRoots[chord];
    third = second ? kThirdsB[chord] : kThirds[chord];
}

void showTrack(Stereo& out)
{
    Noise noise;
    const int lastBar = kSections[sizeof kSections / sizeof kSections[0] - 1].firstBar;
    for (int bar = 0; bar < lastBar; ++bar) {
        const Section& section = sectionOf(bar);
        const int inSection = bar - section.firstBar;
        const bool second = section.part == GROOVE_B;
        int root = 0, third = 0;
        chordOf(bar, second, root, third);
        const bool kicks = section.part != OPENING && section.part != BREAK &&
                           !(section.part == RISE && inSection < 2);
        const bool bass = kicks && section.part != RISE;
        const bool busy = section.part == BUILD_B || section.part == DRIVE || section.part == GROOVE ||
                          section.part == GROOVE_B || section.part == CLIMAX || section.part == LAST_GROOVE;
        const bool lead = section.part == DRIVE || section.part == GROOVE || section.part == GROOVE_B ||
                          section.part == CLIMAX || section.part == LAST_GROOVE;
        const bool climax = section.part == CLIMAX;
        const float level = levelOf(section.part);
        const float padGain = section.part == BREAK || section.part == OPENING || climax ? 0.03f : 0.022f * level;
        const double barStart = bar * 4 * BEAT;

        // The pad: the chord held for the bar, soft and wide.
        const int notes[3] = {root, root + third, root + 7};
        for (int k = 0; k < 3; ++k) {
            tone(out, barStart, BEAT * 4, midiHz(notes[k] + 12), padGain, (k - 1) * 0.4f, 2, 0.3, 0.4);
        }
        for (int b = 0; b < 4; ++b) {
            const double at = barStart + b * BEAT;
            const int beat = bar * 4 + b;
            if (climax) {
                // A longer body, a little lower so that it keeps its headroom.
                kick(out, at, 0.75f, 6.0, 0.44);
            } else if (kicks) {
                kick(out, at, 0.85f * level);
            } else if (section.part == RISE) {
                // The first bars of the rise: the kick on every other beat, coming back.
                if (b % 2 == 0) kick(out, at, 0.6f * level);
            }
            if (bass) {
                // A short note on the beat, under the kick, quiet and gone before the off-beat.
                tone(out, at + 0.02, BEAT * 0.3, midiHz(root - 24), 0.08f * level, 0.0f, 3, 0.01, 0.05);
            }
            // The climax and the last groove: a bass on the off-beat, between the kicks, gone
            // before the next beat.
            if (climax || section.part == LAST_GROOVE) {
                tone(out, at + BEAT / 2, BEAT * 0.36, midiHz(root - 12), climax ? 0.3f : 0.12f, 0.0f, 3, 0.01, 0.04);
            }
            // Hats on the off-beats from the fifth bar of the opening; quieter sixteenths when busy.
            if (section.part != BREAK && (section.part != OPENING || inSection >= 4)) {
                hat(out, noise, at + BEAT / 2, section.part == OPENING ? 0.08f : 0.16f * level, (beat % 2) ? 0.3f : -0.3f);
            }
            if (busy) {
                hat(out, noise, at + BEAT / 4, 0.05f * level, 0.5f);
                hat(out, noise, at + 3 * BEAT / 4, 0.05f * level, -0.5f);
            }
            // Claps on the second and fourth beats of the busier sections.
            if ((section.part == BUILD_B || section.part == CLIMAX || section.part == DRIVE) && b % 2 == 1) {
                clap(out, noise, at, 0.05f * level);
            }
            // The opening and the break: a slow arpeggio, an octave lower in the break.
            if (section.part == OPENING || section.part == BREAK) {
                const int octave = section.part == BREAK ? 12 : 24;
                tone(out, at, BEAT * 0.6, midiHz(root + octave + kArpeggio[beat % 8]), 0.035f,
                     (beat % 2) ? 0.4f : -0.4f, 2, 0.01, 0.5);
            }
            // The lead: eighths two octaves up (three in the climax).
            if (lead) {
                const int octave = section.part == CLIMAX ? 36 : 24;
                const float gain = section.part == LAST_GROOVE ? 0.022f : 0.03f * level;
                for (int e = 0; e < 2; ++e) {
                    const int step = (beat * 2 + e) % 8;
                    tone(out, at + e * BEAT / 2, BEAT * 0.35, midiHz(root + octave + kArpeggio[step]), gain,
                         e ? 0.35f : -0.35f, 3, 0.005, 0.1);
                }
            }
            // The rise: a snare roll that doubles its rate every two bars and grows louder.
            if (section.part == RISE) {
                const int perBeat = inSection < 2 ? 1 : inSection < 4 ? 2 : 4;
                const float gain = 0.015f + 0.05f * float(inSection * 4 + b) / 24.0f;
                for (int k = 0; k < perBeat; ++k) {
                    clap(out, noise, at + k * BEAT / perBeat, gain * level);
                }
            }
        }
        // In the break a long melody note per bar: the chord's fifth, then its root above.
        if (section.part == BREAK) {
            tone(out, barStart, BEAT * 3.5, midiHz(root + 19 + (bar % 2) * 5), 0.04f, 0.0f, 4, 0.2, 0.8);
        }
        // Swells into the sections that follow them, and crashes on their first beat.
        if (section.part == OPENING && inSection == 7) {
            riser(out, noise, barStart, barStart + 4 * BEAT, 0.1f);
        }
        if (section.part == RISE && inSection >= 2) {
            if (inSection == 2) riser(out, noise, barStart, (section.firstBar + section.bars) * 4 * BEAT, 0.1f);
        }
        if (inSection == 0 && section.part != OPENING && section.part != BREAK) {
            crash(out, noise, barStart, climax ? 0.08f : 0.06f * level);
        }
    }

    // The close: a last kick and crash under one long A minor chord, then a fade to silence.
    const double close = lastBar * 4 * BEAT;
    kick(out, close, 0.85f);
    crash(out, noise, close, 0.07f);
    tone(out, close + 0.02, BEAT * 2, midiHz(kRoots[0] - 24), 0.1f, 0.0f, 3, 0.01, 1.0);
    for (int note : {57, 60, 64, 69, 72}) {
        tone(out, close, 3.5, midiHz(note), 0.03f, (note % 2) ? 0.3f : -0.3f, 3, 0.05, 1.5);
    }
    for (int k = 0; k < 6; ++k) {
        tone(out, close + k * BEAT * 1.5, BEAT, midiHz(69 + 12 + kArpeggio[k % 8]), 0.025f, (k % 2) ? 0.4f : -0.4f,
             2, 0.01, 0.6);
    }
    for (std::size_t n = std::size_t(CLOSE_FADE_FROM * RATE); n < out.frames(); ++n) {
        const double t = double(n) / RATE;
        const double x = std::min(1.0, (t - CLOSE_FADE_FROM) / (CLOSE_SILENT - CLOSE_FADE_FROM));
        const float g = float(1.0 - x);
        out.left[n] *= g;
        out.right[n] *= g;
    }
    float peak = 0.0f;
    std::size_t at = 0;
    for (std::size_t n = 0; n < out.frames(); ++n) {
        const float v = std::max(std::fabs(out.left[n]), std::fabs(out.right[n]));
        if (v > peak) {
            peak = v;
            at = n;
        }
    }
    if (peak > 0.98f) {
        std::cerr << "musicgen: the show track peaks at " << peak << " at " << double(at) / RATE << " s and clips\n";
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
