#include <gtest/gtest.h>
#include <math.h>

#include <random>
#include <vector>

#include "figures/bootstrap.h"
#include "figures/fair_coin.h"
#include "figures/ranking.h"

// A uniform double from the portable Mersenne twister, so that the
// simulations below are the same under every standard library.
static double uniform(std::mt19937_64 *random)
{
    return static_cast<double>((*random)() >> 11) * (1.0 / 9007199254740992.0);
}

static int64_t coins(std::mt19937_64 *random, int64_t count, double rate)
{
    int64_t heads = 0;
    for (int64_t i = 0; i < count; ++i)
        heads += uniform(random) < rate;
    return heads;
}

TEST(PoissonWeightTest, IsPoissonOneAndIndependentAtAFixedSeed)
{
    const uint64_t seed = bootstrapSeed(1767225600u);
    const uint64_t otherSeed = bootstrapSeed(1767225601u);
    const int RESAMPLES = 1000;
    const int MATCHES = 200;
    const double n = RESAMPLES * MATCHES;
    double sum = 0.0, squares = 0.0, nextResample = 0.0, nextMatch = 0.0, otherRun = 0.0;
    std::vector<double> classes(6, 0.0);  // 0, 1, 2, 3, 4, 5 or more
    for (int b = 0; b < RESAMPLES; ++b) {
        for (int i = 0; i < MATCHES; ++i) {
            const double w = poissonWeight(seed, b, i);
            sum += w;
            squares += w * w;
            // Products of centred neighbours, for their correlations.
            nextResample += (w - 1.0) * (poissonWeight(seed, b + 1, i) - 1.0);
            nextMatch += (w - 1.0) * (poissonWeight(seed, b, i + 1) - 1.0);
            otherRun += (w - 1.0) * (poissonWeight(otherSeed, b, i) - 1.0);
            classes[static_cast<size_t>(w < 5 ? w : 5)] += 1.0;
        }
    }
    // Standard errors at n = 200,000: 0.0022 for the mean, 0.0039 for the
    // variance (Poisson(1)'s fourth central moment is 4), 0.0022 for a
    // correlation; the bounds are five or more of them.
    const double mean = sum / n;
    EXPECT_NEAR(mean, 1.0, 0.012);
    EXPECT_NEAR(squares / n - mean * mean, 1.0, 0.02);
    EXPECT_LT(fabs(nextResample / n), 0.012);
    EXPECT_LT(fabs(nextMatch / n), 0.012);
    EXPECT_LT(fabs(otherRun / n), 0.012);
    // The shares of each weight against e^-1 / k!.
    double expected = exp(-1.0);
    double rest = 1.0;
    double statistic = 0.0;
    for (size_t k = 0; k < classes.size(); ++k) {
        const double share = k + 1 < classes.size() ? expected : rest;
        statistic += (classes[k] - n * share) * (classes[k] - n * share) / (n * share);
        rest -= expected;
        expected /= static_cast<double>(k + 1);
    }
    EXPECT_GT(chiSquareSurvival(statistic, 5), 0.001) << statistic;
}

TEST(ResampleSumsTest, AreTheWeightsTimesTheCountsAndAddUpInAnyOrder)
{
    const uint64_t seed = bootstrapSeed(7u);
    // An odd number of resamples: the last takes the low half of a hash.
    const int32_t RESAMPLES = 7;
    ResampleSums one;
    startResampleSums(&one, seed, RESAMPLES);
    addToResamples(&one, 12, 5, 60);
    for (int b = 0; b < RESAMPLES; ++b) {
        EXPECT_EQ(one.scores[static_cast<size_t>(b)], 5 * poissonWeight(seed, b, 12)) << b;
        EXPECT_EQ(one.totals[static_cast<size_t>(b)], 60 * poissonWeight(seed, b, 12)) << b;
    }
    // Forty matches in order, against the same in three parts added in
    // another order: exactly the same sums.
    ResampleSums whole;
    startResampleSums(&whole, seed, RESAMPLES);
    ResampleSums parts[3];
    for (ResampleSums &part : parts)
        startResampleSums(&part, seed, RESAMPLES);
    for (int64_t i = 0; i < 40; ++i) {
        addToResamples(&whole, i, i % 7, 10);
        addToResamples(&parts[i % 3], i, i % 7, 10);
    }
    ResampleSums gathered;
    startResampleSums(&gathered, seed, RESAMPLES);
    for (int p : {2, 0, 1})
        addResampleSums(&gathered, &parts[p]);
    EXPECT_EQ(gathered.scores, whole.scores);
    EXPECT_EQ(gathered.totals, whole.totals);
    // The weights drawn beforehand give the same sums.
    std::vector<uint8_t> weights(RESAMPLES);
    poissonWeights(seed, 12, RESAMPLES, weights.data());
    ResampleSums drawn;
    startResampleSums(&drawn, seed, RESAMPLES);
    addWeightedToResamples(&drawn, weights.data(), 5, 60);
    EXPECT_EQ(drawn.scores, one.scores);
    EXPECT_EQ(drawn.totals, one.totals);
    // No resamples: nothing is kept.
    ResampleSums none;
    startResampleSums(&none, seed, 0);
    addToResamples(&none, 3, 1, 1);
    EXPECT_TRUE(none.scores.empty());
}

