// Scalar helpers, constants and colours: tie-breaking, conversion toward zero, channel limits
// and the byte packing of vertex colours.
#include "Common/Math/Z3D_Color.h"
#include "Common/Math/Z3D_Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>

using namespace Zelk3D;

namespace {

// Copies the float's raw bits into an integer, so comparing two results is exact to the last bit,
// unlike a float comparison that would treat 0 and -0 as equal.
std::uint32_t bits(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Each channel is compared within a few units in the last place, so a computed 0.9f from 0.8f +
// 0.1f still matches the literal.
void expectColor(const Color4& c, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}

}  // namespace

TEST(MathConstants, SinglePrecisionValues)
{
    struct Case
    {
        const char* name;
        float value;
        float expected;
    };
    const Case cases[] = {
        {"PI", PI, 3.14159274f},          {"TWO_PI", TWO_PI, 6.28318548f},
        {"HALF_PI", HALF_PI, 1.57079637f}, {"QUARTER_PI", QUARTER_PI, 0.785398185f},
        {"DEG_TO_RAD", DEG_TO_RAD, 0.0174532924f}, {"RAD_TO_DEG", RAD_TO_DEG, 57.2957764f},
    };
    for (const Case& c : cases) {
        // Each constant must match its single-precision literal bit for bit; the name is streamed
        // so that a failure shows which one.
        EXPECT_EQ(bits(c.value), bits(c.expected)) << c.name;
    }
    // PI must be exactly the double M_PI rounded to float.
    EXPECT_EQ(bits(PI), bits(static_cast<float>(M_PI)));
}

TEST(MathScalar, EqualArgumentsGiveTheSecond)
{
    // 0 and -0 compare equal, so the sign tells which argument came back.
    EXPECT_TRUE(std::signbit(Zelk3D::min(0.0f, -0.0f)));
    EXPECT_FALSE(std::signbit(Zelk3D::min(-0.0f, 0.0f)));
    EXPECT_TRUE(std::signbit(Zelk3D::max(0.0f, -0.0f)));
    EXPECT_FALSE(std::signbit(Zelk3D::max(-0.0f, 0.0f)));
    // With integers a tie cannot be seen, so these only check which value wins.
    EXPECT_EQ(Zelk3D::min(3, -2), -2);
    EXPECT_EQ(Zelk3D::max(3, -2), 3);
    EXPECT_EQ(max3(1.0f, 7.0f, 3.0f), 7.0f);
    EXPECT_EQ(min3(1.0f, 7.0f, -3.0f), -3.0f);
}

TEST(MathScalar, ClampAndRange)
{
    EXPECT_EQ(Zelk3D::clamp(1.5f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(Zelk3D::clamp(-0.5f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(Zelk3D::clamp(0.25f, 0.0f, 1.0f), 0.25f);
    EXPECT_EQ(Zelk3D::clamp(300, 0, 255), 255);
    EXPECT_EQ(Zelk3D::clamp(-4, 0, 255), 0);
    // The range is inclusive at both ends.
    EXPECT_TRUE(inRange(0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(inRange(1.0f, 0.0f, 1.0f));
    EXPECT_FALSE(inRange(1.0001f, 0.0f, 1.0f));
    EXPECT_EQ(absolute(-2.5f), 2.5f);
    EXPECT_EQ(absolute(-7), 7);
    EXPECT_EQ(square(-3.0f), 9.0f);
}

TEST(MathScalar, ConversionTowardZero)
{
    struct Case
    {
        float x, truncated, fractional, rounded;
    };
    const Case cases[] = {
        {1.75f, 1.0f, 0.75f, 2.0f},
        {-1.75f, -1.0f, -0.75f, -1.0f},
        {2.5f, 2.0f, 0.5f, 3.0f},
        {-2.5f, -2.0f, -0.5f, -2.0f},
        {0.49f, 0.0f, 0.49f, 0.0f},
        {-0.4f, -0.0f, -0.4f, 0.0f},
    };
    for (const Case& c : cases) {
        // Truncation goes toward zero, so -1.75 gives -1; for -0.4 the expected -0.0f compares
        // equal to 0.0f, so its sign is not checked.
        EXPECT_EQ(truncate(c.x), c.truncated) << c.x;
        // The fraction keeps the sign of x; it is x minus its truncation, for example -1.75 - (-1)
        // = -0.75.
        EXPECT_FLOAT_EQ(fraction(c.x), c.fractional) << c.x;
        // The rounded column matches x + 0.5 truncated toward zero: 2.5 gives 3, -2.5 gives -2.0
        // and then -2, and -0.4 gives 0.1 and then 0.
        EXPECT_EQ(roundToInt(c.x), c.rounded) << c.x;
    }
}

TEST(MathScalar, ValuesBeyondIntRangeHaveNoFraction)
{
    // The int conversion would be undefined here; such floats are whole numbers already.
    for (float x : {3e9f, -3e9f, 1e30f, -1e30f}) {
        // Floats whose magnitude is 2^24 or more have no fractional bits, and 3e9 already exceeds
        // the 2^31 - 1 limit of int.
        EXPECT_EQ(truncate(x), x);
        EXPECT_EQ(fraction(x), 0.0f) << x;
        EXPECT_EQ(roundToInt(x), x);
    }
    // Infinity passes through unchanged, and NaN stays NaN.
    EXPECT_EQ(truncate(std::numeric_limits<float>::infinity()), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(truncate(std::numeric_limits<float>::quiet_NaN())));
}

TEST(Color, SumLimitsAtOneDifferenceAtZero)
{
    Color4 sum = Color4(0.8f, 0.8f, 0.8f, 1.0f) + Color4(0.5f, 0.1f, 0.0f, 0.5f);
    // 0.8 + 0.5 is limited to 1 in red and in alpha (1 + 0.5), while 0.8 + 0.1 stays 0.9 in green.
    expectColor(sum, 1.0f, 0.9f, 0.8f, 1.0f);

    // No lower limit on a sum, no upper limit on a difference.
    Color4 c(-0.5f, 0.2f, 0.0f, 0.0f);
    c += Color4(0.1f, 0.0f, 0.0f, 0.0f);
    expectColor(c, -0.4f, 0.2f, 0.0f, 0.0f);

    Color4 d(0.3f, 2.0f, 0.5f, 1.0f);
    d -= Color4(0.5f, -1.0f, 0.25f, 0.0f);
    // 0.3 - 0.5 stops at 0, while 2.0 - (-1.0) is free to reach 3.
    expectColor(d, 0.0f, 3.0f, 0.25f, 1.0f);

    // Scaling has no limit in either direction, so a channel can exceed 1 after *=.
    expectColor(Color4(0.5f, 0.25f, 1.0f, 0.8f) * 0.5f, 0.25f, 0.125f, 0.5f, 0.4f);
    Color4 s(0.5f, 0.25f, 1.0f, 0.8f);
    s *= 2.0f;
    expectColor(s, 1.0f, 0.5f, 2.0f, 1.6f);
    // clamp limits every channel, alpha included, to 0..1.
    s.clamp();
    expectColor(s, 1.0f, 0.5f, 1.0f, 1.0f);

    Color4 negative(-1.0f, 0.5f, -0.01f, 7.0f);
    negative.clamp();
    expectColor(negative, 0.0f, 0.5f, 0.0f, 1.0f);
}

TEST(Color, NamedColours)
{
    struct Case
    {
        const char* name;
        // A reference to the static colour object, so the case table copies none of them.
        const Color4& colour;
        float r, g, b;
    };
    const Case cases[] = {
        {"WHITE", Color4::WHITE, 1, 1, 1},           {"BLACK", Color4::BLACK, 0, 0, 0},
        {"RED", Color4::RED, 1, 0, 0},               {"DARK_RED", Color4::DARK_RED, 0.75f, 0, 0},
        {"GREEN", Color4::GREEN, 0, 1, 0},           {"BLUE", Color4::BLUE, 0, 0, 1},
        {"YELLOW", Color4::YELLOW, 1, 1, 0},         {"LIGHT_GREY", Color4::LIGHT_GREY, 0.75f, 0.75f, 0.75f},
        {"GREY", Color4::GREY, 0.5f, 0.5f, 0.5f},    {"DARK_GREY", Color4::DARK_GREY, 0.25f, 0.25f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every named colour is opaque.
        expectColor(c.colour, c.r, c.g, c.b, 1.0f);
    }
}

TEST(Color, ByteConversionAndPacking)
{
    GColor4<unsigned char> bytes(17, 34, 51, 68);
    // Alpha goes in the top byte, then red, green and blue: 68·2^24 + 17·2^16 + 34·2^8 + 51.
    EXPECT_EQ(toARGB(bytes), 68u * 16777216u + 17u * 65536u + 34u * 256u + 51u);
    EXPECT_EQ(toARGB(GColor4<unsigned char>(255, 0, 0, 255)), 0xFFFF0000u);
    EXPECT_EQ(toARGB(GColor4<unsigned char>(0, 0, 255, 0)), 0x000000FFu);

    struct Case
    {
        Color4 in;
        int r, g, b, a;
    };
    const Case cases[] = {
        {Color4(1.0f, 0.5f, 0.0f, 1.0f), 255, 127, 0, 255},
        {Color4(0.999f, 0.004f, 0.25f, 0.75f), 254, 1, 63, 191},
        // Out-of-range channels stay within a byte instead of wrapping.
        {Color4(1.5f, -0.5f, 2.0f, -3.0f), 255, 0, 255, 0},
    };
    for (const Case& c : cases) {
        GColor4<unsigned char> out = toByteColor(c.in);
        EXPECT_EQ(out.r, c.r);
        EXPECT_EQ(out.g, c.g);
        EXPECT_EQ(out.b, c.b);
        EXPECT_EQ(out.a, c.a);
    }
    // A default-constructed byte colour packs to 0, so all four of its channels start at zero.
    GColor4<unsigned char> empty;
    EXPECT_EQ(toARGB(empty), 0u);
}
