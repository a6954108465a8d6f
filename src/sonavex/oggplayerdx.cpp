// Loading decodes a whole Ogg Vorbis file with libvorbisfile, converts it to 44.1 kHz stereo
// when it is in another format (every byte offset of the player assumes that format), and only
// then replaces the slot, so a failed load leaves the slot as it was. The clock is a platform
// timer that pause, stop and seek set together with the cursor and that getTime keeps within one
// cursor step of the playing track's cursor.
#include "sonavex/oggplayerdx.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_TimerBase.h"
#include "Platform/FilePath.h"
#include "Platform/SoundDevice.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

// Z3D_THROW with a message made at run time.
#define OGG_THROW(message)                                                                                 \
    ::Zelk3D::throwException<::Zelk3D::GeneralException>(                                               \
        "Exception '" + std::string(message) + "' occurred in file '" __FILE__ "'", __LINE__)

namespace Zelk3D {
namespace {

using Platform::SoundBuffer;

constexpr std::uint32_t FRAME_BYTES = 4;
constexpr std::uint32_t MAX_FRAMES = OggPlayerDX::MAX_TRACK_BYTES / FRAME_BYTES;
// Sample rates a track may have. A header outside them is damaged or hostile, and the memory
// its conversion would ask for grows with the rate.
constexpr long MIN_RATE = 8000;
constexpr long MAX_RATE = 192000;

std::string formatText(int channels, long rate)
{
    return std::to_string(channels) + (channels == 1 ? " channel" : " channels") + " at " + std::to_string(rate) + " Hz";
}

// Closes the stream, and with it the file, when a load ends either way.
struct StreamCloser
{
    OggVorbis_File* stream;
    ~StreamCloser() { ov_clear(stream); }
};

struct BufferReleaser
{
    SoundBuffer* buffer;
    ~BufferReleaser() { delete buffer; }
};

// The stream's format: every link must have the first link's, with one or two channels.
void checkFormat(OggVorbis_File& stream, const std::string& fileName, int& channels, long& rate)
{
    const vorbis_info* first = ov_info(&stream, 0);
    if (first == nullptr) {
        OGG_THROW("Unable to read the stream information of " + fileName);
    }
    channels = first->channels;
    rate = first->rate;
    const long links = ov_streams(&stream);
    for (long link = 1; link < links; ++link) {
        const vorbis_info* info = ov_info(&stream, static_cast<int>(link));
        if (info == nullptr || info->channels != channels || info->rate != rate) {
            OGG_THROW(fileName + " is a chained stream whose format changes: " + formatText(channels, rate) +
                      " in link 0, " + (info ? formatText(info->channels, info->rate) : std::string("unreadable")) +
                      " in link " + std::to_string(link));
        }
    }
    if (channels < 1 || channels > 2) {
        OGG_THROW(fileName + " has " + formatText(channels, rate) + ": only mono and stereo tracks can be played");
    }
    if (rate < MIN_RATE || rate > MAX_RATE) {
        OGG_THROW(fileName + " has " + formatText(channels, rate) + ": only tracks of " + std::to_string(MIN_RATE) +
                  " to " + std::to_string(MAX_RATE) + " Hz can be played");
    }
}

// Decodes into memory that grows with what the stream holds, up to the capacity.
std::vector<char> decodeAll(OggVorbis_File& stream, const std::string& fileName, std::size_t capacity,
                            std::size_t (*decode)(OggVorbis_File&, const std::string&, char*, std::size_t))
{
    std::vector<char> decoded;
    std::size_t position = 0;
    while (position == decoded.size() && decoded.size() < capacity) {
        decoded.resize(std::min(capacity, std::max<std::size_t>(decoded.size() * 2, std::size_t(1) << 22)));
        position += decode(stream, fileName, decoded.data() + position, decoded.size() - position);
    }
    decoded.resize(position);
    return decoded;
}

}  // namespace

OggPlayerDX::OggPlayerDX(Platform::SoundDevice* device) : m_timer(TimerBase::create()), m_device(device)
{
    m_timer->stop();
    m_timer->setTime(0.0f);
    unloadAll();
    if (m_device != nullptr) {
        Platform::SoundCaps caps;
        caps.size = sizeof(caps);
        if (succeeded(m_device->getCaps(&caps))) {
            m_cursorStep = caps.cursorStepBytes / BYTES_PER_SECOND;
        }
    }
}

OggPlayerDX::~OggPlayerDX()
{
    unloadAll();
}

bool OggPlayerDX::isLoaded(int track) const
{
    return track >= 0 && track < numtracks && m_track[track].m_active;
}

const OggPlayerDX::Track& OggPlayerDX::getTrack(int track) const
{
    static const Track none;
    return track >= 0 && track < numtracks ? m_track[track] : none;
}

void OggPlayerDX::load(int track, const std::string& fileName)
{
    Z3D_ENFORCE(m_device, "DirectSound device not available");
    Z3D_ENFORCE(track >= 0 && track < numtracks, "Trackpool saturation");

    std::FILE* file = std::fopen(Platform::resolvePath(fileName).c_str(), "rb");
    if (file == nullptr) {
        OGG_THROW("Unable to open file " + fileName);
    }
    OggVorbis_File stream;
    const int opened = ov_open(file, &stream, nullptr, 0);
    if (opened < 0) {
        // A stream that did not open leaves its file to the caller.
        std::fclose(file);
        OGG_THROW(fileName + " is not an Ogg Vorbis stream (error " + std::to_string(opened) + ")");
    }
    // From here ov_clear closes the file as well.
    StreamCloser closer{ &stream };
    int channels = 0;
    long rate = 0;
    checkFormat(stream, fileName, channels, rate);

    // A stream in the device's format whose length is known decodes straight into its buffer;
    // any other decodes into memory first (as much as fills the longest track once converted).
    if (channels == 2 && rate == 44100) {
        const ogg_int64_t total = ov_pcm_total(&stream, -1);
        if (total > 0) {
            const std::uint32_t bytes = static_cast<std::uint32_t>(std::min<ogg_int64_t>(total, MAX_FRAMES)) * FRAME_BYTES;
            SoundBuffer* created = createTrackBuffer(bytes);
            BufferReleaser releaser{ created };
            void* region = nullptr;
            std::uint32_t regionBytes = 0;
            Z3D_ENFORCE(created->lock(0, 0, &region, &regionBytes, nullptr, nullptr, Platform::DSBLOCK_ENTIREBUFFER),
                        "Unable to lock track buffer");
            const std::size_t decoded = decode(stream, fileName, static_cast<char*>(region), regionBytes);
            Z3D_ENFORCE(created->unlock(region, regionBytes, nullptr, 0), "Unable to unlock track buffer");
            if (decoded == bytes) {
                setTrack(track, releaser.buffer, bytes);
                releaser.buffer = nullptr;
                return;
            }
            // Shorter than its pages said (a damaged or cut file): keep what decoded.
            fillTrack(track, fileName, static_cast<const std::int16_t*>(region), decoded / FRAME_BYTES);
            return;
        }
    }
    const std::size_t frameBytes = static_cast<std::size_t>(channels) * 2;
    const std::size_t sourceFrames = (channels == 2 && rate == 44100)
                                         ? MAX_FRAMES
                                         : static_cast<std::size_t>(std::ceil(MAX_FRAMES * (rate / 44100.0))) + 64;
    const std::size_t capacity = sourceFrames * frameBytes;
    const std::vector<char> decoded = decodeAll(stream, fileName, capacity, &OggPlayerDX::decode);
    const std::int16_t* pcm = reinterpret_cast<const std::int16_t*>(decoded.data());
    std::size_t frames = decoded.size() / frameBytes;
    std::vector<std::int16_t> converted;
    if (channels != 2 || rate != 44100) {
        std::string error;
        if (!Platform::convertToDeviceFormat(pcm, frames, channels, static_cast<int>(rate), converted, error)) {
            OGG_THROW("Unable to convert " + fileName + " from " + formatText(channels, rate) + ": " + error);
        }
        pcm = converted.data();
        frames = converted.size() / 2;
    }
    fillTrack(track, fileName, pcm, frames);
}

std::size_t OggPlayerDX::decode(OggVorbis_File& stream, const std::string& fileName, char* target, std::size_t capacity)
{
    std::size_t position = 0;
    while (position < capacity) {
        int link = 0;
        const int room = static_cast<int>(std::min<std::size_t>(capacity - position, 1u << 20));
        const long result = ov_read(&stream, target + position, room, 0, 2, 1, &link);
        if (result == 0) {
            break;
        }
        if (result == OV_HOLE) {
            // Data lost or damaged between pages: the sound goes on after the gap.
            continue;
        }
        if (result < 0) {
            OGG_THROW("Unable to decode " + fileName + " (error " + std::to_string(result) + " after " +
                      std::to_string(position) + " bytes)");
        }
        position += static_cast<std::size_t>(result);
    }
    return position;
}

Platform::SoundBuffer* OggPlayerDX::createTrackBuffer(std::uint32_t bytes)
{
    Platform::WaveFormat format;
    format.formatTag = Platform::WAVE_FORMAT_PCM;
    format.channels = 2;
    format.samplesPerSec = 44100;
    format.bitsPerSample = 16;
    format.blockAlign = 4;
    format.avgBytesPerSec = 44100 * 4;
    format.extraSize = 18;
    Platform::SoundBufferDesc desc;
    desc.bufferBytes = bytes;
    desc.format = &format;
    SoundBuffer* created = nullptr;
    Z3D_ENFORCE(m_device->createSoundBuffer(desc, &created), "Unable to create track buffer");
    return created;
}

void OggPlayerDX::fillTrack(int track, const std::string& fileName, const std::int16_t* pcm, std::size_t frames)
{
    frames = std::min<std::size_t>(frames, MAX_FRAMES);
    if (frames == 0) {
        OGG_THROW(fileName + " holds no sound");
    }
    const std::uint32_t bytes = static_cast<std::uint32_t>(frames * FRAME_BYTES);
    SoundBuffer* created = createTrackBuffer(bytes);
    BufferReleaser releaser{ created };
    void* region = nullptr;
    std::uint32_t regionBytes = 0;
    Z3D_ENFORCE(created->lock(0, 0, &region, &regionBytes, nullptr, nullptr, Platform::DSBLOCK_ENTIREBUFFER),
                "Unable to lock track buffer");
    std::memcpy(region, pcm, regionBytes);
    Z3D_ENFORCE(created->unlock(region, regionBytes, nullptr, 0), "Unable to unlock track buffer");
    setTrack(track, releaser.buffer, bytes);
    releaser.buffer = nullptr;
}

void OggPlayerDX::setTrack(int track, Platform::SoundBuffer* buffer, std::uint32_t bytes)
{
    // Decoded: the slot's old sound goes now.
    unload(track);
    m_track[track].m_soundBuffer = buffer;
    m_track[track].size = static_cast<int>(bytes);
    m_track[track].m_active = true;
}

double OggPlayerDX::cursorTime(int track) const
{
    std::uint32_t cursor = 0;
    m_track[track].m_soundBuffer->getCurrentPosition(&cursor, nullptr);
    return cursor / BYTES_PER_SECOND;
}

void OggPlayerDX::setClock(float seconds)
{
    m_timer->setTime(seconds);
    m_lastTime = seconds;
}

void OggPlayerDX::syncClock(int track)
{
    const double length = m_track[track].size / BYTES_PER_SECOND;
    if (m_timer->getTime() <= length) {
        setClock(static_cast<float>(cursorTime(track)));
    }
}

void OggPlayerDX::play(int track)
{
    assert(isLoaded(track) && "m_track[track].m_active");
    if (!isLoaded(track)) {
        return;
    }
    Z3D_ENFORCE(m_track[track].m_soundBuffer->play(0), "Unable to play track");
    // The clock takes the cursor's time, unless it has run on past the track's end.
    syncClock(track);
    m_clockTrack = track;
    m_timer->start();
}

void OggPlayerDX::stop(int track)
{
    assert(isLoaded(track) && "m_track[track].m_active");
    if (!isLoaded(track)) {
        return;
    }
    SoundBuffer* buffer = m_track[track].m_soundBuffer;
    // Stopped first: rewound first, a playing cursor could move on from 0 before the stop.
    Z3D_ENFORCE(buffer->stop(), "Unable to stop track");
    Z3D_ENFORCE(buffer->setCurrentPosition(0), "Unable to set track position");
    m_timer->stop();
    setClock(0.0f);
}

void OggPlayerDX::pause(int track)
{
    assert(isLoaded(track) && "m_track[track].m_active");
    if (!isLoaded(track)) {
        return;
    }
    Z3D_ENFORCE(m_track[track].m_soundBuffer->stop(), "Unable to stop track");
    m_timer->update();
    m_timer->stop();
    syncClock(track);
}

void OggPlayerDX::seek(int track, float time)
{
    // A time that is no number would leave the clock, and with it the show, without one for good.
    if (!std::isfinite(time)) {
        OGG_THROW("Unable to seek track " + std::to_string(track) + " to " + std::to_string(time) +
                  " s: the time is not a finite number");
    }
    assert(isLoaded(track) && "m_track[track].m_active");
    assert(0 <= time);
    if (!isLoaded(track)) {
        return;
    }
    time = std::max(time, 0.0f);
    // A whole frame, so the channels stay in their places; past the end the last frame.
    const double frame = std::floor(static_cast<double>(time) * 44100.0);
    const double lastFrame = m_track[track].size / FRAME_BYTES - 1;
    const std::uint32_t position = static_cast<std::uint32_t>(std::min(frame, lastFrame)) * FRAME_BYTES;
    Z3D_ENFORCE(m_track[track].m_soundBuffer->setCurrentPosition(position), "Unable to set track position");
    setClock(time);
}

float OggPlayerDX::getTime()
{
    m_timer->update();
    if (m_timer->isRunning() && isLoaded(m_clockTrack)) {
        SoundBuffer* buffer = m_track[m_clockTrack].m_soundBuffer;
        std::uint32_t status = 0;
        const float time = m_timer->getTime();
        const double length = m_track[m_clockTrack].size / BYTES_PER_SECOND;
        if (succeeded(buffer->getStatus(&status)) && (status & Platform::DSBSTATUS_PLAYING) != 0 &&
            time <= length + m_cursorStep) {
            // The cursor moves a step per callback: the sound is between it and a step later.
            const double cursor = cursorTime(m_clockTrack);
            if (time < cursor) {
                setClock(static_cast<float>(cursor));
            } else if (time > cursor + m_cursorStep) {
                setClock(std::max(static_cast<float>(cursor + m_cursorStep), m_lastTime));
            }
        }
    }
    m_lastTime = m_timer->getTime();
    return m_lastTime;
}

void OggPlayerDX::unload(int track)
{
    assert(track >= 0 && track < numtracks);
    if (track < 0 || track >= numtracks) {
        return;
    }
    delete m_track[track].m_soundBuffer;
    m_track[track] = Track();
    if (m_clockTrack == track) {
        m_clockTrack = -1;
    }
}

void OggPlayerDX::unloadAll()
{
    for (int track = 0; track < numtracks; ++track) {
        unload(track);
    }
}

double OggPlayerDX::getLength(int track) const { return getTrack(track).size / BYTES_PER_SECOND; }

float* OggPlayerDX::getSpectrum(int track, int sizeCode)
{
    assert(isLoaded(track) && "m_track[track].m_active");
    assert(sizeCode >= 0 && sizeCode <= 3);
    if (!isLoaded(track) || sizeCode < 0 || sizeCode > 3) {
        return m_work;
    }
    SoundBuffer* buffer = m_track[track].m_soundBuffer;
    std::uint32_t cursor = 0;
    buffer->getCurrentPosition(&cursor, nullptr);
    const int n = 64 << sizeCode;
    const std::uint32_t bytes = static_cast<std::uint32_t>(n) * FRAME_BYTES;
    void* region1 = nullptr;
    void* region2 = nullptr;
    std::uint32_t lockedBytes = 0;
    std::uint32_t bytes2 = 0;
    const bool locked = succeeded(buffer->lock(cursor, bytes, &region1, &lockedBytes, &region2, &bytes2, 0));
    if (!locked || lockedBytes != bytes) {
        // The enforcement's text is made only on failure: this read runs every frame.
        if (locked) {
            buffer->unlock(region1, lockedBytes, region2, bytes2);
        } else {
            lockedBytes = 0;
        }
        Z3D_ENFORCE(lockedBytes == bytes, "Track finished?");
    }
    const auto* frames = static_cast<const std::uint8_t*>(region1);
    for (int i = 0; i < n; ++i) {
        std::int16_t left;
        std::memcpy(&left, frames + static_cast<std::size_t>(i) * FRAME_BYTES, sizeof(left));
        m_work[i] = static_cast<float>(left);
    }
    buffer->unlock(region1, lockedBytes, region2, bytes2);
    computeSpectrum(m_work, sizeCode);
    return m_work;
}

}  // namespace Zelk3D
