// The show's music as the build made it: both tracks 44.1 kHz stereo Ogg Vorbis, the show track
// outlasting the timeline within the player's limit, the loading tune covering a slow start-up,
// the show track's beat: at 128 beats per minute the spectrum level (the timeline's own measure,
// from the player's own transform) is higher on every beat than between the beats all through the
// events of the effects that demo.xml binds to it; and its shape: a break quieter than the climax,
// a close that fades to silence before the timeline's end, so the show does not stop mid-note, an
// arc of loudness from the first build-up through the grooves to the climax with headroom left,
// and a sound that falls silent as the last picture goes black.
#include "Support/TestFolder.h"

#include "Common/Xml/Z3D_XMLDocument.h"
#include "Common/Xml/Z3D_XMLParser.h"

#include "sonavex/oggplayerbase.h"
#include "sonavex/oggplayerdx.h"
#include "zds/ZDS_EffectManager.h"

#include <vorbis/vorbisfile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace Zelk3D;

namespace {

constexpr double kBeat = 60.0 / 128.0;
constexpr double kEndTime = 155.0;

struct Decoded
{
    long rate = 0;
    int channels = 0;
    std::vector<std::int16_t> left;
    std::vector<std::int16_t> right;
};

Decoded decode(const std::string& path)
{
    Decoded result;
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) {
        ADD_FAILURE() << "cannot open " << path;
        return result;
    }
    const vorbis_info* info = ov_info(&file, -1);
    result.rate = info->rate;
    result.channels = info->channels;
    std::vector<char> buffer(1 << 16);
    int section = 0;
    for (;;) {
        const long bytes = ov_read(&file, buffer.data(), int(buffer.size()), 0, 2, 1, &section);
        if (bytes <= 0) {
            break;
        }
        const auto* samples = reinterpret_cast<const std::int16_t*>(buffer.data());
        for (long i = 0; i < bytes / 2; i += result.channels) {
            result.left.push_back(samples[i]);
            result.right.push_back(samples[i + result.channels - 1]);
        }
    }
    ov_clear(&file);
    return result;
}

// The player's transform, reached through a player that plays nothing.
class Transform : public OggPlayerBase
{
public:
    void load(int, const std::string&) override {}
    void play(int) override {}
    void stop(int) override {}
    void pause(int) override {}
    void seek(int, float) override {}
    float getTime() override { return 0.0f; }
    void unload(int) override {}
    float* getSpectrum(int, int) override { return m_work; }
    void unloadAll() override {}

    // The level the timeline reads when the play cursor is at the sample: 256 left samples,
    // size code 2.
    float levelAt(const std::vector<std::int16_t>& left, std::size_t at)
    {
        for (std::size_t i = 0; i < 256; ++i) {
            m_work[i] = at + i < left.size() ? float(left[at + i]) : 0.0f;
        }
        computeSpectrum(m_work, 2);
        return EffectManager::spectrumLevel(m_work);
    }
};

TEST(Music, TheShowTrackOutlastsTheTimelineWithinThePlayersLimit)
{
    const Decoded show = decode((TestSupport::runFolder() / "oggs" / "velmora.ogg").string());
    EXPECT_EQ(show.rate, 44100);
    EXPECT_EQ(show.channels, 2);
    const double seconds = double(show.left.size()) / 44100.0;
    EXPECT_GT(seconds, kEndTime + 1.0);
    EXPECT_LT(show.left.size() * 4.0, double(OggPlayerDX::MAX_TRACK_BYTES));

    const Decoded loading = decode((TestSupport::runFolder() / "oggs" / "loading.ogg").string());
    EXPECT_EQ(loading.rate, 44100);
    EXPECT_EQ(loading.channels, 2);
    EXPECT_GT(double(loading.left.size()) / 44100.0, 15.0);
}

SharedPtr<XMLDocument> readTimeline()
{
    std::ifstream file(TestSupport::runFolder() / "demo.xml");
    XMLParser parser;
    parser.setInputStream(&file);
    return parser.parse();
}

double numberOf(const XMLElement* element, const char* attribute)
{
    return std::stod(element->findAttribute(attribute)->getValue());
}

