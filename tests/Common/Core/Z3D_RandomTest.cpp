// The engine's generator replays the Windows C runtime's sequence.
#include "Common/Core/Z3D_Random.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Zelk3D;

TEST(Random, SequenceOfTheWindowsRuntime)
{
    seedRandom(1);
    std::vector<int> draws;
    for (int i = 0; i < 5; ++i) {
        draws.push_back(nextRandom());
    }
    EXPECT_EQ(draws, (std::vector<int>{41, 18467, 6334, 26500, 19169}));

    // Seeding again restarts the sequence.
    seedRandom(1);
    EXPECT_EQ(nextRandom(), 41);
}

TEST(Random, DrawsStayInFifteenBits)
{
    seedRandom(255362);
    for (int i = 0; i < 10000; ++i) {
        const int r = nextRandom();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, RANDOM_MAX);
    }
}

TEST(Random, RangeScalesTheDraw)
{
    seedRandom(1);
    EXPECT_FLOAT_EQ(randomRange(0, 32767), 41);
    EXPECT_FLOAT_EQ(randomRange(-1, 1), -1 + 18467 / 32767.0 * 2);
    EXPECT_FLOAT_EQ(randomRange(10, 0), 10 - 6334 / 32767.0 * 10);  // lo may exceed hi
    EXPECT_EQ(randomRange(5, 5), 5);

    // This seed makes the first draw 0, which gives lo exactly.
    seedRandom(2708534849u);
    EXPECT_EQ(randomRange(-200, 200), -200);
}
