// The sequential test run many times on pairs drawn from distributions
// whose mean over deviation is known exactly: how often it is wrong, how
// long it takes, and how often its interval after the stop covers the
// truth. Slow statistical tests at fixed seeds; each draw comes from the
// portable Mersenne twister through its raw bits, so every library draws
// the same pairs.

#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>

#include <random>
#include <string>
#include <vector>

#include "figures/paired_difference.h"
#include "figures/sequential_estimate.h"
#include "figures/sprt.h"

namespace {

// Pair outcomes on fixed values, exponentially tilted from a base shape
// until their mean over deviation is the one asked for.
struct Outcomes {
    std::vector<double> values, chances, cumulative;
};

double ratioOf(const std::vector<double> &values, const std::vector<double> &chances)
{
    double mean = 0.0, second = 0.0;
    for (size_t j = 0; j < values.size(); ++j) {
        mean += chances[j] * values[j];
        second += chances[j] * values[j] * values[j];
    }
    return mean / sqrt(second - mean * mean);
}

Outcomes tilted(const std::vector<double> &values, const std::vector<double> &shape, double ratio)
{
    Outcomes outcomes = {values, shape, {}};
    const auto tilt = [&](double by) {
        double total = 0.0;
        for (size_t j = 0; j < values.size(); ++j)
            total += outcomes.chances[j] = shape[j] * exp(by * values[j]);
        for (double &chance : outcomes.chances)
            chance /= total;
    };
    // The ratio grows with the tilt.
    double low = -100.0, high = 100.0;
    for (int step = 0; step < 200; ++step) {
        const double middle = 0.5 * (low + high);
        tilt(middle);
        if (ratioOf(values, outcomes.chances) < ratio)
            low = middle;
        else
            high = middle;
    }
    tilt(0.5 * (low + high));
    EXPECT_NEAR(ratioOf(values, outcomes.chances), ratio, 1e-12);
    double sum = 0.0;
    for (double chance : outcomes.chances)
        outcomes.cumulative.push_back(sum += chance);
    outcomes.cumulative.back() = 1.0;
    return outcomes;
}

double draw(const Outcomes &outcomes, std::mt19937_64 *random)
{
    const double u = static_cast<double>((*random)() >> 11) * (1.0 / 9007199254740992.0);
    size_t j = 0;
    while (outcomes.cumulative[j] <= u)
        ++j;
    return outcomes.values[j];
}

// The difference of two matches of `games` fair coins each, over the games:
// a match score's pair outcome when each game is its own coin.
void binomialDifference(int games, std::vector<double> *values, std::vector<double> *shape)
{
    for (int k = -games; k <= games; ++k) {
        double chance = 0.0;
        for (int a = 0; a <= games; ++a) {
            const int b = a - k;
            if (b < 0 || b > games)
                continue;
            chance += exp(lgamma(games + 1.0) - lgamma(a + 1.0) - lgamma(games - a + 1.0) + lgamma(games + 1.0) -
                          lgamma(b + 1.0) - lgamma(games - b + 1.0) - 2.0 * games * log(2.0));
        }
        values->push_back(static_cast<double>(k) / games);
        shape->push_back(chance);
    }
}

struct Shape {
    const char *name;
    std::vector<double> values, weights;
};

// Kaggle's form: a match is won, tied or lost, so a pair differs by 0,
// +-0.5 or +-1. Two strategies nearly alike: most pairs come out level.
// Matches of five games: eleven values.
std::vector<Shape> shapes()
{
    Shape binomial = {"MatchesOfFiveGames", {}, {}};
    binomialDifference(5, &binomial.values, &binomial.weights);
    return {
        {"KaggleMatches", {-1.0, -0.5, 0.0, 0.5, 1.0}, {0.05, 0.2, 0.5, 0.2, 0.05}},
        {"NearlyAlike", {-0.1, 0.0, 0.1}, {0.1, 0.8, 0.1}},
        binomial,
    };
}

struct Tally {
    int runs = 0, acceptsH0 = 0, acceptsH1 = 0, undecided = 0, covered = 0, plainCovered = 0;
    double pairs = 0.0;
};

// Runs the test `runs` times on pairs of true ratio `truth`, with its
// first look at `firstLook`; with `estimate`, also the interval after the
// stop and the plain one, t-hat +- 1.96 / sqrt(n).
Tally simulate(const Shape &shape, const SprtSettings &settings, double truth, int runs, uint64_t seed,
               int64_t firstLook = SPRT_FIRST_LOOK, bool estimate = false)
{
    const Outcomes outcomes = tilted(shape.values, shape.weights, truth);
    SprtLimits limits = sprtLimits(&settings);
    limits.firstLook = firstLook;
    std::mt19937_64 random(seed);
    Tally tally;
    for (int run = 0; run < runs; ++run) {
        PairOutcomes pairs = {};
        PairSums sums = {};
        SprtState state = SprtContinues;
        double ratio = 0.0;
        while (state == SprtContinues) {
            const double difference = draw(outcomes, &random);
            addPairOutcome(&pairs, difference);
            const double scoreA = 0.5 + difference / 2.0, scoreB = 0.5 - difference / 2.0;
            addPairScores(&sums, scoreA, scoreB, scoreA - scoreB);
            ratio = sprtLogLikelihoodRatio(&pairs, settings.elo0, settings.elo1);
            state = sprtState(ratio, pairs.pairs, &limits, settings.maxPairs);
        }
        ++tally.runs;
        tally.acceptsH0 += state == SprtAcceptsH0;
        tally.acceptsH1 += state == SprtAcceptsH1;
        tally.undecided += state == SprtUndecided;
        tally.pairs += static_cast<double>(pairs.pairs);
        if (estimate) {
            const PairedDifference plain = pairedDifference(&sums);
            const double own = plain.difference / sqrt(plain.pairedVariance);
            const PairShape shape = pairShape(&pairs);
            const SequentialEnd end = {state, pairs.pairs, ratio, own, shape.skewness, shape.kurtosis};
            const SequentialEstimate after = sequentialEstimate(&settings, &end);
            tally.covered += after.ratioInterval.low <= truth && truth <= after.ratioInterval.high;
            const double half = 1.959963984540054 / sqrt(static_cast<double>(pairs.pairs));
            tally.plainCovered += own - half <= truth && truth <= own + half;
        }
    }
    return tally;
}

// Pairs a fixed-length test needs to tell t0 from t1 with the same error
// rates: ((z(1 - alpha) + z(1 - beta)) / (t1 - t0))^2.
double fixedLength(const SprtSettings &settings)
{
    const double z = 1.6448536269514722;  // alpha = beta = 0.05
    const double step = ratioOfNormalisedElo(settings.elo1) - ratioOfNormalisedElo(settings.elo0);
    return (2.0 * z / step) * (2.0 * z / step);
}

void PrintTo(const Shape &shape, std::ostream *out)
{
    *out << shape.name;
}

class SprtErrorRatesTest : public ::testing::TestWithParam<Shape> {};

}  // namespace

