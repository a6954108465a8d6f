// Whole frames through the chain on the device, read back from the window: a known picture
// drawn into the start buffer, run through one filter and copied to the window, compared with
// the filter computed on the CPU, for the whole display and for a viewport inside it; and a
// depth-tested scene drawn into the start buffer.
#include "Common/PostProcess/Z3D_FilterReference.h"
#include "Common/PostProcess/Z3D_PostProcessTestSupport.h"

#include "Common/Core/Z3D_Random.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace Zelk3D::TestSupport {
namespace {

// Gradients, a checker and bright corners: every filter changes it visibly, and it reads
// differently upside down or mirrored.
Rgb patternAt(int x, int y, int width, int height)
{
    const float r = 40.0f + 200.0f * float(x) / float(width - 1) + float(((x / 6) + (y / 5)) % 2) * 15.0f;
    const float g = 250.0f * float(y) / float(height - 1);
    const float b = ((x / 8) + (y / 8)) % 2 ? 220.0f : 30.0f;
    return {std::min(r, 255.0f), g, b};
}

class ChainOnDeviceTest : public PostProcessTest
{
protected:
    // The picture as a texture of the viewport's size on a quad covering the viewport, drawn with
    // the "Copy" pass so that each texel lands on one pixel.
    void makePicture(const Region& region)
    {
        SharedPtr<Texture2D> texture = textures->create2D("Picture", region.width, region.height);
        texture->disableMipmaps();
        texture->setNumLevels(1);
        SharedPtr<Image> image(new Image(region.width, region.height, IMAGETYPE_B8G8R8A8));
        for (int y = 0; y < region.height; ++y) {
            for (int x = 0; x < region.width; ++x) {
                const Rgb c = patternAt(x, y, region.width, region.height);
                std::uint8_t* p = image->data() + (std::size_t(y) * region.width + x) * 4;
                p[0] = std::uint8_t(c.b);
                p[1] = std::uint8_t(c.g);
                p[2] = std::uint8_t(c.r);
                p[3] = 255;
            }
        }
        texture->addImage(image);
        SharedPtr<Material> material(new Material("PictureMat"));
        material->setShader("Copy");
        material->setLayerTexture(0, texture);
        SharedPtr<TextureLayer> layer = material->getLayer(0);
        layer->setMinFilter(TEXTUREFILTER_POINT);
        layer->setMagFilter(TEXTUREFILTER_POINT);
        layer->setMipmapFilter(TEXTUREFILTER_NONE);
        picture = geometry->createQuad("PictureQuad", 1.0f, 1.0f, true);
        picture->setMaterial(material);

        input = std::make_unique<Picture>(DISPLAY_WIDTH, DISPLAY_HEIGHT);
        for (int y = 0; y < region.height; ++y) {
            for (int x = 0; x < region.width; ++x) {
                input->set(region.left + x, region.top + y, patternAt(x, y, region.width, region.height));
            }
        }
    }

    void drawPicture() { renderer->renderOverlay(*picture); }

    // Every known pixel of the reference against the window; pixels outside the viewport keep
    // the colour the window was filled with. Returns how many were compared.
    int compareWindow(const Picture& expected, const Region& region, int tolerance, std::uint32_t outside)
    {
        const std::vector<std::uint32_t> pixels = readWindow();
        int compared = 0, worst = 0;
        std::ostringstream first;
        for (int y = 0; y < DISPLAY_HEIGHT; ++y) {
            for (int x = 0; x < DISPLAY_WIDTH; ++x) {
                const std::uint32_t p = pixels[std::size_t(y) * DISPLAY_WIDTH + x] & 0xFFFFFFu;
                const bool inside = x >= region.left && x < region.left + region.width && y >= region.top &&
                                    y < region.top + region.height;
                if (!inside) {
                    if (p != outside && first.str().empty()) {
                        first << "outside the viewport at " << x << "," << y << ": " << std::hex << p;
                    }
                    continue;
                }
                if (!expected.known(x, y)) {
                    continue;
                }
                const Rgb e = expected.at(x, y);
                const int d = std::max({std::abs(int((p >> 16) & 0xFF) - int(e.r)),
                                        std::abs(int((p >> 8) & 0xFF) - int(e.g)), std::abs(int(p & 0xFF) - int(e.b))});
                if (d > tolerance && first.str().empty()) {
                    first << "at " << x << "," << y << ": got " << std::hex << p << std::dec << " expected " << e.r
                          << " " << e.g << " " << e.b;
                }
                worst = std::max(worst, d);
                ++compared;
            }
        }
        EXPECT_LE(worst, tolerance) << first.str();
        EXPECT_TRUE(first.str().empty()) << first.str();
        return compared;
    }

