// Build-time generator of the demo's flat pictures in misc/: the title, the five lyric captions
// (their texts read from data/lyrics.txt, the one place the show keeps them), the four frames
// for the multiplying overlay, the thirteen greetings and the five credits pictures that the
// particle morpher turns into particles. Lettering is FreeType text from the DejaVu faces; the
// rest is drawn procedurally. The credits pictures, which the morpher reads as particles and never
// as textures, are 140 x 35; every other picture is a power of two on each side. The captions and
// greetings are outlined letters on the colour key, which the engine makes transparent; no other
// picture holds a pixel of it.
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

// Letters in the letter colour inside a dark outline that reaches radiusX / radiusY pixels
// beyond them, on the colour key. The captions and greetings are laid over the show with the
// key transparent, so the outline darkens whatever lies directly around the letters and they
// stand out over a bright picture as well as over black.
Picture outlinedText(const Picture& mask, int width, int height, const Rgb& letters, const Rgb& outline, int radiusX,
                     int radiusY)
{
    const std::vector<float> cover = centred(mask, width, height);
    std::vector<bool> inside(cover.size(), false);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (cover[std::size_t(y) * width + x] <= 0.0f) {
                continue;
            }
            for (int dy = -radiusY; dy <= radiusY; ++dy) {
                for (int dx = -radiusX; dx <= radiusX; ++dx) {
                    const float ex = float(dx) / (float(radiusX) + 0.5f);
                    const float ey = float(dy) / (float(radiusY) + 0.5f);
                    const int tx = x + dx;
                    const int ty = y + dy;
                    if (ex * ex + ey * ey <= 1.0f && tx >= 0 && ty >= 0 && tx < width && ty < height) {
                        inside[std::size_t(ty) * width + tx] = true;
                    }
                }
            }
        }
    }
    Picture out(width, height, 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = out.at(x, y);
            const std::size_t i = std::size_t(y) * width + x;
            if (!inside[i]) {
                p[0] = contentkit::KEY_R;
                p[1] = contentkit::KEY_G;
                p[2] = contentkit::KEY_B;
                continue;
            }
            const float c = cover[i];
            p[0] = toByte(letters.r * c + outline.r * (1.0f - c));
            p[1] = toByte(letters.g * c + outline.g * (1.0f - c));
            p[2] = toByte(letters.b * c + outline.b * (1.0f - c));
        }
    }
    return out;
}

