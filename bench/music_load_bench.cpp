// The music player's costs on a show-length track (three minutes, made with oggenc at start-up):
// loading it against oggdec decoding the same file to raw PCM on the null device, loading the
// 48 kHz version (decoding plus conversion) and the conversion alone, and one spectrum read of
// size code 2, the effect manager's per-frame call.
#include "Platform/SoundDevice.h"
#include "sonavex/oggplayerdx.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Zelk3D;

namespace {

// At 44100 Hz this is 7,938,000 stereo frames, or 15,876,000 interleaved 16-bit samples.
constexpr double SHOW_SECONDS = 180.0;

// The machine is shared: the least of several repetitions is the cost of the work itself.
double least(const std::vector<double>& values)
{
    // Google Benchmark passes one value per repetition (seven or five here); an empty vector would
    // dereference end().
    return *std::min_element(values.begin(), values.end());
}

// Something like music: a chord whose notes change every half second, with a little noise.
std::vector<std::int16_t> showSamples(int rate)
{
    // The buffer is interleaved stereo: left at 2i, right at 2i + 1.
    const std::size_t frames = static_cast<std::size_t>(SHOW_SECONDS * rate);
    std::vector<std::int16_t> samples(frames * 2);
    const double notes[] = { 220.0, 261.6, 329.6, 392.0, 440.0, 523.3, 659.3 };
    std::uint32_t noise = 1;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        // The bar number steps every half second, e.g. t = 0.75 s gives bar 1.
        const int bar = static_cast<int>(t * 2.0);
        double left = 0.0;
        double right = 0.0;
        for (int v = 0; v < 3; ++v) {
            // Each voice v picks a note from the bar; at bar 1 the voices take notes 2, 4 and 6
            // (329.6, 440 and 659.3 Hz).
            const double f = notes[(bar * (v + 2) + v) % 7];
            // The voice weights sum to 0.45 on the left and 0.36 on the right; with the noise
            // under 0.02, the peak stays below 0.5 and the scaled value fits in int16.
            left += std::sin(2.0 * M_PI * f * t) * (0.2 - 0.05 * v);
            right += std::sin(2.0 * M_PI * f * 1.5 * t) * (0.15 - 0.03 * v);
        }
        // A linear congruential generator seeded with 1, so every call at a given rate yields the
        // same samples.
        noise = noise * 214013u + 2531011u;
        // 15 bits (0..32767), centred to -16384..16383, give a value in [-1, 1) scaled to ±0.02;
        // it is added on the left and subtracted on the right.
        const double n = (static_cast<int>((noise >> 16) & 0x7FFF) - 16384) / 16384.0 * 0.02;
        samples[2 * i] = static_cast<std::int16_t>((left + n) * 32767.0);
        samples[2 * i + 1] = static_cast<std::int16_t>((right - n) * 32767.0);
    }
    return samples;
}

// The constructor fills raw48 before encoding the 48 kHz track, because encode reuses raw48 for
// that rate; the destructor deletes the whole folder.
struct Files
{
    std::filesystem::path folder;
    std::string track44;
    std::string track48;
    std::vector<std::int16_t> raw48;

    Files()
    {
        // The steady-clock count in the folder name keeps concurrent or repeated runs from sharing
        // files.
        folder = std::filesystem::temp_directory_path() / ("zelk3d-music-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(folder);
        track44 = encode(44100, "show44.ogg");
        raw48 = showSamples(48000);
        track48 = encode(48000, "show48.ogg");
    }
    ~Files() { std::filesystem::remove_all(folder); }

    std::string encode(int rate, const std::string& name)
    {
        const std::vector<std::int16_t> samples = rate == 48000 ? raw48 : showSamples(rate);
        const std::filesystem::path raw = folder / (name + ".raw");
        // The file size is samples.size() * 2 bytes, one int16 per sample.
        std::ofstream(raw, std::ios::binary)
            .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
        const std::filesystem::path ogg = folder / name;
        // oggenc reads raw 16-bit two-channel PCM at the given rate (-r, -B, -C, -R), quietly
        // (-Q); the paths are single-quoted for the shell.
        const std::string command = "oggenc -Q -r -B 16 -C 2 -R " + std::to_string(rate) + " -o '" + ogg.string() +
                                    "' '" + raw.string() + "'";
        // Without the tracks no benchmark can run, so the whole process stops.
        if (std::system(command.c_str()) != 0) {
            std::abort();
        }
        // The raw file is deleted; the 48 kHz samples stay in raw48 for the conversion benchmark.
        std::filesystem::remove(raw);
        return ogg.string();
    }
};

// A function-local static: encoding happens on the first call, before any timed loop, and the
// folder is deleted at exit.
Files& files()
{
    static Files made;
    return made;
}

// device is declared first so it is destroyed after player, which was given its raw pointer.
struct Player
{
    std::unique_ptr<Platform::SoundDevice> device;
    std::unique_ptr<OggPlayerDX> player;

