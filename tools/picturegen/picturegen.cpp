// Build-time generator of the demo's flat pictures in misc/: the title, the five lyric captions
// (their texts read from data/lyrics.txt, the one place the show keeps them), the four frames
// for the multiplying overlay, the thirteen greetings and the five credits pictures that the
// particle morpher turns into particles. Lettering is FreeType text from the DejaVu faces; the
// rest is drawn procedurally. The credits pictures, which the morpher reads as particles and never
// as textures, are 100 x 25; every other picture is a power of two on each side. None holds a
// pixel of the colour key.
//
// Usage: picturegen <output folder> <lyrics file>
#include "ContentPicture.h"
#include "ContentText.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using contentkit::Picture;

namespace {

struct Rgb
{
    float r, g, b;
};

// The largest lettering of the text that fits the box, trying sizes downward.
Picture fitText(const std::string& faceName, const std::string& text, int maxWidth, int maxHeight)
{
    const fs::path face = contentkit::fontFaces() / faceName;
    for (int size = maxHeight; size > 4; --size) {
        Picture mask = contentkit::renderText(face, size, text);
        if (mask.width <= maxWidth && mask.height <= maxHeight) {
            return mask;
        }
    }
    throw std::runtime_error("\"" + text + "\" does not fit " + std::to_string(maxWidth) + "x" +
                             std::to_string(maxHeight) + " pixels");
}

// Coverage 0..1 of the mask placed centred on a canvas of that size.
std::vector<float> centred(const Picture& mask, int width, int height)
{
    std::vector<float> out(std::size_t(width) * height, 0.0f);
    const int x0 = (width - mask.width) / 2;
    const int y0 = (height - mask.height) / 2;
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            const int tx = x0 + x;
            const int ty = y0 + y;
            if (tx >= 0 && ty >= 0 && tx < width && ty < height) {
                out[std::size_t(ty) * width + tx] = mask.at(x, y)[0] / 255.0f;
            }
        }
    }
    return out;
}

// Three box blurs of that radius: close to a Gaussian, a soft glow around the letters.
std::vector<float> blurred(std::vector<float> v, int width, int height, int radius)
{
    std::vector<float> tmp(v.size());
    const float scale = 1.0f / float(2 * radius + 1);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                float sum = 0.0f;
                for (int k = -radius; k <= radius; ++k) {
                    sum += v[std::size_t(y) * width + std::clamp(x + k, 0, width - 1)];
                }
                tmp[std::size_t(y) * width + x] = sum * scale;
            }
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                float sum = 0.0f;
                for (int k = -radius; k <= radius; ++k) {
                    sum += tmp[std::size_t(std::clamp(y + k, 0, height - 1)) * width + x];
                }
                v[std::size_t(y) * width + x] = sum * scale;
            }
        }
    }
    return v;
}

std::uint8_t toByte(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Letters in the letter colour over a glow of the glow colour, on black.
Picture glowingText(const Picture& mask, int width, int height, int channels, const Rgb& letters, const Rgb& glow,
                    int glowRadius, float glowStrength)
{
    const std::vector<float> cover = centred(mask, width, height);
    const std::vector<float> halo = blurred(cover, width, height, glowRadius);
    Picture out(width, height, channels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float c = cover[std::size_t(y) * width + x];
            const float h = std::min(1.0f, halo[std::size_t(y) * width + x] * glowStrength);
            std::uint8_t* p = out.at(x, y);
            p[0] = toByte(letters.r * c + glow.r * h * (1.0f - c));
            p[1] = toByte(letters.g * c + glow.g * h * (1.0f - c));
            p[2] = toByte(letters.b * c + glow.b * h * (1.0f - c));
            if (channels == 4) {
                p[3] = 255;
            }
        }
    }
    return out;
}

// The colour key turns pixels transparent when the engine loads them: nudge any that hit it.
void avoidColourKey(Picture& picture)
{
    if (picture.channels < 3) {
        return;
    }
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            std::uint8_t* p = picture.at(x, y);
            if (p[0] == contentkit::KEY_R && p[1] == contentkit::KEY_G && p[2] == contentkit::KEY_B) {
                p[2] = contentkit::KEY_B + 1;
            }
        }
    }
}

void save(Picture picture, const fs::path& path)
{
    avoidColourKey(picture);
    contentkit::writePng(picture, path);
}

Rgb hue(float h)
{
    const float r = 0.5f + 0.5f * std::cos(6.2831853f * (h + 0.0f / 3.0f));
    const float g = 0.5f + 0.5f * std::cos(6.2831853f * (h + 2.0f / 3.0f));
    const float b = 0.5f + 0.5f * std::cos(6.2831853f * (h + 1.0f / 3.0f));
    return Rgb{r, g, b};
}

// ---- Frames: white where the show stays as it is, black where the frame covers it. The frames
// multiply the show through a blend that turns any grey into a grey veil of its own (a value v
// adds v(1 - v) even over black), so every pixel is either black or white: hard edges only.

using Covers = bool (*)(float x, float y);  // x, y in 0..1; true = black

Picture framePicture(int size, Covers covers)
{
    Picture out(size, size, 3);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool black = covers((float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size));
            std::uint8_t* p = out.at(x, y);
            p[0] = p[1] = p[2] = black ? 0 : 255;
        }
    }
    return out;
}

