// The overlay effects through the effect manager over the pattern, with pictures the tests write
// under the production's names: the flash, the title, a lyric caption, a frame and the greetings,
// and the captions and greetings laid over a bright show with their outline and colour key.
#include "Kova_EffectTestSupport.h"

#include "Common/Geometry/Z3D_Surface.h"
#include "Common/Material/Z3D_Material.h"
#include "Image/Z3D_Image.h"
#include "Kova/Kova_OverlayEffects.h"
#include "zds/ZDS_Param.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Zelk3D::KovaTest {
namespace {

const Color4 kBlack(0.0f, 0.0f, 0.0f, 1.0f);

void setParam(Effect& effect, const std::string& name, float value)
{
    Param* found = effect.findParam(name);
    ASSERT_NE(found, nullptr) << name;
    found->asFloat()->setValue(value);
}

class OverlayEffects : public testing::Test
{
protected:
    void SetUp() override
    {
        startEffectEngine();
        useOwnPictures();
        pattern().fill(kBlack);
    }

    void TearDown() override { useRunPictures(); }
};

struct Probe
{
    int x, y;
    bool inside;
};

TEST_F(OverlayEffects, FlashWithStrengthBrightensEveryPixelByIt)
{
    Kova::Flash flash;
    EXPECT_EQ(flash.getName(), "Flash");
    EXPECT_EQ(flash.getQuad()->getName(), "LyricsQuad");
    EXPECT_EQ(flash.getQuad()->getMaterial()->getShader(), "Overlay");
    setParam(flash, "Strength", 0.3f);
    EffectShow show({&flash});
    pattern().fill(Color4(0.4f, 0.4f, 0.4f, 1.0f));
    const Frame frame = show.frameAt(0.7f);
    for (int y = 0; y < kHeight; y += 37) {
        for (int x = 0; x < kWidth; x += 41) {
            ASSERT_TRUE(near(frame.at(x, y), rgb(179, 179, 179))) << x << "," << y << ": " << std::hex << frame.at(x, y);
        }
    }
}

TEST_F(OverlayEffects, TitleAtTimeZeroFillsTheQuadScaledSevenTenthsByOneAndIntensityScalesWhatIsAdded)
{
    writePicture(*solidPicture(64, 64, IMAGETYPE_R8G8B8, {255, 255, 255}), "misc/sollmira.png");
    Kova::Sollmira title;
    EXPECT_EQ(title.getName(), "Sollmira");
    EffectShow show({&title});
    // Half-size 0.7 scaled by (0.7, 1): x within +-0.49 of the centre, y within +-0.7.
    const Probe probes[] = {{210, 96, true}, {590, 504, true},  {400, 300, true},  {198, 300, false},
                            {602, 300, false}, {400, 84, false}, {400, 516, false}, {100, 100, false}};
    for (float intensity : {1.0f, 0.5f}) {
        SCOPED_TRACE(intensity);
        setParam(title, "Intensity", intensity);
        const Frame frame = show.frameAt(0.0f);
        const int lit = int(255 * intensity + 0.5f);
        for (const Probe& p : probes) {
            EXPECT_TRUE(near(frame.at(p.x, p.y), p.inside ? rgb(lit, lit, lit) : 0u))
                << p.x << "," << p.y << ": " << std::hex << frame.at(p.x, p.y);
        }
    }
    pattern().fill(Color4(0.2f, 0.2f, 0.2f, 1.0f));
    setParam(title, "Intensity", 0.5f);
    const Frame over = show.frameAt(0.0f);
    EXPECT_TRUE(near(over.at(400, 300), rgb(179, 179, 179))) << "added onto the frame";
    EXPECT_TRUE(near(over.at(100, 100), rgb(51, 51, 51)));
}

TEST_F(OverlayEffects, LyricAtTimeZeroIsABandOfHalfHeightSixteenHundredthsCentredAtHop)
{
    writePicture(*solidPicture(128, 32, IMAGETYPE_R8G8B8, {255, 255, 255}), "misc/text3.png");
    Kova::Lyrics lyric("Every light a door", "text3");
    EXPECT_EQ(lyric.getName(), "Every light a door");
    EXPECT_EQ(lyric.getQuad()->getName(), "LyricsQuad");
    setParam(lyric, "Hop", 0.5f);
    EffectShow show({&lyric});
    const Frame frame = show.frameAt(0.0f);
    // Centre row 300 - 0.5 x 300 = 150; half-height 0.16 x 300 = 48; half-width 0.8 x 400.
    const Probe probes[] = {{400, 150, true},  {400, 106, true},  {400, 194, true},  {86, 150, true},
                            {714, 150, true},  {400, 96, false},  {400, 204, false}, {74, 150, false},
                            {726, 150, false}, {400, 300, false}};
    for (const Probe& p : probes) {
        EXPECT_TRUE(near(frame.at(p.x, p.y), p.inside ? rgb(255, 255, 255) : 0u))
            << p.x << "," << p.y << ": " << std::hex << frame.at(p.x, p.y);
    }
}

TEST_F(OverlayEffects, AFrameKeepsTheShowWhereWhiteAndBlacksItWhereTheBorderIsBlackWithNoGreyAtTheEdge)
{
    SharedPtr<Image> bordered = solidPicture(64, 64, IMAGETYPE_R8G8B8, {0, 0, 0});
    for (int y = 8; y < 56; ++y) {
        for (int x = 8; x < 56; ++x) {
            std::uint8_t* p = bordered->data() + (y * 64 + x) * 3;
            p[0] = p[1] = p[2] = 255;
        }
    }
    writePicture(*bordered, "misc/Frame.png");
    writePicture(*solidPicture(64, 64, IMAGETYPE_R8G8B8, {255, 255, 255}), "misc/Frame2.png");
    Kova::Overlay frame("Frame");
    Kova::Overlay white("Frame2");
    EXPECT_EQ(frame.getName(), "Frame");
    EXPECT_EQ(frame.getQuad()->getMaterial()->getShader(), "MulOverlay");
    EXPECT_NE(frame.getTexture().get(), white.getTexture().get());
    {
        Kova::Overlay again("Frame");
        EXPECT_EQ(again.getTexture().get(), frame.getTexture().get()) << "the same picture, cached";
        EXPECT_NE(again.getQuad().get(), frame.getQuad().get()) << "a quad of its own";
    }
    const std::uint32_t show = rgb(51, 153, 102);
    pattern().fill(Color4(0.2f, 0.6f, 0.4f, 1.0f));
    {
        EffectShow timeline({&frame});
        const Frame picture = timeline.frameAt(1.0f);
        // The border is an eighth of each side: 100 pixels across, 75 down.
        for (const Probe& p : {Probe{400, 300, true}, Probe{120, 100, true}, Probe{680, 500, true},
                               Probe{40, 300, false}, Probe{760, 300, false}, Probe{400, 30, false},
                               Probe{400, 570, false}}) {
            EXPECT_TRUE(near(picture.at(p.x, p.y), p.inside ? show : 0u))
                << p.x << "," << p.y << ": " << std::hex << picture.at(p.x, p.y);
        }
    }
    // The blend adds v(1 - v) of any grey v the picture gives, even over black: along the
    // border's edge, every pixel stays black over black and black or white over white.
    for (const Color4& under : {kBlack, Color4(1.0f, 1.0f, 1.0f, 1.0f)}) {
        pattern().fill(under);
        EffectShow timeline({&frame});
        const Frame picture = timeline.frameAt(1.0f);
        int grey = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                grey += picture.level(x, y) > 2 && picture.level(x, y) < 253 ? 1 : 0;
            }
        }
        EXPECT_EQ(grey, 0) << "over " << under.r << ": at the edge " << std::hex << picture.at(100, 300);
        EXPECT_EQ(picture.level(400, 300), under.r > 0.5f ? 255 : 0);
    }
    EffectShow timeline({&white});
    pattern().fill(Color4(0.2f, 0.6f, 0.4f, 1.0f));
    const Frame picture = timeline.frameAt(1.0f);
    for (const Probe& p : {Probe{400, 300, true}, Probe{2, 2, true}, Probe{797, 597, true}}) {
        EXPECT_TRUE(near(picture.at(p.x, p.y), show)) << p.x << "," << p.y << ": " << std::hex << picture.at(p.x, p.y);
    }
}