TEST(PercentileIntervalTest, InterpolatesBetweenOrderStatistics)
{
    // 1 to 101 in a scrambled order: numpy.percentile gives 3.5 and 98.5
    // at 2.5% and 97.5%, the order statistics at 2.5 and 97.5.
    std::vector<double> values;
    for (int i = 0; i < 101; ++i)
        values.push_back(1.0 + (i * 37) % 101);
    const Interval interval = percentileInterval(values, 0.95);
    EXPECT_NEAR(interval.low, 3.5, 1e-12);
    EXPECT_NEAR(interval.high, 98.5, 1e-12);
    const Interval single = percentileInterval({0.25}, 0.95);
    EXPECT_EQ(single.low, 0.25);
    EXPECT_EQ(single.high, 0.25);
}

// Resamples' ratios of one part, and their 95% percentile interval.
static Interval bootstrapInterval(const ResampleSums &sums)
{
    return percentileInterval(resampledRatios({&sums}), 0.95);
}

// Matches whose games are far from independent: 10 to 49 games, won at
// 0.3 when there are fewer than 30 and at 0.7 otherwise. The ratio of all
// wins to all games tends to (0.3 * 19.5 + 0.7 * 39.5) / (2 * 29.5). The
// match resampled as a unit covers it in about 95% of runs; Wilson's
// interval on the games as if independent covers it far less often.
TEST(BootstrapCoverageTest, TheRatiosIntervalCoversItsTruthByMatch)
{
    const double truth = (0.3 * 19.5 + 0.7 * 39.5) / (2.0 * 29.5);
    const int RUNS = 400;
    int covered = 0;
    int coveredByGames = 0;
    for (int run = 0; run < RUNS; ++run) {
        std::mt19937_64 random(static_cast<uint64_t>(run) + 1);
        ResampleSums sums;
        startResampleSums(&sums, bootstrapSeed(static_cast<uint32_t>(run)), 1000);
        int64_t wins = 0, games = 0;
        for (int64_t match = 0; match < 100; ++match) {
            const int64_t count = 10 + static_cast<int64_t>(random() % 40);
            const int64_t won = coins(&random, count, count < 30 ? 0.3 : 0.7);
            addToResamples(&sums, match, won, count);
            wins += won;
            games += count;
        }
        const Interval interval = bootstrapInterval(sums);
        covered += interval.low <= truth && truth <= interval.high;
        const Interval naive = wilsonInterval(static_cast<double>(wins), static_cast<double>(games), Z_95);
        coveredByGames += naive.low <= truth && truth <= naive.high;
    }
    // 95% of 400 is 380, with a standard deviation of 4.4.
    EXPECT_GE(covered, 364);
    EXPECT_LE(covered, 394);
    EXPECT_LT(coveredByGames, 320);
}

TEST(RankRangesTest, OverlappingIntervalsShareTheirRanks)
{
    // b, c and d overlap each other and nothing else; e's interval misses
    // its own estimate, which still keeps its place.
    const std::vector<double> estimates = {0.57, 0.80, 0.60, 0.58, 0.20, 0.10};
    const std::vector<Interval> intervals = {
        {0.56, 0.58}, {0.78, 0.82}, {0.55, 0.65}, {0.50, 0.66}, {0.10, 0.30}, {0.15, 0.25}};
    const std::vector<size_t> order = rankOrder(estimates);
    EXPECT_EQ(order, (std::vector<size_t>{1, 2, 3, 0, 4, 5}));
    const std::vector<RankRange> ranges = rankRanges(estimates, intervals);
    const int expected[][2] = {{2, 4}, {1, 1}, {2, 4}, {2, 4}, {5, 6}, {5, 6}};
    for (size_t i = 0; i < estimates.size(); ++i) {
        EXPECT_EQ(ranges[i].best, expected[i][0]) << i;
        EXPECT_EQ(ranges[i].worst, expected[i][1]) << i;
    }
    // An interval that misses its estimate: 0.9 ranked first by its
    // estimate, though its interval lies below the other's.
    const std::vector<RankRange> odd = rankRanges({0.9, 0.5}, {{0.1, 0.2}, {0.45, 0.55}});
    EXPECT_EQ(odd[0].best, 1);
    EXPECT_EQ(odd[0].worst, 2);
    EXPECT_EQ(odd[1].best, 1);
    EXPECT_EQ(odd[1].worst, 2);
}

