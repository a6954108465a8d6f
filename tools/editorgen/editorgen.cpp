// Build-time generator of the editor's transform-tool glyphs.
//
// Usage: editorgen <output folder>
// Writes <out>/gui/editor_glyphs.png, 64 x 64 RGB holding three 32 x 32 glyphs: translate at
// (0, 0) (four arrows from the centre), rotate at (32, 0) (an arc with an arrow head) and scale
// at (0, 32) (a small and a large box joined by a diagonal arrow). The fourth cell stays empty.
//
// The parts meant to be transparent hold the engine's colour key (255, 0, 127), which the image
// loader turns into alpha 255 and the interface pass's alpha test then drops.
#include "ContentPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

struct Rgb
{
    std::uint8_t r, g, b;
};

constexpr Rgb KEY{255, 0, 127};
constexpr Rgb INK{32, 32, 32};
constexpr Rgb ACCENT{40, 110, 220};
constexpr int CELL = 32;

class Canvas
{
public:
    Canvas() : m_picture(2 * CELL, 2 * CELL, 3)
    {
        for (int y = 0; y < m_picture.height; ++y) {
            for (int x = 0; x < m_picture.width; ++x) {
                set(x, y, KEY);
            }
        }
    }

    void set(int x, int y, const Rgb& c)
    {
        if (!m_picture.contains(x, y)) return;
        std::uint8_t* p = m_picture.at(x, y);
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }

    // A square pen of the given width centred on the point.
    void dot(float x, float y, int pen, const Rgb& c)
    {
        const int x0 = int(std::lround(x)) - pen / 2;
        const int y0 = int(std::lround(y)) - pen / 2;
        for (int dy = 0; dy < pen; ++dy) {
            for (int dx = 0; dx < pen; ++dx) {
                set(x0 + dx, y0 + dy, c);
            }
        }
    }

    void line(float x1, float y1, float x2, float y2, int pen, const Rgb& c)
    {
        const int steps = int(std::ceil(std::max(std::fabs(x2 - x1), std::fabs(y2 - y1)))) * 2 + 1;
        for (int i = 0; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            dot(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t, pen, c);
        }
    }

    // An arrow head at (x, y) pointing along (dx, dy).
    void head(float x, float y, float dx, float dy, float size, const Rgb& c)
    {
        const float len = std::sqrt(dx * dx + dy * dy);
        dx /= len;
        dy /= len;
        for (float s = 0.0f; s <= size; s += 0.5f) {
            const float bx = x - dx * s;
            const float by = y - dy * s;
            const float half = s * 0.6f;
            line(bx - dy * half, by + dx * half, bx + dy * half, by - dx * half, 1, c);
        }
    }

    void box(int x, int y, int w, int h, const Rgb& c)
    {
        line(float(x), float(y), float(x + w), float(y), 2, c);
        line(float(x + w), float(y), float(x + w), float(y + h), 2, c);
        line(float(x + w), float(y + h), float(x), float(y + h), 2, c);
        line(float(x), float(y + h), float(x), float(y), 2, c);
    }

    const contentkit::Picture& picture() const { return m_picture; }

private:
    contentkit::Picture m_picture;
};

void drawTranslate(Canvas& canvas, float ox, float oy)
{
    const float cx = ox + 16.0f, cy = oy + 16.0f;
    canvas.line(cx - 11, cy, cx + 11, cy, 2, INK);
    canvas.line(cx, cy - 11, cx, cy + 11, 2, INK);
    canvas.head(cx + 14, cy, 1, 0, 6, ACCENT);
    canvas.head(cx - 14, cy, -1, 0, 6, ACCENT);
    canvas.head(cx, cy + 14, 0, 1, 6, ACCENT);
    canvas.head(cx, cy - 14, 0, -1, 6, ACCENT);
}

void drawRotate(Canvas& canvas, float ox, float oy)
{
    const float cx = ox + 16.0f, cy = oy + 16.0f, r = 10.0f;
    const float start = 0.6f, end = 5.6f;
    for (float a = start; a <= end; a += 0.02f) {
        canvas.dot(cx + r * std::cos(a), cy + r * std::sin(a), 2, INK);
    }
    // The head continues the arc's direction at its end.
    canvas.head(cx + r * std::cos(end) - 1.5f * std::sin(end), cy + r * std::sin(end) + 1.5f * std::cos(end),
                -std::sin(end), std::cos(end), 7, ACCENT);
}

void drawScale(Canvas& canvas, int ox, int oy)
{
    canvas.box(ox + 3, oy + 15, 13, 13, INK);
    canvas.box(ox + 3, oy + 3, 26, 25, INK);
    canvas.line(float(ox + 10), float(oy + 21), float(ox + 22), float(oy + 9), 2, ACCENT);
    canvas.head(float(ox + 25), float(oy + 6), 1, -1, 7, ACCENT);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: editorgen <output folder>\n";
        return 2;
    }
    try {
        const fs::path out = fs::path(argv[1]) / "gui";
        fs::create_directories(out);
        Canvas canvas;
        drawTranslate(canvas, 0, 0);
        drawRotate(canvas, CELL, 0);
        drawScale(canvas, 0, CELL);
        contentkit::writePng(canvas.picture(), out / "editor_glyphs.png");
    } catch (const std::exception& e) {
        std::cerr << "editorgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
