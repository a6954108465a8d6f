// The generator's state and draws. Everything runs on the main thread.
#include "Common/Core/Z3D_Random.h"

#include <cstdint>

namespace Zelk3D {

namespace {
std::uint32_t g_state = 1;
}

void seedRandom(unsigned int seed)
{
    g_state = seed;
}

int nextRandom()
{
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFF);
}

float randomRange(float lo, float hi)
{
    const float span = hi - lo;
    return static_cast<float>(lo + nextRandom() / 32767.0 * span);
}

}  // namespace Zelk3D
