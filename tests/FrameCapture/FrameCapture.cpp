// A frame capture for the whole-show test, loaded into the program with LD_PRELOAD, so the
// program itself has no capture of its own and no option for one. It stands between the program
// and SDL's buffer swap and follows log.txt: the loading screen's first frame (the one after the
// "LoadingScreen" material is uploaded), then, half a second after a frame in which effects
// started for the first time, one frame for all of them, are read back from the window's back
// buffer and written, a quarter of the size each way, as binary PPM files into $ZELK_CAPTURE_DIR:
// "frame-00-loading.ppm", "frame-<n>-<effect name>+<effect name>....ppm".
#include "FrameCapture/BackBufferRead.h"

#include <SDL.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Pending
{
    std::string name;
    Clock::time_point due;
};

struct Capture
{
    std::string folder;
    std::streamoff logRead = 0;
    std::string partialLine;
    std::set<std::string> started;
    std::vector<Pending> pending;
    int written = 0;
};

Capture& state()
{
    static Capture capture = [] {
        Capture made;
        const char* folder = std::getenv("ZELK_CAPTURE_DIR");
        made.folder = folder ? folder : "";
        return made;
    }();
    return capture;
}

// Reads the lines the log gained since the last frame.
void followLog(Capture& capture)
{
    std::ifstream log("log.txt", std::ios::binary);
    if (!log) {
        return;
    }
    log.seekg(0, std::ios::end);
    const std::streamoff size = log.tellg();
    if (size <= capture.logRead) {
        return;
    }
    log.seekg(capture.logRead);
    std::string text(static_cast<std::size_t>(size - capture.logRead), '\0');
    log.read(&text[0], static_cast<std::streamsize>(text.size()));
    capture.logRead = size;
    text = capture.partialLine + text;
    std::size_t start = 0;
    std::string firstStarts;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line == "[CORE] Finished uploading material: LoadingScreen") {
            capture.pending.push_back({"loading", Clock::now()});
        }
        const std::string prefix = "[CORE] Starting effect: ";
        const std::size_t layer = line.rfind(" in layer: ");
        if (line.compare(0, prefix.size(), prefix) == 0 && layer != std::string::npos) {
            const std::string name = line.substr(prefix.size(), layer - prefix.size());
            if (capture.started.insert(name).second) {
                firstStarts += (firstStarts.empty() ? "" : "+") + name;
            }
        }
    }
    if (!firstStarts.empty()) {
        capture.pending.push_back({firstStarts, Clock::now() + std::chrono::milliseconds(500)});
    }
    capture.partialLine = text.substr(start);
}

void writeFrame(Capture& capture, SDL_Window* window, const std::string& name)
{
    int width = 0, height = 0;
    const std::vector<unsigned char> pixels = FrameCapture::readBackBuffer(window, width, height);
    if (width < 4 || height < 4) {
        return;
    }

    // A quarter of the size each way, each pixel the mean of its 4 x 4 block; rows top first.
    const int w = width / 4, h = height / 4;
    char file[512];
    std::snprintf(file, sizeof file, "%s/frame-%02d-%s.ppm", capture.folder.c_str(), capture.written++, name.c_str());
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << w << " " << h << "\n255\n";
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 4; ++dy) {
                    for (int dx = 0; dx < 4; ++dx) {
                        const int row = height - 1 - (y * 4 + dy);
                        sum += pixels[(std::size_t(row) * width + x * 4 + dx) * 3 + c];
                    }
                }
                out.put(char(sum / 16));
            }
        }
    }
}

}  // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* window)
{
    using Swap = void (*)(SDL_Window*);
    static const Swap swap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    Capture& capture = state();
    if (!capture.folder.empty()) {
        followLog(capture);
        for (std::size_t i = 0; i < capture.pending.size(); ++i) {
            if (Clock::now() >= capture.pending[i].due) {
                writeFrame(capture, window, capture.pending[i].name);
                capture.pending.erase(capture.pending.begin() + std::ptrdiff_t(i));
                break;
            }
        }
    }
    swap(window);
}
