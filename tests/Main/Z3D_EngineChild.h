// Engine scenarios of the demo main's tests: each runs in a child process of its own (the engine
// and the effect manager are one per process), on the real device offscreen.
#pragma once

#include <functional>

namespace Zelk3D::TestSupport {

// Runs the scenario in a child process; its failures are reported there and fail the test.
void runAlone(const std::function<void()>& scenario);

// The demo main's start-up up to the configured engine: search paths, config.xml at that size.
void startDemoEngine(int width, int height);

}  // namespace Zelk3D::TestSupport