// The spans of the timeline's events whose effect has a parameter bound to the spectrum.
std::vector<std::pair<double, double>> boundSpans()
{
    const SharedPtr<XMLDocument> document = readTimeline();
    const XMLElement* timeline = document->findElement("Timeline");
    std::set<std::string> bound;
    for (std::size_t i = 0; const XMLElement* binding = timeline->findElement("SpectrumBinding", i); ++i) {
        bound.insert(binding->findElement("Param")->findAttribute("Effect")->getValue());
    }
    std::vector<std::pair<double, double>> spans;
    for (std::size_t l = 0; const XMLElement* layer = timeline->findElement("Layer", l); ++l) {
        for (std::size_t e = 0; const XMLElement* event = layer->findElement("Event", e); ++e) {
            if (bound.count(event->findAttribute("Effect")->getValue())) {
                spans.emplace_back(std::stod(event->findAttribute("StartTime")->getValue()),
                                   std::stod(event->findAttribute("StopTime")->getValue()));
            }
        }
    }
    return spans;
}

double rms(const std::vector<std::int16_t>& left, double from, double to)
{
    double sum = 0.0;
    const std::size_t first = std::size_t(from * 44100.0), last = std::size_t(to * 44100.0);
    for (std::size_t i = first; i < last && i < left.size(); ++i) {
        sum += double(left[i]) * double(left[i]);
    }
    return std::sqrt(sum / double(last - first)) / 32768.0;
}

double dBFS(double level) { return 20.0 * std::log10(level); }

TEST(Music, TheSpectrumLevelIsHigherOnEveryBeatThanBetweenTheBeatsWhileABoundEffectRuns)
{
    const Decoded show = decode((TestSupport::runFolder() / "oggs" / "velmora.ogg").string());
    ASSERT_EQ(show.rate, 44100);
    const std::vector<std::pair<double, double>> spans = boundSpans();
    ASSERT_FALSE(spans.empty());
    Transform transform;
    int beats = 0;
    double onSum = 0.0;
    double betweenSum = 0.0;
    for (const auto& [start, stop] : spans) {
        for (int beat = int(std::ceil(start / kBeat - 1e-6)); beat * kBeat < stop; ++beat) {
            const double on = beat * kBeat;
            const float levelOn = transform.levelAt(show.left, std::size_t(on * 44100.0));
            const float levelBetween = transform.levelAt(show.left, std::size_t((on + kBeat / 2) * 44100.0));
            EXPECT_GT(levelOn, levelBetween + 0.3f) << "beat " << beat << " at " << on << " s";
            onSum += levelOn;
            betweenSum += levelBetween;
            ++beats;
        }
    }
    // Bound parameters swing over most of their range on the beat.
    EXPECT_GT(onSum / beats, 0.8);
    EXPECT_LT(betweenSum / beats, 0.3);
}

TEST(Music, TheBreakIsQuieterThanTheClimaxAndTheCloseFadesToSilenceBeforeTheEnd)
{
    const Decoded show = decode((TestSupport::runFolder() / "oggs" / "velmora.ogg").string());
    ASSERT_EQ(show.rate, 44100);
    // The break (90 - 105 s) against the climax (116.25 - 135 s).
    EXPECT_LT(rms(show.left, 90.0, 105.0), 0.5 * rms(show.left, 116.25, 135.0));
    // The close plays a last phrase, then the sound dies away with the picture (below -40 dBFS
    // over the last second), silent for the last quarter second before the show stops at 155 s.
    EXPECT_GT(rms(show.left, 150.0, 151.0), 0.02);
    EXPECT_LT(rms(show.left, kEndTime - 1.0, kEndTime), 0.01);
    EXPECT_LT(rms(show.left, kEndTime - 0.25, kEndTime), 0.0001);
    EXPECT_LT(rms(show.left, kEndTime, kEndTime + 1.0), 0.0001);
}