// The ink of a word, cropped and resampled (area average) to fill a box: as tall as the box,
// narrowed to at most its width, but never to less than minAspect of the face's own widths.
std::vector<float> wordFillingBox(const std::string& faceName, const std::string& text, int width, int height,
                                  float minAspect)
{
    const Picture mask = contentkit::renderText(contentkit::fontFaces() / faceName, 8 * height, text);
    int left = mask.width, right = -1, top = mask.height, bottom = -1;
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            if (mask.at(x, y)[0] > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < left) {
        throw std::runtime_error("\"" + text + "\" has no ink");
    }
    const float inkWidth = float(right - left + 1);
    const float inkHeight = float(bottom - top + 1);
    float scaleY = float(height) / inkHeight;
    float scaleX = std::min(scaleY, float(width) / inkWidth);
    if (scaleX < scaleY * minAspect) {
        scaleY = scaleX / minAspect;
    }
    const int outWidth = std::min(width, int(std::lround(inkWidth * scaleX)));
    const int outHeight = std::min(height, int(std::lround(inkHeight * scaleY)));
    const int x0 = (width - outWidth) / 2;
    const int y0 = (height - outHeight) / 2;
    std::vector<float> out(std::size_t(width) * height, 0.0f);
    constexpr int SAMPLES = 6;
    for (int y = 0; y < outHeight; ++y) {
        for (int x = 0; x < outWidth; ++x) {
            float sum = 0.0f;
            for (int sy = 0; sy < SAMPLES; ++sy) {
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    const int mx = left + std::min(int((float(x) + (float(sx) + 0.5f) / SAMPLES) / scaleX),
                                                   right - left);
                    const int my = top + std::min(int((float(y) + (float(sy) + 0.5f) / SAMPLES) / scaleY),
                                                  bottom - top);
                    sum += mask.at(mx, my)[0] / 255.0f;
                }
            }
            out[std::size_t(y0 + y) * width + x0 + x] = sum / float(SAMPLES * SAMPLES);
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

// Pictures whose colour key is meant: outlined lettering, transparent around the outline.
void saveKeyed(const Picture& picture, const fs::path& path) { contentkit::writePng(picture, path); }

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

// One greeting a picture, each up for about 0.6 s: a word or two, as large as the picture allows.
const char* const kGreetings[13] = {
    "Greetings to",   "Night coders",  "Noise makers",  "Pixel pushers", "Trackers",
    "Party hosts",    "Tool sharers",  "Organisers",    "Shader poets",  "Chip choirs",
    "Tinkerers",      "Compo voters",  "You, watching",
};

const char* const kCredits[5] = {"DROMELK", "CODE", "MUSIC", "PIXELS", "SOLLMIRA"};
constexpr int CREDITS_WIDTH = 140;
constexpr int CREDITS_HEIGHT = 35;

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
        // The caption quad shows 1024 x 128 on about 800 x 60 pixels, so the outline is taller
        // than wide in the picture to be about as thick both ways on screen.
        for (int n = 0; n < 5; ++n) {
            saveKeyed(outlinedText(fitText("DejaVuSerif-BoldItalic.ttf", lyrics[std::size_t(n)], 1000, 92), 1024, 128,
                                   Rgb{1.0f, 0.96f, 0.86f}, Rgb{0.03f, 0.02f, 0.0f}, 5, 8),
                      misc / ("text" + std::to_string(n + 1) + ".png"));
        }

        save(framePicture(512, plainBorder), misc / "Frame.png");
        save(framePicture(512, ovalVignette), misc / "Frame2.png");
        save(framePicture(512, letterbox), misc / "Frame3.png");
        save(framePicture(512, roundedFrame), misc / "Frame4.png");

        // The greeting quad shows 512 x 128 on about 640 x 180 pixels.
        for (int n = 0; n < 13; ++n) {
            const Rgb tint = hue(float(n) / 13.0f);
            const Rgb letters{0.78f + 0.22f * tint.r, 0.78f + 0.22f * tint.g, 0.78f + 0.22f * tint.b};
            saveKeyed(outlinedText(fitText("DejaVuSansCondensed-Bold.ttf", kGreetings[n], 496, 110), 512, 128, letters,
                                   Rgb{0.02f, 0.02f, 0.03f}, 5, 5),
                      misc / ("greet" + std::to_string(n + 1) + ".png"));
        }

        // The morpher lays any picture on a 100 x 25 rectangle, one particle a pixel, and holds
        // at most 5000: 140 x 35 lays them 5/7 of a unit apart, twice as dense as one unit, so a
        // stroke is several particles wide and the shake of about a unit each particle gets
        // evens out. The words fill the height, narrowed where long, and are hard-edged: a
        // particle is either part of a letter or black (black adds nothing). Inside a letter
        // each sprite overlaps many neighbours and the particles add up to beyond white, so
        // the letters come out solid; a particle alone, scattered, shows its own colour.
        for (int n = 0; n < 5; ++n) {
            const Rgb tint = hue(0.55f + float(n) / 10.0f);
            const Rgb letters{0.1f + 0.28f * tint.r, 0.1f + 0.28f * tint.g, 0.1f + 0.28f * tint.b};
            const std::vector<float> cover = wordFillingBox("DejaVuSansCondensed-Bold.ttf", kCredits[n],
                                                            CREDITS_WIDTH - 4, CREDITS_HEIGHT - 4, 0.72f);
            std::vector<bool> lit(std::size_t(CREDITS_WIDTH) * CREDITS_HEIGHT, false);
            auto on = [&](int x, int y) {
                return x >= 0 && y >= 0 && x < CREDITS_WIDTH && y < CREDITS_HEIGHT &&
                       lit[std::size_t(y) * CREDITS_WIDTH + x];
            };
            for (int y = 2; y < CREDITS_HEIGHT - 2; ++y) {
                for (int x = 2; x < CREDITS_WIDTH - 2; ++x) {
                    lit[std::size_t(y) * CREDITS_WIDTH + x] =
                        cover[std::size_t(y - 2) * (CREDITS_WIDTH - 4) + (x - 2)] >= 0.4f;
                }
            }
            // A lone particle or a one-particle spur shakes out of its letter: drop them.
            for (bool dropped = true; dropped;) {
                dropped = false;
                for (int y = 0; y < CREDITS_HEIGHT; ++y) {
                    for (int x = 0; x < CREDITS_WIDTH; ++x) {
                        if (!on(x, y)) continue;
                        const bool across = on(x - 1, y) && on(x + 1, y);
                        const bool down = on(x, y - 1) && on(x, y + 1);
                        const bool corner = (on(x - 1, y) || on(x + 1, y)) && (on(x, y - 1) || on(x, y + 1));
                        if (!(across || down || corner)) {
                            lit[std::size_t(y) * CREDITS_WIDTH + x] = false;
                            dropped = true;
                        }
                    }
                }
            }
            Picture out(CREDITS_WIDTH, CREDITS_HEIGHT, 4);
            for (int y = 0; y < CREDITS_HEIGHT; ++y) {
                for (int x = 0; x < CREDITS_WIDTH; ++x) {
                    const bool letter = on(x, y);
                    std::uint8_t* p = out.at(x, y);
                    p[0] = letter ? toByte(letters.r) : 0;
                    p[1] = letter ? toByte(letters.g) : 0;
                    p[2] = letter ? toByte(letters.b) : 0;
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