// At bounds 49 normalised Elo apart (t1 - t0 = 0.2), with alpha = beta =
// 0.05: 10,000 tests with the truth at each bound. A share's standard
// error there is 0.0022, so 5 +- 1% is four and a half of them either way.
TEST_P(SprtErrorRatesTest, WrongOneTimeInTwentyAtEitherBoundInHalfTheFixedLength)
{
    const Shape &shape = GetParam();
    const SprtSettings settings = {0.0, 49.0, 0.05, 0.05, 1000000};
    const int RUNS = 10000;
    const Tally atH0 = simulate(shape, settings, ratioOfNormalisedElo(settings.elo0), RUNS, 1);
    const Tally atH1 = simulate(shape, settings, ratioOfNormalisedElo(settings.elo1), RUNS, 2);
    printf("%s: false gains %.4f, false losses %.4f, pairs %.1f and %.1f of %.1f\n", shape.name,
           static_cast<double>(atH0.acceptsH1) / RUNS, static_cast<double>(atH1.acceptsH0) / RUNS, atH0.pairs / RUNS,
           atH1.pairs / RUNS, fixedLength(settings));
    EXPECT_EQ(atH0.undecided + atH1.undecided, 0);
    EXPECT_NEAR(static_cast<double>(atH0.acceptsH1) / RUNS, 0.05, 0.01);
    EXPECT_NEAR(static_cast<double>(atH1.acceptsH0) / RUNS, 0.05, 0.01);
    // The fixed-length test needs 272 pairs.
    EXPECT_LE(atH0.pairs / RUNS, 0.55 * fixedLength(settings));
    EXPECT_LE(atH1.pairs / RUNS, 0.55 * fixedLength(settings));
}

