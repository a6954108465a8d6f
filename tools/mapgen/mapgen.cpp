// mapgen: the colour and normal maps of the scene materials. Each map pair comes from one
// tileable height field (value noise, cells, rings or ridges): the colour map runs the height
// through a palette, the normal map holds the field's slopes as (x, y, z) in 0..255 around 128,
// z up, as the lit pass reads them. 256 × 256, so every map tiles and needs no resizing.
#include "ContentPicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 256;
constexpr float kPi = 3.14159265f;

using Field = std::vector<float>;

// A hash of a lattice point, wrapped to the period so the noise tiles.
float lattice(int x, int y, int period, unsigned seed)
{
    // The period wrap makes lattice(period, y) equal lattice(0, y), so noise sampled at u = 1
    // matches u = 0. For example, x = -1 with period 4 gives ((-1 % 4) + 4) % 4 = 3.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Only the low 16 bits of the mixed hash are kept and divided by 65535, so the result lies in
    // 0..1 inclusive.
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Smoothstep has zero slope at t = 0 and t = 1, so the noise has no creases along cell edges. At t
// = 0.5 it returns 0.5.
float smooth(float t) { return t * t * (3 - 2 * t); }

// Value noise of the given period in lattice cells over the map.
float valueNoise(float u, float v, int period, unsigned seed)
{
    const float x = u * float(period);
    const float y = v * float(period);
    const int x0 = int(std::floor(x));
    const int y0 = int(std::floor(y));
    const float fx = smooth(x - float(x0));
    const float fy = smooth(y - float(y0));
    // Bilinear blend: interpolate along x on the lower row (a) and the upper row (b), then blend
    // those two along y.
    const float a = lattice(x0, y0, period, seed) + (lattice(x0 + 1, y0, period, seed) - lattice(x0, y0, period, seed)) * fx;
    const float b = lattice(x0, y0 + 1, period, seed) +
                    (lattice(x0 + 1, y0 + 1, period, seed) - lattice(x0, y0 + 1, period, seed)) * fx;
    return a + (b - a) * fy;
}

float fractal(float u, float v, int period, unsigned seed)
{
    float sum = 0, weight = 0, amplitude = 1;
    for (int octave = 0; octave < 5; ++octave) {
        // Each octave doubles the period and halves the amplitude. The weights sum to 1 + 0.5 +
        // 0.25 + 0.125 + 0.0625 = 1.9375, and dividing by that keeps the result in 0..1. Each
        // octave gets its own seed so the layers differ.
        sum += amplitude * valueNoise(u, v, period << octave, seed + unsigned(octave));
        weight += amplitude;
        amplitude *= 0.5f;
    }
    return sum / weight;
}

// Distance to the nearest of a tiling set of cell centres, 0 at a centre.
float cells(float u, float v, int period, unsigned seed)
{
    const float x = u * float(period);
    const float y = v * float(period);
    const int cx = int(std::floor(x));
    const int cy = int(std::floor(y));
    // Each cell holds one jittered point. Searching the 3 × 3 neighbourhood finds the nearest
    // point, and the wrapped lattice makes points across the map edge match the other side.
    float best = 10;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const float px = float(cx + dx) + lattice(cx + dx, cy + dy, period, seed);
            const float py = float(cy + dy) + lattice(cx + dx, cy + dy, period, seed + 7);
            best = std::min(best, std::hypot(px - x, py - y));
        }
    }
    // Capping the distance at 1 keeps the field in 0..1 for the palette.
    return std::min(best, 1.0f);
}

Field makeField(const std::function<float(float, float)>& height)
{
    Field field(std::size_t(kSize) * kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // u = x / kSize never reaches 1, so the last column sits one step before the wrapped
            // first column and the map tiles without a doubled edge.
            field[std::size_t(y) * kSize + x] = height(float(x) / kSize, float(y) / kSize);
        }
    }
    return field;
}

float at(const Field& f, int x, int y)
{
    // Indices wrap, so -1 becomes 255 and 256 becomes 0. Offsets below -kSize are not handled.
    return f[std::size_t((y + kSize) % kSize) * kSize + std::size_t((x + kSize) % kSize)];
}

struct Colour
{
    float r, g, b;
};

