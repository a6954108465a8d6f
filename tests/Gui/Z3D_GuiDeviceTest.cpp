// The 2D renderer and the widget tree on the real device, offscreen: clip-space conversions,
// batches, the flush order, clipping, nine-slices and a small tree read back at chosen pixels.
#include "Gui/Z3D_WidgetDeviceFixture.h"

#include <cmath>
#include <string>

namespace Zelk3D::TestSupport {
namespace {

using namespace Zelk3D::GUI;
using namespace WidgetDeviceSupport;

// The widget tests' device, with the check box's picture at hand.
class GuiDevice : public WidgetDevice
{
protected:
    SharedPtr<Texture> checkBoxTexture()
    {
        TextureRegion region("windowsb.png", 0, 0, 13, 13);
        return region.getTexture();
    }
};

TEST_F(GuiDevice, FullScreenRectSpansClipSpaceAndDepthsMapToZ)
{
    struct Case
    {
        float depth;
        float z;
    };
    for (const Case& c : {Case{0, 1.0f}, Case{3000, 0.5f}, Case{6000, 0.0f}}) {
        r2d->fillRect(0, 0, c.depth, WIDTH, HEIGHT, RED);
        const VertexArray& v = r2d->getColorBatch()->vertices();
        ASSERT_EQ(r2d->getColorBatch()->numVertices(), 4);
        EXPECT_EQ(v[0].x, -1.0f);
        EXPECT_EQ(v[0].y, 1.0f);
        EXPECT_EQ(v[2].x, 1.0f);
        EXPECT_EQ(v[2].y, -1.0f);
        EXPECT_EQ(v[0].z, c.z);
        EXPECT_EQ(r2d->getColorBatch()->numTriangles(), 2);
        r2d->flush();
        EXPECT_EQ(r2d->getColorBatch()->numVertices(), 0);
    }
    const auto pixels = readWindow();
    for (int y : {0, HEIGHT / 2, HEIGHT - 1}) {
        for (int x : {0, WIDTH / 2, WIDTH - 1}) {
            EXPECT_EQ(at(pixels, x, y), 0xFF0000u) << x << "," << y;
        }
    }
}

TEST_F(GuiDevice, ABatchAboutToPassTheIndexLimitIsDrawnFirst)
{
    r2d->resetCounters();
    // 16383 quads fill 65532 vertices; the next would pass 65535.
    for (int i = 0; i < 16384; ++i) {
        r2d->fillRect(float(i % WIDTH), 0, 0, 1, 1, RED);
    }
    EXPECT_EQ(r2d->getDrawCallCount(), 1);
    EXPECT_EQ(r2d->getColorBatch()->numVertices(), 4);
    EXPECT_EQ(r2d->getColorBatch()->indices()[0], 0);
    for (int i = 0; i < 32767; ++i) {
        r2d->drawLine(0, 0, 0, 1, 1, GREEN);
    }
    EXPECT_EQ(r2d->getDrawCallCount(), 1);
    r2d->drawLine(0, 0, 0, 1, 1, GREEN);
    EXPECT_EQ(r2d->getDrawCallCount(), 2);
    EXPECT_EQ(r2d->getLineBatch()->numLines(), 1);
    r2d->flush();
    EXPECT_EQ(r2d->getDrawCallCount(), 4);
}

TEST_F(GuiDevice, GradientCornersTakeTheirColours)
{
    struct Case
    {
        int style;
        std::uint32_t topLeft, topRight, bottomRight, bottomLeft;
    };
    const std::vector<Case> cases = {
        {GRADIENT_HORIZONTAL, 0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF},
        {GRADIENT_VERTICAL, 0xFF0000, 0x0000FF, 0x0000FF, 0xFF0000},
        {GRADIENT_DIAGONAL, 0xFF0000, 0x0000FF, 0xFF0000, 0x0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        r2d->fillGradient(0, 0, 0, WIDTH, HEIGHT, Gradient(RED, BLUE, c.style));
        EXPECT_EQ(r2d->getColorBatch()->colors()[0] >> 24, 0u);  // alpha bytes 0
        r2d->flush();
        const auto pixels = readWindow();
        // Near each corner the colour is nearly pure.
        const auto near = [](std::uint32_t p, std::uint32_t want) {
            const int dr = int(p >> 16 & 0xFF) - int(want >> 16 & 0xFF);
            const int db = int(p & 0xFF) - int(want & 0xFF);
            return std::abs(dr) < 16 && std::abs(db) < 16;
        };
        EXPECT_TRUE(near(at(pixels, 0, 0), c.topLeft)) << std::hex << at(pixels, 0, 0);
        EXPECT_TRUE(near(at(pixels, WIDTH - 1, 0), c.topRight)) << std::hex << at(pixels, WIDTH - 1, 0);
        EXPECT_TRUE(near(at(pixels, WIDTH - 1, HEIGHT - 1), c.bottomRight));
        EXPECT_TRUE(near(at(pixels, 0, HEIGHT - 1), c.bottomLeft));
    }
}

TEST_F(GuiDevice, StippledOutlinesDrawTwoPixelDashesEveryFive)
{
    struct Case
    {
        float width, height;
        int lines;
    };
    // Lines: 2 (n + m) with n = ceil(w / 5 px) and m = ceil(h / 5 px), both measured in the
    // horizontal clip unit (so 4 px of height on this 4:3 window make two dashes).
    for (const Case& c : {Case{11, 0, 6}, Case{0, 11, 6}, Case{11, 11, 12}, Case{10, 4, 8}, Case{0, 0, 0}}) {
        r2d->drawOutline(20, 20, 0, c.width, c.height, Outline(WHITE, OUTLINE_STIPPLED));
        EXPECT_EQ(r2d->getLineBatch()->numLines(), c.lines) << c.width << "x" << c.height;
        EXPECT_EQ(r2d->getLineBatch()->numVertices(), 2 * c.lines);
        r2d->flush();
    }
    // Three dashes along an 11-pixel edge, at 0, 5 and 10 pixels, the last cut at the edge.
    r2d->drawOutline(20, 20, 0, 11, 0, Outline(WHITE, OUTLINE_STIPPLED));
    const VertexArray& v = r2d->getLineBatch()->vertices();
    const float px = 2.0f / WIDTH;
    const float left = Renderer2D::toClipX(20);
    const float starts[3] = {0, 5, 10};
    const float ends[3] = {2, 7, 11};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(v[4 * i].x, left + starts[i] * px, 1e-5f) << i;
        EXPECT_NEAR(v[4 * i + 1].x, left + ends[i] * px, 1e-5f) << i;
    }
    r2d->flush();
    // Continuous and other styles.
    r2d->drawOutline(0, 0, 0, 10, 10, Outline(WHITE, OUTLINE_CONTINUOUS));
    EXPECT_EQ(r2d->getLineBatch()->numLines(), 4);
    r2d->drawOutline(0, 0, 0, 10, 10, Outline(WHITE, OUTLINE_EDGES));
    r2d->drawOutline(0, 0, 0, 10, 10, Outline(WHITE, OUTLINE_NONE));
    EXPECT_EQ(r2d->getLineBatch()->numLines(), 4);
    r2d->flush();
}

TEST_F(GuiDevice, ClipRectsCutColoursButAnOffScreenOneChangesNothing)
{
    r2d->setClipRect(10, 20, 30, 40);
    r2d->setClipRect(-10, -10, 5, 5);      // empty once clamped
    r2d->setClipRect(WIDTH + 5, 0, 10, 10);  // beyond the right edge
    r2d->fillRect(0, 0, 0, WIDTH, HEIGHT, GREEN);
    r2d->flush();
    const auto pixels = readWindow();
    struct Case
    {
        int x, y;
        bool inside;
    };
    for (const Case& c : {Case{10, 20, true}, Case{39, 59, true}, Case{9, 20, false}, Case{40, 30, false},
                          Case{20, 60, false}, Case{0, 0, false}}) {
        EXPECT_EQ(at(pixels, c.x, c.y), c.inside ? 0x00FF00u : 0u) << c.x << "," << c.y;
    }
}

TEST_F(GuiDevice, TexturesShareOneBatchEachAndDrawAfterColoursAndLines)
{
    SharedPtr<Texture> texture = checkBoxTexture();
    ASSERT_TRUE(texture.isValid());
    // The texture is asked for first but lands on top of the rectangle at the same depth.
    r2d->drawTexture(10, 10, 100, 13, 13, GVector2<float>(0, 0), GVector2<float>(13, 13), WHITE, texture);
    r2d->drawTexture(40, 10, 100, 26, 13, GVector2<float>(0, 0), GVector2<float>(26, 13), WHITE, texture);
    r2d->fillRect(0, 0, 100, 80, 40, RED);
    EXPECT_EQ(r2d->getTextureBatchCount(), 1);
    EXPECT_EQ(r2d->getTextureBatch(texture.get())->numVertices(), 8);
    EXPECT_EQ(r2d->getTextureBatch(texture.get())->numTriangles(), 4);
    const Vector2Array& uv = r2d->getTextureBatch(texture.get())->uvCoords(0);
    // The skin is 128 x 64 texels (the check and radio strips, the combo box arrow below them).
    EXPECT_FLOAT_EQ(uv[2].x, 13.0f / 128.0f);
    EXPECT_FLOAT_EQ(uv[2].y, 13.0f / 64.0f);
    r2d->flush();
    EXPECT_EQ(r2d->getTextureBatch(texture.get())->numVertices(), 0);
    const auto pixels = readWindow();
    EXPECT_EQ(at(pixels, 10, 10), 0x404040u);  // the box's frame
    EXPECT_EQ(at(pixels, 16, 16), 0xFFFFFFu);  // its inside
    EXPECT_EQ(at(pixels, 40 + 13 + 4, 10 + 7), 0x000000u);  // the tick of the second frame
    EXPECT_EQ(at(pixels, 70, 30), 0xFF0000u);  // the rectangle elsewhere
    EXPECT_EQ(at(pixels, 14, 14 + 20), 0xFF0000u);
}

TEST_F(GuiDevice, ColourKeyedTexelsAreDropped)
{
    // The arrow picture is keyed around its triangle.
    TextureRegion arrow("windowsa.png", 3, 7, 4, 7);
    r2d->fillRect(0, 0, 0, WIDTH, HEIGHT, BLUE);
    r2d->drawTexture(0, 0, 10, 16, 16, GVector2<float>(0, 0), GVector2<float>(16, 16), WHITE, arrow.getTexture());
    r2d->flush();
    const auto pixels = readWindow();
    EXPECT_EQ(at(pixels, 3, 10), 0x000000u);  // the arrow
    EXPECT_EQ(at(pixels, 3, 3), 0x0000FFu);  // keyed (the button cell's centre): the blue shows through
}

TEST_F(GuiDevice, NineSliceTakesCornersAndEdgesFromTheTextureAndTheCentreFromTheStyle)
{
    SharedPtr<Texture> texture = checkBoxTexture();
    BoxStyle centre(Outline(), new SolidColor(GREEN));
    // The unchecked frame: 1-texel dark border, white inside; stretched to 60 x 40.
    r2d->drawBorderedTexture(10, 10, 0, 60, 40, 3, 3, 3, 3, 0, 0, 13, 13, texture, &centre, false);
    EXPECT_EQ(r2d->getTextureBatch(texture.get())->numVertices(), 8 * 4);
    r2d->flush();
    auto pixels = readWindow();
    struct Case
    {
        int x, y;
        std::uint32_t color;
    };
    for (const Case& c : {Case{10, 10, 0x404040}, Case{69, 49, 0x404040}, Case{40, 10, 0x404040},
                          Case{10, 30, 0x404040}, Case{40, 11, 0xFFFFFF}, Case{40, 30, 0x00FF00},
                          Case{71, 30, 0x000000}}) {
        EXPECT_EQ(at(pixels, c.x, c.y), c.color) << c.x << "," << c.y;
    }
    // With every border 0 only the centre shows; hollow leaves the centre out.
    renderer->clearViewport();
    r2d->drawBorderedTexture(10, 10, 0, 60, 40, 0, 0, 0, 0, 0, 0, 13, 13, texture, &centre, false);
    r2d->drawBorderedTexture(80, 10, 0, 60, 40, 3, 3, 3, 3, 0, 0, 13, 13, texture, &centre, true);
    r2d->flush();
    pixels = readWindow();
    EXPECT_EQ(at(pixels, 10, 10), 0x00FF00u);
    EXPECT_EQ(at(pixels, 69, 49), 0x00FF00u);
    EXPECT_EQ(at(pixels, 110, 30), 0x000000u);
    EXPECT_EQ(at(pixels, 80, 10), 0x404040u);
}

TEST_F(GuiDevice, TextIsDrawnOnlyAtTheNextFlushAndAlignsToItsPoint)
{
    r2d->setFont(getFontManager().getDefaultFont());
    r2d->drawText(50, 50, 0, ALIGNMENT_BOTTOMLEFT, "HH", WHITE);
    renderer->clearViewport();
    auto pixels = readWindow();
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0u), WIDTH * HEIGHT);
    r2d->flush();
    pixels = readWindow();
    Font* font = getFontManager().getDefaultFont();
    const int w = int(font->getTextWidth("HH"));
    const int h = int(font->getHeight());
    int lit = 0;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            if (at(pixels, x, y) == 0) continue;
            ++lit;
            EXPECT_TRUE(x >= 50 && x < 50 + w && y >= 50 && y < 50 + h) << x << "," << y;
        }
    }
    EXPECT_GT(lit, 5);
}

