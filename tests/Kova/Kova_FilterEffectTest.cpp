// The filter effects: their names and parameters, the filter each owns, start installing it and
// stop clearing it, render pushing the parameters; then each over the pattern through the effect
// manager, read back at 800 x 600.
#include "Kova_EffectTestSupport.h"

#include "Common/PostProcess/Z3D_PostProcessFilters.h"
#include "Main/Z3D_FilterEffects.h"
#include "zds/ZDS_EffectLayer.h"
#include "zds/ZDS_EffectManager.h"
#include "zds/ZDS_Param.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace Zelk3D::KovaTest {
namespace {

// Tests of the filter effects, first each on its own: their names and parameter tables, how start
// and stop install and clear the manager's single post filter, and how render copies the live
// parameter values into that filter. The fixture tests then run each effect in an EffectShow over
// the shared pattern and check the read-back 800 x 600 frame pixel by pixel, with expected colours
// worked out from the parameters. The last tests drive the timeline with playTo and frameAt,
// checking that a filter is cleared when an event ends and installed again when a seek lands back
// inside one.
const Color4 kBlack(0.0f, 0.0f, 0.0f, 1.0f);
const Color4 kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// Looks a parameter up by its name and gives its float view, so tests can set values without
// knowing the parameter's index.
FloatParam& param(Effect& effect, const std::string& name)
{
    Param* found = effect.findParam(name);
    EXPECT_NE(found, nullptr) << name;
    return *found->asFloat();
}

// One expected parameter: its name, range and default value.
struct ParamRow
{
    const char* name;
    float min, max, value;
};

// One expected effect: how to make it, its name, and its parameters in declaration order.
struct EffectRow
{
    std::function<Effect*()> make;
    const char* name;
    std::vector<ParamRow> params;
};

// The constructed effects are checked against these rows: the manager finds each by its ID, the
// parameters come in the listed order with these ranges and defaults, and constructing one
// installs no filter.
TEST(FilterEffects, NamesAndParametersInOrderWithRangesAndDefaults)
{
    startEffectEngine();
    const EffectRow rows[] = {
        {[] { return new Kova::RadialBlur(); }, "Radial blur",
         {{"Zoom Factor", 0.0f, 0.05f, 0.015f}, {"X Center", -1.0f, 1.0f, 0.0f}, {"Y Center", -1.0f, 1.0f, 0.0f}}},
        {[] { return new Kova::Blur(); }, "Blur", {{"Strength", 0.0f, 1.0f, 0.5f}}},
        {[] { return new Kova::Brightness(); }, "Brightness", {{"Value", 0.0f, 1.0f, 0.0f}}},
        {[] { return new Kova::Glow(); }, "Glow", {{"CutOff", 0.0f, 1.0f, 0.8f}, {"Strength", 0.0f, 2.0f, 1.0f}}},
        {[] { return new Kova::Mosaic(); }, "Mosaic", {{"X Mosaic", 0.0f, 1.0f, 0.0f}, {"Y Mosaic", 0.0f, 1.0f, 0.0f}}},
        {[] { return new Kova::Distort(); }, "Distort", {}},
    };
    for (const EffectRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Deleted at the end of each iteration, so every effect is registered and checked on its
        // own.
        std::unique_ptr<Effect> effect(row.make());
        EXPECT_EQ(effect->getName(), row.name);
        EXPECT_EQ(EffectManager::instance().getEffect(effect->getID()), effect.get());
        ASSERT_EQ(effect->numParams(), int(row.params.size()));
        for (int i = 0; i < effect->numParams(); ++i) {
            FloatParam* p = effect->getParam(i)->asFloat();
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->getName(), row.params[std::size_t(i)].name);
            EXPECT_FLOAT_EQ(p->getMin(), row.params[std::size_t(i)].min);
            EXPECT_FLOAT_EQ(p->getMax(), row.params[std::size_t(i)].max);
            EXPECT_FLOAT_EQ(p->getValue(), row.params[std::size_t(i)].value);
        }
        EXPECT_EQ(EffectManager::instance().getFilter(), nullptr) << "construction installs nothing";
    }
}

