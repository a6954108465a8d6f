// Conversion of decoded PCM to the device's format, on SDL's audio stream (its resampler and
// channel mapping), so that a track at another rate or in mono plays at its pitch and length.
#include "Platform/SoundDevice.h"

#include <SDL.h>

#include <algorithm>
#include <climits>

namespace Zelk3D::Platform {

bool convertToDeviceFormat(const std::int16_t* samples, std::size_t frames, int channels, int rate,
                           std::vector<std::int16_t>& converted, std::string& error)
{
    converted.clear();
    if (channels < 1 || channels > 2 || rate <= 0) {
        error = std::to_string(channels) + " channels at " + std::to_string(rate) +
                " Hz cannot be converted (mono or stereo at a positive rate only)";
        return false;
    }
    const std::size_t frameBytes = static_cast<std::size_t>(channels) * sizeof(std::int16_t);
    if (channels == 2 && static_cast<std::uint32_t>(rate) == SOUND_RATE) {
        converted.assign(samples, samples + frames * 2);
        return true;
    }
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16LSB, static_cast<Uint8>(channels), rate, AUDIO_S16LSB,
                                                 static_cast<Uint8>(SOUND_CHANNELS), static_cast<int>(SOUND_RATE));
    if (stream == nullptr) {
        error = std::string("SDL could not make an audio stream: ") + SDL_GetError();
        return false;
    }
    // Room for the whole result, the silence behind it and the resampler's rounding.
    const std::size_t expected = static_cast<std::size_t>(static_cast<double>(frames) * SOUND_RATE / rate) + SOUND_RATE / 10 + 64;
    converted.resize(expected * SOUND_CHANNELS);
    std::size_t produced = 0;  // samples
    const std::size_t chunkFrames = std::max<std::size_t>(1, (1u << 20) / frameBytes);
    auto drain = [&]() {
        for (;;) {
            const int available = SDL_AudioStreamAvailable(stream);
            if (available <= 0) {
                return;
            }
            if (produced + static_cast<std::size_t>(available) / 2 > converted.size()) {
                converted.resize(produced + static_cast<std::size_t>(available) / 2);
            }
            const int got = SDL_AudioStreamGet(stream, converted.data() + produced, available);
            if (got <= 0) {
                return;
            }
            produced += static_cast<std::size_t>(got) / 2;
        }
    };
    bool ok = true;
    for (std::size_t done = 0; done < frames && ok;) {
        const std::size_t n = std::min(chunkFrames, frames - done);
        ok = SDL_AudioStreamPut(stream, samples + done * channels, static_cast<int>(n * frameBytes)) == 0;
        done += n;
        drain();
    }
    // SDL's stream keeps the last stretch of its input back even when flushed: 100 ms of silence
    // behind the sound brings all of it out, and the result is cut to the sound's own length.
    const std::vector<std::int16_t> silence(static_cast<std::size_t>(rate / 10 + 1) * channels, 0);
    ok = ok && SDL_AudioStreamPut(stream, silence.data(), static_cast<int>(silence.size() * sizeof(std::int16_t))) == 0;
    ok = ok && SDL_AudioStreamFlush(stream) == 0;
    drain();
    produced = std::min(produced, static_cast<std::size_t>(static_cast<std::uint64_t>(frames) * SOUND_RATE / rate) * SOUND_CHANNELS);
    if (!ok) {
        error = std::string("SDL's audio stream failed: ") + SDL_GetError();
    }
    SDL_FreeAudioStream(stream);
    converted.resize(ok ? produced - produced % SOUND_CHANNELS : 0);
    return ok;
}

}  // namespace Zelk3D::Platform
