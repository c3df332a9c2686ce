#include <gtest/gtest.h>

#include <algorithm>

#include "console/console.h"

// Worked by hand from x <- x * 22695477 + 1 (mod 2^32), value (x >> 16) & 0x7FFF:
// seed 0: x = 1 (drawn and discarded by the seeding),
//         x = 22695478             -> 346,
//         x = 22695478 * 22695477 + 1 mod 2^32 = 2156045615 -> 130 (32898 & 0x7FFF),
//         x = 2156045615 * 22695477 + 1 mod 2^32 = 2867233980 -> 10982 (43750 & 0x7FFF).
TEST(GeneratorTest, FirstValuesAfterSeedZero)
{
    seedGenerator(0);
    EXPECT_EQ(nextRandomValue(), 346);
    EXPECT_EQ(nextRandomValue(), 130);
    EXPECT_EQ(nextRandomValue(), 10982);
}

TEST(GeneratorTest, SeedingRestartsTheSequence)
{
    seedGenerator(1767225600u);
    int32_t first[50];
    for (int32_t &value : first)
        value = nextRandomValue();
    seedGenerator(1767225600u);
    for (int32_t value : first)
        EXPECT_EQ(nextRandomValue(), value);
}

TEST(GeneratorTest, NearbySeedsGiveDifferentSequences)
{
    seedGenerator(1767225600u);
    int32_t a[8];
    for (int32_t &value : a)
        value = nextRandomValue();
    seedGenerator(1767225601u);
    int differing = 0;
    for (int32_t value : a)
        differing += nextRandomValue() != value;
    EXPECT_GT(differing, 4);
}

TEST(GeneratorTest, ValuesCoverFifteenBitsAndNothingMore)
{
    seedGenerator(0xFFFFFFFFu);
    int32_t lowest = 32767;
    int32_t highest = 0;
    int residues[3] = {};
    for (int i = 0; i < 300000; ++i) {
        const int32_t value = nextRandomValue();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
        ++residues[value % 3];
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 32767);
    for (int count : residues)
        EXPECT_NEAR(count, 100000, 1500);
}
