#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "console/console.h"
#include "hash/siphash.h"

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

// The keyed generator of a match with a program: each value 15 bits of
// SipHash-2-4 keyed by the match's secret over a block counter, four a
// block, the top 16 bits first; worked out by OpenSSL's SIPHASH with the
// key 00 01 ... 0f over the counters 0 and 1 (eight bytes, little-endian):
// 39d3851ca07681a7 and 2b91b2b085e6d1f6.
TEST(SecretGeneratorTest, ValuesAreSipHashesOfACounter)
{
    SipKey secret;
    for (int i = 0; i < 16; ++i)
        secret.bytes[i] = static_cast<uint8_t>(i);
    seedSecretGenerator(&secret);
    const int32_t expected[] = {14803, 1308, 8310, 423, 11153, 12976, 1510, 20982};
    for (int32_t value : expected)
        EXPECT_EQ(nextRandomValue(), value);
}

// Janken's generator, seeded again, is janken's: nothing of the keyed one
// is left in it.
TEST(SecretGeneratorTest, SeedingWithASecondGivesJankensGeneratorBack)
{
    SipKey secret = {};
    seedSecretGenerator(&secret);
    nextRandomValue();
    seedGenerator(0);
    EXPECT_EQ(nextRandomValue(), 346);
    EXPECT_EQ(nextRandomValue(), 130);
    EXPECT_EQ(nextRandomValue(), 10982);
}

// Uniform over 0 to 32767: 2^20 values in 64 classes of 512, at a fixed
// secret, against chi-square on 63 degrees of freedom, whose 0.01% and
// 99.99% points (SciPy's chi2.ppf) are 29.5 and 113.5: a fault in the
// lanes (a bit lost, a lane repeated) is far outside. And another secret,
// one bit apart, draws values that agree no more than chance's 1 in 32768.
TEST(SecretGeneratorTest, ValuesAreUniformAndOneBitOfTheSecretChangesThemAll)
{
    SipKey secret = {};
    secret.bytes[5] = 0x5a;
    seedSecretGenerator(&secret);
    const int DRAWS = 1 << 20;
    std::vector<int32_t> values(DRAWS);
    int64_t classes[64] = {};
    for (int32_t &value : values) {
        value = nextRandomValue();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
        classes[value / 512] += 1;
    }
    const double expected = DRAWS / 64.0;
    double chiSquare = 0.0;
    for (const int64_t count : classes)
        chiSquare += (count - expected) * (count - expected) / expected;
    EXPECT_GT(chiSquare, 29.5);
    EXPECT_LT(chiSquare, 113.5);
    secret.bytes[0] ^= 1;
    seedSecretGenerator(&secret);
    int same = 0;
    for (const int32_t value : values)
        same += nextRandomValue() == value;
    // 32 expected; 80 is over 8 standard deviations away.
    EXPECT_LT(same, 80);
}
