// What the demo-effect tests share: the engine offscreen at 800 x 600 (started once per test
// program), a silent track in slot 0 so that the music clock can be set, a pattern effect that
// paints known rectangles in a lower layer, a timeline fixture whose events start at 0, the
// window read back, and pictures written by the test under the production's names.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Math/Z3D_Color.h"
#include "zds/ZDS_Effect.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace Zelk3D {
class EffectLayer;
class Image;
}

namespace Zelk3D::KovaTest {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Creates, initialises and configures the engine offscreen, once; loads the silent track into
// track 0 of the effect manager's player. Test programs also get it from a global environment.
void startEffectEngine();

// Keeps an effect that several tests share until the engine stops: the global environment frees
// the kept effects (and the device objects they hold) before it stops the engine.
void keepUntilEngineStops(Effect* effect);

// The window's back buffer (or any read-back picture), as 0x00RRGGBB words, rows top first.
class Frame
{
public:
    Frame() = default;
    Frame(int width, int height) : m_width(width), m_height(height), m_pixels(std::size_t(width) * height) {}

    int width() const { return m_width; }
    int height() const { return m_height; }
    std::uint32_t at(int x, int y) const { return m_pixels[std::size_t(y) * m_width + x]; }
    std::uint32_t& at(int x, int y) { return m_pixels[std::size_t(y) * m_width + x]; }
    int red(int x, int y) const { return int(at(x, y) >> 16) & 0xFF; }
    int green(int x, int y) const { return int(at(x, y) >> 8) & 0xFF; }
    int blue(int x, int y) const { return int(at(x, y)) & 0xFF; }
    // The brightest channel.
    int level(int x, int y) const;
    const std::vector<std::uint32_t>& pixels() const { return m_pixels; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;
};

// The window's colour surface as it stands (no present needed).
Frame readWindow();

// Each channel within the tolerance.
bool near(std::uint32_t a, std::uint32_t b, int tolerance = 2);
// 0x00RRGGBB of byte channels.
constexpr std::uint32_t rgb(int r, int g, int b) { return std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b); }

// Paints its rectangles in order, by clearing each one's viewport, then gives the target its
// whole viewport back. Pixel rectangles of the current target, top-left origin.
class PatternEffect : public Effect
{
public:
    struct Rect
    {
        int x, y, width, height;
        Color4 color;
    };

    PatternEffect() : Effect("Pattern") {}
    void render(float) override;

    // The whole frame in one colour.
    void fill(const Color4& color) { rects.assign(1, Rect{0, 0, kWidth, kHeight, color}); }
    void add(int x, int y, int width, int height, const Color4& color) { rects.push_back(Rect{x, y, width, height, color}); }
    // A disc of that radius, row by row.
    void addDisc(int cx, int cy, int radius, const Color4& color);

    std::vector<Rect> rects;
};

// The program's pattern effect ("Pattern"), made on first request and kept until exit.
PatternEffect& pattern();

// The timeline fixture: a layer "Pattern" with the pattern effect from 0 to 1000 s, then one
// layer per effect given ("Layer 1", ...) whose event runs from 0 (or the given times) to 1000 s.
// Frames are rendered through EffectManager::render with the music clock at the time asked.
class EffectShow
{
public:
    struct Event
    {
        Effect* effect;
        float startTime;
        float stopTime;
    };

    explicit EffectShow(std::initializer_list<Effect*> effects);
    explicit EffectShow(const std::vector<Event>& events);
    // Stops what is current, destroys its layers and leaves no post filter installed.
    ~EffectShow();
    EffectShow(const EffectShow&) = delete;
    EffectShow& operator=(const EffectShow&) = delete;

    // A seek to the time (every layer reset there), then the frame: the window cleared to black,
    // EffectManager::render, read back.
    Frame frameAt(float time);
    // As a playing show gets there: the clock moves to the time and every layer updates over
    // [its last time, time), starting and stopping effects whose event edges lie inside.
    void playTo(float time);
    // The frame at the clock's current time, without a seek.
    Frame frame();

    EffectLayer* layer(int index) const { return m_layers[std::size_t(index)]; }

private:
    void build(const std::vector<Event>& events);

    std::vector<EffectLayer*> m_layers;
};

// The run folder's "misc" is linked into the working folder; this replaces the link by a folder
// of the test's own, so that the test's pictures never touch the production content.
void useOwnPictures();
// Puts the link to the run folder's "misc" back in place of the test's own pictures, so that
// the tests after it in the same process see the production content again.
void useRunPictures();
// Writes the picture as PNG (or JPEG, by the name's extension) under the working folder.
void writePicture(const Image& image, const std::string& fileName);
// A picture of that size and type (IMAGETYPE_*) in one colour (bytes in memory order).
SharedPtr<Image> solidPicture(int width, int height, int type, std::initializer_list<std::uint8_t> pixel);

}  // namespace Zelk3D::KovaTest
