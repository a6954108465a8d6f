// The music player on the sound device: 32 track slots, each a whole decoded Ogg Vorbis file in
// a one-shot buffer of the device's format, and the music clock the timeline runs on. While a
// track plays, the clock follows its play cursor.
#pragma once

#include "sonavex/oggplayerbase.h"

#include "Common/Core/Z3D_PtrBase.h"

#include <cstddef>
#include <cstdint>

struct OggVorbis_File;

namespace Zelk3D {

class TimerBase;

namespace Platform {
class SoundBuffer;
class SoundDevice;
}  // namespace Platform

class OggPlayerDX : public OggPlayerBase
{
public:
    static constexpr int numtracks = 32;
    // Bytes of 44.1 kHz stereo 16-bit sound a track may hold (about 227.9 s); longer tracks are
    // cut there.
    static constexpr std::uint32_t MAX_TRACK_BYTES = 40194304;
    // Bytes per second of the device's format.
    static constexpr double BYTES_PER_SECOND = 44100.0 * 4.0;

    struct Track
    {
        bool m_active = false;
        int size = 0;  // bytes of decoded sound
        Platform::SoundBuffer* m_soundBuffer = nullptr;
    };

    // The clock starts stopped at 0; all slots empty.
    explicit OggPlayerDX(Platform::SoundDevice* device);
    ~OggPlayerDX() override;
    OggPlayerDX(const OggPlayerDX&) = delete;
    OggPlayerDX& operator=(const OggPlayerDX&) = delete;

    void load(int track, const std::string& fileName) override;
    void play(int track) override;
    void stop(int track) override;
    void pause(int track) override;
    void seek(int track, float time) override;
    float getTime() override;
    void unload(int track) override;
    float* getSpectrum(int track, int sizeCode) override;
    void unloadAll() override;
    double getLength(int track) const override;

    // The slot's record (for the editor and tests); an empty record for an index out of range.
    const Track& getTrack(int track) const;

private:
    // ov_read into the target until the stream or the room ends; holes are skipped, other errors
    // throw. Returns the bytes decoded.
    static std::size_t decode(OggVorbis_File& stream, const std::string& fileName, char* target, std::size_t capacity);
    Platform::SoundBuffer* createTrackBuffer(std::uint32_t bytes);
    // Makes a buffer of the frames (cut at the longest track) and puts it in the slot.
    void fillTrack(int track, const std::string& fileName, const std::int16_t* pcm, std::size_t frames);
    // Replaces the slot's track by the buffer.
    void setTrack(int track, Platform::SoundBuffer* buffer, std::uint32_t bytes);

    bool isLoaded(int track) const;
    // The cursor's position in seconds.
    double cursorTime(int track) const;
    // Brings the clock to the track's cursor while the clock is within the track.
    void syncClock(int track);
    void setClock(float seconds);

    ScopedPtr<TimerBase> m_timer;
    Track m_track[numtracks];
    Platform::SoundDevice* m_device;
    // The track whose cursor the clock follows (the one played last), -1 for none.
    int m_clockTrack = -1;
    // The last time getTime returned or the clock was set to: while following the cursor, the
    // clock never goes below it.
    float m_lastTime = 0.0f;
    // Seconds a play cursor moves per audio callback.
    double m_cursorStep = 0.0;
};

}  // namespace Zelk3D
