#include <gtest/gtest.h>
#include <math.h>

#include <random>
#include <utility>
#include <vector>

#include "figures/paired_difference.h"

// A pair of scores, their difference taken as the scores' own.
static void addScores(PairSums *sums, double scoreA, double scoreB)
{
    addPairScores(sums, scoreA, scoreB, scoreA - scoreB);
}

static PairedDifference differenceOf(const std::vector<std::pair<double, double>> &pairs)
{
    PairSums sums = {};
    for (const auto &pair : pairs)
        addScores(&sums, pair.first, pair.second);
    return pairedDifference(&sums);
}

TEST(PairedDifferenceTest, WorkedByHand)
{
    // Differences 0.1, -0.05, 0.15, 0: mean 0.05, sample variance
    // 0.025 / 3, so the standard error is sqrt(0.025 / 12); t.isf(0.025, 3)
    // = 3.182446305284263 (SciPy). A's scores vary by 0.05 / 3, B's by
    // 0.005 / 3: apart, the difference would vary by 0.055 / 3.
    const PairedDifference result = differenceOf({{0.6, 0.5}, {0.4, 0.45}, {0.7, 0.55}, {0.5, 0.5}});
    EXPECT_EQ(result.pairs, 4);
    EXPECT_EQ(result.spread, SpreadMeasured);
    EXPECT_NEAR(result.meanA, 0.55, 1e-15);
    EXPECT_NEAR(result.meanB, 0.5, 1e-15);
    EXPECT_NEAR(result.difference, 0.05, 1e-15);
    EXPECT_NEAR(result.pairedVariance, 0.025 / 3.0, 1e-15);
    EXPECT_NEAR(result.independentVariance, 0.055 / 3.0, 1e-15);
    EXPECT_NEAR(result.standardError, sqrt(0.025 / 12.0), 1e-15);
    const double half = 3.182446305284263 * sqrt(0.025 / 12.0);
    EXPECT_NEAR(result.interval.low, 0.05 - half, 1e-9);
    EXPECT_NEAR(result.interval.high, 0.05 + half, 1e-9);
    EXPECT_NEAR(result.varianceSaved, 1.0 - 0.025 / 0.055, 1e-13);
    // Covariance (0.055 - 0.025) / 6 = 0.005 over sqrt(0.05 / 3 * 0.005 / 3).
    EXPECT_NEAR(result.correlation, 0.005 / sqrt(0.05 / 3.0 * 0.005 / 3.0), 1e-12);
    // 800 / ln 10 / sqrt 2 per unit of mean over deviation.
    const double deviation = sqrt(0.025 / 3.0);
    EXPECT_NEAR(result.normalisedElo, 245.67405854855016 * 0.05 / deviation, 1e-9);
    EXPECT_NEAR(result.normalisedEloInterval.low, 245.67405854855016 * (0.05 - half) / deviation, 1e-7);
    EXPECT_NEAR(result.normalisedEloInterval.high, 245.67405854855016 * (0.05 + half) / deviation, 1e-7);
}

TEST(PairedDifferenceTest, PairsThatWorkAgainstEachOtherCost)
{
    // When A does well B does badly: the difference varies more than two
    // runs played apart would, and the share saved is below zero.
    const PairedDifference result = differenceOf({{0.6, 0.4}, {0.4, 0.6}, {0.7, 0.35}, {0.45, 0.55}, {0.5, 0.5}});
    EXPECT_LT(result.correlation, -0.9);
    EXPECT_LT(result.varianceSaved, -0.8);
    EXPECT_GT(result.pairedVariance, result.independentVariance);
}

