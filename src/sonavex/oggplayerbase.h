// The music player's interface: track slots that load, play, stop, pause and seek, the music
// clock, and the magnitude spectrum of what plays, computed here for every player.
#pragma once

#include <string>

namespace Zelk3D {

class OggPlayerBase
{
public:
    // Floats in the work array: samples in, then magnitudes out (n = 64 << size code, at most 512,
    // transformed over twice as many points).
    static constexpr int WORK_SIZE = 1024;

    virtual ~OggPlayerBase() = default;

    // Decodes a whole file into the slot; throws and leaves the slot as it was when it cannot.
    virtual void load(int track, const std::string& fileName) = 0;
    // Plays the slot's sound once from its position and runs the music clock.
    virtual void play(int track) = 0;
    // Stops the sound and rewinds it to the start; the clock stops at 0.
    virtual void stop(int track) = 0;
    // Stops the sound where it is; the clock stops there too.
    virtual void pause(int track) = 0;
    // Moves the sound and the clock to the time in seconds, playing or not as before.
    virtual void seek(int track, float time) = 0;
    // The music time in seconds.
    virtual float getTime() = 0;
    // Empties the slot.
    virtual void unload(int track) = 0;
    // The n magnitudes of the left channel at the play cursor, in the work array, valid until
    // the next call.
    virtual float* getSpectrum(int track, int sizeCode) = 0;
    virtual void unloadAll() = 0;
    // Seconds of sound in the slot: 0 for an empty slot, and from a player that holds no sound.
    virtual double getLength(int track) const;

    // Replaces the first n samples by their n magnitudes: the transform over 2n points of the
    // samples padded with zeros, without window or normalisation. Codes 0 to 3 only.
    void computeSpectrum(float* samples, int sizeCode);
    // Fills the transform table with the samples in bit-reversed order of N points, the upper
    // half zero.
    static void bitReverseCopy(const float* samples, int N);

protected:
    float m_work[WORK_SIZE] = {};
};

}  // namespace Zelk3D
