// Fixture files and the player fixture of the sound tests.
#include "sonavex/SoundTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace Zelk3D::SoundTest {

const std::vector<Fixture>& toneFixtures()
{
    // Built once on the first call. The byOggenc flag decides in fixture() whether the entry is
    // encoded through the oggenc program or through encodeOgg.
    static const std::vector<Fixture> fixtures = {
        { "tone44s.ogg", "44.1 kHz stereo", { 44100, 2, TONE_SECONDS, TONE_HZ, 0.5, Side::Both }, false },
        { "tone22m.ogg", "22.05 kHz mono", { 22050, 1, TONE_SECONDS, TONE_HZ, 0.5, Side::Both }, false },
        { "tone48s.ogg", "48 kHz stereo", { 48000, 2, TONE_SECONDS, TONE_HZ, 0.5, Side::Both }, false },
        { "oggenc44s.ogg", "44.1 kHz stereo by oggenc", { 44100, 2, TONE_SECONDS, TONE_HZ, 0.5, Side::Both }, true },
        { "oggenc22m.ogg", "22.05 kHz mono by oggenc", { 22050, 1, TONE_SECONDS, TONE_HZ, 0.5, Side::Both }, true },
        { "oggenc48s.ogg", "48 kHz stereo by oggenc", { 48000, 2, TONE_SECONDS, TONE_HZ, 0.5, Side::Both }, true },
    };
    return fixtures;
}

std::string fixture(const std::string& name)
{
    // An existing file of that name is reused as it is, so each fixture is encoded at most once
    // per working folder.
    if (std::filesystem::exists(name)) {
        return name;
    }
    for (const Fixture& f : toneFixtures()) {
        if (name == f.file) {
            if (f.byOggenc) {
                oggencTone(name, f.spec);
            } else {
                encodeTone(name, f.spec);
            }
            return name;
        }
    }
    if (name == "right.ogg") {
        encodeTone(name, { 44100, 2, 1.0, TONE_HZ, 0.5, Side::RightOnly });
    } else if (name == "six.ogg") {
        // This six-channel set-up is the one whose libvorbisenc allocation the suppression at the
        // end of SoundFixtures.cpp covers.
        encodeTone(name, { 44100, 6, 0.5, TONE_HZ, 0.5, Side::Both });
    } else if (name == "silence.ogg") {
        // Amplitude 0 makes every sample 0, so the file decodes to pure silence.
        encodeTone(name, { 44100, 2, 1.0, TONE_HZ, 0.0, Side::Both });
    } else if (name == "chained.ogg" || name == "chainedsame.ogg") {
        // Links of several pages each: libvorbisfile skips a later link whose sound is one page.
        encodeTone("link1.ogg", { 44100, 2, 3.0, TONE_HZ, 0.5, Side::Both });
        if (name == "chained.ogg") {
            encodeTone("link2.ogg", { 22050, 1, 3.0, TONE_HZ, 0.5, Side::Both });
        } else {
            encodeTone("link2.ogg", { 44100, 2, 3.0, TONE_HZ / 2, 0.5, Side::Both });
        }
        // Appending the two complete streams byte for byte forms one chained Ogg file; their
        // serials differ because encodeOgg increments its counter on each call.
        std::ofstream out(name, std::ios::binary);
        for (const char* link : { "link1.ogg", "link2.ogg" }) {
            std::ifstream in(link, std::ios::binary);
            out << in.rdbuf();
        }
    } else if (name == "truncated.ogg") {
        const std::string whole = fixture("tone44s.ogg");
        std::ifstream in(whole, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Keeps bytes.size() × 4 / 5 bytes, in integer arithmetic: for example 10000 bytes become
        // 8000.
        std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() * 4 / 5));
    } else if (name == "damaged.ogg") {
        // Bytes overwritten inside the audio: the page they fall in fails its checksum.
        const std::string whole = fixture("long.ogg");
        std::ifstream in(whole, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // XOR with the nonzero 0x5A changes every one of the 64 bytes starting at the file's
        // midpoint.
        for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i) {
            bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
        }
        std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    } else if (name == "long.ogg") {
        encodeTone(name, { 44100, 2, 8.0, TONE_HZ, 0.5, Side::Both });
    } else if (name == "cut.ogg") {
        const std::string whole = fixture("tone44s.ogg");
        std::ifstream in(whole, std::ios::binary);
        std::string bytes(200, '\0');
        in.read(bytes.data(), 200);
        std::ofstream(name, std::ios::binary).write(bytes.data(), 200);
    } else if (name == "rate2ghz.ogg" || name == "rate100mhz.ogg" || name == "rate4khz.ogg") {
        const std::uint32_t rate = name == "rate2ghz.ogg" ? 2000000000u : name == "rate100mhz.ogg" ? 100000000u : 4000u;
        patchSampleRate(fixture("tone44s.ogg"), name, rate);
    } else if (name == "notogg.ogg") {
        // Opened in text mode, since its content is only text.
        std::ofstream(name) << "This is a text file, not an Ogg Vorbis stream.\n";
    }
    // An unrecognised name is returned without any file being made.
    return name;
}

void PlayerTest::SetUp()
{
    // A derived test may set m_driver before SetUp runs to choose another driver; only when it has
    // not is dummy used.
    if (m_driver == nullptr) {
        m_driver = std::make_unique<ScopedEnvironment>("SDL_AUDIODRIVER", "dummy");
    }
    Platform::SoundDevice* device = nullptr;
    ASSERT_TRUE(succeeded(Platform::createSoundDevice(&device)));
    m_device.reset(device);
    // The player gets a raw pointer to a device that m_device owns.
    m_player = std::make_unique<OggPlayerDX>(m_device.get());
}

void PlayerTest::TearDown()
{
    // The player is destroyed before the device it plays through.
    m_player.reset();
    m_device.reset();
}

std::uint32_t PlayerTest::cursor(int track) const
{
    std::uint32_t position = 0;
    m_player->getTrack(track).m_soundBuffer->getCurrentPosition(&position, nullptr);
    return position;
}

bool PlayerTest::isPlaying(int track) const
{
    std::uint32_t status = 0;
    m_player->getTrack(track).m_soundBuffer->getStatus(&status);
    return (status & Platform::DSBSTATUS_PLAYING) != 0;
}

void PlayerTest::waitUntilStopped(int track) const
{
    // At most 2000 polls 5 ms apart, so about 10 s. It returns silently if the buffer is still
    // playing, so callers that need the stop should check isPlaying.
    for (int i = 0; i < 2000 && isPlaying(track); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace Zelk3D::SoundTest
