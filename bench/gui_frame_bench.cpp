// The GUI controller's frame for a tree of widgets (filled panels, outlined boxes, nine-slices and
// text), offscreen, against a plain loop that fills the same batches with the same quads and
// draws each batch once. Counters: overlay draws and quads per frame. The draw count must not
// grow with the widget count.
#include "support/BenchEngine.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Core/Z3D_RenderContextBase.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Text/Z3D_FontManager.h"
#include "Common/Text/Z3D_TextWriter.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_Renderer2D.h"

#include <benchmark/benchmark.h>


using namespace Zelk3D;
using namespace Zelk3D::GUI;

namespace {

// Runs at the start of each benchmark; the folder name is the only setting changed from the
// defaults.
void startEngine()
{
    ZelkBench::EngineSetup setup;
    setup.folder = "zelk3d-gui-frame-bench";
    ZelkBench::startEngine(setup);
}

// The four kinds of widget, each 30 x 20 pixels on a grid.
class Panel : public Widget
{
public:
    explicit Panel(const Bounds& b) : Widget(b) {}
    // Fills the widget's whole area with the style's box number 2.
    void draw(float x, float y, float depth) override { getStyle()->getBoxStyle(2).draw(x, y, depth, getWidth(), getHeight()); }
};

class Outlined : public Widget
{
public:
    explicit Outlined(const Bounds& b) : Widget(b) {}
    void draw(float x, float y, float depth) override
    {
        // Draws a continuous black outline around the widget's area.
        GUI::getRenderer()->drawOutline(x, y, depth, getWidth(), getHeight(), Outline(GColor4<float>(0, 0, 0, 1), OUTLINE_CONTINUOUS));
    }
};

class Skinned : public Widget
{
public:
    Skinned(const Bounds& b, const SharedPtr<Texture>& t) : Widget(b), texture(t) {}
    void draw(float x, float y, float depth) override
    {
        // Draws the shared texture as a nine-slice: 3-pixel borders on every side, cut from the 13
        // x 13 region at the texture's origin.
        GUI::getRenderer()->drawBorderedTexture(x, y, depth, getWidth(), getHeight(), 3, 3, 3, 3, 0, 0, 13, 13, texture,
                                           nullptr, true);
    }
    // Every Skinned in one tree holds the same texture, fetched once in buildTree.
    SharedPtr<Texture> texture;
};

class Text : public Widget
{
public:
    explicit Text(const Bounds& b) : Widget(b) {}
    void draw(float x, float y, float depth) override
    {
        // Sets the widget's font before drawing, so the text is laid out with it.
        applyFont();
        GUI::getRenderer()->drawText(x, y, depth, ALIGNMENT_BOTTOMLEFT, "label", GColor4<float>(0, 0, 0, 1));
    }
};

SharedPtr<Texture> skinTexture()
{
    // The skin is the 13 x 13 region at the origin of this picture; its texture is shared between
    // all Skinned widgets and the plain loop's textured batch.
    TextureRegion region("windowsb.png", 0, 0, 13, 13);
    return region.getTexture();
}

void buildTree(int count)
{
    // Existing children are detached and deleted first, so a tree left by an earlier argument or
    // benchmark does not add to this one's draws.
    Widget* root = getRoot();
    while (root->getChildCount() > 0) {
        Widget* child = root->getChild(0);
        root->removeChild(0);
        delete child;
    }
    const SharedPtr<Texture> texture = skinTexture();
    for (int i = 0; i < count; ++i) {
        // 25 widgets per row, stepped 32 px across and 22 px down, leaving 2-pixel gaps. For
        // example, i = 27 gives column 2 at x = 64 and row 1 at y = 22. At 500 widgets the last
        // row, row 19, starts at y = 418.
        const Bounds b(Pixels(float(i % 25) * 32.0f), Pixels(float(i / 25) * 22.0f), Pixels(30), Pixels(20));
        switch (i % 4) {
        case 0: root->addChild(new Panel(b)); break;
        case 1: root->addChild(new Outlined(b)); break;
        case 2: root->addChild(new Skinned(b, texture)); break;
        default: root->addChild(new Text(b)); break;
        }
    }
}

void finishFrame()
{
    RenderContextBase* context = getRenderContext();
    // Ends and presents the frame, then opens the next scene so the following iteration can draw
    // at once.
    context->endScene();
    context->present();
    context->beginScene();
}

void controllerFrame(benchmark::State& state)
{
    startEngine();
    const int count = int(state.range(0));
    buildTree(count);
    Renderer2D* r2d = getController()->getRenderer2D();
    // Zeroing the counters after the tree is built means the totals read below cover only the
    // timed frames.
    r2d->resetCounters();
    for (auto _ : state) {
        getController()->update();
        finishFrame();
    }
    // Totals divided by the iteration count give the average draws and quads per frame.
    state.counters["draws/frame"] = benchmark::Counter(double(r2d->getDrawCallCount()) / double(state.iterations()));
    state.counters["quads/frame"] = benchmark::Counter(double(r2d->getQuadCount()) / double(state.iterations()));
}
BENCHMARK(controllerFrame)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same quads written straight into batches of the same kinds and drawn once each.
void plainLoop(benchmark::State& state)
{
    startEngine();
    const int count = int(state.range(0));
    // Leaves the root empty so that no widgets from the controller benchmark remain in the scene.
    buildTree(0);
    GeometryManager* geometry = getGeometryManager();
    SharedPtr<Material> colorMaterial(new Material("BenchColor"));
    colorMaterial->setShader("TColor");
    SharedPtr<Material> textureMaterial(new Material("BenchTexture"));
    textureMaterial->setShader("Interface");
    const SharedPtr<Texture> texture = skinTexture();
    textureMaterial->setLayerTexture(MAPTYPE_AMBIENT, texture);
    SharedPtr<TriangleList> colors = geometry->createTriangleList("BenchColors", 0, 0);
    SharedPtr<LineList> lines = geometry->createLineList("BenchLines", 0, 0);
    SharedPtr<TriangleList> textured = geometry->createTriangleList("BenchTextured", 0, 0);
    colors->createDynamicArrays(0x23);
    lines->createDynamicArrays(0x23);
    textured->createDynamicArrays(0xA3);
    colors->setMaterial(colorMaterial);
    lines->setMaterial(colorMaterial);
    textured->setMaterial(textureMaterial);
    TextWriter writer(getFontManager().getDefaultFont());
    const float W = 800.0f, H = 600.0f;
    // Appends one quad as two triangles sharing the diagonal 0-2, converting pixels to device
    // coordinates with y flipped. For example, x = 32, y = 22, w = 30, h = 20 gives X = -0.92, Y ≈
    // 0.927, cw = 0.075 and ch ≈ 0.067. The caller adds the two triangles to the count.
    auto quad = [&](Surface& s, float x, float y, float w, float h, std::uint32_t c, bool uv) {
        const std::int32_t b = s.numVertices();
        for (std::int32_t o : {0, 1, 2, 0, 2, 3}) s.indices().push_back(b + o);
        const float X = x / W * 2 - 1, Y = 1 - y / H * 2, cw = w / W * 2, ch = h / H * 2;
        s.vertices().push_back(GVector3<float>(X, Y, 0.5f));
        s.vertices().push_back(GVector3<float>(X + cw, Y, 0.5f));
        s.vertices().push_back(GVector3<float>(X + cw, Y - ch, 0.5f));
        s.vertices().push_back(GVector3<float>(X, Y - ch, 0.5f));
        for (int i = 0; i < 4; ++i) s.colors().push_back(c);
        if (uv) {
            // Every textured quad gets the same four coordinates: (0, 0.1), (0.1, 0.1), (0.2, 0.1)
            // and (0.3, 0.1).
            for (int i = 0; i < 4; ++i) s.uvCoords(0).push_back(GVector2<float>(0.1f * i, 0.1f));
        }
        s.setNumVertices(b + 4);
    };
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            const float x = float(i % 25) * 32.0f, y = float(i / 25) * 22.0f;
            switch (i % 4) {
            case 0: {
                // the outline of a box style is none: one gradient quad
                quad(*colors, x, y, 30, 20, 0x00C0C0C0u, false);
                colors->setNumTriangles(colors->numTriangles() + 2);
                break;
            }
            case 1: {
                const std::int32_t b = lines->numVertices();
                // The four edges of the box as index pairs, the last pair closing back to the
                // first corner.
                for (std::int32_t o : {0, 1, 1, 2, 2, 3, 3, 0}) lines->indices().push_back(b + o);
                const float X = x / W * 2 - 1, Y = 1 - y / H * 2, cw = 30 / W * 2, ch = 20 / H * 2;
                lines->vertices().push_back(GVector3<float>(X, Y, 0.5f));
                lines->vertices().push_back(GVector3<float>(X + cw, Y, 0.5f));
                lines->vertices().push_back(GVector3<float>(X + cw, Y - ch, 0.5f));
                lines->vertices().push_back(GVector3<float>(X, Y - ch, 0.5f));
                for (int k = 0; k < 4; ++k) lines->colors().push_back(0xFF000000u);
                lines->setNumVertices(b + 4);
                lines->setNumLines(lines->numLines() + 4);
                break;
            }
            case 2: {
                // The nine-slice's eight pieces of a 30 x 20 widget with 3-pixel borders.
                const float pieces[8][4] = {{x, y, 3, 3},           {x + 27, y, 3, 3},      {x, y + 17, 3, 3},
                                            {x + 27, y + 17, 3, 3}, {x + 3, y, 24, 3},      {x, y + 3, 3, 14},
                                            {x + 27, y + 3, 3, 14}, {x + 3, y + 17, 24, 3}};
                for (const auto& p : pieces) {
                    quad(*textured, p[0], p[1], p[2], p[3], 0xFFFFFFFFu, true);
                    textured->setNumTriangles(textured->numTriangles() + 2);
                }
                break;
            }
            default:
                // Text goes to the writer rather than into a batch, and is drawn when the writer
                // is flushed after the batches.
                writer.setPosition(x, y);
                writer.write("label");
                break;
            }
        }
        for (Surface* s : {static_cast<Surface*>(colors.get()), static_cast<Surface*>(lines.get()),
                           static_cast<Surface*>(textured.get())}) {
            // A batch is drawn only when it has vertices; with 500 widgets each of the three
            // batches is drawn once per frame. The reset empties it so the next frame starts
            // appending from zero.
            if (s->numVertices() > 0) Zelk3D::getRenderer()->renderOverlay(*s);
            s->reset();
        }
        writer.flush();
        // Ends the frame the same way as the controller benchmark, so the two timings differ only
        // in how the quads are produced.
        finishFrame();
    }
}
BENCHMARK(plainLoop)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
