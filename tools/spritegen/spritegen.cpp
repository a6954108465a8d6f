// Build-time generator of the particle sprites, three-channel JPEGs on black that the particle
// pass adds onto the frame (black adds nothing):
//   textures/particle01.jpg  a soft round spot, white in the middle fading to black at the rim;
//   textures/particle04.jpg  a smoke puff, a grey cloud of lumps with a soft ragged edge.
//
// Usage: spritegen <output folder>
#include "ContentPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace fs = std::filesystem;
using contentkit::Picture;

namespace {

constexpr int SPRITE_SIZE = 128;

// Distance of a pixel centre from the picture's centre, 1 at the middle of an edge.
float radiusAt(int x, int y)
{
    const float half = SPRITE_SIZE * 0.5f;
    const float dx = (x + 0.5f - half) / half;
    const float dy = (y + 0.5f - half) / half;
    return std::sqrt(dx * dx + dy * dy);
}

// 1 at the centre, 0 from the rim outwards, with no visible edge.
float softFalloff(float r)
{
    const float t = std::clamp(1.0f - r, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Value noise on an integer lattice with a fixed hash, so every build draws the same puff.
float latticeValue(int x, int y)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

float smoothNoise(float x, float y)
{
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0;
    const float fy = y - y0;
    const float sx = fx * fx * (3.0f - 2.0f * fx);
    const float sy = fy * fy * (3.0f - 2.0f * fy);
    const float top = latticeValue(x0, y0) + (latticeValue(x0 + 1, y0) - latticeValue(x0, y0)) * sx;
    const float bottom = latticeValue(x0, y0 + 1) + (latticeValue(x0 + 1, y0 + 1) - latticeValue(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Four octaves, 0..1.
float cloudNoise(float x, float y)
{
    float sum = 0.0f;
    float amplitude = 0.5f;
    float total = 0.0f;
    for (int octave = 0; octave < 4; ++octave) {
        sum += smoothNoise(x, y) * amplitude;
        total += amplitude;
        x *= 2.0f;
        y *= 2.0f;
        amplitude *= 0.5f;
    }
    return sum / total;
}

std::uint8_t toByte(float v)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Picture softSpot()
{
    Picture picture(SPRITE_SIZE, SPRITE_SIZE, 3);
    for (int y = 0; y < SPRITE_SIZE; ++y) {
        for (int x = 0; x < SPRITE_SIZE; ++x) {
            const float f = softFalloff(radiusAt(x, y));
            const std::uint8_t v = toByte(f * f);
            std::uint8_t* p = picture.at(x, y);
            p[0] = p[1] = p[2] = v;
        }
    }
    return picture;
}

Picture smokePuff()
{
    Picture picture(SPRITE_SIZE, SPRITE_SIZE, 3);
    const float cells = 6.0f;
    for (int y = 0; y < SPRITE_SIZE; ++y) {
        for (int x = 0; x < SPRITE_SIZE; ++x) {
            const float u = cells * x / SPRITE_SIZE;
            const float v = cells * y / SPRITE_SIZE;
            const float lumps = cloudNoise(u, v);
            // The noise frays the rim, so the puff is no plain disc.
            const float r = radiusAt(x, y) * (0.8f + 0.45f * lumps);
            const float density = softFalloff(r) * (0.45f + 0.75f * lumps);
            // Slightly warm grey, as smoke lit from above.
            const float grey = std::clamp(density, 0.0f, 1.0f) * 0.85f;
            std::uint8_t* p = picture.at(x, y);
            p[0] = toByte(grey);
            p[1] = toByte(grey * 0.97f);
            p[2] = toByte(grey * 0.92f);
        }
    }
    return picture;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: spritegen <output folder>\n";
        return 2;
    }
    try {
        const fs::path folder = fs::path(argv[1]) / "textures";
        fs::create_directories(folder);
        contentkit::writeJpeg(softSpot(), folder / "particle01.jpg");
        contentkit::writeJpeg(smokePuff(), folder / "particle04.jpg");
    } catch (const std::exception& e) {
        std::cerr << "spritegen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
