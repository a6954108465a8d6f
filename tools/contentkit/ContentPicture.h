// Pictures for the build-time content generators: 8-bit pixels with one (grey), three (RGB) or
// four (RGBA) channels, rows top first, written as PNG (no transparency chunk) or RGB JPEG.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace contentkit {

// The engine's colour key: RGB pictures holding it turn transparent when loaded.
constexpr std::uint8_t KEY_R = 255, KEY_G = 0, KEY_B = 127;

struct Picture
{
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<std::uint8_t> pixels;

    Picture(int w, int h, int c, std::uint8_t fill = 0)
        : width(w), height(h), channels(c), pixels(std::size_t(w) * h * c, fill) {}

    std::uint8_t* at(int x, int y) { return &pixels[(std::size_t(y) * width + x) * channels]; }
    const std::uint8_t* at(int x, int y) const { return &pixels[(std::size_t(y) * width + x) * channels]; }
    const std::uint8_t* row(int y) const { return &pixels[std::size_t(y) * width * channels]; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// Grey, RGB or RGBA by the picture's channel count. Throws std::runtime_error on failure.
void writePng(const Picture& picture, const std::filesystem::path& path);
// Three-channel pictures only, quality 90.
void writeJpeg(const Picture& picture, const std::filesystem::path& path);

}  // namespace contentkit
