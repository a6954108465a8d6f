// The show's music as the build made it: both tracks 44.1 kHz stereo Ogg Vorbis, the show track
// outlasting the timeline within the player's limit, the loading tune covering a slow start-up,
// and the show track's beat: at 128 beats per minute the spectrum level (the timeline's own
// measure, from the player's own transform) is higher on every beat than between the beats.
#include "Support/TestFolder.h"

#include "sonavex/oggplayerbase.h"
#include "sonavex/oggplayerdx.h"
#include "zds/ZDS_EffectManager.h"

#include <vorbis/vorbisfile.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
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

TEST(Music, TheSpectrumLevelIsHigherOnEveryBeatThanBetweenTheBeats)
{
    const Decoded show = decode((TestSupport::runFolder() / "oggs" / "velmora.ogg").string());
    ASSERT_EQ(show.rate, 44100);
    Transform transform;
    const int beats = int(kEndTime / kBeat);
    double onSum = 0.0;
    double betweenSum = 0.0;
    for (int beat = 0; beat <= beats; ++beat) {
        const double on = beat * kBeat;
        const float levelOn = transform.levelAt(show.left, std::size_t(on * 44100.0));
        const float levelBetween = transform.levelAt(show.left, std::size_t((on + kBeat / 2) * 44100.0));
        EXPECT_GT(levelOn, levelBetween + 0.3f) << "beat " << beat;
        onSum += levelOn;
        betweenSum += levelBetween;
    }
    // Bound parameters swing over most of their range on the beat.
    EXPECT_GT(onSum / (beats + 1), 0.8);
    EXPECT_LT(betweenSum / (beats + 1), 0.3);
}

}  // namespace