TEST(FilterEffects, StartInstallsTheOwnFilterAndStopClearsWhateverIsInstalled)
{
    startEffectEngine();
    EffectManager& manager = EffectManager::instance();
    Kova::Blur blur;
    Kova::Glow glow;
    Kova::Distort distort;
    blur.start(0.0f);
    EXPECT_EQ(manager.getFilter(), &blur.getFilter());
    // A second start replaces the installed filter with its own.
    glow.start(1.0f);
    EXPECT_EQ(manager.getFilter(), &glow.getFilter());
    blur.stop(2.0f);  // the first to stop clears the other's filter too
    EXPECT_EQ(manager.getFilter(), nullptr);
    distort.start(3.0f);
    EXPECT_EQ(manager.getFilter(), &distort.getFilter());
    // Distort's filter is a ScanlineFilter.
    EXPECT_NE(dynamic_cast<ScanlineFilter*>(manager.getFilter()), nullptr);
    distort.stop(4.0f);
    EXPECT_EQ(manager.getFilter(), nullptr);
}

TEST(FilterEffects, RenderPushesTheLiveParameterValuesIntoTheFilter)
{
    startEffectEngine();
    Kova::Blur blur;
    // The filter keeps its own radius, 1.0, until the effect first renders; render then copies the
    // Strength value across.
    EXPECT_FLOAT_EQ(blur.getFilter().getRadius(), 1.0f) << "the filter's own default until the first render";
    blur.render(0.0f);
    EXPECT_FLOAT_EQ(blur.getFilter().getRadius(), 0.5f);
    param(blur, "Strength").setValue(0.8f);
    blur.render(3.0f);
    EXPECT_FLOAT_EQ(blur.getFilter().getRadius(), 0.8f);

    Kova::Brightness brightness;
    param(brightness, "Value").setValue(0.3f);
    brightness.render(0.0f);
    const Color4 threshold = brightness.getFilter().getThreshold();
    // Brightness's Value becomes the same threshold in red, green and blue.
    EXPECT_NEAR(threshold.r, 0.3f, 1e-6f);
    EXPECT_NEAR(threshold.g, 0.3f, 1e-6f);
    EXPECT_NEAR(threshold.b, 0.3f, 1e-6f);

    Kova::Glow glow;
    EXPECT_EQ(glow.getFilter().getNumPasses(), 2);
    glow.render(0.0f);
    // Glow's Strength becomes the filter's radius and CutOff its threshold.
    EXPECT_FLOAT_EQ(glow.getFilter().getRadius(), 1.0f);
    EXPECT_NEAR(glow.getFilter().getThreshold(), 0.8f, 1e-6f);
    param(glow, "CutOff").setValue(0.4f);
    param(glow, "Strength").setValue(1.5f);
    glow.render(0.0f);
    EXPECT_FLOAT_EQ(glow.getFilter().getRadius(), 1.5f);
    EXPECT_NEAR(glow.getFilter().getThreshold(), 0.4f, 1e-6f);

    Kova::Mosaic mosaic;
    param(mosaic, "X Mosaic").setValue(0.25f);
    param(mosaic, "Y Mosaic").setValue(0.75f);
    mosaic.render(0.0f);
    EXPECT_FLOAT_EQ(mosaic.getFilter().getScaleX(), 0.25f);
    EXPECT_FLOAT_EQ(mosaic.getFilter().getScaleY(), 0.75f);

    Kova::RadialBlur radial;
    radial.render(0.0f);
    EXPECT_FLOAT_EQ(radial.getFilter().getZoom(), 0.015f);
    param(radial, "Zoom Factor").setValue(0.04f);
    radial.render(0.0f);
    EXPECT_FLOAT_EQ(radial.getFilter().getZoom(), 0.04f);
}

TEST(FilterEffects, AnEffectDestroyedWhileItsFilterIsInstalledClearsItAndLeavesAnotherOne)
{
    startEffectEngine();
    EffectManager& manager = EffectManager::instance();
    {
        // Destroying the effect while its filter is installed leaves no filter installed.
        Kova::Mosaic mosaic;
        mosaic.start(0.0f);
        ASSERT_EQ(manager.getFilter(), &mosaic.getFilter());
    }
    EXPECT_EQ(manager.getFilter(), nullptr);
    Kova::Blur blur;
    {
        Kova::Mosaic mosaic;
        mosaic.start(0.0f);
        // Here blur starts after the mosaic, so the mosaic's filter is no longer installed when it
        // is destroyed and blur's filter stays.
        blur.start(1.0f);
    }
    EXPECT_EQ(manager.getFilter(), &blur.getFilter());
    blur.stop(2.0f);
}

// ---- Over the pattern

class FilterOverPattern : public testing::Test
{
protected:
    void SetUp() override
    {
        startEffectEngine();
        // pattern() is one effect shared by the whole program, so each test starts from no
        // rectangles.
        pattern().rects.clear();
    }
};

