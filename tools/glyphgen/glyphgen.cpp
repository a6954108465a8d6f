// Build-time generator of the editor's layer glyphs.
//
// Usage: glyphgen <output folder>
// Writes <out>/gui/layer_glyphs.png, a 96 x 64 RGB sheet of plain icons at the rectangles the
// editor cuts out of it: the row header's visibility and lock marks, save, load, play, stop, delete,
// add, the sub-layer toggles, go to begin and end, zoom and the scene tree's node kinds. Every
// pixel outside an icon's strokes holds the engine's colour key (255, 0, 127), so it turns
// transparent when loaded.
#include "ContentPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <utility>

namespace fs = std::filesystem;

namespace {

struct Rgb
{
    std::uint8_t r, g, b;
};

constexpr Rgb BLACK{0, 0, 0};
constexpr Rgb WHITE{255, 255, 255};
constexpr Rgb GREY{128, 128, 128};
constexpr Rgb RED{200, 30, 30};
constexpr Rgb GREEN{30, 160, 40};
constexpr Rgb BLUE{40, 70, 200};
constexpr Rgb YELLOW{230, 190, 30};

// A sheet drawn in cells: every operation takes coordinates relative to the current cell and
// never paints outside it.
class Sheet
{
public:
    Sheet(int width, int height) : m_picture(width, height, 3)
    {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint8_t* p = m_picture.at(x, y);
                p[0] = contentkit::KEY_R;
                p[1] = contentkit::KEY_G;
                p[2] = contentkit::KEY_B;
            }
        }
    }

    void cell(int x, int y, int w, int h)
    {
        m_cx = x;
        m_cy = y;
        m_cw = w;
        m_ch = h;
    }

    void pixel(int x, int y, Rgb c)
    {
        if (x < 0 || y < 0 || x >= m_cw || y >= m_ch) return;
        std::uint8_t* p = m_picture.at(m_cx + x, m_cy + y);
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }

    void fill(int x, int y, int w, int h, Rgb c)
    {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) pixel(i, j, c);
    }

    void frame(int x, int y, int w, int h, Rgb c)
    {
        fill(x, y, w, 1, c);
        fill(x, y + h - 1, w, 1, c);
        fill(x, y, 1, h, c);
        fill(x + w - 1, y, 1, h, c);
    }

    void line(int x0, int y0, int x1, int y1, Rgb c)
    {
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int s = 0; s <= steps; ++s) {
            const float t = steps ? float(s) / float(steps) : 0.0f;
            pixel(int(std::lround(x0 + (x1 - x0) * t)), int(std::lround(y0 + (y1 - y0) * t)), c);
        }
    }

    // Pixel centres inside the triangle.
    void triangle(float ax, float ay, float bx, float by, float cx, float cy, Rgb c)
    {
        auto edge = [](float px, float py, float x0, float y0, float x1, float y1) {
            return (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0);
        };
        for (int y = 0; y < m_ch; ++y) {
            for (int x = 0; x < m_cw; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                const float e0 = edge(px, py, ax, ay, bx, by);
                const float e1 = edge(px, py, bx, by, cx, cy);
                const float e2 = edge(px, py, cx, cy, ax, ay);
                if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) pixel(x, y, c);
            }
        }
    }

    // A disc, or a ring of the given thickness.
    void circle(float cx, float cy, float radius, Rgb c, float thickness = 0.0f)
    {
        for (int y = 0; y < m_ch; ++y) {
            for (int x = 0; x < m_cw; ++x) {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                if (d <= radius && (thickness <= 0.0f || d >= radius - thickness)) pixel(x, y, c);
            }
        }
    }

    const contentkit::Picture& picture() const { return m_picture; }

private:
    contentkit::Picture m_picture;
    int m_cx = 0, m_cy = 0, m_cw = 0, m_ch = 0;
};