// Six enemies of known rates, three of them tied, each playing 100 matches
// of 30 games at the same match indices, so that they share the weights.
// The rank ranges must never put one enemy above another unless its rate
// is higher (at most a few runs of 100 may), should tell the clearly
// separated ones apart, and give each of the tied three all three places.
TEST(RankRangesTest, CoverTheTrueOrderOverRuns)
{
    const std::vector<double> rates = {0.60, 0.52, 0.52, 0.52, 0.45, 0.30};
    const int RUNS = 100;
    int runsWithAFalseOrder = 0;
    int separated = 0;
    int tiesKept = 0;
    for (int run = 0; run < RUNS; ++run) {
        std::mt19937_64 random(1000 + static_cast<uint64_t>(run));
        const uint64_t seed = bootstrapSeed(static_cast<uint32_t>(run));
        std::vector<ResampleSums> sums(rates.size());
        std::vector<int64_t> wins(rates.size(), 0);
        for (size_t e = 0; e < rates.size(); ++e)
            startResampleSums(&sums[e], seed, 1000);
        for (int64_t match = 0; match < 100; ++match) {
            for (size_t e = 0; e < rates.size(); ++e) {
                const int64_t won = coins(&random, 30, rates[e]);
                addToResamples(&sums[e], match, won, 30);
                wins[e] += won;
            }
        }
        std::vector<double> estimates;
        std::vector<Interval> intervals;
        for (size_t e = 0; e < rates.size(); ++e) {
            estimates.push_back(static_cast<double>(wins[e]) / 3000.0);
            intervals.push_back(bootstrapInterval(sums[e]));
        }
        const std::vector<RankRange> ranges = rankRanges(estimates, intervals);
        bool falseOrder = false;
        for (size_t e = 0; e < rates.size(); ++e) {
            for (size_t f = 0; f < rates.size(); ++f)
                falseOrder = falseOrder || (intervals[f].low > intervals[e].high && rates[f] <= rates[e]);
        }
        runsWithAFalseOrder += falseOrder;
        separated += ranges[0].best == 1 && ranges[0].worst == 1 && ranges[4].best == 5 &&
                     ranges[4].worst == 5 && ranges[5].best == 6 && ranges[5].worst == 6;
        tiesKept += ranges[1].best == 2 && ranges[1].worst == 4 && ranges[2].best == 2 && ranges[2].worst == 4 &&
                    ranges[3].best == 2 && ranges[3].worst == 4;
    }
    EXPECT_LE(runsWithAFalseOrder, 5);
    EXPECT_GE(separated, 95);
    EXPECT_GE(tiesKept, 90);
}

TEST(PercentileIntervalWidenedTest, TheMissingLieBeyondEachEnd)
{
    struct {
        std::vector<double> values;
        int64_t missing;
        double level;
        Interval expected;
    } const cases[] = {
        // None missing: the plain percentile interval, ends at positions
        // 0.8 and 3.2 of five.
        {{5.0, 1.0, 4.0, 2.0, 3.0}, 0, 0.6, {1.8, 4.2}},
        // Two missing of seven: the low end at position 2.4 of
        // (-inf, -inf, 1, 2, 3, 4, 5), the high at 3.6 of (1, 2, 3, 4, 5, inf, inf).
        {{5.0, 1.0, 4.0, 2.0, 3.0}, 2, 0.2, {1.4, 4.6}},
        // Too many missing for either end.
        {{5.0, 1.0, 4.0, 2.0, 3.0}, 2, 0.5, {-INFINITY, INFINITY}},
        {{}, 3, 0.95, {-INFINITY, INFINITY}},
    };
    for (const auto &c : cases) {
        const Interval interval = percentileIntervalWidened(c.values, c.missing, c.level);
        EXPECT_DOUBLE_EQ(interval.low, c.expected.low) << c.missing << " missing at " << c.level;
        EXPECT_DOUBLE_EQ(interval.high, c.expected.high) << c.missing << " missing at " << c.level;
    }
}

TEST(ExpandedPercentileShareTest, WorkedValues)
{
    // 1 - 2 P(Z > sqrt(n / (n - 1)) t(0.025, n - 1)), from SciPy.
    struct {
        int64_t matches;
        double share;
    } const cases[] = {
        {10, 0.9828987219483842},
        {40, 0.9594849264512503},
        {1000, 0.9503913881888714},
        {100000, 0.9500039184079211},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(expandedPercentileShare(0.95, c.matches), c.share, 1e-9) << c.matches;
    EXPECT_EQ(expandedPercentileShare(0.95, 1), 1.0);
    EXPECT_GT(expandedPercentileShare(0.95, 2), 0.999);
}
