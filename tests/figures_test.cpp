#include <gtest/gtest.h>
#include <math.h>

#include <vector>

#include "figures/fair_coin.h"
#include "figures/interval.h"
#include "figures/student_t.h"

TEST(WilsonIntervalTest, WorkedValues)
{
    struct {
        int64_t successes, trials;
        double low, high;
    } const cases[] = {
        // 50 of 100: centre 0.5, half-width 1.96 * sqrt(0.0025 + 0.00009604) / 1.038416.
        {50, 100, 0.403832, 0.596168},
        // None of 10: the upper end is z^2 / (n + z^2).
        {0, 10, 0.0, 0.277533},
        {10, 10, 0.722467, 1.0},
        {1500000, 3000000, 0.499434, 0.500566},
    };
    for (const auto &c : cases) {
        const Interval interval = wilsonInterval(c.successes, c.trials, Z_95);
        EXPECT_NEAR(interval.low, c.low, 1e-6) << c.successes << " of " << c.trials;
        EXPECT_NEAR(interval.high, c.high, 1e-6) << c.successes << " of " << c.trials;
    }
}

// Against SciPy 1.10.1 (python3-scipy): beta.ppf(0.025, k, n - k + 1) and
// beta.ppf(0.975, k + 1, n - k), the beta quantiles that are the exact
// interval's bounds.
TEST(ClopperPearsonIntervalTest, BoundsAgreeWithSciPy)
{
    struct {
        int64_t successes, trials;
        double low, high;
    } const cases[] = {
        {0, 10, 0.0, 0.308497107819},
        {10, 10, 0.691502892181, 1.0},
        {3, 6, 0.118117248757, 0.881882751243},
        {1, 1, 0.025, 1.0},
        {0, 1, 0.0, 0.975},
        {1, 2, 0.0125791170934, 0.987420882907},
        {5, 10, 0.187086028447, 0.812913971553},
        {0, 100, 0.0, 0.0362166926452},
        {99, 100, 0.945540614608, 0.999746853967},
        {4, 9000, 0.000121109005532, 0.00113755975806},
        {4500, 9000, 0.489615934201, 0.510384065799},
        {9999, 10000, 0.999442963002, 0.999997468222},
    };
    for (const auto &c : cases) {
        const Interval interval = clopperPearsonInterval(c.successes, c.trials);
        EXPECT_NEAR(interval.low, c.low, 1e-9) << c.successes << " of " << c.trials;
        EXPECT_NEAR(interval.high, c.high, 1e-9) << c.successes << " of " << c.trials;
    }
    // Exact where Wilson's is not: wider at the edges, as it must be to
    // hold its 95% at every rate.
    EXPECT_LT(clopperPearsonInterval(10, 10).low, wilsonInterval(10, 10, Z_95).low);
    const Interval none = clopperPearsonInterval(0, 0);
    EXPECT_EQ(none.low, 0.0);
    EXPECT_EQ(none.high, 1.0);
}

