// The sound device on SDL audio. One callback mixes every playing secondary buffer into the
// output (saturating) and advances its play cursor. SDL's dummy driver calls back after whole-
// millisecond sleeps and so runs a little fast or slow, which would put cursors out of step with
// real time; on that driver the callback advances the cursors by the frames the steady clock says
// are due instead, and writes silence. A buffer is owed only the frames due since it started or
// was moved, and a read or a stop counts the frames due up to it, so that a callback that a busy
// machine runs late puts a cursor neither ahead of the time it has played nor behind it.
#include "Platform/SoundDevice.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

namespace Zelk3D::Platform {

namespace {

constexpr Uint16 CALLBACK_FRAMES = 512;

bool isDeviceFormat(const WaveFormat& format)
{
    return format.formatTag == WAVE_FORMAT_PCM && format.channels == SOUND_CHANNELS &&
           format.samplesPerSec == SOUND_RATE && format.bitsPerSample == 16 && format.blockAlign == SOUND_FRAME_BYTES;
}

}  // namespace

// What the callback and the buffers share: a secondary buffer's memory and cursor. The cursor,
// the playing and looping flags are guarded by the mixer's mutex; the bytes are not (as on the
// original device, the program writes only where nothing plays).
struct FreeMemory
{
    void operator()(std::uint8_t* memory) const { std::free(memory); }
};
using BufferMemory = std::unique_ptr<std::uint8_t, FreeMemory>;

struct SoundBufferState
{
    BufferMemory data;
    std::uint32_t size = 0;
    std::uint32_t cursor = 0;
    bool playing = false;
    bool looping = false;
    // Paced driver: the frame of the steady clock from which the buffer is owed play: where it
    // started playing, its cursor was moved, or a read brought it up to date.
    std::uint64_t owedFrom = 0;
};

class SoundMixer
{
public:
    // Closes the device (waiting for a running callback) and lets the audio subsystem go.
    ~SoundMixer()
    {
        if (m_id != 0) {
            SDL_CloseAudioDevice(m_id);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    // Opens the default device on the driver SDL chose, else on the dummy driver.
    static std::shared_ptr<SoundMixer> open(std::string& warning);

    void add(SoundBufferState* buffer)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_buffers.push_back(buffer);
    }

    void remove(SoundBufferState* buffer)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_buffers.erase(std::remove(m_buffers.begin(), m_buffers.end(), buffer), m_buffers.end());
    }

    std::mutex& mutex() { return m_mutex; }
    // Under the mutex, when a buffer starts playing or its cursor is moved: from now on, and not
    // from the last callback, it is owed play.
    void restartPlay(SoundBufferState& buffer) const
    {
        if (m_paced) {
            buffer.owedFrom = framesDue(std::chrono::steady_clock::now(), true);
        }
    }
    // Under the mutex, before a buffer's cursor or state is read or it stops: on the paced driver
    // a playing buffer has played up to now, however late the callback runs.
    void settle(SoundBufferState& buffer) const
    {
        if (m_paced && buffer.playing) {
            const std::uint64_t due = framesDue(std::chrono::steady_clock::now(), false);
            pace(buffer, due);
            buffer.owedFrom = std::max(buffer.owedFrom, due);
        }
    }
    // Tests: keeps the callback from running, as a busy machine may, until released.
    void holdCallback() { SDL_LockAudioDevice(m_id); }
    void releaseCallback() { SDL_UnlockAudioDevice(m_id); }
    const std::string& driver() const { return m_driver; }
    bool emulated() const { return m_driver == "dummy" || m_driver == "disk"; }
    std::uint32_t cursorStepBytes() const { return m_callbackFrames * SOUND_FRAME_BYTES; }

private:
    static void SDLCALL callback(void* userdata, Uint8* stream, int len)
    {
        static_cast<SoundMixer*>(userdata)->mix(reinterpret_cast<std::int16_t*>(stream), len);
    }

    bool start();
    void mix(std::int16_t* out, int len);
    // Frames of the steady clock from the start to the moment, rounded down or up.
    std::uint64_t framesDue(std::chrono::steady_clock::time_point moment, bool roundUp) const;
    // Paced driver: moves a buffer on to the frame due, from the last callback or from when it
    // started or moved, whichever is later.
    void pace(SoundBufferState& buffer, std::uint64_t due) const;
    // Advances one buffer by frames, adding its samples to accumulator unless it is null.
    static void advance(SoundBufferState& buffer, std::uint32_t frames, std::int32_t* accumulator);