// A panel filled by its box style.
class FilledPanel : public Widget
{
public:
    explicit FilledPanel(const Bounds& bounds) : Widget(bounds) {}
    void draw(float x, float y, float depth) override
    {
        getStyle()->getBoxStyle(2).draw(x, y, depth, getWidth(), getHeight());
    }
};

// A widget painting one colour, optionally clipping text to its rectangle.
class Swatch : public Widget
{
public:
    Swatch(const Bounds& bounds, const GColor4<float>& color) : Widget(bounds), color(color) {}
    void draw(float x, float y, float depth) override
    {
        GUI::getRenderer()->fillRect(x, y, depth, getWidth(), getHeight(), color);
        if (!text.empty()) {
            applyFont();
            GUI::getRenderer()->drawText(x, y + 20, depth, ALIGNMENT_BOTTOMLEFT, text, WHITE);
        }
    }
    GColor4<float> color;
    std::string text;
};

TEST_F(GuiDevice, ASmallTreeDrawsInItsOrder)
{
    WidgetStyle style(WHITE, nullptr, WHITE, GColor4<float>(1, 1, 0, 1), WHITE);
    style.getBoxStyle(2).setFill(new SolidColor(GColor4<float>(0.5f, 0.5f, 0.5f, 1)));
    style.getBoxStyle(2).setOutline(Outline(GColor4<float>(1, 0, 1, 1), OUTLINE_CONTINUOUS));
    auto* panel = new FilledPanel(pixelBounds(5, 5, 150, 110));
    panel->setStyle(&style);
    root->addChild(panel);
    // A Topmost child in front of its later sibling.
    auto* top = new Swatch(pixelBounds(10, 10, 40, 40), RED);
    top->setTopmost(true);
    panel->addChild(top);
    panel->addChild(new Swatch(pixelBounds(30, 30, 40, 40), BLUE));
    // A transparent widget: drawn in the second pass.
    auto* glass = new Swatch(pixelBounds(100, 10, 20, 20), GREEN);
    glass->setOpaque(false);
    panel->addChild(glass);
    // A hidden widget draws nothing, nor do its children.
    auto* hidden = new Swatch(pixelBounds(100, 60, 20, 20), RED);
    hidden->setVisible(false);
    panel->addChild(hidden);

    controller->update();
    const auto pixels = readWindow();
    struct Case
    {
        int x, y;
        std::uint32_t color;
        const char* what;
    };
    for (const Case& c : {Case{5 + 80, 5 + 100, 0x7F7F7F, "panel fill"}, Case{5 + 20, 5 + 20, 0xFF0000, "topmost"},
                          Case{5 + 45, 5 + 45, 0xFF0000, "topmost over the later sibling"},
                          Case{5 + 60, 5 + 60, 0x0000FF, "later sibling"},
                          Case{5 + 110, 5 + 20, 0x00FF00, "second pass"},
                          Case{5 + 110, 5 + 70, 0x7F7F7F, "hidden"}, Case{2, 2, 0x000000, "outside"}}) {
        EXPECT_EQ(at(pixels, c.x, c.y), c.color) << c.what;
    }
    // The panel's continuous outline runs along its top edge (the row either side of it).
    EXPECT_TRUE(at(pixels, 80, 5) == 0xFF00FFu || at(pixels, 80, 4) == 0xFF00FFu);
    panel->setStyle(nullptr);
}