TEST_F(FilterOverPattern, BrightnessValueDarkensEveryChannelByTheValue)
{
    Kova::Brightness brightness;
    param(brightness, "Value").setValue(0.25f);
    // The show is built before the pattern is set: rects are read only when the pattern renders,
    // at frameAt.
    EffectShow show({&brightness});
    pattern().fill(Color4(0.6f, 0.6f, 0.6f, 1.0f));
    pattern().add(0, 0, 400, 300, kWhite);
    pattern().add(400, 300, 400, 300, kBlack);
    const Frame frame = show.frameAt(2.0f);
    // Value 0.25 takes a quarter off each channel: white 1.0 becomes 0.75 x 255 = 191, 0.6 becomes
    // 0.35 x 255 = 89, and black stays at 0.
    EXPECT_TRUE(near(frame.at(100, 100), rgb(191, 191, 191))) << std::hex << frame.at(100, 100);
    EXPECT_TRUE(near(frame.at(600, 100), rgb(89, 89, 89))) << std::hex << frame.at(600, 100);
    EXPECT_TRUE(near(frame.at(600, 500), rgb(0, 0, 0))) << std::hex << frame.at(600, 500);
}

TEST_F(FilterOverPattern, BlurSoftensAnEdgeAndLeavesFlatAreas)
{
    Kova::Blur blur;
    param(blur, "Strength").setValue(1.0f);
    EffectShow show({&blur});
    pattern().fill(kBlack);
    pattern().add(400, 0, 400, 600, kWhite);
    const Frame frame = show.frameAt(0.5f);
    // The edge lies between x = 399 and 400; the two pixels on each side must be mixtures, neither
    // near black nor near white.
    for (int x : {398, 399, 400, 401}) {
        EXPECT_GT(frame.red(x, 300), 20) << x;
        EXPECT_LT(frame.red(x, 300), 235) << x;
    }
    EXPECT_LT(frame.red(399, 300), frame.red(401, 300));
    // Far from the edge the flat areas keep their colours, including the top row at y = 10.
    EXPECT_EQ(frame.at(100, 300), rgb(0, 0, 0));
    EXPECT_TRUE(near(frame.at(700, 300), rgb(255, 255, 255)));
    EXPECT_TRUE(near(frame.at(700, 10), rgb(255, 255, 255)));
}

TEST_F(FilterOverPattern, MosaicMakesEqualBlocks)
{
    Kova::Mosaic mosaic;
    param(mosaic, "X Mosaic").setValue(0.9f);
    param(mosaic, "Y Mosaic").setValue(0.9f);
    EffectShow show({&mosaic});
    pattern().fill(kBlack);
    // Three-pixel stripes in two directions: only blocks can make them uniform.
    for (int x = 0; x < kWidth; x += 6) {
        pattern().add(x, 0, 3, kHeight, Color4(0.0f, 0.0f, 1.0f, 1.0f));
    }
    for (int y = 0; y < kHeight; y += 7) {
        pattern().add(0, y, kWidth, 3, Color4(1.0f, 0.0f, 0.0f, 1.0f));
    }
    const Frame frame = show.frameAt(1.0f);
    // A scale of 0.9 leaves a tenth of the picture: blocks of 10 x 10 from the top-left corner.
    int uneven = 0;
    int distinct = 0;
    for (int by = 0; by < kHeight / 10; ++by) {
        for (int bx = 0; bx < kWidth / 10; ++bx) {
            // Only the inner 6 x 6 pixels, offsets 2 to 7, are compared, so a block boundary off
            // by a pixel does not count as uneven.
            const std::uint32_t first = frame.at(bx * 10 + 2, by * 10 + 2);
            bool even = true;
            for (int y = 2; y < 8 && even; ++y) {
                for (int x = 2; x < 8 && even; ++x) {
                    even = near(frame.at(bx * 10 + x, by * 10 + y), first);
                }
            }
            uneven += even ? 0 : 1;
            // bx * 10 - 8 is offset 2 of the previous block; out of 80 x 60 = 4800 blocks, more
            // than 100 must differ from that neighbour by more than 8 in some channel.
            if (bx > 0 && !near(first, frame.at(bx * 10 - 8, by * 10 + 2), 8)) {
                ++distinct;
            }
        }
    }
    EXPECT_EQ(uneven, 0);
    EXPECT_GT(distinct, 100) << "neighbouring blocks differ";
}

