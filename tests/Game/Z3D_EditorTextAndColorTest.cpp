// The editor's number and time texts and its RGB / HSV conversions.
#include "Game/Z3D_ColorSpace.h"
#include "Game/Z3D_EditorFormat.h"

#include <gtest/gtest.h>

#include <limits>

namespace Zelk3D::Game {
namespace {

// The third field of formatTime is hundredths of a second, and it is cut off rather than rounded.
// For example, 75.25 s gives "1:15:25", and 59.999 s stays "0:59:99" instead of carrying into
// "1:00:00". formatMinutesSeconds drops that field.
TEST(EditorFormat, TimesAndNumbers)
{
    struct Case
    {
        float seconds;
        const char* time;
        const char* minutesSeconds;
    };
    const Case cases[] = {
        {0.0f, "0:00:00", "0:00"},      {65.0f, "1:05:00", "1:05"},     {75.25f, "1:15:25", "1:15"},
        {59.999f, "0:59:99", "0:59"},   {600.0f, "10:00:00", "10:00"},  {9.5f, "0:09:50", "0:09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(formatTime(c.seconds), c.time);
        EXPECT_EQ(formatMinutesSeconds(c.seconds), c.minutesSeconds);
    }
    // The second argument is a minimum width filled with leading zeros. A wider number is never
    // cut: 1234 at width 2 stays "1234".
    EXPECT_EQ(toPaddedString(0, 1), "0");
    EXPECT_EQ(toPaddedString(7, 3), "007");
    EXPECT_EQ(toPaddedString(1234, 2), "1234");
    EXPECT_EQ(formatFloat(1.0f, 2), "1.00");
    // Here 2.345 at one decimal prints "2.3".
    EXPECT_EQ(formatFloat(2.345f, 1), "2.3");
    EXPECT_EQ(formatFloat(-0.5f, 3), "-0.500");
}

// The channels are compared within 1e-6, so float rounding in the conversions does not fail a
// case.
void expectColor(const GColor4<float>& actual, float r, float g, float b, float a)
{
    EXPECT_NEAR(actual.r, r, 1e-6f);
    EXPECT_NEAR(actual.g, g, 1e-6f);
    EXPECT_NEAR(actual.b, b, 1e-6f);
    EXPECT_NEAR(actual.a, a, 1e-6f);
}

TEST(ColorSpace, HsvToRgbAroundTheSextants)
{
    struct Case
    {
        float h, s, v;
        float r, g, b;
    };
    // Hue runs over six sextants, 0 to 6, and wraps both ways. 6 is red again, -1 lands on 5
    // (magenta) and 13 lands on 1 (yellow). At h 2, s 0.5, v 0.8, the largest channel is v = 0.8
    // and the others are v·(1−s) = 0.4.
    const Case cases[] = {
        {0, 1, 1, 1, 0, 0},       {1, 1, 1, 1, 1, 0},   {2, 1, 1, 0, 1, 0},      {3, 1, 1, 0, 1, 1},
        {4, 1, 1, 0, 0, 1},       {5, 1, 1, 1, 0, 1},   {6, 1, 1, 1, 0, 0},      {-1, 1, 1, 1, 0, 1},
        {0.5f, 1, 1, 1, 0.5f, 0}, {2, 0.5f, 0.8f, 0.4f, 0.8f, 0.4f},              {3, 0, 0.5f, 0.5f, 0.5f, 0.5f},
        {13, 1, 1, 1, 1, 0},      {5.5f, 1, 1, 1, 0, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hsv " << c.h << " " << c.s << " " << c.v);
        expectColor(hsvToRgb(c.h, c.s, c.v), c.r, c.g, c.b, 1.0f);
    }
    // A hue that is no number does not hang or read past the table.
    expectColor(hsvToRgb(std::numeric_limits<float>::infinity(), 1, 1), 1, 0, 0, 1);
}

TEST(ColorSpace, RgbToHsvAndBack)
{
    struct Case
    {
        GColor4<float> color;
        float h, s, v;
    };
    // Black and grey come back with hue 0 and saturation 0. Alpha is not carried: the 0.3 grey
    // round-trips to alpha 1. For 0.2, 0.4, 0.4 the value is the maximum 0.4, the saturation is
    // (0.4−0.2)/0.4 = 0.5, and the hue is 3 (cyan).
    const Case cases[] = {
        {{0, 0, 0, 1}, 0, 0, 0},         {{1, 0, 0, 1}, 0, 1, 1},   {{0, 0, 1, 1}, 4, 1, 1},
        {{1, 0, 0.5f, 1}, 5.5f, 1, 1},   {{0.5f, 0.5f, 0.5f, 0.3f}, 0, 0, 0.5f},
        {{0, 1, 0, 1}, 2, 1, 1},         {{0.2f, 0.4f, 0.4f, 1}, 3, 0.5f, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rgb " << c.color.r << " " << c.color.g << " " << c.color.b);
        // The outputs start at −1, so an output that rgbToHsv leaves unwritten fails the check.
        float h = -1, s = -1, v = -1;
        rgbToHsv(c.color, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f);
        EXPECT_NEAR(s, c.s, 1e-5f);
        EXPECT_NEAR(v, c.v, 1e-5f);
        expectColor(hsvToRgb(h, s, v), c.color.r, c.color.g, c.color.b, 1.0f);
    }
}

}  // namespace
}  // namespace Zelk3D::Game