Sheet drawGlyphs()
{
    Sheet s(96, 64);

    // (0, 0): the lock of the row header's locking column.
    s.cell(0, 0, 16, 16);
    s.frame(5, 2, 6, 7, BLACK);
    s.fill(3, 7, 10, 7, YELLOW);
    s.frame(3, 7, 10, 7, BLACK);
    s.fill(7, 9, 2, 3, BLACK);

    // (16, 0): the eye of the visibility column.
    s.cell(16, 0, 16, 16);
    s.circle(8, 8, 7, BLACK, 1.2f);
    s.fill(2, 6, 12, 4, WHITE);
    s.circle(8, 8, 3, BLUE);
    s.line(1, 8, 14, 8, BLACK);
    s.circle(8, 8, 1.5f, BLACK);

    // (32, 0): save, a floppy disk.
    s.cell(32, 0, 16, 16);
    s.fill(1, 1, 14, 14, BLUE);
    s.frame(1, 1, 14, 14, BLACK);
    s.fill(4, 1, 8, 5, WHITE);
    s.fill(9, 2, 2, 3, BLACK);
    s.fill(3, 9, 10, 5, WHITE);

    // (48, 0): load, an opened folder.
    s.cell(48, 0, 16, 16);
    s.fill(1, 3, 6, 2, YELLOW);
    s.fill(1, 5, 14, 9, YELLOW);
    s.frame(1, 5, 14, 9, BLACK);
    s.line(1, 3, 6, 3, BLACK);
    s.line(6, 3, 7, 5, BLACK);

    // (64, 0): play.
    s.cell(64, 0, 16, 16);
    s.triangle(4, 2, 4, 14, 13, 8, GREEN);

    // (80, 0): stop.
    s.cell(80, 0, 16, 16);
    s.fill(3, 3, 10, 10, RED);
    s.frame(3, 3, 10, 10, BLACK);

    // (0, 16): delete, a red cross.
    s.cell(0, 16, 16, 16);
    for (int d = -1; d <= 1; ++d) {
        s.line(3 + d, 3, 12 + d, 12, RED);
        s.line(12 + d, 3, 3 + d, 12, RED);
    }

    // (16, 16): add, a green plus.
    s.cell(16, 16, 16, 16);
    s.fill(7, 2, 3, 12, GREEN);
    s.fill(2, 7, 12, 3, GREEN);

    // (32, 16, 10 wide): hide the sub-layers, a triangle pointing up.
    s.cell(32, 16, 10, 16);
    s.triangle(1, 11, 9, 11, 5, 4, BLACK);

    // (48, 16, 10 wide): show the sub-layers, a triangle pointing down.
    s.cell(48, 16, 10, 16);
    s.triangle(1, 5, 9, 5, 5, 12, BLACK);

    // (64, 16): go to begin, a bar and a triangle pointing left.
    s.cell(64, 16, 16, 16);
    s.fill(3, 3, 2, 10, BLACK);
    s.triangle(13, 3, 13, 13, 5, 8, BLACK);

    // (80, 16): go to end, a triangle pointing right and a bar.
    s.cell(80, 16, 16, 16);
    s.triangle(3, 3, 3, 13, 11, 8, BLACK);
    s.fill(11, 3, 2, 10, BLACK);

    // The node kinds of the scene tree, 15 x 15: (0, 48) a dummy, a hollow ring.
    s.cell(0, 48, 15, 15);
    s.circle(7.5f, 7.5f, 6, GREY, 1.5f);
    // (16, 48): a model, a shaded box.
    s.cell(16, 48, 15, 15);
    s.fill(2, 4, 9, 9, BLUE);
    s.triangle(2, 4, 5, 1, 14, 1, GREY);
    s.triangle(2, 4, 14, 1, 11, 4, GREY);
    s.triangle(11, 4, 14, 1, 14, 10, BLACK);
    s.triangle(11, 4, 14, 10, 11, 13, BLACK);
    s.frame(2, 4, 9, 9, BLACK);
    // (32, 48): a camera.
    s.cell(32, 48, 15, 15);
    s.fill(1, 4, 9, 7, BLACK);
    s.triangle(10, 7.5f, 14, 4, 14, 11, BLACK);
    s.circle(5.5f, 7.5f, 2, WHITE);
    // (48, 48): a light, a sun.
    s.cell(48, 48, 15, 15);
    s.circle(7.5f, 7.5f, 3.5f, YELLOW);
    for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}, {1, 1}, {1, -1}}) {
        s.line(7 + dx * 5, 7 + dy * 5, 7 + dx * 7, 7 + dy * 7, BLACK);
        s.line(7 - dx * 5, 7 - dy * 5, 7 - dx * 7, 7 - dy * 7, BLACK);
    }
    // (80, 32): a particle system, scattered dots.
    s.cell(80, 32, 15, 15);
    for (auto [x, y] : {std::pair{2, 3}, {7, 2}, {12, 4}, {4, 8}, {10, 9}, {6, 12}, {12, 13}, {1, 12}}) {
        s.fill(x, y, 2, 2, RED);
    }

    // (64, 48): zoom, a magnifying glass.
    s.cell(64, 48, 15, 15);
    s.circle(6, 6, 5, BLACK, 1.5f);
    s.circle(6, 6, 3.5f, WHITE);
    for (int d = 0; d <= 1; ++d) s.line(9 + d, 10, 13 + d, 14, BLACK);

    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: glyphgen <output folder>\n";
        return 2;
    }
    try {
        const fs::path out = fs::path(argv[1]) / "gui";
        fs::create_directories(out);
        contentkit::writePng(drawGlyphs().picture(), out / "layer_glyphs.png");
    } catch (const std::exception& e) {
        std::cerr << "glyphgen: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
