// A frame grabber for looking at the show as its audience sees it, loaded into the program with
// LD_PRELOAD (scripts/capture-show.sh sets it up). It stands between the program and SDL's buffer
// swap and writes full-size binary PPM frames into $ZELK_SHOW_CAPTURE_DIR: the first frame at or
// after each music time $ZELK_SHOW_CAPTURE_FROM + k * $ZELK_SHOW_CAPTURE_STEP up to
// $ZELK_SHOW_CAPTURE_TO (seconds), or every frame in that range when the step is 0, each named after
// the music time at its swap, "t<seconds, three decimals>.ppm". Music time 0 is the moment the show
// track finished decoding, as the player starts it right after: the first ov_clear after the log
// gained its first "Starting effect" line (the warm-up frame before the decode already starts the
// effects at 0), or the one within the frame that logged it. Under the dummy audio driver the music clock
// runs on the steady clock, so these times hold to a millisecond or so. Half a second past the
// last time asked for, the grabber ends the program with SIGTERM, which it takes as a close.
#include "FrameCapture/BackBufferRead.h"

#include <SDL.h>
#include <dlfcn.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Capture
{
    std::string folder;
    double from = 0.0;
    double to = 1e9;
    double step = 0.25;
    double next = 0.0;
    bool effectsLogged = false;
    bool started = false;
    bool ended = false;
    Clock::time_point zero;
    Clock::time_point previousSwap;
    Clock::time_point lastDecode;
    std::streamoff logRead = 0;
};

double number(const char* name, double fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::atof(text) : fallback;
}

Capture& state()
{
    static Capture capture = [] {
        Capture made;
        const char* folder = std::getenv("ZELK_SHOW_CAPTURE_DIR");
        made.folder = folder ? folder : "";
        made.from = number("ZELK_SHOW_CAPTURE_FROM", 0.0);
        made.to = number("ZELK_SHOW_CAPTURE_TO", 1e9);
        made.step = number("ZELK_SHOW_CAPTURE_STEP", 0.25);
        made.next = made.from;
        return made;
    }();
    return capture;
}

// True once the log has gained the show's first "Starting effect" line.
bool showStarted(Capture& capture)
{
    std::ifstream log("log.txt", std::ios::binary);
    if (!log) {
        return false;
    }
    log.seekg(0, std::ios::end);
    const std::streamoff size = log.tellg();
    if (size <= capture.logRead) {
        return false;
    }
    log.seekg(capture.logRead);
    std::string text(static_cast<std::size_t>(size - capture.logRead), '\0');
    log.read(&text[0], static_cast<std::streamsize>(text.size()));
    // Keep a partial last line for the next look.
    const std::size_t lastBreak = text.rfind('\n');
    if (lastBreak == std::string::npos) {
        return false;
    }
    capture.logRead += static_cast<std::streamoff>(lastBreak + 1);
    return text.find("[CORE] Starting effect: ") < lastBreak;
}

void writeFrame(const Capture& capture, SDL_Window* window, double musicTime)
{
    int width = 0, height = 0;
    const std::vector<unsigned char> pixels = FrameCapture::readBackBuffer(window, width, height);
    if (width < 1 || height < 1) {
        return;
    }

    char file[512];
    std::snprintf(file, sizeof file, "%s/t%07.3f.ppm", capture.folder.c_str(), musicTime);
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    // GL's rows run bottom first.
    for (int y = height - 1; y >= 0; --y) {
        out.write(reinterpret_cast<const char*>(&pixels[std::size_t(y) * width * 3]), std::streamsize(width) * 3);
    }
}

}  // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* window)
{
    using Swap = void (*)(SDL_Window*);
    static const Swap swap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    Capture& capture = state();
    if (!capture.folder.empty()) {
        if (!capture.effectsLogged && showStarted(capture)) {
            capture.effectsLogged = true;
            if (capture.lastDecode > capture.previousSwap) {
                capture.started = true;
                capture.zero = capture.lastDecode;
            }
        }
        if (capture.started) {
            const double musicTime = std::chrono::duration<double>(Clock::now() - capture.zero).count();
            if (musicTime >= capture.next && musicTime <= capture.to) {
                writeFrame(capture, window, musicTime);
                if (capture.step > 0.0) {
                    while (capture.next <= musicTime) {
                        capture.next += capture.step;
                    }
                }
            }
            if (musicTime > capture.to + 0.5 && !capture.ended) {
                capture.ended = true;
                std::raise(SIGTERM);
            }
        }
    }
    swap(window);
    capture.previousSwap = Clock::now();
}

extern "C" int ov_clear(void* stream)
{
    using Clear = int (*)(void*);
    static const Clear clear = reinterpret_cast<Clear>(dlsym(RTLD_NEXT, "ov_clear"));
    const int result = clear(stream);
    Capture& capture = state();
    capture.lastDecode = Clock::now();
    if (capture.effectsLogged && !capture.started) {
        capture.started = true;
        capture.zero = capture.lastDecode;
    }
    return result;
}