TEST_F(FilterOverPattern, MosaicBlocksReachTheRightAndBottomEdgesWithThePicture)
{
    Kova::Mosaic mosaic;
    EffectShow show({&mosaic});
    // First a frame that leaves black in the chain's buffers: a block stretched from a pixel the
    // shrunk copy did not cover would show it.
    pattern().fill(kBlack);
    // This frame only leaves black in the filter chain's buffers.
    show.frameAt(0.5f);
    // The copy is 800 x 0.0279 = 22.3 pixels wide and 600 x 0.0272 = 16.3 high: it ends inside
    // a pixel in both directions.
    param(mosaic, "X Mosaic").setValue(0.9721f);
    param(mosaic, "Y Mosaic").setValue(0.9728f);
    pattern().fill(kWhite);
    const Frame frame = show.frameAt(1.0f);
    // Counts the pixels with no channel at 250 or above; with a white pattern every pixel must
    // count as white.
    int dark = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            dark += frame.level(x, y) < 250 ? 1 : 0;
        }
    }
    EXPECT_EQ(dark, 0) << "right column " << std::hex << frame.at(kWidth - 1, 300) << ", bottom row "
                       << frame.at(400, kHeight - 1);
}

TEST_F(FilterOverPattern, RadialBlurWidensABrightDiscAboutItsCentre)
{
    Kova::RadialBlur radial;
    EffectShow show({&radial});
    pattern().fill(kBlack);
    // The disc covers x 340 to 459 and y 240 to 359, so the offsets 64 and -65 land 5 pixels
    // outside it on each side.
    pattern().addDisc(400, 300, 60, kWhite);
    const Frame frame = show.frameAt(0.25f);
    EXPECT_GT(frame.level(400, 300), 200);
    for (const auto& offset : {std::pair<int, int>(64, 0), {-65, 0}, {0, 64}, {0, -65}}) {
        SCOPED_TRACE(testing::Message() << offset.first << "," << offset.second);
        EXPECT_GT(frame.level(400 + offset.first, 300 + offset.second), 10) << "widened outward";
        // Twice the offset, for example x = 528 or y = 170, must still be black.
        EXPECT_EQ(frame.level(400 + 2 * offset.first, 300 + 2 * offset.second), 0) << "nothing far out";
    }
    // Symmetric about the centre.
    EXPECT_NEAR(frame.level(466, 300), frame.level(333, 300), 12);
    EXPECT_NEAR(frame.level(400, 366), frame.level(400, 233), 12);
}

TEST_F(FilterOverPattern, GlowBrightensTheDarkNeighboursOfABrightSquareAndNothingWithCutOffOne)
{
    Kova::Glow glow;
    EffectShow show({&glow});
    pattern().fill(kBlack);
    // The square covers x 380 to 419 and y 280 to 319, so 376, 424 and 276 are a few pixels
    // outside it.
    pattern().add(380, 280, 40, 40, kWhite);
    const Frame glowing = show.frameAt(0.5f);
    EXPECT_TRUE(near(glowing.at(400, 300), rgb(255, 255, 255)));
    EXPECT_GT(glowing.level(376, 300), 4);
    EXPECT_GT(glowing.level(424, 300), 4);
    EXPECT_GT(glowing.level(400, 276), 4);
    EXPECT_EQ(glowing.level(100, 100), 0);

    param(glow, "CutOff").setValue(1.0f);
    // With CutOff at 1.0 the neighbours stay black while the square itself stays white.
    const Frame plain = show.frameAt(0.5f);
    EXPECT_EQ(plain.level(376, 300), 0);
    EXPECT_EQ(plain.level(424, 300), 0);
    EXPECT_TRUE(near(plain.at(400, 300), rgb(255, 255, 255)));
}

// Left edge of the white bar in each row, -1 when the row has none.
int barEdge(const Frame& frame, int y)
{
    for (int x = 0; x < kWidth; ++x) {
        // The first column whose brightest channel passes 128 counts as the bar's left edge.
        if (frame.level(x, y) > 128) return x;
    }
    return -1;
}