    SDL_AudioDeviceID m_id = 0;
    std::string m_driver;
    std::uint32_t m_callbackFrames = CALLBACK_FRAMES;
    bool m_paced = false;
    std::chrono::steady_clock::time_point m_start;
    std::uint64_t m_framesDue = 0;
    std::vector<std::int32_t> m_accumulator;
    std::mutex m_mutex;
    std::vector<SoundBufferState*> m_buffers;
};

bool SoundMixer::start()
{
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = static_cast<int>(SOUND_RATE);
    want.format = AUDIO_S16LSB;
    want.channels = static_cast<Uint8>(SOUND_CHANNELS);
    want.samples = CALLBACK_FRAMES;
    want.callback = &SoundMixer::callback;
    want.userdata = this;
    SDL_AudioSpec have;
    // No changes allowed: SDL converts the device's format for the hardware.
    m_id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_id == 0) {
        return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    m_driver = driver != nullptr ? driver : "";
    m_callbackFrames = have.samples;
    m_accumulator.assign(static_cast<std::size_t>(m_callbackFrames) * SOUND_CHANNELS, 0);
    m_paced = m_driver == "dummy";
    m_start = std::chrono::steady_clock::now();
    SDL_PauseAudioDevice(m_id, 0);
    return true;
}

std::shared_ptr<SoundMixer> SoundMixer::open(std::string& warning)
{
    std::shared_ptr<SoundMixer> mixer(new SoundMixer());
    std::string why;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("The audio driver failed to start (") + SDL_GetError() + ")";
    } else if (mixer->start()) {
        return mixer;
    } else {
        const char* driver = SDL_GetCurrentAudioDriver();
        why = std::string("No sound device opened on SDL's '") + (driver != nullptr ? driver : "") + "' driver (" +
              SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    warning = why + "; using SDL's dummy audio driver";
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return nullptr;
    }
    if (!mixer->start()) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return mixer;
}

void SoundMixer::advance(SoundBufferState& buffer, std::uint32_t frames, std::int32_t* accumulator)
{
    std::uint32_t done = 0;
    while (done < frames && buffer.playing) {
        const std::uint32_t available = (buffer.size - buffer.cursor) / SOUND_FRAME_BYTES;
        if (available == 0) {
            if (buffer.looping) {
                buffer.cursor = 0;
                continue;
            }
            buffer.cursor = buffer.size;
            buffer.playing = false;
            break;
        }
        const std::uint32_t n = std::min(available, frames - done);
        if (accumulator != nullptr) {
            const std::uint8_t* source = buffer.data.get() + buffer.cursor;
            std::int32_t* target = accumulator + static_cast<std::size_t>(done) * SOUND_CHANNELS;
            for (std::uint32_t i = 0; i < n * SOUND_CHANNELS; ++i) {
                std::int16_t sample;
                std::memcpy(&sample, source + i * 2, sizeof(sample));
                target[i] += sample;
            }
        }
        buffer.cursor += n * SOUND_FRAME_BYTES;
        done += n;
        // A looping cursor stays inside the buffer: reaching the end is being back at its start.
        if (buffer.looping && buffer.cursor >= buffer.size) {
            buffer.cursor = 0;
        }
    }
}

std::uint64_t SoundMixer::framesDue(std::chrono::steady_clock::time_point moment, bool roundUp) const
{
    constexpr std::uint64_t NANOSECONDS = 1000000000u;
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(moment - m_start).count();
    const std::uint64_t nanoseconds = static_cast<std::uint64_t>(std::max<std::int64_t>(elapsed, 0));
    // Whole seconds apart, so that the product cannot overflow however long the device is open.
    const std::uint64_t part = (nanoseconds % NANOSECONDS) * SOUND_RATE + (roundUp ? NANOSECONDS - 1 : 0);
    return nanoseconds / NANOSECONDS * SOUND_RATE + part / NANOSECONDS;
}

void SoundMixer::pace(SoundBufferState& buffer, std::uint64_t due) const
{
    const std::uint64_t from = std::max(m_framesDue, buffer.owedFrom);
    if (due > from) {
        advance(buffer, static_cast<std::uint32_t>(std::min<std::uint64_t>(due - from, std::numeric_limits<std::uint32_t>::max())),
                nullptr);
    }
}

void SoundMixer::mix(std::int16_t* out, int len)
{
    std::memset(out, 0, static_cast<std::size_t>(len));
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_paced) {
        // Rounded down, and the starts up: a cursor never gets a frame that has not fully passed.
        const std::uint64_t due = framesDue(std::chrono::steady_clock::now(), false);
        for (SoundBufferState* buffer : m_buffers) {
            pace(*buffer, due);
        }
        m_framesDue = due;
        return;
    }
    const std::uint32_t frames = static_cast<std::uint32_t>(len) / SOUND_FRAME_BYTES;
    if (m_accumulator.size() < static_cast<std::size_t>(frames) * SOUND_CHANNELS) {
        m_accumulator.resize(static_cast<std::size_t>(frames) * SOUND_CHANNELS);
    }
    std::fill(m_accumulator.begin(), m_accumulator.begin() + frames * SOUND_CHANNELS, 0);
    for (SoundBufferState* buffer : m_buffers) {
        advance(*buffer, frames, m_accumulator.data());
    }
    for (std::uint32_t i = 0; i < frames * SOUND_CHANNELS; ++i) {
        out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(m_accumulator[i], -32768, 32767));
    }
}