INSTANTIATE_TEST_SUITE_P(Shapes, SprtErrorRatesTest, ::testing::ValuesIn(shapes()),
                         [](const ::testing::TestParamInfo<Shape> &info) { return std::string(info.param.name); });

// With eleven values and bounds 98 apart a test can stop within a handful
// of pairs, where their likelihood ratio has a t statistic's heavy tails:
// looking from the second pair on accepts a false gain far more often
// than it should; from the first look on, no more often (less: at bounds
// this far apart the first look itself makes the test cautious).
TEST(SprtFirstLookTest, EarlyLooksAcceptFalseGainsAndTheFirstLookDoesNot)
{
    const Shape shape = shapes()[2];
    const SprtSettings settings = {0.0, 98.0, 0.05, 0.05, 1000000};
    const int RUNS = 10000;
    const Tally early = simulate(shape, settings, 0.0, RUNS, 3, 2);
    const Tally ruled = simulate(shape, settings, 0.0, RUNS, 3);
    printf("false gains looking from pair 2: %.4f, from pair %d: %.4f\n", static_cast<double>(early.acceptsH1) / RUNS,
           static_cast<int>(SPRT_FIRST_LOOK), static_cast<double>(ruled.acceptsH1) / RUNS);
    EXPECT_GT(static_cast<double>(early.acceptsH1) / RUNS, 0.065);
    EXPECT_LT(static_cast<double>(ruled.acceptsH1) / RUNS, 0.06);
}

// The interval after the stop covers the true ratio 95% of the time,
// whether the test stops at H1, at H0 or at its cap; the plain interval
// at the stop does not. 3000 tests each: a share's standard error 0.004.
TEST(SequentialIntervalTest, CoversTheTruthWhereThePlainIntervalDoesNot)
{
    const Shape shape = shapes()[0];
    const SprtSettings open = {0.0, 49.0, 0.05, 0.05, 1000000};
    const SprtSettings capped = {0.0, 49.0, 0.05, 0.05, 150};
    const int RUNS = 3000;
    struct {
        const SprtSettings *settings;
        double truthElo;
    } const cases[] = {{&open, 0.0}, {&open, 49.0}, {&capped, 24.5}};
    uint64_t seed = 10;
    for (const auto &c : cases) {
        const Tally tally = simulate(shape, *c.settings, ratioOfNormalisedElo(c.truthElo), RUNS, seed++,
                                     SPRT_FIRST_LOOK, true);
        printf("truth %.1f, cap %lld: the interval after the stop covers %.4f, the plain one %.4f\n", c.truthElo,
               static_cast<long long>(c.settings->maxPairs), static_cast<double>(tally.covered) / RUNS,
               static_cast<double>(tally.plainCovered) / RUNS);
        EXPECT_NEAR(static_cast<double>(tally.covered) / RUNS, 0.95, 0.02) << c.truthElo << " " << c.settings->maxPairs;
        EXPECT_LT(static_cast<double>(tally.plainCovered) / RUNS, 0.93) << c.truthElo << " " << c.settings->maxPairs;
    }
}