    // The quad outlives the fixture's render context unless it leaves the device first.
    void TearDown() override
    {
        if (!picture.isNull()) {
            picture->unload();
            picture = SharedPtr<TriangleList>();
        }
        PostProcessTest::TearDown();
    }

    SharedPtr<TriangleList> picture;
    std::unique_ptr<Picture> input;
};

// A filter made for a frame; helpers it needs live in the rig with it.
struct Rig
{
    std::vector<std::unique_ptr<Filter>> filters;
};

struct ProofCase
{
    const char* name;
    // Builds the filter (null for the plain chain) from the start operator and the viewport.
    std::function<Filter*(Rig&, StartOperator&, const Viewport&)> build;
    std::function<Picture(const Picture&, const Region&)> reference;
    int tolerance;
};

template <class F>
F* add(Rig& rig, F* filter)
{
    rig.filters.emplace_back(filter);
    return filter;
}

const unsigned kSeed = 7;

std::vector<ProofCase> proofCases()
{
    return {
        {"Plain", [](Rig&, StartOperator&, const Viewport&) -> Filter* { return nullptr; },
         [](const Picture& in, const Region&) { return in; }, 0},
        {"Brightness",
         [](Rig& rig, StartOperator&, const Viewport&) -> Filter* {
             auto* f = add(rig, new BrightnessFilter());
             f->setThreshold(Color4(0.5f, 0.6f, 0.3f, 0.0f));
             return f;
         },
         [](const Picture& in, const Region& r) { return brightnessOf(in, r, Rgb{0.5f, 0.6f, 0.3f}); }, 1},
        {"Blur1D",
         [](Rig& rig, StartOperator&, const Viewport&) -> Filter* {
             auto* f = add(rig, new Blur1DFilter(1));
             f->setRadius(2.5f);
             return f;
         },
         [](const Picture& in, const Region& r) { return blur1DOf(in, r, 1, 2.5f); }, 2},
        // Samples two whole texels apart, reaching eight texels past the picture's sides.
        {"Blur1DWholeTexels",
         [](Rig& rig, StartOperator&, const Viewport&) -> Filter* {
             auto* f = add(rig, new Blur1DFilter(1));
             f->setRadius(6.25f);
             return f;
         },
         [](const Picture& in, const Region& r) { return blur1DOf(in, r, 1, 6.25f); }, 2},
        {"Blur",
         [](Rig& rig, StartOperator&, const Viewport&) -> Filter* {
             auto* f = add(rig, new BlurFilter());
             f->setRadius(1.5f);
             return f;
         },
         [](const Picture& in, const Region& r) { return blurOf(in, r, 1.5f); }, 2},
        {"Glow",
         [](Rig& rig, StartOperator&, const Viewport&) -> Filter* { return add(rig, new GlowFilter(2)); },
         [](const Picture& in, const Region& r) { return glowOf(in, r, 2, 1.0f, 0.7f); }, 3},
        {"Add",
         [](Rig& rig, StartOperator& start, const Viewport& viewport) -> Filter* {
             auto* bright = add(rig, new BrightnessFilter());
             bright->setInput(&start);
             bright->setViewport(viewport);
             auto* f = add(rig, new AddFilter());
             f->setInput(1, bright);
             return f;
         },
         [](const Picture& in, const Region& r) { return addOf(in, brightnessOf(in, r, Rgb{0.5f, 0.5f, 0.5f}), r); },
         1},
        {"RadialBlur",
         [](Rig& rig, StartOperator&, const Viewport&) -> Filter* { return add(rig, new RadialBlurFilter()); },
         [](const Picture& in, const Region& r) { return radialBlurOf(in, r, 0.0f, 0.0f, 0.03f, 4); }, 3},
        {"RadialBlurOffCentre",
         [](Rig& rig, StartOperator&, const Viewport&) -> Filter* {
             auto* f = add(rig, new RadialBlurFilter());
             f->setCenter(0.3f, -0.4f);
             f->setZoom(0.2f);
             f->setNumPasses(3);
             return f;
         },
         [](const Picture& in, const Region& r) { return radialBlurOf(in, r, 0.3f, -0.4f, 0.2f, 3); }, 3},
        {"Mosaic",
         [](Rig& rig, StartOperator&, const Viewport&) -> Filter* {
             auto* f = add(rig, new MosaicFilter());
             f->setScale(0.75f, 0.5f);
             return f;
         },
         [](const Picture& in, const Region& r) { return mosaicOf(in, r, 0.25f, 0.5f); }, 2},
        {"Scanline",
         [](Rig& rig, StartOperator&, const Viewport&) -> Filter* {
             auto* f = add(rig, new ScanlineFilter());
             f->setAmplitude(1.5f);
             f->setSpeed(1.3f);
             seedRandom(kSeed);
             return f;
         },
         [](const Picture& in, const Region& r) {
             seedRandom(kSeed);
             const float random = 3.0f + float(nextRandom() % 32768) / 32768.0f;
             return scanlineOf(in, r, 1.5f, 1.3f, random);
         },
         2},
    };
}

struct ProofParam
{
    ProofCase filter;
    Region region;
    const char* where;
};

void PrintTo(const ProofParam& p, std::ostream* out)
{
    *out << p.filter.name << " " << p.where;
}

class ChainProofTest : public ChainOnDeviceTest, public ::testing::WithParamInterface<ProofParam>
{
};

TEST_P(ChainProofTest, FilteredFrameMatchesTheReference)
{
    const ProofParam& p = GetParam();
    const Region& r = p.region;
    useViewport(r.left, r.top, r.width, r.height);
    makePicture(r);
    const Picture expected = p.filter.reference(*input, r);

    StartOperator start;
    FinalOperator final(window);
    Rig rig;
    Filter* filter = p.filter.build(rig, start, window->getActiveViewportCopy());
    // Two frames: the second starts from pool buffers that already hold a picture.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        if (filter && frame == 1 && std::string(p.filter.name) == "Scanline") {
            seedRandom(kSeed);
        }
        fillWindow(1.0f, 0.0f, 1.0f);
        runFrame(start, final, filter, [&] { drawPicture(); });
        const int compared = compareWindow(expected, r, p.filter.tolerance, 0xFF00FFu);
        EXPECT_GE(compared, r.width * r.height / 3);
        EXPECT_TRUE(allPoolBuffersFree());
    }
    // The final copy went to the window with its own pass and cleared nothing there.
    const DrawRecord& last = context->draws.back();
    EXPECT_EQ(last.target, "window");
    EXPECT_FALSE(last.cleared);
}

