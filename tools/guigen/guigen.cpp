// Build-time generator of the GUI skin cells.
//
// Usage: guigen <output folder>
// Writes <out>/gui/windowsa.png (the button cells at y 0: up at x 0, pushed at x 7, each 7 x 7;
// the sub-menu arrow, cell (3, 7) sized 4 x 7; the panel edges at y 14: up, down, raised and
// sunken at x 0, 7, 14 and 21, each 7 x 7), <out>/gui/windowsb.png (the check box strip at y 0,
// eight 13 x 13 frames, and the radio button strip at y 16, eight 12 x 12 frames: frame n is
// checked when bit 0 is set, pushed for bit 1, hot for bit 2) and <out>/gui/panel_border_title.png
// (the group box frame: a 15-pixel title strip over 3-pixel borders). To windowsa.png it adds the
// 5 x 5 frame cell at (7, 7) and the arrow diamond at (0, 7), to windowsb.png the combo box arrow
// at (0, 32).
//
// Pictures are RGB; the parts meant to be transparent hold the engine's colour key (255, 0, 127),
// which the image loader turns into alpha 255 and the interface pass's alpha test then drops.
#include "ContentPicture.h"

#include <cstdint>
#include <cstdlib>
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
constexpr Rgb SHADOW{128, 128, 128};
constexpr Rgb LIGHT{223, 223, 223};
constexpr Rgb FACE{212, 208, 200};
constexpr Rgb PUSHED{192, 192, 192};
constexpr Rgb HOT{0, 84, 227};
constexpr Rgb TITLE{96, 112, 160};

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

// Two rings around a 7 x 7 cell whose corner is (x, y): the outer one light on the top and left
// edges and dark on the others, the inner one likewise; the centre (drawn by the widget's box
// style) stays keyed.
void drawCell(Picture& image, int x, int y, Rgb outerLight, Rgb outerDark, Rgb innerLight, Rgb innerDark)
{
    for (int i = 0; i < 7; ++i) {
        image.at(x + i, y) = outerLight;
        image.at(x, y + i) = outerLight;
        image.at(x + i, y + 6) = outerDark;
        image.at(x + 6, y + i) = outerDark;
    }
    for (int i = 1; i < 6; ++i) {
        image.at(x + i, y + 1) = innerLight;
        image.at(x + 1, y + i) = innerLight;
        image.at(x + i, y + 5) = innerDark;
        image.at(x + 5, y + i) = innerDark;
    }
    // The corners where light meets dark belong to the dark side.
    image.at(x, y + 6) = outerDark;
    image.at(x + 6, y) = outerDark;
}

// Buttons at y 0: up (light above, dark below) and pushed (the reverse).
void drawButtonCells(Picture& image)
{
    drawCell(image, 0, 0, WHITE, FRAME, LIGHT, SHADOW);
    drawCell(image, 7, 0, FRAME, WHITE, SHADOW, LIGHT);
}

// A black triangle pointing right inside the 4 x 7 cell at (3, 7).
void drawArrow(Picture& image)
{
    for (int row = 0; row < 7; ++row) {
        const int reach = row <= 3 ? row + 1 : 7 - row;
        for (int column = 0; column < reach; ++column) {
            image.at(3 + column, 7 + row) = BLACK;
        }
    }
}

// Panel edges at y 14: up and down are one ring on the face colour, raised and sunken two.
void drawEdgeCells(Picture& image)
{
    drawCell(image, 0, 14, WHITE, SHADOW, FACE, FACE);
    drawCell(image, 7, 14, SHADOW, WHITE, FACE, FACE);
    drawCell(image, 14, 14, WHITE, FRAME, LIGHT, SHADOW);
    drawCell(image, 21, 14, SHADOW, WHITE, FRAME, LIGHT);
}

Picture makeWindowsA()
{
    Picture image(32, 32);
    drawButtonCells(image);
    drawArrow(image);
    drawEdgeCells(image);
    return image;
}

// The look of frame n of a glyph strip: bit 0 checked, bit 1 pushed, bit 2 hot.
struct GlyphState
{
    bool checked;
    Rgb ring;
    Rgb inside;

    explicit GlyphState(int frame)
        : checked((frame & 1) != 0), ring((frame & 4) != 0 ? HOT : FRAME), inside((frame & 2) != 0 ? PUSHED : WHITE)
    {
    }
};