TEST(ChiSquareSurvivalTest, WorkedValues)
{
    struct {
        double statistic;
        int degreesOfFreedom;
        double survival;
    } const cases[] = {
        // Two degrees of freedom: exactly exp(-x / 2).
        {2.0, 2, 0.36787944117144233},
        {10.0, 2, 0.006737946999085467},
        // The 5% points of the usual tables.
        {3.841458820694124, 1, 0.05},
        {9.487729036781154, 4, 0.05},
        {18.307038053275146, 10, 0.05},
        {31.410432844230918, 20, 0.05},
        // The median of one degree of freedom.
        {0.454936423119572, 1, 0.5},
        {0.0, 5, 1.0},
        // Far from the usual tables, where an unchecked series goes wrong;
        // the values are SciPy's chi2.sf.
        {150.0, 100, 0.0009039320423540184},
        {60.0, 100, 0.999481108537452},
        {1e6 + 1000.0, 1000000, 0.2396768048255214},
        {1e6 - 2000.0, 1000000, 0.921419708012855},
        {1e6 + 5000.0, 1000000, 0.00020767800946702958},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(chiSquareSurvival(c.statistic, c.degreesOfFreedom), c.survival, 1e-9)
            << c.statistic << " with " << c.degreesOfFreedom;
    // Outside the range it serves it says so instead of guessing.
    EXPECT_TRUE(isnan(chiSquareSurvival(5.0, 0)));
    EXPECT_TRUE(isnan(chiSquareSurvival(5.0, 1000001)));
}

TEST(FairWinsTest, IsBinomialHalf)
{
    double total = 0.0;
    for (int wins = 0; wins <= 30; ++wins)
        total += fairWinsProbability(wins, 30);
    EXPECT_NEAR(total, 1.0, 1e-12);
    // C(30, 15) / 2^30 and C(30, 0) / 2^30.
    EXPECT_NEAR(fairWinsProbability(15, 30), 155117520.0 / 1073741824.0, 1e-13);
    EXPECT_NEAR(fairWinsProbability(0, 30), 1.0 / 1073741824.0, 1e-20);
    for (int wins = 0; wins <= 15; ++wins)
        EXPECT_EQ(fairWinsProbability(wins, 30), fairWinsProbability(30 - wins, 30)) << wins;
    EXPECT_EQ(fairWinsProbability(31, 30), 0.0);
    EXPECT_NEAR(fairWinsProbability(1, 3), 0.375, 1e-15);
}

static std::vector<int64_t> expectedRounds(double rounds, int games)
{
    std::vector<int64_t> counts(static_cast<size_t>(games) + 1);
    for (int wins = 0; wins <= games; ++wins)
        counts[static_cast<size_t>(wins)] = llround(rounds * fairWinsProbability(wins, games));
    return counts;
}

struct PoolingCase {
    const char *name;
    int64_t rounds;
    int games;
    std::vector<int> classEnds;
};

void PrintTo(const PoolingCase &c, std::ostream *out)
{
    *out << c.name;
}

class FitPoolingTest : public ::testing::TestWithParam<PoolingCase> {};

// Classes expect five rounds or more, and mirror each other about the middle.
TEST_P(FitPoolingTest, PoolsFromBothTailsAlike)
{
    const PoolingCase &c = GetParam();
    std::vector<int64_t> rounds(static_cast<size_t>(c.games) + 1);
    rounds[static_cast<size_t>(c.games / 2)] = c.rounds;
    const Fit fit = fitToFairCoin(rounds);
    ASSERT_EQ(fit.valid, !c.classEnds.empty());
    EXPECT_EQ(fit.classEnds, c.classEnds);
}

INSTANTIATE_TEST_SUITE_P(
    ShortRuns, FitPoolingTest,
    ::testing::Values(
        // One match: ten rounds fill one class only.
        PoolingCase{"TenRounds", 10, 30, {}},
        // P(0..13) = 0.292, so 20 rounds expect 5.8 there; 14 is left over
        // and joins 15 and its mirror 16.
        PoolingCase{"TwentyRounds", 20, 30, {13, 16, 30}},
        // 0-12 expects 7.2, 13-14 8.6, 15 alone 5.8.
        PoolingCase{"FortyRounds", 40, 30, {12, 14, 15, 17, 30}},
        // An odd count of games has no middle value: 5, 15, 15, 5 expected.
        PoolingCase{"OddGames", 40, 3, {0, 1, 2, 3}},
        PoolingCase{"TooFewForOddGames", 9, 3, {}}),
    [](const ::testing::TestParamInfo<PoolingCase> &info) { return std::string(info.param.name); });

TEST(FitToFairCoinTest, BinomialRoundsFitAndSkewedRoundsDoNot)
{
    const std::vector<int64_t> binomial = expectedRounds(100000, 30);
    const Fit fair = fitToFairCoin(binomial);
    ASSERT_TRUE(fair.valid);
    EXPECT_GT(fair.pValue, 0.99);
    EXPECT_EQ(fair.classEnds.size() % 2, 1u);  // mirrored classes about a middle one

    // The same rounds moved one win up: the mean is 16, far off.
    std::vector<int64_t> shifted(31);
    for (int wins = 0; wins < 30; ++wins)
        shifted[static_cast<size_t>(wins) + 1] = binomial[static_cast<size_t>(wins)];
    const Fit skewed = fitToFairCoin(shifted);
    ASSERT_TRUE(skewed.valid);
    EXPECT_LT(skewed.pValue, 1e-12);
}

TEST(RoundWinsTest, MeanAndSampleStandardDeviation)
{
    std::vector<int64_t> rounds(31);
    rounds[10] = 1;
    rounds[20] = 1;
    EXPECT_DOUBLE_EQ(meanOfCounts(rounds), 15.0);
    EXPECT_DOUBLE_EQ(sampleSdOfCounts(rounds), 7.0710678118654755);
}

// The interval of matches given as (enemy wins, decisive games).
static MatchInterval intervalOf(const std::vector<std::pair<int64_t, int64_t>> &matches)
{
    MatchSums sums = {};
    for (const auto &match : matches)
        addMatchSums(&sums, match.first, match.second);
    return matchInterval(&sums);
}

// Student's t against SciPy 1.10.1 (python3-scipy):
// t.isf(0.025, df), t.isf(1e-6, df), t.sf(0.5, df), t.sf(4.0, df).
// SciPy's quantiles meet its own t.sf only to a few parts in 10^10 (at 5
// degrees, t.sf(t.isf(0.025)) is 0.025 - 3e-11), so the quantiles are held
// to 5e-9 and also taken back through the tail; tails and round trips to
// 1e-10, which a million degrees (a long continued fraction) still meets.
TEST(StudentTTest, QuantilesAndTailsAgreeWithSciPy)
{
    struct {
        double degrees, quantile975, quantileMillionth, tailAtHalf, tailAtFour;
    } const cases[] = {
        {1, 12.706204736432102, 318309.88618278794, 0.3524163823495668, 0.07797913037736932},
        {2, 4.3026527299112765, 707.1057205259351, 0.33333333333333337, 0.028595479208968315},
        {3, 3.1824463052842638, 103.29946802190557, 0.3257239824240755, 0.014004228005073078},
        {4, 2.7764451051977996, 41.577854150453575, 0.32166498159093165, 0.00806504495004627},
        {5, 2.57058183661474, 24.771029720535676, 0.3191494358204645, 0.005161707740415726},
        {7, 2.3646242510103, 14.241469656160008, 0.3162035678446421, 0.0025949566746484064},
        {10, 2.2281388519649385, 9.75199549094326, 0.31394680287148646, 0.0012591663123683462},
        {30, 2.042272456301238, 5.871117120418899, 0.31036150244256366, 0.0001909228180418782},
        {100, 1.983971518449634, 5.048830877226452, 0.30908678291544334, 6.076182215038079e-05},
        {1000, 1.9623390808264078, 4.781608620455028, 0.3085925404169375, 3.4004959604390776e-05},
        {10000, 1.9602012398906263, 4.756229685056779, 0.30854303966161667, 3.189933441156974e-05},
        {100000, 1.9599877075346097, 4.753704716391288, 0.308538088827209, 3.1693998778597665e-05},
        {1000000, 1.959966356814107, 4.753452348279681, 0.30853759373618583, 3.1673517005023895e-05},
    };
    for (const auto &c : cases) {
        const double quantile = studentTUpperQuantile(0.025, c.degrees);
        const double far = studentTUpperQuantile(1e-6, c.degrees);
        EXPECT_NEAR(quantile, c.quantile975, 5e-9 * c.quantile975) << c.degrees;
        EXPECT_NEAR(far, c.quantileMillionth, 5e-9 * c.quantileMillionth) << c.degrees;
        EXPECT_NEAR(studentTSurvival(quantile, c.degrees), 0.025, 1e-10 * 0.025) << c.degrees;
        EXPECT_NEAR(studentTSurvival(far, c.degrees), 1e-6, 1e-10 * 1e-6) << c.degrees;
        EXPECT_NEAR(studentTSurvival(0.5, c.degrees), c.tailAtHalf, 1e-10 * c.tailAtHalf) << c.degrees;
        EXPECT_NEAR(studentTSurvival(4.0, c.degrees), c.tailAtFour, 1e-10 * c.tailAtFour) << c.degrees;
        // The lower tail mirrors the upper one.
        EXPECT_NEAR(studentTSurvival(-4.0, c.degrees), 1.0 - c.tailAtFour, 1e-12) << c.degrees;
        EXPECT_NEAR(studentTUpperQuantile(0.975, c.degrees), -quantile, 1e-12 * quantile) << c.degrees;
    }
    EXPECT_EQ(studentTUpperQuantile(0.5, 3), 0.0);
    EXPECT_EQ(studentTSurvival(0.0, 3), 0.5);
    EXPECT_TRUE(isnan(studentTSurvival(1.0, 0.5)));
    EXPECT_TRUE(isnan(studentTSurvival(1.0, 2e6)));
    EXPECT_TRUE(isnan(studentTUpperQuantile(0.0, 3)));
    EXPECT_TRUE(isnan(studentTUpperQuantile(1.0, 3)));
}

TEST(MatchIntervalTest, WorkedByHand)
{
    // Rates 0.4, 0.5, 0.6 of 10 games each: rate 0.5, residuals -1, 0, 1,
    // standard error sqrt(3 / 2 * 2) / 30 = 0.057735; t.isf(0.025, 2) =
    // 4.302653 (SciPy); p = 2 * t.sf(0, 2) = 1.
    const MatchInterval even = intervalOf({{4, 10}, {5, 10}, {6, 10}});
    EXPECT_EQ(even.spread, SpreadMeasured);
    EXPECT_EQ(even.degreesOfFreedom, 2);
    EXPECT_NEAR(even.standardError, sqrt(3.0) / 30.0, 1e-15);
    EXPECT_NEAR(even.interval.low, 0.5 - 4.3026527299112765 * sqrt(3.0) / 30.0, 1e-9);
    EXPECT_NEAR(even.interval.high, 0.5 + 4.3026527299112765 * sqrt(3.0) / 30.0, 1e-9);
    EXPECT_NEAR(even.pValueOfEven, 1.0, 1e-15);
    // Matches of unequal length weigh by their games: 7 of 10 and 3 of 20
    // make 10 of 30; residuals 7 - 10/3 and 3 - 20/3, so the standard
    // error is sqrt(2 * 2 * (11/3)^2) / 30 = 22 / 90; t = (1/2 - 1/3) /
    // (22/90) = 15 / 22, and 2 * t.sf(15 / 22, 1) = 0.6190347002532339 (SciPy).
    const MatchInterval uneven = intervalOf({{7, 10}, {3, 20}});
    EXPECT_NEAR(uneven.rate, 1.0 / 3.0, 1e-15);
    EXPECT_NEAR(uneven.standardError, 22.0 / 90.0, 1e-15);
    EXPECT_EQ(uneven.interval.low, 0.0);
    EXPECT_EQ(uneven.interval.high, 1.0);
    EXPECT_NEAR(uneven.pValueOfEven, 0.6190347002532339, 1e-12);
}

TEST(MatchIntervalTest, NarrowerThanABinomialWhenMatchesVaryLess)
{
    // Every match 14 or 16 of 30: they spread far less than 30 coins would
    // (sd 1 where a binomial's is 2.74), and the interval says so instead
    // of being held to the games' own width.
    std::vector<std::pair<int64_t, int64_t>> matches;
    for (int i = 0; i < 40; ++i)
        matches.push_back({i % 2 == 0 ? 14 : 16, 30});
    const MatchInterval steady = intervalOf(matches);
    const double binomialError = sqrt(0.25 / 1200.0);
    EXPECT_NEAR(steady.standardError, sqrt(40.0 / 39.0 * 40.0) / 1200.0, 1e-15);
    EXPECT_LT(steady.standardError, binomialError / 2.5);
    // Matches won whole or lost whole spread as one coin a match, not thirty.
    matches.clear();
    for (int i = 0; i < 40; ++i)
        matches.push_back({i % 2 == 0 ? 30 : 0, 30});
    const MatchInterval clustered = intervalOf(matches);
    EXPECT_NEAR(clustered.standardError, sqrt(40.0 / 39.0 * 40.0 * 225.0) / 1200.0, 1e-15);
    EXPECT_GT(clustered.standardError, binomialError * 5.0);
}

TEST(MatchIntervalTest, NoSpreadOneMatchAndNoGames)
{
    // Every game won: the matches cannot differ; the interval is the point.
    const MatchInterval all = intervalOf({{300, 300}, {300, 300}});
    EXPECT_EQ(all.spread, SpreadNone);
    EXPECT_EQ(all.rate, 1.0);
    EXPECT_EQ(all.interval.low, 1.0);
    EXPECT_EQ(all.interval.high, 1.0);
    EXPECT_EQ(all.pValueOfEven, 0.0);
    // The same rate in matches of unequal length is no spread either.
    const MatchInterval alike = intervalOf({{16, 30}, {8, 15}, {32, 60}});
    EXPECT_EQ(alike.spread, SpreadNone);
    EXPECT_EQ(alike.standardError, 0.0);
    EXPECT_EQ(alike.interval.low, alike.rate);
    // At one half exactly, no spread is no evidence against one half.
    const MatchInterval half = intervalOf({{15, 30}, {15, 30}});
    EXPECT_EQ(half.spread, SpreadNone);
    EXPECT_EQ(half.pValueOfEven, 1.0);
    EXPECT_EQ(verdictOf(half.interval, 60), VerdictEven);
    // One differing game among big matches is a spread, however small.
    EXPECT_EQ(intervalOf({{1000000, 2000000}, {1000001, 2000000}}).spread, SpreadMeasured);

    // One match shows no spread of its own: nothing is claimed.
    const MatchInterval one = intervalOf({{290, 300}});
    EXPECT_EQ(one.spread, SpreadUnread);
    EXPECT_NEAR(one.rate, 290.0 / 300.0, 1e-15);
    EXPECT_EQ(one.interval.low, 0.0);
    EXPECT_EQ(one.interval.high, 1.0);
    EXPECT_EQ(one.pValueOfEven, 1.0);
    EXPECT_EQ(verdictOf(one.interval, 300), VerdictEven);

    const MatchInterval empty = intervalOf({{0, 0}, {0, 0}});
    EXPECT_EQ(empty.spread, SpreadUnread);
    EXPECT_EQ(empty.interval.low, 0.0);
    EXPECT_EQ(empty.interval.high, 1.0);
    EXPECT_EQ(verdictOf(empty.interval, 0), VerdictNone);
}

TEST(MatchIntervalTest, PValueOfOneHalfAgreesWithTheInterval)
{
    // Ten matches of 10 games at 5, 6 or 7 wins: 60 of 100. Residuals -1
    // (three times), 0 (four), 1 (three): standard error sqrt(10 / 9 * 6)
    // / 100; 2 * t.sf(0.1 / that, 9) = 0.003771557558705984 (SciPy).
    const MatchInterval sixty = intervalOf({{5, 10}, {5, 10}, {5, 10}, {6, 10}, {6, 10},
                                            {6, 10}, {6, 10}, {7, 10}, {7, 10}, {7, 10}});
    EXPECT_NEAR(sixty.pValueOfEven, 0.003771557558705984, 1e-12);
    EXPECT_EQ(intervalOf({{0, 0}}).pValueOfEven, 1.0);
    // Below 0.05 exactly when the interval leaves one half out, near the edge.
    for (int64_t wins = 40; wins <= 80; ++wins) {
        const MatchInterval cell = intervalOf({{wins, 120}, {wins / 2 + 5, 60}, {wins / 4, 30}, {wins / 3, 40}});
        const bool outside = cell.interval.low > 0.5 || cell.interval.high < 0.5;
        EXPECT_EQ(cell.pValueOfEven < 0.05, outside) << wins;
    }
}
