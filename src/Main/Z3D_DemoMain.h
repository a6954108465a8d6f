// The demo main: starts the engine, the timeline and its music, shows the loading screen, builds
// the show's effects, loads the timeline and plays the show in step with the music.
#pragma once

namespace Zelk3D {

// Runs the show until the window's quit message (Escape, a close, or a termination signal, which
// the window layer turns into one) and returns its exit code. The end of the show leaves it as a
// Finish; every failure as an exception (the engine's, the toolkit's or a standard one).
int runDemo();

}  // namespace Zelk3D
