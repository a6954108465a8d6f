// The demo-effect fixture itself: the pattern reaches the window where it was painted, and a
// seek gives the effects above it their local time from 0.
#include "Kova_EffectTestSupport.h"

#include <gtest/gtest.h>

namespace Zelk3D::KovaTest {
namespace {

class ClockEffect : public Effect
{
public:
    ClockEffect() : Effect("Clock") {}
    void render(float localTime) override { times.push_back(localTime); }
    std::vector<float> times;
};

TEST(EffectShow, ThePatternIsPaintedWhereAskedAndTheLocalTimeIsTheTimelineTime)
{
    ClockEffect clock;
    EffectShow show({&clock});
    pattern().fill(Color4(0.0f, 0.0f, 1.0f, 1.0f));
    pattern().add(100, 50, 20, 10, Color4(1.0f, 0.0f, 0.0f, 1.0f));
    const Frame frame = show.frameAt(1.25f);
    EXPECT_TRUE(near(frame.at(100, 50), rgb(255, 0, 0)));
    EXPECT_TRUE(near(frame.at(119, 59), rgb(255, 0, 0)));
    EXPECT_TRUE(near(frame.at(120, 59), rgb(0, 0, 255)));
    EXPECT_TRUE(near(frame.at(100, 60), rgb(0, 0, 255)));
    EXPECT_TRUE(near(frame.at(799, 599), rgb(0, 0, 255)));
    show.frameAt(0.5f);
    show.playTo(0.75f);
    show.frame();
    ASSERT_EQ(clock.times.size(), 3u);
    EXPECT_FLOAT_EQ(clock.times[0], 1.25f);
    EXPECT_FLOAT_EQ(clock.times[1], 0.5f);
    EXPECT_FLOAT_EQ(clock.times[2], 0.75f);
}

}  // namespace
}  // namespace Zelk3D::KovaTest
