// The configured engine offscreen, as the test programs that need the whole engine start it
// (the effect manager and the scene view are built on top of it), its teardown, and pixel reads
// of its window.
#pragma once

#include <cstdint>
#include <vector>

namespace Zelk3D::TestSupport {

// Creates, initialises and configures the engine offscreen (SDL's dummy audio driver unless one
// is set) at the given display size, in the current folder with the run content linked in.
// Once per process: false when the engine was already there.
bool startOffscreenEngine(int width, int height);

// As the program's entry point does at exit: the sound thread ends, the effect operators go,
// then the engine shuts down; each only where it exists.
void stopOffscreenEngine();

// The render window's back buffer as 0x00RRGGBB, rows top first (zeros after a short read).
std::vector<std::uint32_t> readWindowPixels(int width, int height);

}  // namespace Zelk3D::TestSupport