std::vector<ProofParam> proofParams()
{
    std::vector<ProofParam> params;
    for (const ProofCase& c : proofCases()) {
        params.push_back({c, Region{0, 0, DISPLAY_WIDTH, DISPLAY_HEIGHT}, "WholeDisplay"});
        params.push_back({c, Region{8, 6, 40, 32}, "SubViewport"});
    }
    return params;
}

INSTANTIATE_TEST_SUITE_P(EveryFilter, ChainProofTest, ::testing::ValuesIn(proofParams()),
                         [](const ::testing::TestParamInfo<ProofParam>& info) {
                             return std::string(info.param.filter.name) + info.param.where;
                         });

// A depth-tested scene drawn into the start buffer keeps its depth test (the buffer shares the
// window's depth-stencil surface) and shows upright in the window.
TEST_F(ChainOnDeviceTest, DepthTestedSceneKeepsItsDepthTestAndShowsUpright)
{
    SharedPtr<RenderPass> pass(new RenderPass("DepthScene"));
    pass->shaders = shaders->getShader("Color");
    pass->cullMode = CULLMODE_NONE;
    pass->depthEnabled = true;
    pass->depthWriteEnabled = true;
    passes->addPass(pass);
    SharedPtr<Material> material(new Material("SceneMat"));
    material->setShader("DepthScene");

    // Near red over the left three quarters, far green over the right three quarters, drawn
    // near first; a blue strip across the top quarter, farthest of all.
    const auto rectangle = [&](const std::string& name, float left, float top, float right, float bottom, float z,
                               std::uint32_t colour) {
        SharedPtr<TriangleList> s = geometry->createTriangleList(name, 4, 2);
        s->createArrays(VERTEXDATA_INDICES | VERTEXDATA_POSITIONS | VERTEXDATA_COLORS, false);
        const Vector3 corners[] = {{left, top, z}, {right, top, z}, {left, bottom, z}, {right, bottom, z}};
        const std::uint16_t order[] = {0, 1, 2, 2, 1, 3};
        for (int i = 0; i < 4; ++i) {
            s->vertices()[i] = corners[i];
            s->colors()[i] = colour;
        }
        for (int i = 0; i < 6; ++i) {
            s->indices()[i] = order[i];
        }
        s->setMaterial(material);
        return s;
    };
    SharedPtr<TriangleList> nearQuad = rectangle("Near", -1.0f, 1.0f, 0.5f, -1.0f, 0.25f, 0xFFFF0000u);
    SharedPtr<TriangleList> farQuad = rectangle("Far", -0.5f, 1.0f, 1.0f, -1.0f, 0.75f, 0xFF00FF00u);
    SharedPtr<TriangleList> strip = rectangle("Strip", -1.0f, 1.0f, 1.0f, 0.5f, 0.9f, 0xFF0000FFu);

    StartOperator start;
    FinalOperator final(window);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        runFrame(start, final, nullptr, [&] {
            context->setScissorRect(FloatRect(0, 0, DISPLAY_WIDTH, DISPLAY_HEIGHT));
            renderer->setWorldMatrix(Matrix4f::IDENTITY);
            renderer->renderSurface(*nearQuad);
            renderer->renderSurface(*farQuad);
            renderer->renderSurface(*strip);
        });
        const std::vector<std::uint32_t> pixels = readWindow();
        const auto at = [&](int x, int y) { return pixels[std::size_t(y) * DISPLAY_WIDTH + x] & 0xFFFFFFu; };
        // Rows 0..11 are the top quarter: the strip is behind both quads except where neither is.
        EXPECT_EQ(at(4, 30), 0xFF0000u) << "near only";
        EXPECT_EQ(at(32, 30), 0xFF0000u) << "both: the near quad wins though the far one came later";
        EXPECT_EQ(at(60, 30), 0x00FF00u) << "far only";
        EXPECT_EQ(at(32, 4), 0xFF0000u) << "the strip stays behind";
        EXPECT_TRUE(allPoolBuffersFree());
    }
    // Alone, the strip shows along the top of the window, and the clear left the rest black.
    runFrame(start, final, nullptr, [&] {
        context->setScissorRect(FloatRect(0, 0, DISPLAY_WIDTH, DISPLAY_HEIGHT));
        renderer->renderSurface(*strip);
    });
    const std::vector<std::uint32_t> pixels = readWindow();
    EXPECT_EQ(pixels[std::size_t(4) * DISPLAY_WIDTH + 32] & 0xFFFFFFu, 0x0000FFu) << "the strip is at the top";
    EXPECT_EQ(pixels[std::size_t(40) * DISPLAY_WIDTH + 32] & 0xFFFFFFu, 0x000000u) << "cleared below it";
}