TEST_F(GuiDevice, FocusedWidgetsGetADottedOutlineAndClippedTextStaysInside)
{
    struct Focusable : Swatch
    {
        using Swatch::Swatch;
        bool isFocusable() const override { return true; }
    };
    WidgetStyle style(WHITE, nullptr, WHITE, GColor4<float>(1, 1, 0, 1), WHITE);
    auto* box = new Focusable(pixelBounds(20, 20, 40, 30), BLUE);
    box->setStyle(&style);
    root->addChild(box);
    box->setFocus();
    controller->update();
    auto pixels = readWindow();
    // Dashes of the outline on the top edge (the row either side of it): lit at 0 and 5
    // pixels, not at 3.
    const auto lit = [&](int x) { return at(pixels, x, 20) == 0xFFFF00u || at(pixels, x, 19) == 0xFFFF00u; };
    EXPECT_TRUE(lit(20));
    EXPECT_TRUE(lit(25));
    EXPECT_FALSE(lit(23));
    box->setStyle(nullptr);

    // Text cut by a clip rectangle.
    renderer->clearViewport();
    r2d->setFont(getFontManager().getDefaultFont());
    r2d->setClipRect(0, 0, 30, HEIGHT);
    r2d->drawTextAt(10, 10, 0, "HHHHHHHHHHHHHHHH", WHITE);
    r2d->flush();
    pixels = readWindow();
    int inside = 0;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            if (at(pixels, x, y) == 0) continue;
            EXPECT_LT(x, 30) << x << "," << y;
            ++inside;
        }
    }
    EXPECT_GT(inside, 5);
}