    Player()
    {
        // Overwrite flag 0 keeps a driver the caller already chose; otherwise the dummy driver
        // needs no sound hardware.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Platform::SoundDevice* opened = nullptr;
        Platform::createSoundDevice(&opened);
        device.reset(opened);
        player = std::make_unique<OggPlayerDX>(device.get());
    }
};

// Each iteration reloads slot 0 over the previous load.
void playerLoad44k(benchmark::State& state)
{
    const std::string file = files().track44;
    Player p;
    for (auto _ : state) {
        p.player->load(0, file);
    }
    // 176400 is 44100 frames × 2 channels × 2 bytes, so the counter divides the track's size by
    // one second of 16-bit stereo at 44.1 kHz.
    state.counters["track_s"] = p.player->getTrack(0).size / 176400.0;
}
// Two loads per repetition, seven repetitions; only the aggregates, including the minimum from
// least, are reported.
BENCHMARK(playerLoad44k)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(7)->ComputeStatistics("min", least)->ReportAggregatesOnly(true);

void oggdecToNull44k(benchmark::State& state)
{
    // oggdec writes raw PCM (-R) to /dev/null, so the time is decoding plus process start-up.
    const std::string command = "oggdec -Q -R -o /dev/null '" + files().track44 + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("oggdec failed");
            break;
        }
    }
}
BENCHMARK(oggdecToNull44k)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(7)->ComputeStatistics("min", least)->ReportAggregatesOnly(true);

void playerLoad48k(benchmark::State& state)
{
    const std::string file = files().track48;
    Player p;
    for (auto _ : state) {
        p.player->load(0, file);
    }
    state.counters["track_s"] = p.player->getTrack(0).size / 176400.0;
}
BENCHMARK(playerLoad48k)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(7)->ComputeStatistics("min", least)->ReportAggregatesOnly(true);

void oggdecToNull48k(benchmark::State& state)
{
    const std::string command = "oggdec -Q -R -o /dev/null '" + files().track48 + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("oggdec failed");
            break;
        }
    }
}
BENCHMARK(oggdecToNull48k)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(7)->ComputeStatistics("min", least)->ReportAggregatesOnly(true);

// The conversion alone: three minutes of 48 kHz stereo to 44.1 kHz.
void convert48kTo44k(benchmark::State& state)
{
    // Stereo, so the frame count is half the sample count; converted is reused across iterations.
    const std::vector<std::int16_t>& raw = files().raw48;
    std::vector<std::int16_t> converted;
    std::string error;
    for (auto _ : state) {
        Platform::convertToDeviceFormat(raw.data(), raw.size() / 2, 2, 48000, converted, error);
        benchmark::DoNotOptimize(converted.data());
    }
}
BENCHMARK(convert48kTo44k)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(7)->ComputeStatistics("min", least)->ReportAggregatesOnly(true);

void spectrumCode2(benchmark::State& state)
{
    Player p;
    p.player->load(0, files().track44);
    // Seeking to 60 s puts the read in the middle of the track rather than at its silent-free
    // start.
    p.player->seek(0, 60.0f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.player->getSpectrum(0, 2));
    }
}
BENCHMARK(spectrumCode2)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", least)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