TEST_F(FilterOverPattern, DistortShiftsRowsSideways)
{
    Kova::Distort distort;
    EffectShow show({&distort});
    pattern().fill(kBlack);
    // A 20-pixel bar from x = 390, so edge + 15 still lies inside it if the bar keeps its width.
    pattern().add(390, 0, 20, kHeight, kWhite);
    // The phase is a new random draw on every frame, and a draw may come out near no shift at
    // all: the rows must move apart within a few frames.
    int widest = 0;
    for (int n = 0; n < 4; ++n) {
        const Frame frame = show.frameAt(0.5f + 0.1f * float(n));
        int lowest = kWidth;
        int highest = -1;
        // Rows within 20 pixels of the top and bottom are left out.
        for (int y = 20; y < kHeight - 20; y += 10) {
            const int edge = barEdge(frame, y);
            ASSERT_GE(edge, 0) << "row " << y;
            EXPECT_GT(frame.level(edge + 15, y), 128) << "the bar keeps its width in row " << y;
            lowest = std::min(lowest, edge);
            highest = std::max(highest, edge);
        }
        // Each frame's spread is the gap between its leftmost and rightmost edge; the best of four
        // frames is kept.
        widest = std::max(widest, highest - lowest);
    }
    EXPECT_GE(widest, 4) << "rows shifted by different amounts";
}

TEST_F(FilterOverPattern, AfterStopTheFrameGoesOutUnfiltered)
{
    Kova::Brightness brightness;
    param(brightness, "Value").setValue(0.5f);
    EffectShow show(std::vector<EffectShow::Event>{{&brightness, 0.0f, 2.0f}});
    pattern().fill(Color4(0.8f, 0.8f, 0.8f, 1.0f));
    // Value 0.5 over 0.8 gives 0.3 x 255 = 76; unfiltered, 0.8 x 255 = 204.
    EXPECT_TRUE(near(show.frameAt(1.0f).at(10, 10), rgb(76, 76, 76)));
    show.playTo(2.5f);  // the event's end passes
    EXPECT_EQ(EffectManager::instance().getFilter(), nullptr);
    EXPECT_TRUE(near(show.frame().at(10, 10), rgb(204, 204, 204)));
    // A seek back inside the event starts the effect again and installs its filter; a seek to 3.0,
    // past its end, leaves none.
    EXPECT_TRUE(near(show.frameAt(1.5f).at(10, 10), rgb(76, 76, 76)));
    EXPECT_TRUE(near(show.frameAt(3.0f).at(10, 10), rgb(204, 204, 204)));
}

TEST_F(FilterOverPattern, AnEffectStartedAndStoppedWithinOneFrameLeavesNoFilter)
{
    Kova::Brightness brightness;
    param(brightness, "Value").setValue(0.5f);
    // The whole event, from 1.0 to 1.1, lies inside the update from 0.5 to 1.5, so one playTo both
    // starts and stops it.
    EffectShow show(std::vector<EffectShow::Event>{{&brightness, 1.0f, 1.1f}});
    pattern().fill(Color4(0.8f, 0.8f, 0.8f, 1.0f));
    show.frameAt(0.5f);
    show.playTo(1.5f);
    EXPECT_EQ(EffectManager::instance().getFilter(), nullptr);
    EXPECT_TRUE(near(show.frame().at(10, 10), rgb(204, 204, 204)));
}

TEST_F(FilterOverPattern, OverlappingFilterEffectsTheLastStartedFiltersAndTheFirstToStopClears)
{
    Kova::Brightness first;
    Kova::Brightness second;
    param(first, "Value").setValue(0.25f);
    param(second, "Value").setValue(0.5f);
    EffectShow show(std::vector<EffectShow::Event>{{&first, 0.0f, 3.0f}, {&second, 1.0f, 5.0f}});
    pattern().fill(Color4(0.8f, 0.8f, 0.8f, 1.0f));
    // First alone at 0.25: 0.55 x 255 = 140.
    EXPECT_TRUE(near(show.frameAt(0.5f).at(10, 10), rgb(140, 140, 140)));
    show.playTo(1.5f);
    EXPECT_TRUE(near(show.frame().at(10, 10), rgb(76, 76, 76))) << "the one started last";
    show.playTo(3.5f);
    // Layer 2 is the second event, because layer 0 is the pattern; that effect is still current,
    // yet its filter was cleared when the first stopped at 3.0.
    EXPECT_EQ(show.layer(2)->getCurrentEffect(), &second);
    EXPECT_TRUE(near(show.frame().at(10, 10), rgb(204, 204, 204))) << "cleared by the first to stop";
    // The seek resets every layer at 4.0, which starts the second effect again and installs its
    // filter.
    EXPECT_TRUE(near(show.frameAt(4.0f).at(10, 10), rgb(76, 76, 76))) << "started again";
}

}  // namespace
}  // namespace Zelk3D::KovaTest