namespace {

// The primary buffer: it takes a format and nothing else.
class PrimaryBuffer : public SoundBuffer
{
public:
    HRESULT setFormat(const WaveFormat& format) override
    {
        if (format.formatTag != WAVE_FORMAT_PCM || format.channels == 0 || format.samplesPerSec == 0) {
            return DSERR_BADFORMAT;
        }
        m_format = format;
        return S_OK;
    }
    HRESULT play(std::uint32_t) override { return DSERR_INVALIDCALL; }
    HRESULT stop() override { return DSERR_INVALIDCALL; }
    HRESULT getCurrentPosition(std::uint32_t*, std::uint32_t*) override { return DSERR_INVALIDCALL; }
    HRESULT setCurrentPosition(std::uint32_t) override { return DSERR_INVALIDCALL; }
    HRESULT getStatus(std::uint32_t*) override { return DSERR_INVALIDCALL; }
    HRESULT lock(std::uint32_t, std::uint32_t, void**, std::uint32_t*, void**, std::uint32_t*, std::uint32_t) override
    {
        return DSERR_INVALIDCALL;
    }
    HRESULT unlock(void*, std::uint32_t, void*, std::uint32_t) override { return DSERR_INVALIDCALL; }

private:
    WaveFormat m_format;
};

class SecondaryBuffer : public SoundBuffer
{
public:
    SecondaryBuffer(std::shared_ptr<SoundMixer> mixer, BufferMemory data, std::uint32_t size)
        : m_mixer(std::move(mixer))
    {
        m_state.data = std::move(data);
        m_state.size = size;
        m_mixer->add(&m_state);
    }
    ~SecondaryBuffer() override { m_mixer->remove(&m_state); }

    HRESULT setFormat(const WaveFormat&) override { return DSERR_INVALIDCALL; }

    HRESULT play(std::uint32_t flags) override
    {
        std::lock_guard<std::mutex> lock(m_mixer->mutex());
        if (!m_state.playing) {
            m_mixer->restartPlay(m_state);
        }
        m_state.playing = true;
        m_state.looping = (flags & DSBPLAY_LOOPING) != 0;
        return S_OK;
    }

    HRESULT stop() override
    {
        std::lock_guard<std::mutex> lock(m_mixer->mutex());
        m_mixer->settle(m_state);
        m_state.playing = false;
        return S_OK;
    }

    HRESULT getCurrentPosition(std::uint32_t* play, std::uint32_t* write) override
    {
        std::lock_guard<std::mutex> lock(m_mixer->mutex());
        m_mixer->settle(m_state);
        if (play != nullptr) {
            *play = m_state.cursor;
        }
        if (write != nullptr) {
            *write = m_state.cursor;
        }
        return S_OK;
    }

    HRESULT setCurrentPosition(std::uint32_t offset) override
    {
        if (offset >= m_state.size) {
            return DSERR_INVALIDPARAM;
        }
        std::lock_guard<std::mutex> lock(m_mixer->mutex());
        m_state.cursor = offset;
        m_mixer->restartPlay(m_state);
        return S_OK;
    }

    HRESULT getStatus(std::uint32_t* status) override
    {
        if (status == nullptr) {
            return DSERR_INVALIDPARAM;
        }
        std::lock_guard<std::mutex> lock(m_mixer->mutex());
        m_mixer->settle(m_state);
        *status = (m_state.playing ? DSBSTATUS_PLAYING : 0u) | (m_state.playing && m_state.looping ? DSBSTATUS_LOOPING : 0u);
        return S_OK;
    }

    HRESULT lock(std::uint32_t offset, std::uint32_t bytes, void** region1, std::uint32_t* bytes1, void** region2,
                 std::uint32_t* bytes2, std::uint32_t flags) override
    {
        if (region1 == nullptr || bytes1 == nullptr) {
            return DSERR_INVALIDPARAM;
        }
        if ((flags & DSBLOCK_ENTIREBUFFER) != 0) {
            offset = 0;
            bytes = m_state.size;
        }
        bool looping;
        {
            std::lock_guard<std::mutex> lock(m_mixer->mutex());
            looping = m_state.looping;
        }
        if (bytes == 0 || bytes > m_state.size || offset > m_state.size || (looping && offset == m_state.size)) {
            return DSERR_INVALIDPARAM;
        }
        const std::uint32_t first = std::min(bytes, m_state.size - offset);
        const std::uint32_t rest = looping ? bytes - first : 0;
        *region1 = m_state.data.get() + offset;
        *bytes1 = first;
        if (region2 != nullptr) {
            *region2 = rest > 0 ? m_state.data.get() : nullptr;
        }
        if (bytes2 != nullptr) {
            *bytes2 = rest;
        }
        return S_OK;
    }