// A plain black border.
bool plainBorder(float x, float y) { return std::min({x, y, 1.0f - x, 1.0f - y}) < 0.05f; }

// An oval window.
bool ovalVignette(float x, float y)
{
    const float dx = (x - 0.5f) / 0.5f;
    const float dy = (y - 0.5f) / 0.5f;
    return dx * dx + dy * dy > 0.92f * 0.92f;
}

// Cinema bars above and below, tall enough to hold a lyric caption in the lower one.
bool letterbox(float, float y) { return std::min(y, 1.0f - y) < 0.165f; }

// A border with cut corners.
bool roundedFrame(float x, float y)
{
    const float d = std::min({x, y, 1.0f - x, 1.0f - y});
    const float corner = std::min(x, 1.0f - x) + std::min(y, 1.0f - y);
    return corner < 0.16f || d < 0.045f;
}

std::vector<std::string> readLines(const fs::path& file)
{
    std::ifstream in(file);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

const char* const kGreetings[13] = {
    "Greetings to every late-night coder",
    "Hello to all who make music out of noise",
    "Respect to the pixel pushers",
    "Cheers to the tracker veterans",
    "Waves to everyone at the party place",
    "Thanks to all who share their tools",
    "Hugs to the sleepless organisers",
    "Hi to the ones still writing shaders",
    "A salute to the chiptune choirs",
    "Nods to the tinkerers of old machines",
    "Greetings to every compo voter",
    "Big up to each first-time releaser",
    "Best wishes to all watching now",
};

const char* const kCredits[5] = {"DROMELK", "CODE", "MUSIC", "PIXELS", "SOLLMIRA"};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: picturegen <output folder> <lyrics file>\n";
        return 2;
    }
    try {
        const fs::path misc = fs::path(argv[1]) / "misc";
        fs::create_directories(misc);

        // The title: drawn additively over the show, so black adds nothing.
        save(glowingText(fitText("DejaVuSans-Bold.ttf", "SOLLMIRA", 460, 110), 512, 256, 3, Rgb{1.0f, 0.97f, 0.9f},
                         Rgb{0.55f, 0.35f, 1.0f}, 9, 2.2f),
             misc / "sollmira.png");

        const std::vector<std::string> lyrics = readLines(argv[2]);
        if (lyrics.size() != 5) {
            throw std::runtime_error("expected 5 lyric lines in " + std::string(argv[2]) + ", found " +
                                     std::to_string(lyrics.size()));
        }
        for (int n = 0; n < 5; ++n) {
            save(glowingText(fitText("DejaVuSerif-Italic.ttf", lyrics[std::size_t(n)], 960, 84), 1024, 128, 3,
                             Rgb{1.0f, 1.0f, 1.0f}, Rgb{1.0f, 0.6f, 0.25f}, 6, 1.8f),
                 misc / ("text" + std::to_string(n + 1) + ".png"));
        }

        save(framePicture(512, plainBorder), misc / "Frame.png");
        save(framePicture(512, ovalVignette), misc / "Frame2.png");
        save(framePicture(512, letterbox), misc / "Frame3.png");
        save(framePicture(512, roundedFrame), misc / "Frame4.png");

        for (int n = 0; n < 13; ++n) {
            const Rgb tint = hue(float(n) / 13.0f);
            const Rgb glow{0.3f + 0.7f * tint.r, 0.3f + 0.7f * tint.g, 0.3f + 0.7f * tint.b};
            save(glowingText(fitText("DejaVuSansCondensed-Bold.ttf", kGreetings[n], 480, 56), 512, 128, 3,
                             Rgb{1.0f, 1.0f, 1.0f}, glow, 5, 2.0f),
                 misc / ("greet" + std::to_string(n + 1) + ".png"));
        }

        // 100 x 25 pixels: the morpher lays them one unit apart, 2500 particles of its 5000, and
        // shakes each by about a unit, so the letters are as tall and heavy as the picture allows
        // and hard-edged: a particle is either part of a letter or black (black adds nothing).
        // Each particle's sprite overlaps its neighbours' several times over and the particles
        // add up, so the lettering is dim here to stay short of white on screen.
        for (int n = 0; n < 5; ++n) {
            const Rgb tint = hue(0.55f + float(n) / 10.0f);
            const Rgb letters{0.3f + 0.2f * tint.r, 0.3f + 0.2f * tint.g, 0.3f + 0.2f * tint.b};
            const Picture mask = fitText("DejaVuSans-Bold.ttf", kCredits[n], 98, 25);
            const std::vector<float> cover = centred(mask, 100, 25);
            Picture out(100, 25, 4);
            for (int y = 0; y < 25; ++y) {
                for (int x = 0; x < 100; ++x) {
                    const bool on = cover[std::size_t(y) * 100 + x] >= 0.5f;
                    std::uint8_t* p = out.at(x, y);
                    p[0] = on ? toByte(letters.r) : 0;
                    p[1] = on ? toByte(letters.g) : 0;
                    p[2] = on ? toByte(letters.b) : 0;
                    p[3] = 255;
                }
            }
            save(out, misc / ("credits" + std::to_string(n + 1) + ".png"));
        }
    } catch (const std::exception& e) {
        std::cerr << "picturegen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
