// Build-time generator of the GUI skin cells.
//
// Usage: guigen <output folder>
// Writes <out>/gui/windowsa.png (the sub-menu arrow, cell (3, 7) sized 4 x 7) and
// <out>/gui/windowsb.png (the check box, two 13 x 13 frames side by side: unchecked, checked).
//
// Pictures are RGB; the parts meant to be transparent hold the engine's colour key (255, 0, 127),
// which the image loader turns into alpha 255 and the interface pass's alpha test then drops.
#include "ContentPicture.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Rgb
{
    std::uint8_t r, g, b;
};

constexpr Rgb KEY{255, 0, 127};
constexpr Rgb BLACK{0, 0, 0};
constexpr Rgb WHITE{255, 255, 255};
constexpr Rgb FRAME{64, 64, 64};

struct Picture
{
    int width;
    int height;
    std::vector<Rgb> pixels;

    Picture(int w, int h) : width(w), height(h), pixels(std::size_t(w) * h, KEY) {}
    Rgb& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
};

void writeRgbPng(const Picture& image, const fs::path& path)
{
    contentkit::Picture picture(image.width, image.height, 3);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb& p = image.pixels[std::size_t(y) * image.width + x];
            std::uint8_t* out = picture.at(x, y);
            out[0] = p.r;
            out[1] = p.g;
            out[2] = p.b;
        }
    }
    contentkit::writePng(picture, path);
}

// A black triangle pointing right inside the 4 x 7 cell at (3, 7).
Picture makeArrow()
{
    Picture image(16, 16);
    for (int row = 0; row < 7; ++row) {
        const int reach = row <= 3 ? row + 1 : 7 - row;
        for (int column = 0; column < reach; ++column) {
            image.at(3 + column, 7 + row) = BLACK;
        }
    }
    return image;
}

// Two 13 x 13 frames: a white box with a dark frame, then the same box with a black tick.
Picture makeCheckBox()
{
    Picture image(32, 16);
    for (int frame = 0; frame < 2; ++frame) {
        const int left = frame * 13;
        for (int y = 0; y < 13; ++y) {
            for (int x = 0; x < 13; ++x) {
                const bool edge = x == 0 || y == 0 || x == 12 || y == 12;
                image.at(left + x, y) = edge ? FRAME : WHITE;
            }
        }
        if (frame == 1) {
            // The tick: down from (3, 6) to (5, 8), then up to (9, 4), two pixels thick.
            const int tick[][2] = {{3, 6}, {4, 7}, {5, 8}, {6, 7}, {7, 6}, {8, 5}, {9, 4}};
            for (const auto& p : tick) {
                image.at(left + p[0], p[1]) = BLACK;
                image.at(left + p[0], p[1] + 1) = BLACK;
            }
        }
    }
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: guigen <output folder>\n";
        return 2;
    }
    try {
        const fs::path gui = fs::path(argv[1]) / "gui";
        fs::create_directories(gui);
        writeRgbPng(makeArrow(), gui / "windowsa.png");
        writeRgbPng(makeCheckBox(), gui / "windowsb.png");
    } catch (const std::exception& e) {
        std::cerr << "guigen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