Colour mix(Colour a, Colour b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void writeMaps(const std::string& folder, const std::string& name, const Field& field, Colour low, Colour high,
               float bump)
{
    contentkit::Picture colour(kSize, kSize, 3);
    contentkit::Picture normal(kSize, kSize, 3);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float h = std::clamp(at(field, x, y), 0.0f, 1.0f);
            const Colour c = mix(low, high, h);
            std::uint8_t* pc = colour.at(x, y);
            // Adding 0.5 before truncation rounds to the nearest byte.
            pc[0] = std::uint8_t(std::clamp(c.r, 0.0f, 1.0f) * 255.0f + 0.5f);
            pc[1] = std::uint8_t(std::clamp(c.g, 0.0f, 1.0f) * 255.0f + 0.5f);
            pc[2] = std::uint8_t(std::clamp(c.b, 0.0f, 1.0f) * 255.0f + 0.5f);
            // Central differences across two pixels, scaled by bump. The normal is (-dx, -dy, 1)
            // divided by length. A flat spot gives dx = dy = 0, which encodes to (128, 128, 255).
            const float dx = (at(field, x + 1, y) - at(field, x - 1, y)) * bump;
            const float dy = (at(field, x, y + 1) - at(field, x, y - 1)) * bump;
            const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
            std::uint8_t* pn = normal.at(x, y);
            pn[0] = std::uint8_t((-dx / length * 0.5f + 0.5f) * 255.0f + 0.5f);
            pn[1] = std::uint8_t((-dy / length * 0.5f + 0.5f) * 255.0f + 0.5f);
            pn[2] = std::uint8_t((1.0f / length * 0.5f + 0.5f) * 255.0f + 0.5f);
        }
    }
    contentkit::writeJpeg(colour, folder + "/" + name + "_color.jpg");
    // Normals are written as lossless PNG, while the colour map is written as JPEG.
    contentkit::writePng(normal, folder + "/" + name + "_normal.png");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mapgen <maps folder>\n");
        // Exit code 2 means wrong arguments; 1 means a thrown error.
        return 2;
    }
    const std::string folder = argv[1];
    try {
        std::filesystem::create_directories(folder);
        // Each call takes a height lambda over (u, v) in 0..1, the palette's low and high colours,
        // and the bump scale for the normal map.
        writeMaps(folder, "environment", makeField([](float u, float v) { return fractal(u, v, 4, 11); }),
                  {0.35f, 0.25f, 0.55f}, {0.95f, 0.85f, 1.0f}, 12);
        writeMaps(folder, "squid", makeField([](float u, float v) { return cells(u, v, 8, 3); }),
                  {0.9f, 0.35f, 0.2f}, {1.0f, 0.85f, 0.6f}, 24);
        // The weights 0.6 and 0.4 sum to 1, so the mix stays in 0..1.
        writeMaps(folder, "plane", makeField([](float u, float v) { return 0.6f * fractal(u, v, 8, 5) + 0.4f * cells(u, v, 4, 9); }),
                  {0.45f, 0.45f, 0.5f}, {0.9f, 0.9f, 0.95f}, 10);
        writeMaps(folder, "ugly", makeField([](float u, float v) { return fractal(u, v, 2, 21); }),
                  {0.2f, 0.45f, 0.15f}, {0.85f, 0.95f, 0.5f}, 20);
        // Inverting the cell distance turns the cell centres into peaks.
        writeMaps(folder, "green", makeField([](float u, float v) { return 1.0f - cells(u, v, 6, 13); }),
                  {0.15f, 0.55f, 0.2f}, {0.7f, 1.0f, 0.6f}, 16);
        writeMaps(folder, "tunnel", makeField([](float u, float v) {
                      // sin(8πv) gives four whole periods down the map and cos(4πu) two across, so
                      // the field tiles. The fractal term shifts the phase by up to 3 radians, and
                      // the height stays within 0.15..0.85.
                      return 0.5f + 0.35f * std::sin(8 * kPi * v + 3 * fractal(u, v, 4, 31)) * std::cos(4 * kPi * u);
                  }),
                  {0.3f, 0.3f, 0.6f}, {0.95f, 0.8f, 0.5f}, 14);
        writeMaps(folder, "sphere", makeField([](float u, float v) { return fractal(u, v, 6, 41); }),
                  {0.6f, 0.2f, 0.4f}, {1.0f, 0.9f, 0.7f}, 12);
        writeMaps(folder, "harmonics", makeField([](float u, float v) {
                      // Four whole stripes across u; the tiling fractal warps them without
                      // breaking the wrap.
                      return 0.5f + 0.5f * std::sin(2 * kPi * (4 * u + fractal(u, v, 4, 51)));
                  }),
                  {0.25f, 0.5f, 0.9f}, {0.9f, 0.95f, 1.0f}, 10);
        writeMaps(folder, "plasma", makeField([](float u, float v) {
                      // Whole-number frequencies in u and v keep the field tileable, and the two
                      // 0.25 terms keep it in 0..1.
                      return 0.5f + 0.25f * std::sin(2 * kPi * (3 * u + 2 * v)) + 0.25f * std::cos(2 * kPi * (5 * v - u));
                  }),
                  {0.74f, 0.24f, 0.08f}, {0.83f, 0.75f, 0.25f}, 8);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mapgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