TEST(PairedDifferenceTest, NoSpreadAndTooFewPairsMakeNoNaN)
{
    struct {
        const char *name;
        std::vector<std::pair<double, double>> pairs;
        MatchSpread spread;
        double difference, saved, elo;
    } const cases[] = {
        // A identical to B: every difference 0, whatever the scores.
        {"identical", {{0.6, 0.6}, {0.3, 0.3}, {0.9, 0.9}}, SpreadNone, 0.0, 1.0, 0.0},
        // Every match drawn on both sides: nothing varies, nothing saved.
        {"all draws", {{0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}}, SpreadNone, 0.0, 0.0, 0.0},
        // A wins every match whole: no spread, an infinite ratio.
        {"all wins", {{1.0, 0.0}, {1.0, 0.0}, {1.0, 0.0}}, SpreadNone, 1.0, 0.0, INFINITY},
        {"all losses", {{0.0, 1.0}, {0.0, 1.0}}, SpreadNone, -1.0, 0.0, -INFINITY},
        // The same difference at differing scores.
        {"steady gain", {{0.75, 0.625}, {0.375, 0.25}, {0.5, 0.375}}, SpreadNone, 0.125, 1.0, INFINITY},
        {"one pair", {{0.7, 0.4}}, SpreadUnread, 0.3, 0.0, 0.0},
        {"no pairs", {}, SpreadUnread, 0.0, 0.0, 0.0},
    };
    for (const auto &c : cases) {
        const PairedDifference result = differenceOf(c.pairs);
        EXPECT_EQ(result.spread, c.spread) << c.name;
        EXPECT_NEAR(result.difference, c.difference, 1e-15) << c.name;
        EXPECT_NEAR(result.varianceSaved, c.saved, 1e-12) << c.name;
        EXPECT_FALSE(isnan(result.correlation)) << c.name;
        EXPECT_FALSE(isnan(result.interval.low) || isnan(result.interval.high)) << c.name;
        EXPECT_FALSE(isnan(result.normalisedEloInterval.low) || isnan(result.normalisedEloInterval.high)) << c.name;
        if (c.spread == SpreadNone) {
            EXPECT_EQ(result.normalisedElo, c.elo) << c.name;
            EXPECT_EQ(result.interval.low, result.difference) << c.name;
            EXPECT_EQ(result.interval.high, result.difference) << c.name;
            EXPECT_EQ(result.standardError, 0.0) << c.name;
        } else {
            EXPECT_EQ(result.interval.low, -1.0) << c.name;
            EXPECT_EQ(result.interval.high, 1.0) << c.name;
            EXPECT_TRUE(isnan(result.standardError)) << c.name;
        }
    }
}

// Matches that share their luck: both sides' scores move with the same
// draw, which the difference cancels. The interval by pair covers the
// true difference 95% of the time, and the share saved is what the
// scores' correlation says it must be.
TEST(PairedDifferenceTest, CoversTheTruthAndMeasuresWhatThePairingSaves)
{
    std::mt19937_64 random(20260101);
    const auto gaussian = [&]() {
        // Box-Muller from the portable engine, so every library agrees.
        const double u = (static_cast<double>(random() >> 11) + 0.5) * (1.0 / 9007199254740992.0);
        const double v = static_cast<double>(random() >> 11) * (1.0 / 9007199254740992.0);
        return sqrt(-2.0 * log(u)) * cos(6.283185307179586 * v);
    };
    const int RUNS = 4000, PAIRS = 30;
    // Each side: 0.5 + its gain + shared luck (sd 0.08) + its own (sd 0.04).
    // var(A) = var(B) = 0.0064 + 0.0016, var(A - B) = 2 * 0.0016, so the
    // pairing saves 1 - 0.0032 / 0.016 = 0.8.
    const double gainA = 0.02, gainB = 0.0;
    int covered = 0;
    for (int run = 0; run < RUNS; ++run) {
        PairSums sums = {};
        for (int i = 0; i < PAIRS; ++i) {
            const double luck = 0.08 * gaussian();
            addScores(&sums, 0.5 + gainA + luck + 0.04 * gaussian(), 0.5 + gainB + luck + 0.04 * gaussian());
        }
        const PairedDifference result = pairedDifference(&sums);
        covered += result.interval.low <= gainA - gainB && gainA - gainB <= result.interval.high;
    }
    // Binomial standard error of the coverage at 4000 runs: 0.0034.
    EXPECT_NEAR(static_cast<double>(covered) / RUNS, 0.95, 0.012);
    // One long run measures the share saved: each variance to about 1% at
    // 20,000 pairs, so the share to about 0.003.
    PairSums sums = {};
    for (int i = 0; i < 20000; ++i) {
        const double luck = 0.08 * gaussian();
        addScores(&sums, 0.5 + gainA + luck + 0.04 * gaussian(), 0.5 + gainB + luck + 0.04 * gaussian());
    }
    const PairedDifference longRun = pairedDifference(&sums);
    EXPECT_NEAR(longRun.varianceSaved, 0.8, 0.01);
    EXPECT_NEAR(longRun.correlation, 0.8, 0.01);
}