TEST_F(OverlayEffects, GreetingsFadeEachPictureInItsSlotAndWrapAfterThirteen)
{
    for (int n = 1; n <= 13; ++n) {
        writePicture(*solidPicture(32, 8, IMAGETYPE_R8G8B8, {std::uint8_t(16 * n), 200, 100}),
                     "misc/greet" + std::to_string(n) + ".png");
    }
    Kova::Greets greets;
    EXPECT_EQ(greets.getName(), "Greets");
    EffectShow show({&greets});
    const float slot = 120.0f / 199.0f;
    struct Case
    {
        float time;
        float brightness;
        int picture;  // 0: nothing drawn
    };
    const Case cases[] = {
        {0.0f, 1.0f, 0},          {0.5f * slot, 1.0f, 1},  {1.5f * slot, 1.0f, 2},
        {12.5f * slot, 1.0f, 13}, {13.5f * slot, 1.0f, 1}, {0.5f * slot, 0.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t=" << c.time << " brightness " << c.brightness);
        setParam(greets, "Brightness", c.brightness);
        const Frame frame = show.frameAt(c.time);
        const float f = c.picture ? c.brightness : 0.0f;
        const int n = c.picture ? c.picture : 1;
        const std::uint32_t expected = rgb(int(16 * n * f + 0.5f), int(200 * f + 0.5f), int(100 * f + 0.5f));
        EXPECT_TRUE(near(frame.at(400, 300), expected)) << std::hex << frame.at(400, 300) << " " << expected;
        // Quad 0.8 x 0.3: 80..720 across, 210..390 down.
        EXPECT_TRUE(near(frame.at(86, 216), expected)) << std::hex << frame.at(86, 216);
        EXPECT_EQ(frame.at(74, 300), 0u);
        EXPECT_EQ(frame.at(400, 204), 0u);
    }
}

// A caption or greeting picture as the build draws them, in columns: colour key, dark outline,
// white letter, dark outline, colour key (64 x 16, each column band 16 wide, the letter 16 wide in
// the middle of the outline).
SharedPtr<Image> outlinedPicture()
{
    SharedPtr<Image> picture = solidPicture(64, 16, IMAGETYPE_R8G8B8, {COLOR_KEY[0], COLOR_KEY[1], COLOR_KEY[2]});
    for (int y = 0; y < 16; ++y) {
        for (int x = 16; x < 48; ++x) {
            std::uint8_t* p = picture->data() + (y * 64 + x) * 3;
            const std::uint8_t v = x >= 24 && x < 40 ? 255 : 0;
            p[0] = p[1] = p[2] = v;
        }
    }
    return picture;
}

// Over a bright show the letters still stand out: the outline covers what lies around them, the
// colour key leaves the show as it is, and the filtered edge between them takes no tint of the
// key. The greetings' brightness is how much of the picture covers the show.
TEST_F(OverlayEffects, CaptionsAndGreetingsLayTheirOutlineOverABrightShowAndLeaveItWhereTheKeyIs)
{
    writePicture(*outlinedPicture(), "misc/text2.png");
    for (int n = 1; n <= 13; ++n) {
        writePicture(*outlinedPicture(), "misc/greet" + std::to_string(n) + ".png");
    }
    Kova::Lyrics lyric("We fold the night in two", "text2");
    Kova::Greets greets;
    setParam(lyric, "Hop", 0.0f);
    const int show = 204;
    pattern().fill(Color4(0.8f, 0.8f, 0.8f, 1.0f));
    const float slot = 120.0f / 199.0f;
    struct Case
    {
        Effect* effect;
        float brightness;  // greetings only
        int left, right;   // the quad's columns on screen at the time asked
    };
    // Lyric at 0 s: scaled 0.8, 80..720 across, rows 252..348. Greetings: 80..720, rows 210..390.
    const Case cases[] = {{&lyric, 1.0f, 80, 720}, {&greets, 1.0f, 80, 720}, {&greets, 0.5f, 80, 720}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect->getName() + " at brightness " + std::to_string(c.brightness));
        if (c.effect == &greets) {
            setParam(greets, "Brightness", c.brightness);
        }
        EffectShow timeline({c.effect});
        const Frame frame = timeline.frameAt(c.effect == &greets ? 0.5f * slot : 0.0f);
        const float f = c.brightness;
        const int letter = int(255 * f + show * (1 - f) + 0.5f);
        const int outline = int(show * (1 - f) + 0.5f);
        const float texel = float(c.right - c.left) / 64.0f;
        auto column = [&](float x) { return int(float(c.left) + x * texel); };
        EXPECT_TRUE(near(frame.at(column(32), 300), rgb(letter, letter, letter), 3)) << std::hex << frame.at(column(32), 300);
        EXPECT_TRUE(near(frame.at(column(20), 300), rgb(outline, outline, outline), 3)) << std::hex << frame.at(column(20), 300);
        EXPECT_TRUE(near(frame.at(column(44), 300), rgb(outline, outline, outline), 3)) << std::hex << frame.at(column(44), 300);
        EXPECT_TRUE(near(frame.at(column(8), 300), rgb(show, show, show), 2)) << std::hex << frame.at(column(8), 300);
        EXPECT_TRUE(near(frame.at(column(56), 300), rgb(show, show, show), 2)) << std::hex << frame.at(column(56), 300);
        // Across the filtered edge between key and outline every pixel stays a grey between them.
        for (int x = column(14); x <= column(18); ++x) {
            EXPECT_LE(std::abs(frame.red(x, 300) - frame.green(x, 300)), 3) << x << ": " << std::hex << frame.at(x, 300);
            EXPECT_LE(std::abs(frame.blue(x, 300) - frame.green(x, 300)), 3) << x << ": " << std::hex << frame.at(x, 300);
            EXPECT_GE(frame.green(x, 300), outline - 3) << x;
            EXPECT_LE(frame.green(x, 300), show + 3) << x;
        }
    }
}

}  // namespace
}  // namespace Zelk3D::KovaTest