// Check boxes at y 0: a square with a tick when checked.
void drawCheckStrip(Picture& image)
{
    for (int frame = 0; frame < 8; ++frame) {
        const GlyphState state(frame);
        const int left = frame * 13;
        for (int y = 0; y < 13; ++y) {
            for (int x = 0; x < 13; ++x) {
                const bool edge = x == 0 || y == 0 || x == 12 || y == 12;
                image.at(left + x, y) = edge ? state.ring : state.inside;
            }
        }
        if (state.checked) {
            // The tick: down from (3, 6) to (5, 8), then up to (9, 4), two pixels thick.
            const int tick[][2] = {{3, 6}, {4, 7}, {5, 8}, {6, 7}, {7, 6}, {8, 5}, {9, 4}};
            for (const auto& p : tick) {
                image.at(left + p[0], p[1]) = BLACK;
                image.at(left + p[0], p[1] + 1) = BLACK;
            }
        }
    }
}

// Radio buttons at y 16: a disc with a ring, a dot in the middle when checked; the corners
// outside the disc keyed.
void drawRadioStrip(Picture& image)
{
    for (int frame = 0; frame < 8; ++frame) {
        const GlyphState state(frame);
        const int left = frame * 12;
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 12; ++x) {
                const float dx = x - 5.5f;
                const float dy = y - 5.5f;
                const float d2 = dx * dx + dy * dy;
                Rgb colour = KEY;
                if (d2 <= 2.3f * 2.3f && state.checked) {
                    colour = BLACK;
                } else if (d2 <= 4.6f * 4.6f) {
                    colour = state.inside;
                } else if (d2 <= 6.1f * 6.1f) {
                    colour = state.ring;
                }
                image.at(left + x, 16 + y) = colour;
            }
        }
    }
}

Picture makeWindowsB()
{
    Picture image(128, 32);
    drawCheckStrip(image);
    drawRadioStrip(image);
    return image;
}

// The group box frame, 32 x 32: a 15-pixel title strip with a dark line under it, 3-pixel
// borders (a dark outer line, then light) on the other sides; the centre keyed.
Picture makePanelBorderTitle()
{
    Picture image(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            Rgb colour = KEY;
            if (x == 0 || x == 31 || y == 0 || y == 31 || y == 14) {
                colour = FRAME;
            } else if (y < 14) {
                colour = TITLE;
            } else if (x < 3 || x > 28 || y > 28) {
                colour = LIGHT;
            }
            image.at(x, y) = colour;
        }
    }
    return image;
}

// --- Cells of the scrolling widgets: the frame of spinners, sliders, list boxes and tree lists,
// the arrow diamond whose halves are the spinner and slider glyphs, the combo box arrow. ---

constexpr Rgb TRACK{208, 208, 208};

// Enlarges the picture to at least w x h (kept a power of two on each side), new parts keyed.
void growTo(Picture& image, int w, int h)
{
    int width = image.width;
    int height = image.height;
    while (width < w) width *= 2;
    while (height < h) height *= 2;
    if (width == image.width && height == image.height) return;
    Picture grown(width, height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) grown.at(x, y) = image.at(x, y);
    }
    image = grown;
}

// windowsa.png: the 5 x 5 frame cell at (7, 7) (a 1-pixel frame round the track colour, which a
// slider without border stretches from (8, 8) to (10, 10)) and the 7 x 7 diamond at (0, 7): its
// left and right halves (4 x 7 at x 0 and 3) and top and bottom halves (7 x 4 at y 7 and 10)
// are the arrows.
void addScrollCells(Picture& image)
{
    growTo(image, 16, 16);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            const bool edge = x == 0 || y == 0 || x == 4 || y == 4;
            image.at(7 + x, 7 + y) = edge ? FRAME : TRACK;
        }
    }
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) {
            if (std::abs(x - 3) + std::abs(y - 3) <= 3) image.at(x, 7 + y) = BLACK;
        }
    }
}

// windowsb.png: the combo box's drop-down arrow, a triangle pointing down in the 14 x 12 cell at
// (0, 32).
void addComboArrow(Picture& image)
{
    growTo(image, 14, 44);
    for (int row = 0; row < 7; ++row) {
        for (int x = 1 + row; x <= 12 - row; ++x) image.at(x, 32 + 3 + row) = BLACK;
    }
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
        Picture windowsA = makeWindowsA();
        Picture windowsB = makeWindowsB();
        addScrollCells(windowsA);
        addComboArrow(windowsB);
        writeRgbPng(windowsA, gui / "windowsa.png");
        writeRgbPng(windowsB, gui / "windowsb.png");
        writeRgbPng(makePanelBorderTitle(), gui / "panel_border_title.png");
    } catch (const std::exception& e) {
        std::cerr << "guigen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
