// Loading tracks: the decoded length of each format once converted to 44.1 kHz stereo, the slot
// bounds, files that cannot be played (each refused with its own text, the slot unchanged), and a
// slot loaded again.
#include "sonavex/SoundTestSupport.h"

#include "Base/Z3D_Exceptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace Zelk3D;
using namespace Zelk3D::SoundTest;

namespace {

// Every player failure message ends its file part with this text, followed by a line number the
// checks leave out.
const std::string FILE_TEXT = "' occurred in file 'src/sonavex/oggplayerdx.cpp' line:";

// The text of a run-time failure of the player, without its line number.
void expectLoadFailure(OggPlayerDX& player, int track, const std::string& file, const std::string& message)
{
    // A load that succeeds is a failure. A refusal must be a GeneralException whose message starts
    // with "Exception '", the given text and FILE_TEXT. Only that prefix is compared, so the line
    // number after it does not matter.
    try {
        player.load(track, file);
        ADD_FAILURE() << file << " loaded";
    } catch (const GeneralException& e) {
        const std::string expected = "Exception '" + message + FILE_TEXT;
        EXPECT_EQ(e.message().substr(0, expected.size()), expected) << e.message();
    }
}

class OggPlayerLoadTest : public PlayerTest
{
};

}  // namespace

TEST_F(OggPlayerLoadTest, EachFormatDecodesToItsLengthAt44kStereo)
{
    for (const Fixture& f : toneFixtures()) {
        m_player->load(0, fixture(f.file));
        const OggPlayerDX::Track& track = m_player->getTrack(0);
        EXPECT_TRUE(track.m_active) << f.what;
        // Each frame is 4 bytes (two 16-bit channels), so size / 4 counts frames. Whatever the
        // file's own rate and channel count, a TONE_SECONDS tone must give exactly TONE_SECONDS *
        // 44100 frames.
        EXPECT_EQ(track.size % 4, 0) << f.what;
        EXPECT_EQ(track.size / 4, TONE_SECONDS * 44100) << f.what;
    }
}

TEST_F(OggPlayerLoadTest, SlotThirtyOneIsTakenAndThirtyTwoRefused)
{
    // Slot 31 loads and slot 32 fails the bound check, so the slots are 0 to 31.
    m_player->load(31, fixture("tone44s.ogg"));
    EXPECT_TRUE(m_player->getTrack(31).m_active);
    EXPECT_THROW(
        try { m_player->load(32, fixture("tone44s.ogg")); } catch (const GeneralException& e) {
            EXPECT_EQ(e.message(), "Enforcement 'track >= 0 && track < numtracks' failed with message "
                                   "'Trackpool saturation' in file 'src/sonavex/oggplayerdx.cpp'");
            throw;
        },
        GeneralException);
}

TEST_F(OggPlayerLoadTest, NoDeviceIsRefused)
{
    // A player built with a null device refuses to load.
    OggPlayerDX player(nullptr);
    try {
        player.load(0, fixture("tone44s.ogg"));
        ADD_FAILURE() << "loaded without a device";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(), "Enforcement 'm_device' failed with message 'DirectSound device not available' in file "
                               "'src/sonavex/oggplayerdx.cpp'");
    }
}

// Every refusal leaves the loaded slot as it was, still playing its track.
TEST_F(OggPlayerLoadTest, FilesThatCannotPlayAreRefusedAndTheSlotKeepsItsTrack)
{
    struct Case
    {
        std::string file;
        std::string message;
    };
    // missing.ogg is a bare name that does not exist in the working folder, so opening it fails.
    // Each other fixture is read but refused on its content: a bad stream, more than two channels,
    // a chain whose format changes, or a rate below 8000 Hz or above 192000 Hz.
    const Case cases[] = {
        { "missing.ogg", "Unable to open file missing.ogg" },
        { fixture("notogg.ogg"), "notogg.ogg is not an Ogg Vorbis stream (error -132)" },
        { fixture("cut.ogg"), "cut.ogg is not an Ogg Vorbis stream (error -132)" },
        { fixture("six.ogg"), "six.ogg has 6 channels at 44100 Hz: only mono and stereo tracks can be played" },
        { fixture("chained.ogg"), "chained.ogg is a chained stream whose format changes: 2 channels at 44100 Hz in "
                                  "link 0, 1 channel at 22050 Hz in link 1" },
        // Headers patched to rates no track has are refused before anything is allocated for them.
        { fixture("rate2ghz.ogg"), "rate2ghz.ogg has 2 channels at 2000000000 Hz: only tracks of 8000 to 192000 Hz can be played" },
        { fixture("rate100mhz.ogg"), "rate100mhz.ogg has 2 channels at 100000000 Hz: only tracks of 8000 to 192000 Hz can be played" },
        { fixture("rate4khz.ogg"), "rate4khz.ogg has 2 channels at 4000 Hz: only tracks of 8000 to 192000 Hz can be played" },
    };
    m_player->load(3, fixture("tone44s.ogg"));
    // A copy taken while slot 3 holds a good track, so each refusal can be checked against its
    // size and buffer.
    const OggPlayerDX::Track before = m_player->getTrack(3);
    m_player->play(3);
    for (const Case& c : cases) {
        expectLoadFailure(*m_player, 3, c.file, c.message);
        const OggPlayerDX::Track& after = m_player->getTrack(3);
        EXPECT_TRUE(after.m_active) << c.file;
        EXPECT_EQ(after.size, before.size) << c.file;
        EXPECT_EQ(after.m_soundBuffer, before.m_soundBuffer) << c.file;
        EXPECT_TRUE(isPlaying(3)) << c.file;
    }
    // Even after every refusal, the track keeps playing to its end: the cursor moves on and stops
    // at the full size.
    const std::uint32_t early = cursor(3);
    waitUntilStopped(3);
    EXPECT_GT(cursor(3), early);
    EXPECT_EQ(cursor(3), static_cast<std::uint32_t>(before.size));
}

