// The engine's own random generator, the sequence of the Windows C runtime's: effects and
// particles replay the same scatter on every system. Nothing in the engine calls rand.
#pragma once

namespace Zelk3D {

// Largest value nextRandom returns.
constexpr int RANDOM_MAX = 32767;

// Restarts the sequence (the generator starts as if seeded with 1).
void seedRandom(unsigned int seed);

// The next value, 0 to RANDOM_MAX: state = state * 214013 + 2531011, bits 16 to 30 of it.
int nextRandom();

// lo + nextRandom() / 32767 * (hi - lo): lo to hi in 32768 steps; lo may exceed hi.
float randomRange(float lo, float hi);

}  // namespace Zelk3D