// The sections with drums give the piece its arc: the climax (116.25 - 135 s) at least 3 dB above
// the first build-up (15 - 30 s), each groove louder than that build-up and quieter than the
// climax; and however loud, every sample keeps its headroom below full scale.
TEST(Music, TheClimaxStandsAboveTheFirstBuildUpWithTheGroovesBetweenAndNothingClips)
{
    const Decoded show = decode((TestSupport::runFolder() / "oggs" / "velmora.ogg").string());
    ASSERT_EQ(show.rate, 44100);
    const double buildUp = dBFS(rms(show.left, 15.0, 30.0));
    const double climax = dBFS(rms(show.left, 116.25, 135.0));
    EXPECT_GE(climax, buildUp + 3.0) << "first build-up " << buildUp << " dBFS, climax " << climax << " dBFS";
    struct Case
    {
        const char* name;
        double from;
        double to;
    };
    const Case grooves[] = {{"groove", 60.0, 75.0}, {"second groove", 75.0, 90.0}, {"last groove", 135.0, 150.0}};
    for (const Case& groove : grooves) {
        const double level = dBFS(rms(show.left, groove.from, groove.to));
        EXPECT_GT(level, buildUp) << groove.name;
        EXPECT_LT(level, climax) << groove.name;
    }
    int peak = 0;
    for (const std::vector<std::int16_t>* channel : {&show.left, &show.right}) {
        for (std::int16_t v : *channel) {
            peak = std::max(peak, std::abs(int(v)));
        }
    }
    EXPECT_LT(dBFS(peak / 32768.0), -0.3) << "the track peaks at " << peak;
}

// The moment the last picture is all black: the brightness cut that runs over the show's end
// takes the value it subtracts from every channel up to 1, and no pixel is brighter than that.
double pictureBlackFrom(const XMLElement* timeline)
{
    bool cutAtTheEnd = false;
    for (std::size_t l = 0; const XMLElement* layer = timeline->findElement("Layer", l); ++l) {
        for (std::size_t e = 0; const XMLElement* event = layer->findElement("Event", e); ++e) {
            cutAtTheEnd = cutAtTheEnd || (event->findAttribute("Effect")->getValue() == "Brightness" &&
                                          numberOf(event, "StartTime") < kEndTime && numberOf(event, "StopTime") >= kEndTime);
        }
    }
    EXPECT_TRUE(cutAtTheEnd) << "no brightness cut runs over the show's end";
    double black = 1e9;
    for (std::size_t l = 0; const XMLElement* layer = timeline->findElement("Layer", l); ++l) {
        for (std::size_t s = 0; const XMLElement* sub = layer->findElement("SubLayer", s); ++s) {
            for (std::size_t i = 0; const XMLElement* interpolation = sub->findElement("Interpolation", i); ++i) {
                const XMLElement* param = interpolation->findElement("Param");
                if (param->findAttribute("Effect")->getValue() != "Brightness" ||
                    param->findAttribute("Name")->getValue() != "Value") {
                    continue;
                }
                // Interpolations run linearly from the start value to the stop value.
                const double from = numberOf(interpolation, "StartValue"), to = numberOf(interpolation, "StopValue");
                if (to >= 1.0) {
                    const double start = numberOf(interpolation, "StartTime"), stop = numberOf(interpolation, "StopTime");
                    black = std::min(black, from >= 1.0 ? start : start + (stop - start) * (1.0 - from) / (to - from));
                }
            }
        }
    }
    return black;
}

// The close dies away with the picture: the last sample that is not silence lies within 0.1 s of
// the moment the last picture is all black, and until shortly before, the close is still heard.
TEST(Music, TheSoundFallsSilentWhenTheLastPictureGoesBlack)
{
    const SharedPtr<XMLDocument> document = readTimeline();
    const double black = pictureBlackFrom(document->findElement("Timeline"));
    ASSERT_LT(black, kEndTime) << "the picture never goes black before the show ends";

    const Decoded show = decode((TestSupport::runFolder() / "oggs" / "velmora.ogg").string());
    ASSERT_EQ(show.rate, 44100);
    std::size_t last = 0;
    for (std::size_t i = 0; i < show.left.size(); ++i) {
        if (show.left[i] != 0 || show.right[i] != 0) {
            last = i;
        }
    }
    const double silent = double(last + 1) / 44100.0;
    EXPECT_NEAR(silent, black, 0.1) << "silent from " << silent << " s, black from " << black << " s";
    // Not a stray tail after an early end: the close is still there while the picture fades.
    EXPECT_GT(dBFS(std::max(rms(show.left, black - 0.5, black - 0.25), 1e-9)), -70.0);
}

}  // namespace