TEST_F(GuiDevice, HugeOrFarAwayOutlinesDrawOnlyTheDashesThatCanBeSeen)
{
    r2d->drawOutline(0, 0, 0, WIDTH, HEIGHT, Outline(WHITE, OUTLINE_STIPPLED));
    const int screenful = r2d->getLineBatch()->numLines();
    r2d->flush();
    struct Case
    {
        float x, y, width, height;
    };
    // Sizes and positions as a layout or a style may give them.
    const Case cases[] = {{0, 0, 3e9f, 3e9f}, {-3e9f, 10, 6e9f, 20}, {10, 10, 1e30f, 1e30f}, {-1e30f, -1e30f, 2e30f, 2e30f},
                          {-3e9f, -3e9f, 10, 10}, {0, 0, std::nanf(""), 10}, {3e38f, 3e38f, 3e38f, 3e38f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.width));
        r2d->drawOutline(c.x, c.y, 0, c.width, c.height, Outline(WHITE, OUTLINE_STIPPLED));
        EXPECT_LE(r2d->getLineBatch()->numLines(), screenful + 8);
        for (const auto& v : r2d->getLineBatch()->vertices()) {
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
        }
        r2d->flush();
    }

    // A focused panel far wider than the screen: its top edge shows the same dashes as one
    // that fits, and the frame is drawn at once.
    struct Focusable : Swatch
    {
        using Swatch::Swatch;
        bool isFocusable() const override { return true; }
    };
    WidgetStyle style(WHITE, nullptr, WHITE, GColor4<float>(1, 1, 0, 1), WHITE);
    auto* wide = new Focusable(Bounds(Pixels(20), Pixels(20), Pixels(3e9f), Pixels(30)), BLUE);
    wide->setStyle(&style);
    root->addChild(wide);
    wide->setFocus();
    controller->update();
    const auto pixels = readWindow();
    const auto lit = [&](int x) { return at(pixels, x, 20) == 0xFFFF00u || at(pixels, x, 19) == 0xFFFF00u; };
    EXPECT_TRUE(lit(20));
    EXPECT_TRUE(lit(25));
    EXPECT_FALSE(lit(23));
    EXPECT_TRUE(lit(150));
    wide->setStyle(nullptr);
}

}  // namespace
}  // namespace Zelk3D::TestSupport