    HRESULT unlock(void* region1, std::uint32_t bytes1, void* region2, std::uint32_t bytes2) override
    {
        const std::uint8_t* begin = m_state.data.get();
        const std::uint8_t* end = begin + m_state.size;
        const auto* first = static_cast<const std::uint8_t*>(region1);
        const auto* second = static_cast<const std::uint8_t*>(region2);
        if (first == nullptr || first < begin || first > end || bytes1 > static_cast<std::size_t>(end - first)) {
            return DSERR_INVALIDPARAM;
        }
        if ((second == nullptr && bytes2 != 0) || (second != nullptr && (second != begin || bytes2 > m_state.size))) {
            return DSERR_INVALIDPARAM;
        }
        return S_OK;
    }

private:
    std::shared_ptr<SoundMixer> m_mixer;
    SoundBufferState m_state;
};

}  // namespace

SoundDevice::SoundDevice(std::shared_ptr<SoundMixer> mixer, std::string warning)
    : m_mixer(std::move(mixer)), m_warning(std::move(warning))
{
}

SoundDevice::~SoundDevice() = default;

HRESULT SoundDevice::setCooperativeLevel(NativeWindow*, std::uint32_t level)
{
    return level >= DSSCL_NORMAL && level <= DSSCL_EXCLUSIVE ? S_OK : DSERR_INVALIDPARAM;
}

HRESULT SoundDevice::getCaps(SoundCaps* caps)
{
    if (caps == nullptr || caps->size != sizeof(SoundCaps)) {
        return DSERR_INVALIDPARAM;
    }
    caps->flags = m_mixer->emulated() ? DSCAPS_EMULDRIVER : 0u;
    caps->cursorStepBytes = m_mixer->cursorStepBytes();
    return S_OK;
}

HRESULT SoundDevice::createSoundBuffer(const SoundBufferDesc& desc, SoundBuffer** buffer)
{
    if (buffer == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *buffer = nullptr;
    if ((desc.flags & DSBCAPS_PRIMARYBUFFER) != 0) {
        if (desc.bufferBytes != 0 || desc.format != nullptr) {
            return DSERR_INVALIDPARAM;
        }
        *buffer = new PrimaryBuffer();
        return S_OK;
    }
    if (desc.format == nullptr || desc.bufferBytes == 0 || desc.bufferBytes % SOUND_FRAME_BYTES != 0) {
        return DSERR_INVALIDPARAM;
    }
    if (!isDeviceFormat(*desc.format)) {
        return DSERR_BADFORMAT;
    }
    // calloc: large blocks come zeroed from the system, with no pass over them here.
    BufferMemory data(static_cast<std::uint8_t*>(std::calloc(desc.bufferBytes, 1)));
    if (data == nullptr) {
        return DSERR_OUTOFMEMORY;
    }
    *buffer = new SecondaryBuffer(m_mixer, std::move(data), desc.bufferBytes);
    return S_OK;
}

std::string SoundDevice::driverName() const
{
    return m_mixer->driver();
}

void SoundDevice::holdCallbackForTests()
{
    m_mixer->holdCallback();
}

void SoundDevice::releaseCallbackForTests()
{
    m_mixer->releaseCallback();
}

HRESULT createSoundDevice(SoundDevice** device)
{
    if (device == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *device = nullptr;
    std::string warning;
    std::shared_ptr<SoundMixer> mixer = SoundMixer::open(warning);
    if (mixer == nullptr) {
        return DSERR_NODRIVER;
    }
    *device = new SoundDevice(std::move(mixer), std::move(warning));
    return S_OK;
}

HRESULT enumerateSoundDevices(SoundDeviceEnumCallback callback, void* context)
{
    if (callback == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return DSERR_NODRIVER;
    }
    const char* current = SDL_GetCurrentAudioDriver();
    const std::string driver = current != nullptr ? current : "";
    std::vector<SoundDeviceInfo> devices{ SoundDeviceInfo{ "Default sound device", driver } };
    const int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, 0);
        if (name != nullptr) {
            devices.push_back(SoundDeviceInfo{ name, driver });
        }
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    for (const SoundDeviceInfo& info : devices) {
        if (!callback(info, context)) {
            break;
        }
    }
    return S_OK;
}

}  // namespace Zelk3D::Platform
