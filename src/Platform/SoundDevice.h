// The sound device stand-in: one SDL audio device at 44.1 kHz, stereo, 16 bits, a primary buffer
// that only takes a format, and secondary buffers of memory that the audio callback mixes into
// the output while they play, once or looping. Play cursors are byte offsets into a buffer.
#pragma once

#include "Platform/Result.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zelk3D::Platform {

class NativeWindow;
class SoundMixer;

constexpr HRESULT DSERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DSERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DSERR_INVALIDCALL = makeResult(static_cast<std::int32_t>(0x88780032u));
constexpr HRESULT DSERR_BADFORMAT = makeResult(static_cast<std::int32_t>(0x88780064u));
constexpr HRESULT DSERR_NODRIVER = makeResult(static_cast<std::int32_t>(0x88780078u));

// The one output format: what SDL is asked for, and the only format secondary buffers take.
constexpr std::uint32_t SOUND_RATE = 44100;
constexpr std::uint32_t SOUND_CHANNELS = 2;
constexpr std::uint32_t SOUND_FRAME_BYTES = 4;

constexpr std::uint16_t WAVE_FORMAT_PCM = 1;

struct WaveFormat
{
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;
};

// Buffer creation flags. Only PRIMARYBUFFER changes anything; the others are accepted.
constexpr std::uint32_t DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr std::uint32_t DSBCAPS_STICKYFOCUS = 0x00004000;
constexpr std::uint32_t DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;

struct SoundBufferDesc
{
    std::uint32_t flags = 0;
    std::uint32_t bufferBytes = 0;   // 0 for the primary buffer
    const WaveFormat* format = nullptr;  // null for the primary buffer
};

constexpr std::uint32_t DSBPLAY_LOOPING = 0x1;
constexpr std::uint32_t DSBLOCK_ENTIREBUFFER = 0x2;
constexpr std::uint32_t DSBSTATUS_PLAYING = 0x1;
constexpr std::uint32_t DSBSTATUS_LOOPING = 0x4;

// Cooperative levels; any of them is granted.
constexpr std::uint32_t DSSCL_NORMAL = 1;
constexpr std::uint32_t DSSCL_PRIORITY = 2;
constexpr std::uint32_t DSSCL_EXCLUSIVE = 3;

// Capability flags: EMULDRIVER when no sound card plays the output (SDL's dummy or disk driver).
constexpr std::uint32_t DSCAPS_EMULDRIVER = 0x20;
constexpr std::uint32_t DSCAPS_CERTIFIED = 0x40;

struct SoundCaps
{
    std::uint32_t size = 0;  // must be set to sizeof(SoundCaps) before getCaps
    std::uint32_t flags = 0;
    // Bytes a play cursor moves per audio callback: the cursor's granularity (the dummy driver's
    // cursors are finer, see getCurrentPosition).
    std::uint32_t cursorStepBytes = 0;
};

// A buffer of the device. Deleting it stops it; buffers may outlive their device.
class SoundBuffer
{
public:
    virtual ~SoundBuffer() = default;

    // Primary buffer only: records the format the program would like (SDL converts the device's
    // own format for the hardware). DSERR_BADFORMAT for a format that is not PCM; a secondary
    // buffer answers DSERR_INVALIDCALL.
    virtual HRESULT setFormat(const WaveFormat& format) = 0;
    // Starts mixing from the play cursor, once (stopping at the end, the cursor left there) or
    // looping with DSBPLAY_LOOPING; playing again changes only the looping flag.
    virtual HRESULT play(std::uint32_t flags) = 0;
    // Stops mixing; the cursor stays where the sound got to.
    virtual HRESULT stop() = 0;
    // The play cursor, read under the mixer's lock; the write cursor is where writing is safe,
    // here the play cursor too. Either pointer may be null. On the dummy driver, which paces
    // cursors by the steady clock, a read (as a stop or a status) counts the play up to it.
    virtual HRESULT getCurrentPosition(std::uint32_t* play, std::uint32_t* write) = 0;
    // DSERR_INVALIDPARAM for an offset beyond the buffer.
    virtual HRESULT setCurrentPosition(std::uint32_t offset) = 0;
    // DSBSTATUS_PLAYING while mixed, with DSBSTATUS_LOOPING when looping.
    virtual HRESULT getStatus(std::uint32_t* status) = 0;
    // Gives the range [offset, offset + bytes) as one or two regions. A range past the end wraps
    // to the start in a second region when the buffer was last played looping; otherwise the
    // first region stops short at the end and the second is empty. DSBLOCK_ENTIREBUFFER locks
    // the whole buffer. DSERR_INVALIDPARAM for an offset beyond the end or more bytes than the
    // buffer holds. Any pointer may be null except region1 and bytes1.
    virtual HRESULT lock(std::uint32_t offset, std::uint32_t bytes, void** region1, std::uint32_t* bytes1,
                         void** region2, std::uint32_t* bytes2, std::uint32_t flags) = 0;
    // Ends a lock; the regions must be those lock gave.
    virtual HRESULT unlock(void* region1, std::uint32_t bytes1, void* region2, std::uint32_t bytes2) = 0;
};

// The device: opened by createSoundDevice, closed when deleted (once its buffers are gone too).
class SoundDevice
{
public:
    explicit SoundDevice(std::shared_ptr<SoundMixer> mixer, std::string warning);
    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Granted for any window, none included; DSERR_INVALIDPARAM for an unknown level.
    HRESULT setCooperativeLevel(NativeWindow* window, std::uint32_t level);
    // DSERR_INVALIDPARAM unless caps->size is sizeof(SoundCaps).
    HRESULT getCaps(SoundCaps* caps);
    // The primary buffer (DSBCAPS_PRIMARYBUFFER, no size, no format) or a zero-filled secondary
    // buffer of a whole number of frames in the device's format (else DSERR_BADFORMAT or
    // DSERR_INVALIDPARAM).
    HRESULT createSoundBuffer(const SoundBufferDesc& desc, SoundBuffer** buffer);

    // SDL's audio driver in use ("pulseaudio", "dummy", "disk", ...).
    std::string driverName() const;
    // Why the device fell back to the dummy driver; empty when the chosen driver opened.
    const std::string& fallbackWarning() const { return m_warning; }

    // Tests: the audio callback waits from the hold to the release, as on a busy machine; the
    // buffers can still be played, moved, stopped and read meanwhile.
    void holdCallbackForTests();
    void releaseCallbackForTests();

private:
    std::shared_ptr<SoundMixer> m_mixer;
    std::string m_warning;
};

// Opens the default output device; where none opens, SDL's dummy driver (and the device says
// why in fallbackWarning). DSERR_NODRIVER when even that fails.
HRESULT createSoundDevice(SoundDevice** device);

struct SoundDeviceInfo
{
    std::string description;  // the device's name
    std::string module;       // the SDL driver that plays it
};

// Lists the output devices, the default one first; returns false from the callback to stop.
using SoundDeviceEnumCallback = bool (*)(const SoundDeviceInfo& info, void* context);
HRESULT enumerateSoundDevices(SoundDeviceEnumCallback callback, void* context);

// Converts interleaved 16-bit PCM of one or two channels at any rate to the device's format
// (stereo, 44.1 kHz; mono is copied to both channels), frames * 44100 / rate frames (rounded
// down). False, with the reason in error, for other channel counts or a rate of 0.
bool convertToDeviceFormat(const std::int16_t* samples, std::size_t frames, int channels, int rate,
                           std::vector<std::int16_t>& converted, std::string& error);

}  // namespace Zelk3D::Platform
