// The filters computed on the CPU, pixel for pixel as the device draws them: each output pixel of
// the viewport samples its input the way the filter's pass does (bilinear at texel centres with
// clamped addressing, point sampling where the mosaic stretches), and each draw into an 8-bit
// buffer rounds. Pixels of a buffer that no draw reached are unknown (the pool leaves them as
// they were), and an output that samples one is unknown too.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Zelk3D::TestSupport {

struct Rgb
{
    float r = 0, g = 0, b = 0;
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator*(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }

// One 8-bit write: rounded and clamped.
inline Rgb stored(Rgb c)
{
    const auto q = [](float v) { return std::round(std::clamp(v, 0.0f, 255.0f)); };
    return {q(c.r), q(c.g), q(c.b)};
}

// A display-sized buffer in levels 0..255, with the pixels whose content is known.
class Picture
{
public:
    Picture(int width, int height)
        : m_width(width), m_height(height), m_pixels(std::size_t(width) * height),
          m_known(std::size_t(width) * height, false)
    {
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool known(int x, int y) const { return m_known[index(x, y)]; }
    Rgb at(int x, int y) const { return m_pixels[index(x, y)]; }
    void set(int x, int y, Rgb c)
    {
        m_pixels[index(x, y)] = c;
        m_known[index(x, y)] = true;
    }

    // Bilinear at (u, v) in texture space, addresses clamped to the buffer; false when a texel
    // it weighs is unknown.
    bool bilinear(float u, float v, Rgb& out) const
    {
        const float x = u * float(m_width) - 0.5f;
        const float y = v * float(m_height) - 0.5f;
        const float x0 = std::floor(x), y0 = std::floor(y);
        const float fx = x - x0, fy = y - y0;
        Rgb sum;
        for (int dy = 0; dy < 2; ++dy) {
            for (int dx = 0; dx < 2; ++dx) {
                const float w = (dx ? fx : 1.0f - fx) * (dy ? fy : 1.0f - fy);
                if (w == 0.0f) {
                    continue;
                }
                const int tx = std::clamp(int(x0) + dx, 0, m_width - 1);
                const int ty = std::clamp(int(y0) + dy, 0, m_height - 1);
                if (!known(tx, ty)) {
                    return false;
                }
                sum = sum + at(tx, ty) * w;
            }
        }
        out = sum;
        return true;
    }

    // The texel under (u, v), addresses clamped.
    bool point(float u, float v, Rgb& out) const
    {
        const int tx = std::clamp(int(std::floor(u * float(m_width))), 0, m_width - 1);
        const int ty = std::clamp(int(std::floor(v * float(m_height))), 0, m_height - 1);
        if (!known(tx, ty)) {
            return false;
        }
        out = at(tx, ty);
        return true;
    }

private:
    std::size_t index(int x, int y) const { return std::size_t(y) * m_width + x; }

    int m_width, m_height;
    std::vector<Rgb> m_pixels;
    std::vector<bool> m_known;
};

// A viewport in pixels.
struct Region
{
    int left, top, width, height;
};

// Every pixel of the region drawn by a function that may find its input unknown.
template <class PixelFunction>
Picture drawRegion(int displayWidth, int displayHeight, const Region& r, PixelFunction pixel)
{
    Picture out(displayWidth, displayHeight);
    for (int y = r.top; y < r.top + r.height; ++y) {
        for (int x = r.left; x < r.left + r.width; ++x) {
            Rgb c;
            if (pixel(x, y, c)) {
                out.set(x, y, stored(c));
            }
        }
    }
    return out;
}

// The texture coordinates of a pixel centre: the chain's quad maps the viewport onto its own
// part of every full-size buffer.
inline float centreU(const Picture& p, int x) { return (float(x) + 0.5f) / float(p.width()); }
inline float centreV(const Picture& p, int y) { return (float(y) + 0.5f) / float(p.height()); }

// The threshold per channel, 0..1.
inline Picture brightnessOf(const Picture& in, const Region& r, Rgb threshold)
{
    const Rgb t = threshold * 255.0f;
    return drawRegion(in.width(), in.height(), r, [&](int x, int y, Rgb& c) {
        if (!in.known(x, y)) return false;
        const Rgb s = in.at(x, y);
        c = {std::max(s.r - t.r, 0.0f), std::max(s.g - t.g, 0.0f), std::max(s.b - t.b, 0.0f)};
        return true;
    });
}

// Direction 0 offsets v, any other u; sample j at (j - 4) x radius x 0.005.
inline Picture blur1DOf(const Picture& in, const Region& r, int direction, float radius)
{
    return drawRegion(in.width(), in.height(), r, [&](int x, int y, Rgb& c) {
        Rgb sum;
        for (int j = 0; j < 8; ++j) {
            const float d = float(j - 4) * radius * 0.005f;
            Rgb s;
            const float u = centreU(in, x) + (direction == 0 ? 0.0f : d);
            const float v = centreV(in, y) + (direction == 0 ? d : 0.0f);
            if (!in.bilinear(u, v, s)) return false;
            sum = sum + s;
        }
        c = sum * 0.125f;
        return true;
    });
}

inline Picture blurOf(const Picture& in, const Region& r, float radius)
{
    return blur1DOf(blur1DOf(in, r, 0, radius), r, 1, radius);
}

inline Picture addOf(const Picture& a, const Picture& b, const Region& r)
{
    return drawRegion(a.width(), a.height(), r, [&](int x, int y, Rgb& c) {
        if (!a.known(x, y) || !b.known(x, y)) return false;
        c = a.at(x, y) + b.at(x, y);
        return true;
    });
}

inline Picture glowOf(const Picture& in, const Region& r, int passes, float radius, float threshold)
{
    Picture current = brightnessOf(in, r, Rgb{threshold, threshold, threshold});
    for (int k = 1; k <= passes; ++k) {
        current = blurOf(current, r, radius * float(k));
    }
    return addOf(in, current, r);
}

// Each pass: half the picture, then half of it zoomed about the centre (a clip-space position of
// the viewport) added on top.
inline Picture radialBlurOf(const Picture& in, const Region& r, float centreX, float centreY, float zoomStep,
                            int passes)
{
    Picture current = in;
    float factor = 1.0f;
    for (int i = 0; i < passes; ++i) {
        const float zoom = zoomStep * factor + 1.0f;
        const Picture half = drawRegion(in.width(), in.height(), r, [&](int x, int y, Rgb& c) {
            if (!current.known(x, y)) return false;
            c = current.at(x, y) * 0.5f;
            return true;
        });
        current = drawRegion(in.width(), in.height(), r, [&](int x, int y, Rgb& c) {
            if (!half.known(x, y)) return false;
            const float cx = (float(x) + 0.5f - float(r.left)) / float(r.width) * 2.0f - 1.0f;
            const float cy = 1.0f - (float(y) + 0.5f - float(r.top)) / float(r.height) * 2.0f;
            const float sx = centreX + (cx - centreX) / zoom;
            const float sy = centreY + (cy - centreY) / zoom;
            const float px = float(r.left) + (sx + 1.0f) * 0.5f * float(r.width);
            const float py = float(r.top) + (1.0f - sy) * 0.5f * float(r.height);
            Rgb s;
            if (!current.bilinear(px / float(in.width()), py / float(in.height()), s)) return false;
            c = half.at(x, y) + s * 0.5f;
            return true;
        });
        factor *= 2.0f;
    }
    return current;
}

// The picture shrunk by the factors toward the viewport's top-left corner (bilinear), then each
// pixel takes the shrunk copy's texel under its scaled position (point). Both steps round the
// factors up to whole pixels of the buffers (at least one).
inline Picture mosaicOf(const Picture& in, const Region& r, float scaleX, float scaleY)
{
    const auto whole = [](float factor, int size) {
        return std::max(std::ceil(factor * float(size) - 1e-3f), 1.0f) / float(size);
    };
    const float factorX = whole(scaleX, in.width());
    const float factorY = whole(scaleY, in.height());
    const Picture reduced = drawRegion(in.width(), in.height(), r, [&](int x, int y, Rgb& c) {
        const float sx = float(x - r.left) + 0.5f, sy = float(y - r.top) + 0.5f;
        if (sx >= factorX * float(r.width) || sy >= factorY * float(r.height)) return false;  // not drawn
        return in.bilinear((float(r.left) + sx / factorX) / float(in.width()),
                           (float(r.top) + sy / factorY) / float(in.height()), c);
    });
    return drawRegion(in.width(), in.height(), r, [&](int x, int y, Rgb& c) {
        const float px = float(r.left) + (float(x - r.left) + 0.5f) * factorX;
        const float py = float(r.top) + (float(y - r.top) + 0.5f) * factorY;
        return reduced.point(px / float(in.width()), py / float(in.height()), c);
    });
}

// The sideways shift follows a sine of the texture row at the quad's top and bottom edges and
// runs straight between them.
inline Picture scanlineOf(const Picture& in, const Region& r, float amplitude, float speed, float random)
{
    const auto shift = [&](float v) {
        return amplitude * 0.05f * std::sin(random * speed * 6.2831853f + v * 3.1415927f);
    };
    const float top = shift(float(r.top) / float(in.height()));
    const float bottom = shift(float(r.top + r.height) / float(in.height()));
    return drawRegion(in.width(), in.height(), r, [&](int x, int y, Rgb& c) {
        const float a = (float(y) + 0.5f - float(r.top)) / float(r.height);
        return in.bilinear(centreU(in, x) + top + (bottom - top) * a, centreV(in, y), c);
    });
}

}  // namespace Zelk3D::TestSupport
