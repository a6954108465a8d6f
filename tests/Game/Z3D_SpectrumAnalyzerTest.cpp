// The spectrum analyzer's bars from a player double with known magnitudes, read from the 2D
// renderer's line batch; and the HSV bar's strip and picking through the controller.
#include "Z3D_GameTestEngine.h"

#include "Base/Z3D_Exceptions.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Game/Z3D_HSVBar.h"
#include "Game/Z3D_SpectrumAnalyzer.h"
#include "Gui/Z3D_EditorEventIds.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_Renderer2D.h"
#include "sonavex/oggplayerbase.h"
#include "sonavex/soundmanager.h"
#include "zds/ZDS_EffectManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace Zelk3D::Game {
namespace {

using namespace TestSupport;

// The sound manager's player slot, reached as a member of the base.
struct PlayerSlot : SoundManager
{
    // The member is named through a class derived from SoundManager, yet the pointer it yields is
    // a pointer to a SoundManager member, so `->*` applies it straight to the manager's instance
    // in SetUp and TearDown.
    static constexpr auto player = &PlayerSlot::m_oggPlayer;
};

// Hands out the magnitudes the test wrote; counts the requests and what they asked for.
class SpectrumDouble : public OggPlayerBase
{
public:
    // The playback calls do nothing and report time 0; only the spectrum read below is exercised.
    void load(int, const std::string&) override {}
    void play(int) override {}
    void stop(int) override {}
    void pause(int) override {}
    void seek(int, float) override {}
    float getTime() override { return 0.0f; }
    void unload(int) override {}
    void unloadAll() override {}
    // Each call is counted and its arguments kept before the failure check, so a read that throws
    // still shows in `requests`.
    float* getSpectrum(int track, int sizeCode) override
    {
        ++requests;
        lastTrack = track;
        lastSizeCode = sizeCode;
        if (finished) {
            // What the player's enforcement throws when it cannot lock a whole window of samples.
            throw GeneralException("Enforcement 'lockedBytes == bytes' failed with message 'Track finished?' in file 'oggplayerdx'", 0);
        }
        return bins;
    }

