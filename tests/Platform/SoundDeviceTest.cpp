// The sound device stand-in on SDL's dummy and disk drivers: buffer creation and formats, lock
// regions on looping and one-shot buffers, cursors, one-shot buffers stopping at their end,
// mixing as read back from the disk driver, and the fallback to the dummy driver.
#include "Platform/SoundDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Zelk3D;
using namespace Zelk3D::Platform;

namespace {

// Sets an environment variable for the object's lifetime and restores it on destruction. m_had
// tells an unset variable apart from one set to an empty string, so the first is removed rather
// than left empty.
class Environment
{
public:
    Environment(const char* name, const char* value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        m_old = m_had ? old : "";
        // The overwrite argument 1 makes setenv replace any existing value.
        setenv(name, value, 1);
    }
    ~Environment()
    {
        if (m_had) {
            setenv(m_name.c_str(), m_old.c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }

private:
    std::string m_name;
    bool m_had;
    std::string m_old;
};

// Describes 16-bit stereo PCM at 44100 Hz. blockAlign is 2 channels × 2 bytes = 4, and
// avgBytesPerSec is 44100 × 4 = 176400, the bytes-per-second figure used by the timing tests.
WaveFormat deviceFormat()
{
    WaveFormat format;
    format.formatTag = WAVE_FORMAT_PCM;
    format.channels = 2;
    format.samplesPerSec = 44100;
    format.bitsPerSample = 16;
    format.blockAlign = 4;
    format.avgBytesPerSec = 176400;
    return format;
}

// EXPECT rather than ASSERT lets this helper return a value. If creation fails, the pointer may
// stay null and later calls on it are not guarded.
std::unique_ptr<SoundDevice> openDevice()
{
    SoundDevice* device = nullptr;
    EXPECT_TRUE(succeeded(createSoundDevice(&device)));
    return std::unique_ptr<SoundDevice>(device);
}

std::unique_ptr<SoundBuffer> makeBuffer(SoundDevice& device, std::uint32_t bytes)
{
    const WaveFormat format = deviceFormat();
    SoundBufferDesc desc;
    // desc.format points at the local format, which lives only until this function returns.
    desc.bufferBytes = bytes;
    desc.format = &format;
    SoundBuffer* buffer = nullptr;
    EXPECT_TRUE(succeeded(device.createSoundBuffer(desc, &buffer)));
    return std::unique_ptr<SoundBuffer>(buffer);
}

// Fills a buffer with frames of the given left and right values.
void fill(SoundBuffer& buffer, std::int16_t left, std::int16_t right)
{
    void* region = nullptr;
    std::uint32_t bytes = 0;
    // DSBLOCK_ENTIREBUFFER ignores the offset and size and returns the whole buffer in the first
    // region. bytes / 4 is then the frame count, with left and right samples interleaved.
    ASSERT_TRUE(succeeded(buffer.lock(0, 0, &region, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER)));
    auto* samples = static_cast<std::int16_t*>(region);
    for (std::uint32_t i = 0; i < bytes / 4; ++i) {
        samples[2 * i] = left;
        samples[2 * i + 1] = right;
    }
    ASSERT_TRUE(succeeded(buffer.unlock(region, bytes, nullptr, 0)));
}

bool isPlaying(SoundBuffer& buffer)
{
    std::uint32_t status = 0;
    EXPECT_TRUE(succeeded(buffer.getStatus(&status)));
    return (status & DSBSTATUS_PLAYING) != 0;
}

// Polls at most 1000 times, 5 ms apart (about 5 s), and returns even if the buffer is still
// playing. Callers check the state afterwards.
void waitUntilStopped(SoundBuffer& buffer)
{
    for (int i = 0; i < 1000 && isPlaying(buffer); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

class SoundDeviceTest : public testing::Test
{
protected:
    // The variable is set before any test body opens a device. Derived fixtures construct their
    // own members after this base, so they open on the dummy driver too.
    Environment m_driver{ "SDL_AUDIODRIVER", "dummy" };
};

}  // namespace

TEST_F(SoundDeviceTest, OpensOnTheDummyDriverWithoutWarningAndReportsEmulatedCaps)
{
    auto device = openDevice();
    EXPECT_EQ(device->driverName(), "dummy");
    EXPECT_EQ(device->fallbackWarning(), "");
    SoundCaps caps;
    // getCaps requires the caller to set caps.size to sizeof(caps) first; left unset it fails, and
    // set it succeeds.
    EXPECT_EQ(device->getCaps(&caps), DSERR_INVALIDPARAM);
    caps.size = sizeof(caps);
    ASSERT_EQ(device->getCaps(&caps), S_OK);
    EXPECT_EQ(caps.flags, DSCAPS_EMULDRIVER);
    EXPECT_GT(caps.cursorStepBytes, 0u);
    // The cursor moves in whole 4-byte frames.
    EXPECT_EQ(caps.cursorStepBytes % 4, 0u);
    EXPECT_EQ(device->setCooperativeLevel(nullptr, DSSCL_EXCLUSIVE | DSSCL_PRIORITY), S_OK);
    // 9 is not an accepted cooperative-level value.
    EXPECT_EQ(device->setCooperativeLevel(nullptr, 9), DSERR_INVALIDPARAM);
}

TEST_F(SoundDeviceTest, UnknownDriverFallsBackToDummyWithAWarning)
{
    Environment driver("SDL_AUDIODRIVER", "nosuchdriver");
    auto device = openDevice();
    EXPECT_EQ(device->driverName(), "dummy");
    // rfind with position 0 can only match at the start, so this is a prefix check that returns 0
    // when the warning begins with that text.
    EXPECT_EQ(device->fallbackWarning().rfind("The audio driver failed to start (", 0), 0u) << device->fallbackWarning();
    EXPECT_NE(device->fallbackWarning().find("nosuchdriver"), std::string::npos);
    EXPECT_NE(device->fallbackWarning().find("; using SDL's dummy audio driver"), std::string::npos);
}

// The cases encode the rules. A primary buffer takes neither a size nor a format. A secondary
// buffer needs the device format, a nonzero size and whole frames: 4098 bytes is 1024.5 frames.
// Any other channel count or rate is DSERR_BADFORMAT.
TEST_F(SoundDeviceTest, BufferCreationTakesOnlyTheDeviceFormatInWholeFrames)
{
    auto device = openDevice();
    const WaveFormat good = deviceFormat();
    WaveFormat mono = good;
    mono.channels = 1;
    mono.blockAlign = 2;
    WaveFormat rate48 = good;
    rate48.samplesPerSec = 48000;
    struct Case
    {
        const char* what;
        std::uint32_t flags;
        std::uint32_t bytes;
        const WaveFormat* format;
        HRESULT expected;
    };
    const Case cases[] = {
        { "secondary in the device format", 0, 4096, &good, S_OK },
        { "primary", DSBCAPS_PRIMARYBUFFER, 0, nullptr, S_OK },
        { "primary with a size", DSBCAPS_PRIMARYBUFFER, 4096, nullptr, DSERR_INVALIDPARAM },
        { "secondary without format", 0, 4096, nullptr, DSERR_INVALIDPARAM },
        { "secondary of no bytes", 0, 0, &good, DSERR_INVALIDPARAM },
        { "secondary of a partial frame", 0, 4098, &good, DSERR_INVALIDPARAM },
        { "mono", 0, 4096, &mono, DSERR_BADFORMAT },
        { "48 kHz", 0, 4096, &rate48, DSERR_BADFORMAT },
    };
    for (const Case& c : cases) {
        SoundBufferDesc desc;
        desc.flags = c.flags;
        desc.bufferBytes = c.bytes;
        desc.format = c.format;
        // The marker value checks that failure writes null and success writes a buffer. Deleting
        // the null from a failed case does nothing.
        SoundBuffer* buffer = reinterpret_cast<SoundBuffer*>(1);
        EXPECT_EQ(device->createSoundBuffer(desc, &buffer), c.expected) << c.what;
        EXPECT_EQ(buffer == nullptr, failed(c.expected)) << c.what;
        delete buffer;
    }
}

TEST_F(SoundDeviceTest, PrimaryBufferOnlyTakesAFormat)
{
    auto device = openDevice();
    SoundBufferDesc desc;
    desc.flags = DSBCAPS_PRIMARYBUFFER;
    SoundBuffer* created = nullptr;
    ASSERT_EQ(device->createSoundBuffer(desc, &created), S_OK);
    std::unique_ptr<SoundBuffer> primary(created);
    WaveFormat format = deviceFormat();
    EXPECT_EQ(primary->setFormat(format), S_OK);
    // Format tag 3 is not WAVE_FORMAT_PCM, and setFormat rejects it.
    format.formatTag = 3;
    EXPECT_EQ(primary->setFormat(format), DSERR_BADFORMAT);
    std::uint32_t cursor = 0;
    // A primary buffer cannot play, report a cursor or be locked. Conversely, a secondary buffer
    // cannot change its format.
    EXPECT_EQ(primary->play(DSBPLAY_LOOPING), DSERR_INVALIDCALL);
    EXPECT_EQ(primary->getCurrentPosition(&cursor, nullptr), DSERR_INVALIDCALL);
    void* region = nullptr;
    std::uint32_t bytes = 0;
    EXPECT_EQ(primary->lock(0, 4, &region, &bytes, nullptr, nullptr, 0), DSERR_INVALIDCALL);
    auto secondary = makeBuffer(*device, 64);
    EXPECT_EQ(secondary->setFormat(deviceFormat()), DSERR_INVALIDCALL);
}

TEST_F(SoundDeviceTest, NewBufferIsSilentAndStoppedAtZero)
{
    auto device = openDevice();
    auto buffer = makeBuffer(*device, 1024);
    void* region = nullptr;
    std::uint32_t bytes = 0;
    ASSERT_EQ(buffer->lock(0, 0, &region, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), S_OK);
    ASSERT_EQ(bytes, 1024u);
    const std::vector<std::uint8_t> zeros(1024, 0);
    EXPECT_EQ(std::memcmp(region, zeros.data(), 1024), 0);
    EXPECT_EQ(buffer->unlock(region, bytes, nullptr, 0), S_OK);
    // Both outputs are preset to 7, so the zeros show that they were actually written.
    std::uint32_t play = 7;
    std::uint32_t write = 7;
    EXPECT_EQ(buffer->getCurrentPosition(&play, &write), S_OK);
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(write, 0u);
    EXPECT_FALSE(isPlaying(*buffer));
}

TEST_F(SoundDeviceTest, LockRegionsWrapOnlyOnLoopingBuffers)
{
    auto device = openDevice();
    auto buffer = makeBuffer(*device, 1000);
    std::uint8_t* base = nullptr;
    {
        void* region = nullptr;
        std::uint32_t bytes = 0;
        ASSERT_EQ(buffer->lock(0, 0, &region, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), S_OK);
        // The buffer's start address, taken from a whole-buffer lock, lets each region below be
        // checked as an offset from it.
        base = static_cast<std::uint8_t*>(region);
        buffer->unlock(region, bytes, nullptr, 0);
    }
    struct Case
    {
        bool looping;
        std::uint32_t offset;
        std::uint32_t bytes;
        HRESULT result;
        std::uint32_t offset1;  // of region 1 from the start
        std::uint32_t bytes1;
        std::uint32_t bytes2;  // region 2 starts at the buffer's start when not empty
    };
    // In a 1000-byte buffer, a one-shot lock of 200 bytes at 900 gets 100 bytes and no second
    // region. A looping lock wraps and gets 100 bytes at 900 plus 100 bytes from the start. Offset
    // 1000 is allowed only on a one-shot buffer, with no bytes. Offsets or sizes past 1000, and
    // size 0 without the whole-buffer flag, are rejected.
    const Case cases[] = {
        { false, 0, 100, S_OK, 0, 100, 0 },
        { false, 900, 100, S_OK, 900, 100, 0 },
        { false, 900, 200, S_OK, 900, 100, 0 },    // one-shot: short first region
        { false, 1000, 16, S_OK, 1000, 0, 0 },     // at the end: nothing left
        { true, 900, 200, S_OK, 900, 100, 100 },   // looping: wraps
        { true, 0, 1000, S_OK, 0, 1000, 0 },
        { true, 1000, 16, DSERR_INVALIDPARAM, 0, 0, 0 },
        { false, 1004, 4, DSERR_INVALIDPARAM, 0, 0, 0 },
        { false, 0, 1004, DSERR_INVALIDPARAM, 0, 0, 0 },
        { false, 0, 0, DSERR_INVALIDPARAM, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.looping ? "looping" : "one-shot") + " offset " + std::to_string(c.offset) +
                                 " bytes " + std::to_string(c.bytes);
        // Looping or not is the flag of the last play.
        ASSERT_EQ(buffer->play(c.looping ? DSBPLAY_LOOPING : 0), S_OK);
        ASSERT_EQ(buffer->stop(), S_OK);
        void* region1 = nullptr;
        // region2 and both byte counts are preset to non-zero values, so an empty second region
        // must be written back as null and 0.
        void* region2 = reinterpret_cast<void*>(1);
        std::uint32_t bytes1 = 99;
        std::uint32_t bytes2 = 99;
        EXPECT_EQ(buffer->lock(c.offset, c.bytes, &region1, &bytes1, &region2, &bytes2, 0), c.result) << what;
        if (failed(c.result)) {
            continue;
        }
        EXPECT_EQ(region1, base + c.offset1) << what;
        EXPECT_EQ(bytes1, c.bytes1) << what;
        EXPECT_EQ(bytes2, c.bytes2) << what;
        EXPECT_EQ(region2, c.bytes2 > 0 ? static_cast<void*>(base) : nullptr) << what;
        EXPECT_EQ(buffer->unlock(region1, bytes1, region2, bytes2), S_OK) << what;
    }
    int elsewhere = 0;
    // The pointer did not come from a lock on this buffer, so unlock rejects it.
    EXPECT_EQ(buffer->unlock(&elsewhere, 4, nullptr, 0), DSERR_INVALIDPARAM);
}

TEST_F(SoundDeviceTest, PositionIsTakenInsideTheBufferOnly)
{
    auto device = openDevice();
    auto buffer = makeBuffer(*device, 1000);
    std::uint32_t cursor = 0;
    // 996 is the start of the last frame. Position 1000 is refused and the cursor stays at 996,
    // although a one-shot buffer can still come to rest at 1000 by playing to its end.
    EXPECT_EQ(buffer->setCurrentPosition(996), S_OK);
    buffer->getCurrentPosition(&cursor, nullptr);
    EXPECT_EQ(cursor, 996u);
    EXPECT_EQ(buffer->setCurrentPosition(1000), DSERR_INVALIDPARAM);
    buffer->getCurrentPosition(&cursor, nullptr);
    EXPECT_EQ(cursor, 996u);
}

TEST_F(SoundDeviceTest, OneShotBufferStopsAtItsEndWithTheCursorLeftThere)
{
    auto device = openDevice();
    // 2205 frames at 44100 frames per second is 50 ms, comfortably inside waitUntilStopped's limit
    // of about 5 s.
    auto buffer = makeBuffer(*device, 4 * 2205);  // 50 ms
    ASSERT_EQ(buffer->play(0), S_OK);
    EXPECT_TRUE(isPlaying(*buffer));
    waitUntilStopped(*buffer);
    EXPECT_FALSE(isPlaying(*buffer));
    std::uint32_t cursor = 0;
    buffer->getCurrentPosition(&cursor, nullptr);
    // The cursor rests exactly at the buffer's size rather than wrapping to 0, and a further play
    // leaves it there instead of rewinding.
    EXPECT_EQ(cursor, 4u * 2205u);
    // Playing again from the end stops at once.
    ASSERT_EQ(buffer->play(0), S_OK);
    waitUntilStopped(*buffer);
    buffer->getCurrentPosition(&cursor, nullptr);
    EXPECT_EQ(cursor, 4u * 2205u);
}

TEST_F(SoundDeviceTest, LoopingBufferWrapsAndStopKeepsItsCursor)
{
    auto device = openDevice();
    // 441 frames is 10 ms, so in 100 ms the buffer wraps about ten times. The status must show
    // both the playing and looping flags.
    auto buffer = makeBuffer(*device, 4 * 441);  // 10 ms
    ASSERT_EQ(buffer->play(DSBPLAY_LOOPING), S_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::uint32_t status = 0;
    buffer->getStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    ASSERT_EQ(buffer->stop(), S_OK);
    std::uint32_t stopped = 0;
    buffer->getCurrentPosition(&stopped, nullptr);
    // Because looping wraps, the cursor is always below the size. 50 ms after the stop it has not
    // moved.
    EXPECT_LT(stopped, 4u * 441u);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::uint32_t later = 0;
    buffer->getCurrentPosition(&later, nullptr);
    EXPECT_EQ(later, stopped);
}

// On the dummy driver the cursor follows the steady clock. Each observation of a cursor change
// is late by the observer's delay, so the least delayed of several stands for each end.
TEST_F(SoundDeviceTest, DummyDriverCursorAdvancesAtTheRealRate)
{
    auto device = openDevice();
    // A 5 s one-shot buffer neither wraps nor ends during the roughly 2.5 s the test spans.
    auto buffer = makeBuffer(*device, 4 * 44100 * 5);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point origin = Clock::now();
    ASSERT_EQ(buffer->play(0), S_OK);
    // Seconds between the moment a cursor change is seen and the cursor's own time.
    auto leastOffset = [&]() {
        double least = 1e9;
        std::uint32_t previous = 0;
        buffer->getCurrentPosition(&previous, nullptr);
        // Polls every 200 µs until 20 cursor changes are seen. Each change yields elapsed time
        // minus cursor time (bytes / 176400), and the smallest of these is kept.
        for (int changes = 0; changes < 20;) {
            std::uint32_t cursor = 0;
            buffer->getCurrentPosition(&cursor, nullptr);
            const double now = std::chrono::duration<double>(Clock::now() - origin).count();
            if (cursor != previous) {
                // If the cursor runs at the clock's rate, this difference is the same constant
                // start delay at both ends. A 1% rate error would instead open a gap of about 25
                // ms over 2.5 s.
                least = std::min(least, now - cursor / 176400.0);
                previous = cursor;
                ++changes;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return least;
    };
    const double first = leastOffset();
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const double last = leastOffset();
    // SDL's own pacing drifts by about a percent (25 ms here); ours by the observation only.
    EXPECT_NEAR(last - first, 0.0, 0.012);
}

// On the dummy driver a cursor counts the play that the steady clock says is due, however late a
// busy machine runs the callback: never the time from before its buffer started or moved, and at
// a read or a stop all of the time since. A test holds the callback back to make it late.
class LateCallbackTest : public SoundDeviceTest
{
protected:
    using Clock = std::chrono::steady_clock;
    // Bytes per second of the device format: 44100 × 4.
    static constexpr double SECOND = 176400.0;
    // A cursor counts whole frames: from the first after its start to the last before the read.
    static constexpr double ROUNDING = 2 / 44100.0;

    static double seconds(Clock::time_point from, Clock::time_point to)
    {
        return std::chrono::duration<double>(to - from).count();
    }

    // The cursor and the moments just before and after its read.
    struct Reading
    {
        Clock::time_point before;
        double seconds;
        Clock::time_point after;
    };
    // The clock readings taken just before and just after bound the moment the cursor was sampled,
    // and the checks use whichever bound is stricter.
    static Reading read(SoundBuffer& buffer)
    {
        Reading reading;
        reading.before = Clock::now();
        std::uint32_t cursor = 0;
        EXPECT_EQ(buffer.getCurrentPosition(&cursor, nullptr), S_OK);
        reading.after = Clock::now();
        reading.seconds = cursor / SECOND;
        return reading;
    }

    // Members initialise in declaration order, so the device exists before makeBuffer uses it.
    std::unique_ptr<SoundDevice> m_device = openDevice();
    std::unique_ptr<SoundBuffer> m_buffer = makeBuffer(*m_device, 5 * 176400);
};

TEST_F(LateCallbackTest, ACursorCountsNoTimeFromBeforeItsBufferStartedOrMoved)
{
    struct Case
    {
        const char* what;
        // For the moved case, the buffer plays for 50 ms first, so there is earlier play that must
        // not be counted after the move.
        bool playingBefore;  // for a while before the callback is held
        double from;         // seconds: the cursor the change leaves
        HRESULT (*change)(SoundBuffer& buffer);
    };
    const Case cases[] = {
        { "started", false, 0.0, [](SoundBuffer& buffer) { return buffer.play(0); } },
        { "moved while playing", true, 1.0, [](SoundBuffer& buffer) { return buffer.setCurrentPosition(176400); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new buffer; assigning it destroys the previous one.
        m_buffer = makeBuffer(*m_device, 5 * 176400);
        if (c.playingBefore) {
            ASSERT_EQ(m_buffer->play(0), S_OK);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // The callback is held for 60 ms before the change. If the cursor counted that held time,
        // its advance would exceed the span from beforeChange to the read.
        m_device->holdCallbackForTests();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        const Clock::time_point beforeChange = Clock::now();
        const HRESULT result = c.change(*m_buffer);
        const Clock::time_point afterChange = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        m_device->releaseCallbackForTests();
        ASSERT_EQ(result, S_OK);
        // The late callback runs as soon as it is released.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const Reading reading = read(*m_buffer);
        // The advance since the change must lie between the time from afterChange to the read and
        // the time from beforeChange to the read. The lower bound is reduced by ROUNDING to allow
        // for whole frames.
        EXPECT_LE(reading.seconds - c.from, seconds(beforeChange, reading.after));
        EXPECT_GE(reading.seconds - c.from, seconds(afterChange, reading.before) - ROUNDING);
    }
}

TEST_F(LateCallbackTest, AReadOrAStopCountsThePlayUpToIt)
{
    const Clock::time_point beforePlay = Clock::now();
    ASSERT_EQ(m_buffer->play(0), S_OK);
    const Clock::time_point afterPlay = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    m_device->holdCallbackForTests();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    // This read happens while the callback is held, so it must still count all the play since the
    // start, bounded by the clock readings around play and around the read.
    const Reading held = read(*m_buffer);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const Clock::time_point beforeStop = Clock::now();
    const HRESULT stopped = m_buffer->stop();
    const Clock::time_point afterStop = Clock::now();
    const Reading atStop = read(*m_buffer);
    m_device->releaseCallbackForTests();
    ASSERT_EQ(stopped, S_OK);
    EXPECT_GE(held.seconds, seconds(afterPlay, held.before) - ROUNDING);
    EXPECT_LE(held.seconds, seconds(beforePlay, held.after));
    // The stop likewise counts the play up to the stop, not up to the last callback.
    EXPECT_GE(atStop.seconds, seconds(afterPlay, beforeStop) - ROUNDING);
    EXPECT_LE(atStop.seconds, seconds(beforePlay, afterStop));
    // Stopped, it stays there when the callback comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Exact equality: the released callback adds nothing to a stopped buffer.
    EXPECT_EQ(read(*m_buffer).seconds, atStop.seconds);
}

// The disk driver writes what would be heard; tests read it back.
class DiskSoundTest : public testing::Test
{
protected:
    // m_file is declared before m_output, so the path exists when its c_str() is passed to setenv.
    // heard() reads from that same path.
    DiskSoundTest() : m_file(std::filesystem::absolute("heard.raw")) {}

    std::vector<std::int16_t> heard()
    {
        std::ifstream in(m_file, std::ios::binary);
        // Reads the whole file as raw bytes, and the memcpy turns them into 16-bit samples in the
        // machine's byte order. An odd trailing byte is dropped.
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

    std::filesystem::path m_file;
    Environment m_driver{ "SDL_AUDIODRIVER", "disk" };
    Environment m_output{ "SDL_DISKAUDIOFILE", m_file.c_str() };
    Environment m_delay{ "SDL_DISKAUDIODELAY", "2" };
};

TEST_F(DiskSoundTest, OneShotBufferIsHeardOnceToItsEnd)
{
    // Samples are i + 1 on the left and -(i + 1) on the right, so no frame of the buffer is zero.
    // For example, frame 0 is (1, -1) and frame 2999 is (3000, -3000). Leading zeros in the output
    // can therefore only be silence from before playback.
    const std::uint32_t frames = 3000;
    {
        auto device = openDevice();
        ASSERT_EQ(device->driverName(), "disk");
        auto buffer = makeBuffer(*device, frames * 4);
        void* region = nullptr;
        std::uint32_t bytes = 0;
        ASSERT_EQ(buffer->lock(0, 0, &region, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), S_OK);
        auto* samples = static_cast<std::int16_t*>(region);
        for (std::uint32_t i = 0; i < frames; ++i) {
            samples[2 * i] = static_cast<std::int16_t>(i + 1);
            samples[2 * i + 1] = static_cast<std::int16_t>(-static_cast<int>(i) - 1);
        }
        buffer->unlock(region, bytes, nullptr, 0);
        ASSERT_EQ(buffer->play(0), S_OK);
        waitUntilStopped(*buffer);
        // The device is destroyed when this scope closes, before the file is read. The extra 30 ms
        // lets silence follow the buffer so that the end check has frames to inspect.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    const std::vector<std::int16_t> out = heard();
    std::size_t start = 0;
    while (start < out.size() / 2 && out[2 * start] == 0) {
        ++start;
    }
    // Strictly less: at least one frame must follow the buffer, proving its end was heard.
    ASSERT_LT(start + frames, out.size() / 2) << "the buffer was not heard to its end";
    for (std::uint32_t i = 0; i < frames; ++i) {
        ASSERT_EQ(out[2 * (start + i)], static_cast<std::int16_t>(i + 1)) << "frame " << i;
        ASSERT_EQ(out[2 * (start + i) + 1], static_cast<std::int16_t>(-static_cast<int>(i) - 1)) << "frame " << i;
    }
    // Only zeros may follow, so a one-shot buffer is not repeated.
    for (std::size_t i = start + frames; i < out.size() / 2; ++i) {
        ASSERT_EQ(out[2 * i], 0) << "heard again at frame " << i;
    }
}

TEST_F(DiskSoundTest, PlayingBuffersAreMixedSaturating)
{
    {
        auto device = openDevice();
        auto a = makeBuffer(*device, 4 * 44100);
        auto b = makeBuffer(*device, 4 * 44100);
        // Left samples sum to 3000, which fits. Right samples sum to 40000, above 32767, so
        // saturation must clamp to 32767 rather than wrap to -25536.
        fill(*a, 1000, 30000);
        fill(*b, 2000, 10000);
        ASSERT_EQ(a->play(DSBPLAY_LOOPING), S_OK);
        ASSERT_EQ(b->play(DSBPLAY_LOOPING), S_OK);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        a->stop();
        b->stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::vector<std::int16_t> out = heard();
    std::size_t mixed = 0;
    // i steps over interleaved left and right samples, so i / 2 is the frame number. Each frame
    // may be silence, one buffer alone (while the other has not started or has already stopped) or
    // the clamped sum of both.
    for (std::size_t i = 0; i + 1 < out.size(); i += 2) {
        const bool silent = out[i] == 0 && out[i + 1] == 0;
        const bool one = (out[i] == 1000 && out[i + 1] == 30000) || (out[i] == 2000 && out[i + 1] == 10000);
        const bool both = out[i] == 3000 && out[i + 1] == 32767;
        ASSERT_TRUE(silent || one || both) << "frame " << i / 2 << ": " << out[i] << ", " << out[i + 1];
        mixed += both ? 1 : 0;
    }
    // 2000 frames is about 45 ms of the 100 ms during which both buffers played.
    EXPECT_GT(mixed, 2000u);
}
