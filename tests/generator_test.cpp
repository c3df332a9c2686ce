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

// A match with a program seeds janken's generator from its secret: the top
// 32 bits of SipHash-2-4 keyed by the secret over the step, eight bytes
// little-endian, nothing drawn; worked out by OpenSSL's SIPHASH with the
// key 00 01 ... 0f: step 0 hashes to 39d3851ca07681a7, 1 to
// 2b91b2b085e6d1f6, 7 to 6402f5e4f7829905; then janken's step from the top
// halves, by hand as above.
TEST(SecretSeedTest, SeedsAreSipHashesOfTheStep)
{
    SipKey secret;
    for (int i = 0; i < 16; ++i)
        secret.bytes[i] = static_cast<uint8_t>(i);
    const struct {
        uint64_t step;
        int32_t values[3];
    } cases[] = {
        {0, {21297, 32558, 11466}},
        {1, {27515, 3992, 25721}},
        {7, {29104, 20086, 10625}},
    };
    for (const auto &c : cases) {
        seedGeneratorFromSecret(&secret, c.step);
        for (int32_t value : c.values)
            EXPECT_EQ(nextRandomValue(), value) << "step " << c.step;
    }
}

// Seeded again with a second, the generator is janken's: nothing of the
// secret is left in it.
TEST(SecretSeedTest, SeedingWithASecondGivesJankensGeneratorBack)
{
    SipKey secret = {};
    seedGeneratorFromSecret(&secret, 3);
    nextRandomValue();
    seedGenerator(0);
    EXPECT_EQ(nextRandomValue(), 346);
    EXPECT_EQ(nextRandomValue(), 130);
    EXPECT_EQ(nextRandomValue(), 10982);
}

// The first value after each of 2^20 steps, at a fixed secret, is uniform
// over 0 to 32767: 64 classes of 512 against chi-square on 63 degrees of
// freedom, whose 0.01% and 99.99% points (SciPy's chi2.ppf) are 29.5 and
// 113.5, where a fault (a step that is not hashed, the low half taken)
// would be far outside. The hand it gives (the value mod 3) tells nothing
// of the next step's: the 3 x 3 table of consecutive steps' hands against
// chi-square on 4 degrees of freedom (0.01%: 0.0284, 99.99%: 23.5). And a
// secret one bit apart gives values that agree no more than chance's 1 in
// 32768.
TEST(SecretSeedTest, EachStepIsUniformAndOneBitOfTheSecretChangesThemAll)
{
    SipKey secret = {};
    secret.bytes[5] = 0x5a;
    const int STEPS = 1 << 20;
    std::vector<int32_t> values(STEPS);
    int64_t classes[64] = {};
    int64_t pairs[3][3] = {};
    for (int step = 0; step < STEPS; ++step) {
        seedGeneratorFromSecret(&secret, static_cast<uint64_t>(step));
        const int32_t value = values[static_cast<size_t>(step)] = nextRandomValue();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
        classes[value / 512] += 1;
        if (step > 0)
            pairs[values[static_cast<size_t>(step) - 1] % 3][value % 3] += 1;
    }
    const double expected = STEPS / 64.0;
    double chiSquare = 0.0;
    for (const int64_t count : classes)
        chiSquare += (count - expected) * (count - expected) / expected;
    EXPECT_GT(chiSquare, 29.5);
    EXPECT_LT(chiSquare, 113.5);
    // Independence in the 3 x 3 table, from its own margins.
    double rows[3] = {}, columns[3] = {}, total = 0.0;
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            rows[a] += static_cast<double>(pairs[a][b]);
            columns[b] += static_cast<double>(pairs[a][b]);
            total += static_cast<double>(pairs[a][b]);
        }
    }
    double independence = 0.0;
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            const double e = rows[a] * columns[b] / total;
            independence += (static_cast<double>(pairs[a][b]) - e) * (static_cast<double>(pairs[a][b]) - e) / e;
        }
    }
    EXPECT_GT(independence, 0.0284);
    EXPECT_LT(independence, 23.5);
    secret.bytes[0] ^= 1;
    int same = 0;
    for (int step = 0; step < STEPS; ++step) {
        seedGeneratorFromSecret(&secret, static_cast<uint64_t>(step));
        same += nextRandomValue() == values[static_cast<size_t>(step)];
    }
    // 32 expected; 80 is over 8 standard deviations away.
    EXPECT_LT(same, 80);
}