// The noise filter's picture is whatever its pool buffer held; the frame still completes and
// gives every buffer back.
TEST_F(ChainOnDeviceTest, NoiseFilterFrameGivesItsBuffersBack)
{
    makePicture(Region{0, 0, DISPLAY_WIDTH, DISPLAY_HEIGHT});
    StartOperator start;
    FinalOperator final(window);
    NoiseFilter noise;
    runFrame(start, final, &noise, [&] { drawPicture(); });
    EXPECT_EQ(textures->getNumTempBuffers(), 2);
    EXPECT_TRUE(allPoolBuffersFree());
}

// Render textures are drawn on the device: sampling them in a later frame sends nothing and
// logs nothing, whichever filter runs.
TEST_F(ChainOnDeviceTest, RepeatedFilteredFrameLogsNothing)
{
    makePicture(Region{0, 0, DISPLAY_WIDTH, DISPLAY_HEIGHT});
    StartOperator start;
    FinalOperator final(window);
    for (const ProofCase& c : proofCases()) {
        SCOPED_TRACE(c.name);
        Rig rig;
        Filter* filter = c.build(rig, start, window->getActiveViewportCopy());
        runFrame(start, final, filter, [&] { drawPicture(); });
        const std::string before = readFile("log.txt");
        runFrame(start, final, filter, [&] { drawPicture(); });
        const std::string after = readFile("log.txt");
        EXPECT_EQ(after.substr(std::min(before.size(), after.size())), "");
    }
}

}  // namespace
}  // namespace Zelk3D::TestSupport