    // Zero-initialised; the tests fill either the first 256 bins or the whole array before
    // drawing.
    float bins[WORK_SIZE] = {};
    int requests = 0;
    int lastTrack = -1;
    int lastSizeCode = -1;
    bool finished = false;
};

// Each channel in 0..1 is scaled by 255 and truncated, and the alpha byte is set to all ones;
// argb(0, 1, 0) gives 0xFF00FF00, and 0.7 gives 178 because 178.5 is cut.
std::uint32_t argb(float r, float g, float b)
{
    return 0xFF000000u | (std::uint32_t(r * 255) << 16) | (std::uint32_t(g * 255) << 8) | std::uint32_t(b * 255);
}

// Packed colours equal to within one step per channel.
::testing::AssertionResult sameColor(std::uint32_t actual, std::uint32_t expected)
{
    // All four bytes are compared, alpha included, so a colour drawn with a different alpha fails
    // too.
    for (int shift : {0, 8, 16, 24}) {
        if (std::abs(int((actual >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 1) {
            return ::testing::AssertionFailure() << std::hex << actual << " is not " << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

// Screen pixels of a line batch's vertex.
float pixelY(const Vector3& v)
{
    // Takes the batch's y in -1..1 with +1 at the top; y = 1 gives pixel 0 and y = -1 gives the
    // display height.
    return (1.0f - v.y) * 0.5f * float(kDisplayHeight);
}

float pixelX(const Vector3& v)
{
    // x = -1 gives pixel 0 and x = 1 gives the display width.
    return (v.x + 1.0f) * 0.5f * float(kDisplayWidth);
}

class SpectrumAnalyzerTest : public EditorFixture
{
protected:
    // The double replaces the manager's player for the test, and playback is switched on because
    // the analyzer draws nothing while stopped; the flush empties the batch so that `lines()`
    // holds only what the test draws.
    void SetUp() override
    {
        EditorFixture::SetUp();
        SoundManager* sound = SoundManager::instance();
        ASSERT_NE(sound, nullptr);
        realPlayer = sound->*PlayerSlot::player;
        sound->*PlayerSlot::player = &player;
        EffectManager::instance().setPlaying(true);
        renderer = GUI::getRenderer();
        renderer->flush();
    }

    // The real player goes back before the base teardown, so the manager is not left holding the
    // address of this fixture's `player` member.
    void TearDown() override
    {
        EffectManager::instance().setPlaying(false);
        SoundManager::instance()->*PlayerSlot::player = realPlayer;
        renderer->flush();
        EditorFixture::TearDown();
    }

    LineList& lines() { return *renderer->getLineBatch(); }

    SpectrumDouble player;
    OggPlayerBase* realPlayer = nullptr;
    GUI::Renderer2D* renderer = nullptr;
};

// With 512 columns over 256 filled bins, each bin covers two columns.
TEST_F(SpectrumAnalyzerTest, OneLinePerColumnEachShowingItsBin)
{
    for (int i = 0; i < 256; ++i) {
        player.bins[i] = float(i) * 100.0f;  // bin n stands n / 20 pixels high
    }
    SpectrumAnalyzer analyzer(GUI::Bounds(GUI::Pixels(0), GUI::Pixels(0), GUI::Pixels(512), GUI::Pixels(30)));
    root->addChild(&analyzer);
    analyzer.draw(0, 10, 7);
    root->removeChild(root->indexOfChild(&analyzer));

    EXPECT_EQ(player.requests, 1);
    EXPECT_EQ(player.lastTrack, 0);
    // The track is 0 and the size code is 2; those are the values the analyzer passes when it
    // draws at this size.
    EXPECT_EQ(player.lastSizeCode, 2);
    ASSERT_EQ(lines().numLines(), 512);
    for (int column : {0, 1, 2, 3, 200, 201, 510, 511}) {
        SCOPED_TRACE(column);
        const Vector3 top = lines().vertices()[std::size_t(2 * column)];
        const Vector3 bottom = lines().vertices()[std::size_t(2 * column + 1)];
        // Column 201 reads bin 100: 100 × 100 / 2000 gives 5 px; column 511 reads bin 255 and
        // gives 12.75 px, under the 30 px cap.
        const float expected = std::min(float(column / 2) * 100.0f / 2000.0f, 30.0f);
        EXPECT_NEAR(pixelX(top), float(column), 1e-3f);
        // The bottom sits at 40 px, which is the y offset of 10 passed to draw plus the 30 px
        // height.
        EXPECT_NEAR(pixelY(bottom), 40.0f, 1e-3f);
        EXPECT_NEAR(pixelY(bottom) - pixelY(top), expected, 1e-3f);
    }
}

// A bar's height is its magnitude / 2000, capped at 30 px. For 4000 that gives 2 px, so the
// expected red share of the top colour is 2/30.
TEST_F(SpectrumAnalyzerTest, BarHeightsAndColours)
{
    struct Case
    {
        float magnitude;
        float height;
        std::uint32_t color;
    };
    const Case cases[] = {
        {4000.0f, 2.0f, argb(2.0f / 30.0f, 1.0f, 0.0f)},  // 28/30 green, 2/30 yellow
        {100000.0f, 30.0f, argb(1.0f, 1.0f, 0.0f)},       // full height in yellow
        {0.0f, 0.0f, argb(0.0f, 1.0f, 0.0f)},             // no height, green
        {-500.0f, 0.0f, argb(0.0f, 1.0f, 0.0f)},
    };
    SpectrumAnalyzer analyzer(GUI::Bounds(GUI::Pixels(0), GUI::Pixels(0), GUI::Pixels(4), GUI::Pixels(30)));
    root->addChild(&analyzer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.magnitude);
        std::fill(std::begin(player.bins), std::end(player.bins), c.magnitude);
        // Flushing before each draw means the count of 4 covers this case's lines alone.
        renderer->flush();
        analyzer.draw(0, 0, 0);
        ASSERT_EQ(lines().numLines(), 4);
        EXPECT_NEAR(pixelY(lines().vertices()[1]) - pixelY(lines().vertices()[0]), c.height, 1e-3f);
        EXPECT_TRUE(sameColor(lines().colors()[0], c.color));
    }
    root->removeChild(root->indexOfChild(&analyzer));
}

// Three ways to get no lines: playback stopped, where the player is not even asked; a zero height;
// and a spectrum read that throws.
TEST_F(SpectrumAnalyzerTest, NothingWhileStoppedWithoutHeightOrWhenTheSpectrumCannotBeRead)
{
    SpectrumAnalyzer analyzer(GUI::Bounds(GUI::Pixels(0), GUI::Pixels(0), GUI::Pixels(64), GUI::Pixels(30)));
    root->addChild(&analyzer);
    EffectManager::instance().setPlaying(false);
    analyzer.draw(0, 0, 0);
    EXPECT_EQ(player.requests, 0);
    EXPECT_EQ(lines().numLines(), 0);

    EffectManager::instance().setPlaying(true);
    analyzer.setHeight(GUI::Pixels(0));
    analyzer.draw(0, 0, 0);
    EXPECT_EQ(lines().numLines(), 0);

    // Near the track's end: that frame has no bars, the failure is logged, the next frame draws.
    analyzer.setHeight(GUI::Pixels(30));
    player.finished = true;
    // Marks the log so that only lines written by the next draw are searched.
    const std::size_t mark = logLineCount();
    analyzer.draw(0, 0, 0);
    EXPECT_EQ(lines().numLines(), 0);
    const std::vector<std::string> logged = logLinesSince(mark);
    EXPECT_NE(std::find_if(logged.begin(), logged.end(),
                           [](const std::string& line) {
                               // `rfind` from position 0 works as a starts-with test for the error
                               // prefix.
                               return line.rfind("[ERROR] ", 0) == 0 && line.find("Track finished?") != std::string::npos;
                           }),
              logged.end());
    player.finished = false;
    analyzer.draw(0, 0, 0);
    // One line per pixel of the 64 px width once the read succeeds again.
    EXPECT_EQ(lines().numLines(), 64);
    root->removeChild(root->indexOfChild(&analyzer));
}

// --- HSV bar ----------------------------------------------------------------------------------------

class Counter : public GUI::Observer
{
public:
    // Only pick events carrying no data are counted.
    void update(GUI::Observable&, int event, void* data) override
    {
        if (event == EVENT_HSV_PICKED && data == nullptr) ++picks;
    }
    int picks = 0;
};

TEST_F(EditorFixture, HsvBarDrawsEveryHueAndPicksOnARelease)
{
    auto* bar = new HSVBar(GUI::Bounds(GUI::Pixels(4), GUI::Pixels(10), GUI::Pixels(120), GUI::Pixels(20)));
    root->addChild(bar);
    Counter counter;
    bar->addObserver(&counter);
    // Before any pick the colour's alpha is 0.
    EXPECT_EQ(bar->getColor().a, 0.0f);

    GUI::Renderer2D* renderer = GUI::getRenderer();
    renderer->flush();
    bar->draw(4, 10, 0);
    LineList& lines = *renderer->getLineBatch();
    // The outline (four corners, four edges), then one line per column at value 0.7.
    ASSERT_EQ(lines.numLines(), 4 + 120);
    EXPECT_TRUE(sameColor(lines.colors()[4], argb(0.7f, 0.0f, 0.0f)));
    // Mid-strip the hue is cyan at value 0.7, the same hue the click below picks at full value.
    EXPECT_TRUE(sameColor(lines.colors()[4 + 2 * 60], argb(0.0f, 0.7f, 0.7f)));
    renderer->flush();

    // The middle column picks hue 3 at full value.
    click(4 + 60, 20);
    EXPECT_EQ(counter.picks, 1);
    EXPECT_EQ(bar->getColor().r, 0.0f);
    EXPECT_EQ(bar->getColor().g, 1.0f);
    EXPECT_EQ(bar->getColor().b, 1.0f);
    EXPECT_EQ(bar->getColor().a, 1.0f);

    // A release that comes after the mouse left picks nothing.
    bar->onMouseLeave();
    GUI::MouseEvent release;
    release.x = 10;
    // Called directly on the bar, not through the controller, so only the leave before it decides
    // that nothing is picked.
    bar->onMouseUp(release);
    EXPECT_EQ(counter.picks, 1);
    EXPECT_EQ(bar->getColor().g, 1.0f);
    bar->removeObserver(&counter);
}

}  // namespace
}  // namespace Zelk3D::Game