TEST_F(OggPlayerLoadTest, EmptySlotStaysEmptyAfterARefusal)
{
    // A refusal into an empty slot leaves it inactive and with no buffer.
    expectLoadFailure(*m_player, 5, fixture("notogg.ogg"), "notogg.ogg is not an Ogg Vorbis stream (error -132)");
    EXPECT_FALSE(m_player->getTrack(5).m_active);
    EXPECT_EQ(m_player->getTrack(5).m_soundBuffer, nullptr);
}

TEST_F(OggPlayerLoadTest, TruncatedFilePlaysWhatItHolds)
{
    try {
        m_player->load(0, fixture("truncated.ogg"));
    } catch (const ExceptionBase& e) {
        FAIL() << e.message();
    }
    // At 176400 bytes per second (44100 frames of 4 bytes), the truncated file must yield more
    // than 0.5 s but less than the whole tone.
    const double seconds = m_player->getTrack(0).size / 176400.0;
    EXPECT_GT(seconds, 0.5);
    EXPECT_LT(seconds, TONE_SECONDS - 0.1);
}

// A damaged page is a hole in the stream: the sound on either side of it plays.
TEST_F(OggPlayerLoadTest, DamagedPageIsSkipped)
{
    m_player->load(0, fixture("damaged.ogg"));
    const OggPlayerDX::Track& track = m_player->getTrack(0);
    EXPECT_EQ(track.size % 4, 0);
    // 4 * 44100 * 4 bytes is 4 seconds, so the track must hold between 4 and 8 seconds.
    EXPECT_GT(track.size, 4 * 44100 * 4);
    EXPECT_LT(track.size, 8 * 44100 * 4);
    // Seeks to half a second before the end, past the hole, and asks for a spectrum there.
    m_player->seek(0, track.size / 176400.0f - 0.5f);
    EXPECT_NO_THROW(m_player->getSpectrum(0, 2));
}

TEST_F(OggPlayerLoadTest, ChainOfLinksInOneFormatPlaysWhole)
{
    m_player->load(0, fixture("chainedsame.ogg"));
    // The links together hold 6 seconds, and all of it is kept.
    EXPECT_EQ(m_player->getTrack(0).size, 6 * 44100 * 4);
}

TEST_F(OggPlayerLoadTest, LoadingAUsedSlotReplacesItsTrack)
{
    m_player->load(0, fixture("right.ogg"));
    // right.ogg is one second long. Loading tone44s.ogg next must give the new track's size, not
    // the old one.
    EXPECT_EQ(m_player->getTrack(0).size, 44100 * 4);
    m_player->load(0, fixture("tone44s.ogg"));
    EXPECT_EQ(m_player->getTrack(0).size, static_cast<int>(TONE_SECONDS * 44100 * 4));
    m_player->play(0);
    EXPECT_TRUE(isPlaying(0));
}

TEST_F(OggPlayerLoadTest, UnloadEmptiesTheSlotsAndFileNamesTakeWindowsForms)
{
    std::filesystem::create_directories("oggs");
    std::filesystem::copy_file(fixture("tone44s.ogg"), "oggs/Loading.ogg", std::filesystem::copy_options::overwrite_existing);
    // A backslash name with a leading ".\" and different case, and a forward-slash one, both find
    // the file oggs/Loading.ogg made above.
    m_player->load(0, ".\\OGGS\\loading.ogg");
    m_player->load(1, "./oggs/Loading.ogg");
    EXPECT_TRUE(m_player->getTrack(0).m_active);
    // unload clears one slot fully (inactive, size 0, no buffer) and leaves slot 1 loaded until
    // unloadAll.
    m_player->unload(0);
    EXPECT_FALSE(m_player->getTrack(0).m_active);
    EXPECT_EQ(m_player->getTrack(0).size, 0);
    EXPECT_EQ(m_player->getTrack(0).m_soundBuffer, nullptr);
    EXPECT_TRUE(m_player->getTrack(1).m_active);
    m_player->unloadAll();
    EXPECT_FALSE(m_player->getTrack(1).m_active);
}
