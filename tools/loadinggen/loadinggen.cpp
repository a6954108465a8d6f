// Build-time generator of the loading picture, "misc/loading.png": the show's title lettered with
// FreeType over a dark gradient, shown full-window while the show loads.
//
// Usage: loadinggen <output folder> <folder of the TrueType faces>
//
// The picture is 512 x 512 (a power of two, so the engine takes it as it is) and is stretched over
// a 4:3 window: the lettering is drawn three quarters as wide as it is rendered, so that it looks
// right once stretched. The gradient differs in every corner, so a frame read back shows which
// way up and how far the picture was drawn.
#include "ContentPicture.h"
#include "ContentText.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;
using contentkit::Picture;

namespace {

constexpr int SIZE = 512;
// Width of the lettering against its rendered width: the window is 4:3, the picture square.
constexpr double SQUEEZE = 0.75;

struct Colour
{
    double r, g, b;
};

// Lays the text's coverage mask, squeezed across, centred at (cx, y) in the colour.
void letter(Picture& picture, const Picture& mask, int cx, int y, Colour colour)
{
    const int width = int(mask.width * SQUEEZE);
    const int left = cx - width / 2;
    for (int row = 0; row < mask.height; ++row) {
        for (int column = 0; column < width; ++column) {
            // The mean coverage of the source pixels this column covers.
            const double from = column / SQUEEZE;
            const double to = (column + 1) / SQUEEZE;
            double sum = 0.0;
            for (int s = int(from); s < int(std::ceil(to)) && s < mask.width; ++s) {
                const double overlap = std::min(to, s + 1.0) - std::max(from, double(s));
                sum += overlap * *mask.at(s, row);
            }
            const double a = sum / (to - from) / 255.0;
            const int x = left + column;
            if (!picture.contains(x, y + row) || a <= 0.0) {
                continue;
            }
            std::uint8_t* p = picture.at(x, y + row);
            p[0] = std::uint8_t(p[0] * (1.0 - a) + colour.r * a);
            p[1] = std::uint8_t(p[1] * (1.0 - a) + colour.g * a);
            p[2] = std::uint8_t(p[2] * (1.0 - a) + colour.b * a);
        }
    }
}

Picture loadingPicture(const fs::path& faces)
{
    Picture picture(SIZE, SIZE, 3);
    // Deep violet at the top left, teal at the bottom right, darker toward the middle band.
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const double u = x / double(SIZE - 1);
            const double v = y / double(SIZE - 1);
            std::uint8_t* p = picture.at(x, y);
            p[0] = std::uint8_t(70 * (1.0 - v) + 20 * u);
            p[1] = std::uint8_t(20 + 70 * v * u);
            p[2] = std::uint8_t(90 + 50 * (1.0 - u) * v + 30 * u);
        }
    }
    // Thin beat bars across the lower third, one per beat of a bar of four.
    for (int bar = 0; bar < 16; ++bar) {
        const int height = 10 + ((bar * 7) % 4) * 12 + (bar % 4 == 0 ? 24 : 0);
        const int x0 = 96 + bar * 20;
        for (int y = 400 - height; y < 400; ++y) {
            for (int x = x0; x < x0 + 12; ++x) {
                std::uint8_t* p = picture.at(x, y);
                p[0] = std::uint8_t(std::min(255, p[0] + 90));
                p[1] = std::uint8_t(std::min(255, p[1] + 120));
                p[2] = std::uint8_t(std::min(255, p[2] + 100));
            }
        }
    }
    letter(picture, contentkit::renderText(faces / "DejaVuSans-Bold.ttf", 84, "DROMELK"), SIZE / 2, 130,
           {255, 236, 190});
    letter(picture, contentkit::renderText(faces / "DejaVuSans.ttf", 48, "Sollmira"), SIZE / 2, 232, {200, 225, 255});
    letter(picture, contentkit::renderText(faces / "DejaVuSans.ttf", 24, "loading"), SIZE / 2, 420, {230, 230, 230});
    return picture;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: loadinggen <output folder> <folder of the TrueType faces>\n";
        return 2;
    }
    try {
        const fs::path folder = fs::path(argv[1]) / "misc";
        fs::create_directories(folder);
        contentkit::writePng(loadingPicture(argv[2]), folder / "loading.png");
    } catch (const std::exception& e) {
        std::cerr << "loadinggen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
