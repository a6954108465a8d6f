// What each filter hands the device at each of its draws (targets, clears, passes, shader
// constants), its enforcement failures, the order in which it pulls its inputs and how many pool
// buffers it holds at once.
#include "Common/PostProcess/Z3D_PostProcessTestSupport.h"

#include "Common/Core/Z3D_Random.h"

#include <fstream>

namespace Zelk3D::TestSupport {
namespace {

// Path of the filter source, relative to sourceFolder(). The enforcement messages name this path,
// and lineOf searches this file.
const std::string kSource = "src/Common/PostProcess/Z3D_PostProcessing.cpp";

// Returns the 1-based number of the first line of kSource that contains the text. If no line
// matches, or the file yields no lines, it records a test failure and returns -1.
int lineOf(const std::string& text)
{
    std::ifstream in(sourceFolder() / kSource);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.find(text) != std::string::npos) return n;
    }
    ADD_FAILURE() << text << " not in " << kSource;
    return -1;
}

// Runs the action and expects a GeneralException. Its message must quote the expression, the
// message and kSource. Its code must equal the source line holding the exact text
// Z3D_ENFORCE(expression, "message"). An exception of any other type is not caught here.
void expectEnforcement(const std::function<void()>& action, const std::string& expression, const std::string& message)
{
    try {
        action();
        ADD_FAILURE() << "nothing thrown for " << expression;
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(),
                  "Enforcement '" + expression + "' failed with message '" + message + "' in file '" + kSource + "'");
        // The exception's code carries the line of the enforcement, so the expression and message
        // must match the source text character for character.
        EXPECT_EQ(e.code(), lineOf("Z3D_ENFORCE(" + expression + ", \"" + message + "\")"));
    }
}

class FilterParametersTest : public PostProcessTest
{
protected:
    // One output of the filter from a source holding one pool buffer; the draws it made.
    std::vector<DrawRecord> drawOnce(Filter& filter)
    {
        std::vector<std::string> pulls;
        NotingSource source("S", pulls);
        filter.setInput(&source);
        filter.setViewport(window->getActiveViewportCopy());
        // Clears the records first, so only the draws made by this one output are returned.
        context->draws.clear();
        // The output is a local, held until quadDraws has read the records.
        RenderBuffer output = filter.getOutput();
        return quadDraws();
    }
};

TEST_F(FilterParametersTest, BlurOffsetsFollowDirectionAndRadius)
{
    struct Case
    {
        int direction;
        float radius;
        bool vertical;
    };
    // Direction 0 offsets only y. Directions 1 and 7 offset only x, so any non-zero direction is
    // horizontal. A radius of 0 gives eight zero offsets.
    const Case cases[] = {{0, 1.0f, true}, {1, 2.0f, false}, {7, 0.5f, false}, {0, 0.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("direction " + std::to_string(c.direction) + " radius " + std::to_string(c.radius));
        Blur1DFilter blur(c.direction);
        blur.setRadius(c.radius);
        // A setter marks the filter dirty, and a draw clears the mark.
        EXPECT_TRUE(blur.isDirty());
        const std::vector<DrawRecord> draws = drawOnce(blur);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_FALSE(blur.isDirty());
        EXPECT_EQ(draws[0].vertexShader, "Blur");
        for (int j = 0; j < 8; ++j) {
            const int reg = vertexRegister("Blur", "offset" + std::to_string(j));
            ASSERT_GE(reg, 0);
            // Sample j sits (j - 4) steps of radius x 0.005 away. For radius 2: j = 0 gives -0.04,
            // j = 4 gives 0, and j = 7 gives 0.03.
            const float d = float(j - 4) * c.radius * 0.005f;
            const Vector2 offset = draws[0].vectors.at(reg);
            EXPECT_FLOAT_EQ(offset.x, c.vertical ? 0.0f : d) << "offset" << j;
            EXPECT_FLOAT_EQ(offset.y, c.vertical ? d : 0.0f) << "offset" << j;
        }
    }
}

TEST_F(FilterParametersTest, BlurOffsetsAreWrittenOnlyAfterAChange)
{
    Blur1DFilter blur(1);
    drawOnce(blur);
    const int reg = vertexRegister("Blur", "offset0");
    // A value put in the material by hand survives the next draw while nothing changed...
    blur.getMaterial()->setVar("offset0", Vector2(0.5f, 0.25f));
    std::vector<DrawRecord> draws = drawOnce(blur);
    EXPECT_FLOAT_EQ(draws.at(0).vectors.at(reg).x, 0.5f);
    // ...and a setter makes the filter write its own again.
    blur.setDirection(0);
    EXPECT_TRUE(blur.isDirty());
    draws = drawOnce(blur);
    EXPECT_FLOAT_EQ(draws.at(0).vectors.at(reg).x, 0.0f);
    // The value -0.02 is (0 - 4) x 1 x 0.005. Direction 0 now puts the offset on y, and the radius
    // is still 1.
    EXPECT_FLOAT_EQ(draws.at(0).vectors.at(reg).y, -0.02f);
}

TEST_F(FilterParametersTest, BlurRunsBothDirectionsWithOneRadius)
{
    BlurFilter blur;
    blur.setRadius(3.0f);
    EXPECT_FLOAT_EQ(blur.getRadius(), 3.0f);
    const std::vector<DrawRecord> draws = drawOnce(blur);
    // One vertical draw and then one horizontal draw, both with the shared radius. For radius 3,
    // offset0 is -4 x 3 x 0.005 = -0.06.
    ASSERT_EQ(draws.size(), 2u);
    const int first = vertexRegister("Blur", "offset0");
    EXPECT_FLOAT_EQ(draws[0].vectors.at(first).x, 0.0f);
    EXPECT_FLOAT_EQ(draws[0].vectors.at(first).y, -0.06f);
    EXPECT_FLOAT_EQ(draws[1].vectors.at(first).x, -0.06f);
    EXPECT_FLOAT_EQ(draws[1].vectors.at(first).y, 0.0f);
    // The two directions draw into different buffers.
    EXPECT_NE(draws[0].target, draws[1].target);
}

TEST_F(FilterParametersTest, RadialBlurZoomsAlternateBetweenTwoBuffers)
{
    const int zoom = vertexRegister("RadialBlur", "zoom");
    const int center = vertexRegister("RadialBlur", "center");
    ASSERT_GE(zoom, 0);
    ASSERT_GE(center, 0);

    RadialBlurFilter radial;
    // Defaults are four passes and a zoom step of 0.03.
    EXPECT_EQ(radial.getNumPasses(), 4);
    EXPECT_FLOAT_EQ(radial.getZoom(), 0.03f);
    std::vector<DrawRecord> draws = drawOnce(radial);
    ASSERT_EQ(draws.size(), 8u);
    const std::string a = draws[0].target;
    const std::string b = draws[2].target;
    EXPECT_NE(a, b);
    // Each pass makes two draws. The first is at zoom 1. The second is at 1 + 0.03 x factor, where
    // the factor doubles each pass: 1.03, 1.06, 1.12, then 1.24.
    const float zooms[] = {1.0f, 1.03f, 1.0f, 1.06f, 1.0f, 1.12f, 1.0f, 1.24f};
    for (std::size_t i = 0; i < draws.size(); ++i) {
        SCOPED_TRACE("draw " + std::to_string(i));
        // Passes alternate between two buffers, giving targets a, a, b, b, a, a, b, b. For
        // example, draw 5 belongs to pass 2 and goes to a.
        EXPECT_EQ(draws[i].target, (i / 2) % 2 == 0 ? a : b);
        // Only the first draw of each pass clears its target. The second draw adds onto it.
        EXPECT_EQ(draws[i].cleared, i % 2 == 0);
        EXPECT_FLOAT_EQ(draws[i].floats.at(zoom), zooms[i]);
        EXPECT_FLOAT_EQ(draws[i].vectors.at(center).x, 0.0f);
        EXPECT_FLOAT_EQ(draws[i].vectors.at(center).y, 0.0f);
        EXPECT_EQ(draws[i].vertexShader, "RadialBlur");
    }

    radial.setNumPasses(1);
    radial.setCenter(0.5f, -0.25f);
    draws = drawOnce(radial);
    ASSERT_EQ(draws.size(), 2u);
    // With one pass, both draws share one target, and only the first clears it.
    EXPECT_EQ(draws[0].target, draws[1].target);
    EXPECT_TRUE(draws[0].cleared);
    EXPECT_FALSE(draws[1].cleared);
    EXPECT_FLOAT_EQ(draws[0].floats.at(zoom), 1.0f);
    EXPECT_FLOAT_EQ(draws[1].floats.at(zoom), 1.03f);
    EXPECT_FLOAT_EQ(draws[1].vectors.at(center).x, 0.5f);
    EXPECT_FLOAT_EQ(draws[1].vectors.at(center).y, -0.25f);

    expectEnforcement([&] { radial.setNumPasses(0); }, "numPasses > 0", "Radial blur must have at least one render pass");
    // A rejected setter leaves the previous pass count in place.
    EXPECT_EQ(radial.getNumPasses(), 1);
}

TEST_F(FilterParametersTest, MosaicClampsItsScaleAndDrawsItsTwoSteps)
{
    const int factor = vertexRegister("Mosaic", "scaleFactor");
    // Both mosaic shaders keep scaleFactor in the same register, so one index reads both draws.
    ASSERT_EQ(factor, vertexRegister("Mosaic1", "scaleFactor"));
    MosaicFilter mosaic;
    EXPECT_EQ(mosaic.getMaterial()->getLayer(MAPTYPE_AMBIENT)->getMagFilter(), TEXTUREFILTER_POINT);
    struct Case
    {
        float x, y;
        float storedX, storedY;
    };
    // Each axis is clamped to 0..1 separately. For example, (2, -1) is stored as (1, 0) and (-3,
    // 1.5) as (0, 1).
    const Case cases[] = {{2.0f, -1.0f, 1.0f, 0.0f}, {0.25f, 0.75f, 0.25f, 0.75f}, {-3.0f, 1.5f, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        mosaic.setScale(c.x, c.y);
        EXPECT_FLOAT_EQ(mosaic.getScaleX(), c.storedX);
        EXPECT_FLOAT_EQ(mosaic.getScaleY(), c.storedY);
        const std::vector<DrawRecord> draws = drawOnce(mosaic);
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_EQ(draws[0].vertexShader, "Mosaic1");
        EXPECT_EQ(draws[1].vertexShader, "Mosaic");
        EXPECT_NE(draws[0].target, draws[1].target);
        for (const DrawRecord& d : draws) {
            // Both draws receive 1 minus the stored scale. For example, 0.25 gives 0.75.
            EXPECT_FLOAT_EQ(d.vectors.at(factor).x, 1.0f - c.storedX);
            EXPECT_FLOAT_EQ(d.vectors.at(factor).y, 1.0f - c.storedY);
        }
    }
    // The one-argument form sets both axes.
    mosaic.setScale(0.4f);
    EXPECT_FLOAT_EQ(mosaic.getScaleX(), 0.4f);
    EXPECT_FLOAT_EQ(mosaic.getScaleY(), 0.4f);
}

TEST_F(FilterParametersTest, GlowThresholdAndPasses)
{
    GlowFilter glow(1);
    EXPECT_FLOAT_EQ(glow.getThreshold(), 0.7f);
    const Color4 colour = glow.getBrightness().getMaterial()->getAmbientColor();
    EXPECT_FLOAT_EQ(colour.r, 0.3f);
    EXPECT_FLOAT_EQ(colour.g, 0.3f);
    EXPECT_FLOAT_EQ(colour.b, 0.3f);
    EXPECT_FLOAT_EQ(colour.a, 1.0f);
    EXPECT_EQ(glow.getBrightness().getMaterial()->getShader(), "Subtract");
    EXPECT_EQ(glow.getAdd().getMaterial()->getShader(), "Add");

    glow.setRadius(1.5f);
    glow.setNumPasses(2);
    EXPECT_EQ(glow.getNumPasses(), 2);
    // Pass k blurs with k times the glow's radius, here 1.5 and 3.0. The pass radii follow later
    // changes of that radius.
    EXPECT_FLOAT_EQ(glow.getPass(1).getRadius(), 1.5f);
    EXPECT_FLOAT_EQ(glow.getPass(2).getRadius(), 3.0f);
    glow.setRadius(2.0f);
    EXPECT_FLOAT_EQ(glow.getPass(2).getRadius(), 4.0f);
    // The add's second input is the last blur pass.
    EXPECT_EQ(glow.getAdd().getInput(1), &glow.getPass(2));

    expectEnforcement([&] { glow.setNumPasses(8); }, "numPasses < 8", "Maximum number of passes exceeded");
    expectEnforcement([&] { glow.setNumPasses(0); }, "numPasses > 0", "Must have at least one pass");
    // The constructor enforces the same upper bound as the setter.
    expectEnforcement([&] { GlowFilter tooMany(8); }, "numPasses < 8", "Maximum number of passes exceeded");
    // The failed calls leave the count at 2.
    EXPECT_EQ(glow.getNumPasses(), 2);
    glow.setNumPasses(7);
    // Pass 7 with radius 2 gives 7 x 2 = 14.
    EXPECT_FLOAT_EQ(glow.getPass(7).getRadius(), 14.0f);

    // Brightness, two blurs of two draws each, the add onto the input's own buffer.
    glow.setNumPasses(2);
    const std::vector<DrawRecord> draws = drawOnce(glow);
    // Six draws: one brightness draw, two draws for each of the two blur passes, and the add.
    ASSERT_EQ(draws.size(), 6u);
    EXPECT_EQ(draws[0].vertexShader, "Ortho");
    EXPECT_EQ(draws[1].vertexShader, "Blur");
    EXPECT_EQ(draws[4].vertexShader, "Blur");
    EXPECT_EQ(draws[5].target, "Temp0");  // the source's buffer
    const int offset = vertexRegister("Blur", "offset7");
    // offset7 is 3 steps. Draw 1 is pass 1's vertical draw with radius 2, and draw 3 is pass 2's
    // vertical draw with radius 4.
    EXPECT_FLOAT_EQ(draws[1].vectors.at(offset).y, 3.0f * 2.0f * 0.005f);
    EXPECT_FLOAT_EQ(draws[3].vectors.at(offset).y, 3.0f * 4.0f * 0.005f);
}

TEST_F(FilterParametersTest, ScanlinesTakeTheEnginesGenerator)
{
    const int random = vertexRegister("Scanline", "random");
    const int amplitude = vertexRegister("Scanline", "amplitude");
    const int speed = vertexRegister("Scanline", "speed");
    ASSERT_GE(random, 0);
    ScanlineFilter scanline;
    EXPECT_FLOAT_EQ(scanline.getSpeed(), 1.0f);
    seedRandom(1);
    // The generator's first two values after seeding with 1 are 41 and 18467.
    std::vector<DrawRecord> draws = drawOnce(scanline);
    ASSERT_EQ(draws.size(), 1u);
    // Each draw consumes one generator value v and passes 3 + v / 32768 to the shader.
    EXPECT_FLOAT_EQ(draws[0].floats.at(random), 3.0f + 41.0f / 32768.0f);
    EXPECT_FLOAT_EQ(draws[0].floats.at(amplitude), 0.2f);
    EXPECT_FLOAT_EQ(draws[0].floats.at(speed), 1.0f);
    // The scanline draw clears its target.
    EXPECT_TRUE(draws[0].cleared);

    scanline.setAmplitude(0.5f);
    scanline.setSpeed(2.5f);
    EXPECT_FLOAT_EQ(scanline.getSpeed(), 2.5f);
    draws = drawOnce(scanline);
    // The second draw takes the generator's next value, and the new amplitude and speed arrive
    // with it.
    EXPECT_FLOAT_EQ(draws.at(0).floats.at(random), 3.0f + 18467.0f / 32768.0f);
    EXPECT_FLOAT_EQ(draws.at(0).floats.at(amplitude), 0.5f);
    EXPECT_FLOAT_EQ(draws.at(0).floats.at(speed), 2.5f);
}

// The scan-line picture feeds an add as its base without being cleared away by it.
TEST_F(FilterParametersTest, AScanlinePictureKeepsItsContentAsAnAddsBase)
{
    std::vector<std::string> pulls;
    NotingSource source("S", pulls);
    ScanlineFilter scanline;
    BrightnessFilter bright;
    AddFilter add;
    for (Filter* f : std::initializer_list<Filter*>{&scanline, &bright, &add}) {
        f->setViewport(window->getActiveViewportCopy());
    }
    scanline.setInput(&source);
    bright.setInput(&source);
    add.setInput(0, &scanline);
    add.setInput(1, &bright);
    RenderBuffer scanned = scanline.getOutput();
    // The scanline's output is not flagged for clearing.
    EXPECT_FALSE(scanned.getClear());
    context->draws.clear();
    RenderBuffer output = add.getOutput();
    const std::vector<DrawRecord> draws = quadDraws();
    ASSERT_EQ(draws.size(), 3u);
    // The add draws into the buffer the first draw filled and keeps that buffer's content.
    EXPECT_EQ(draws[2].target, draws[0].target);
    EXPECT_FALSE(draws[2].cleared);
}

// One row per filter: what it pulls, in order, and the most pool buffers held at once (the
// source's own buffer included).
struct PoolCase
{
    // The row's name, used in the printed output and in the test name.
    const char* name;
    // Builds a fresh filter for the row.
    std::function<std::unique_ptr<Filter>()> make;
    // Names of the sources pulled by one output, in order.
    std::vector<std::string> pulls;
    // The pool's buffer count after one output, including the source's buffer.
    int peak;
};

// Lets gtest print a row by its name.
void PrintTo(const PoolCase& c, std::ostream* out)
{
    *out << c.name;
}

class FilterPoolTest : public PostProcessTest, public ::testing::WithParamInterface<PoolCase>
{
};

TEST_P(FilterPoolTest, PullsInOrderAndGivesEveryBufferBack)
{
    const PoolCase& c = GetParam();
    std::vector<std::string> pulls;
    {
        NotingSource a("A", pulls);
        NotingSource b("B", pulls);
        std::unique_ptr<Filter> filter = c.make();
        filter->setInput(&a);
        // The second source is attached only to filters that take more than one input.
        if (filter->getNumInputs() > 1) {
            filter->setInput(1, &b);
        }
        filter->setViewport(window->getActiveViewportCopy());
        // Kept only for the failure message, to separate buffers made before the output from
        // buffers made during it.
        const int before = textures->getNumTempBuffers();
        RenderBuffer output = filter->getOutput();
        EXPECT_EQ(pulls, c.pulls);
        EXPECT_EQ(textures->getNumTempBuffers(), c.peak) << "made before the output: " << before;
        EXPECT_TRUE(output.isTexture());
        EXPECT_FALSE(output.getClear());
    }
    // Once everything is destroyed, every pool buffer must be free.
    EXPECT_TRUE(allPoolBuffersFree());
}

template <class F, class... Args>
std::function<std::unique_ptr<Filter>()> maker(Args... args)
{
    // Captures the arguments by value, so each call constructs a new filter with the same
    // arguments.
    return [=] { return std::unique_ptr<Filter>(new F(args...)); };
}

INSTANTIATE_TEST_SUITE_P(
    EveryFilter, FilterPoolTest,
    ::testing::Values(PoolCase{"Add", maker<AddFilter>(), {"A", "B"}, 2},
                      PoolCase{"Brightness", maker<BrightnessFilter>(), {"A"}, 3},
                      PoolCase{"Blur1D", maker<Blur1DFilter>(1), {"A"}, 3},
                      PoolCase{"Blur", maker<BlurFilter>(), {"A"}, 4},
                      PoolCase{"Glow1", maker<GlowFilter>(1), {"A", "A"}, 4},
                      PoolCase{"Glow3", maker<GlowFilter>(3), {"A", "A"}, 4},
                      PoolCase{"RadialBlur", maker<RadialBlurFilter>(), {"A"}, 4},
                      PoolCase{"Mosaic", maker<MosaicFilter>(), {"A"}, 4},
                      PoolCase{"Scanline", maker<ScanlineFilter>(), {"A"}, 3},
                      PoolCase{"Noise", maker<NoiseFilter>(), {}, 3}),
    [](const ::testing::TestParamInfo<PoolCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Zelk3D::TestSupport
