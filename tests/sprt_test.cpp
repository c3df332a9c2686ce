#include <gtest/gtest.h>
#include <math.h>

#include <string>
#include <vector>

#include "figures/sprt.h"

namespace {

PairOutcomes outcomesOf(const std::vector<double> &differences)
{
    PairOutcomes outcomes = {};
    for (double difference : differences)
        EXPECT_TRUE(addPairOutcome(&outcomes, difference)) << difference;
    return outcomes;
}

// Plays the test on the same outcome every pair until it ends.
struct TestRun {
    SprtState state;
    int64_t pairs;
    double logLikelihoodRatio;
};

TestRun runOnConstant(double difference, const SprtSettings &settings)
{
    const SprtLimits limits = sprtLimits(&settings);
    PairOutcomes outcomes = {};
    TestRun run = {SprtContinues, 0, 0.0};
    while (run.state == SprtContinues) {
        addPairOutcome(&outcomes, difference);
        run.logLikelihoodRatio = sprtLogLikelihoodRatio(&outcomes, settings.elo0, settings.elo1);
        EXPECT_FALSE(isnan(run.logLikelihoodRatio)) << outcomes.pairs;
        run.pairs = outcomes.pairs;
        run.state = sprtState(run.logLikelihoodRatio, run.pairs, &limits, settings.maxPairs);
    }
    return run;
}

}  // namespace

TEST(NormalisedEloTest, IsTheLogisticEloOfTwoIndependentGames)
{
    // A pair of two games won with chance p, independently and never
    // drawn, scored as their mean: mean p, deviation sqrt(p (1 - p) / 2),
    // so t = (p - 1/2) / that. Near one half the logistic Elo,
    // 400 log10(p / (1 - p)), is the same to first order.
    for (double p : {0.5005, 0.501, 0.505, 0.51}) {
        const double t = (p - 0.5) / sqrt(p * (1.0 - p) / 2.0);
        const double logistic = 400.0 * log10(p / (1.0 - p));
        EXPECT_NEAR(normalisedEloOfRatio(t), logistic, 1e-3 * logistic) << p;
    }
    for (double elo : {-1500.0, -5.0, 0.0, 0.5, 49.0, 1500.0})
        EXPECT_NEAR(normalisedEloOfRatio(ratioOfNormalisedElo(elo)), elo, 1e-12 * (1.0 + fabs(elo)));
    // 800 / ln 10 / sqrt 2 normalised Elo to a unit of t.
    EXPECT_NEAR(normalisedEloOfRatio(1.0), 245.67405854855016, 1e-10);
}

TEST(PairOutcomesTest, CountsByValueAndRefusesWhatIsNoDifferenceOfScores)
{
    PairOutcomes outcomes = outcomesOf({0.25, -0.5, 0.25, 0.0, -0.0, 1.0, -1.0, 0.25});
    EXPECT_EQ(outcomes.pairs, 8);
    EXPECT_EQ(outcomes.values, (std::vector<double>{-1.0, -0.5, 0.0, 0.25, 1.0}));
    EXPECT_EQ(outcomes.counts, (std::vector<int64_t>{1, 1, 2, 3, 1}));
    for (double wrong : {1.0000001, -1.5, static_cast<double>(NAN), static_cast<double>(INFINITY)})
        EXPECT_FALSE(addPairOutcome(&outcomes, wrong)) << wrong;
    EXPECT_EQ(outcomes.pairs, 8);
    EXPECT_EQ(outcomes.values.size(), 5u);
}

TEST(SprtLimitsTest, WaldsBoundsMovedInBySiegmundsOvershoot)
{
    const SprtSettings even = {0.0, 49.0, 0.05, 0.05, 100000};
    const SprtLimits limits = sprtLimits(&even);
    EXPECT_NEAR(limits.waldLower, log(0.05 / 0.95), 1e-15);
    EXPECT_NEAR(limits.waldUpper, log(0.95 / 0.05), 1e-15);
    // A pair moves the ratio by about (t1 - t0) z: Siegmund's 0.5826
    // (minus zeta(1/2) over sqrt(2 pi)) of that is the expected overshoot.
    const double step = 49.0 / 245.67405854855016;
    EXPECT_NEAR(limits.overshoot, 1.4603545088095868 / 2.5066282746310002 * step, 1e-12);
    EXPECT_NEAR(limits.lower, limits.waldLower + limits.overshoot, 1e-15);
    EXPECT_NEAR(limits.upper, limits.waldUpper - limits.overshoot, 1e-15);
    EXPECT_EQ(limits.firstLook, SPRT_FIRST_LOOK);

    const SprtSettings uneven = {-2.0, 3.0, 0.05, 0.1, 100000};
    const SprtLimits unevenLimits = sprtLimits(&uneven);
    EXPECT_NEAR(unevenLimits.waldLower, log(0.1 / 0.95), 1e-15);
    EXPECT_NEAR(unevenLimits.waldUpper, log(0.9 / 0.05), 1e-15);

    // Bounds 3000 apart: the overshoot would pass zero; it stops at half
    // of the nearer bound, and the bounds keep their order.
    const SprtSettings far = {-1500.0, 1500.0, 0.05, 0.05, 100000};
    const SprtLimits farLimits = sprtLimits(&far);
    EXPECT_NEAR(farLimits.overshoot, 0.5 * log(0.95 / 0.05), 1e-15);
    EXPECT_LT(farLimits.lower, 0.0);
    EXPECT_GT(farLimits.upper, 0.0);
}

TEST(SprtSettingsTest, RefusesWhatMakesNoTest)
{
    struct {
        SprtSettings settings;
        bool refused;
    } const cases[] = {
        {{0.0, 5.0, 0.05, 0.05, 100000}, false},
        {{-1500.0, 1500.0, 0.01, 0.2, 100000}, false},
        {{5.0, 0.0, 0.05, 0.05, 100000}, true},
        {{5.0, 5.0, 0.05, 0.05, 100000}, true},
        {{NAN, 5.0, 0.05, 0.05, 100000}, true},
        {{0.0, INFINITY, 0.05, 0.05, 100000}, true},
        {{0.0, 5.0, 0.0, 0.05, 100000}, true},
        {{0.0, 5.0, 0.05, 0.5, 100000}, true},
        {{0.0, 5.0, -0.1, 0.05, 100000}, true},
        {{0.0, 5.0, 0.05, 0.05, SPRT_FIRST_LOOK - 1}, true},
        {{0.0, 5.0, 0.05, 0.05, SPRT_FIRST_LOOK}, false},
    };
    for (const auto &c : cases) {
        const char *problem = sprtSettingsProblem(&c.settings);
        EXPECT_EQ(problem != nullptr, c.refused)
            << c.settings.elo0 << " " << c.settings.elo1 << " " << c.settings.alpha << " " << c.settings.beta << " "
            << c.settings.maxPairs;
    }
    const SprtSettings backwards = {5.0, 0.0, 0.05, 0.05, 100000};
    EXPECT_NE(std::string(sprtSettingsProblem(&backwards)).find("elo0 must be below elo1"), std::string::npos);
}

TEST(SprtStateTest, LooksFromTheFirstLookAndStopsAtTheCap)
{
    const SprtSettings settings = {0.0, 5.0, 0.05, 0.05, 1000};
    const SprtLimits limits = sprtLimits(&settings);
    struct {
        double ratio;
        int64_t pairs;
        SprtState state;
    } const cases[] = {
        {100.0, SPRT_FIRST_LOOK - 1, SprtContinues},
        {-100.0, 1, SprtContinues},
        {limits.upper, SPRT_FIRST_LOOK, SprtAcceptsH1},
        {limits.lower, SPRT_FIRST_LOOK, SprtAcceptsH0},
        {0.0, SPRT_FIRST_LOOK, SprtContinues},
        {limits.upper - 1e-9, 999, SprtContinues},
        {0.0, 1000, SprtUndecided},
        {limits.upper, 1000, SprtAcceptsH1},
        {INFINITY, 500, SprtAcceptsH1},
        {-INFINITY, 500, SprtAcceptsH0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sprtState(c.ratio, c.pairs, &limits, settings.maxPairs), c.state) << c.ratio << " " << c.pairs;
}

TEST(SprtLogLikelihoodRatioTest, FollowsTheDataAndIgnoresItsScale)
{
    const PairOutcomes none = {};
    EXPECT_EQ(sprtLogLikelihoodRatio(&none, 0.0, 5.0), 0.0);
    // Mean 0.3 over deviation 0.59 or so, far above 49 normalised Elo (t 0.2).
    const std::vector<double> high = {-0.5, 0.0, 0.5, 0.5, 1.0, 0.0, 0.5, -0.5, 0.5, 0.0};
    std::vector<double> low;
    for (double d : high)
        low.push_back(-d);
    const PairOutcomes up = outcomesOf(high), down = outcomesOf(low);
    EXPECT_GT(sprtLogLikelihoodRatio(&up, 0.0, 49.0), 0.0);
    EXPECT_LT(sprtLogLikelihoodRatio(&down, 0.0, 49.0), 0.0);
    // Mirrored data under mirrored bounds: the ratio changes sign.
    EXPECT_NEAR(sprtLogLikelihoodRatio(&up, -20.0, 30.0), -sprtLogLikelihoodRatio(&down, -30.0, 20.0), 1e-12);
    // Data symmetric about zero between bounds symmetric about zero.
    const PairOutcomes even = outcomesOf({-0.5, 0.5, -0.25, 0.25, 0.0, 0.0, -1.0, 1.0});
    EXPECT_NEAR(sprtLogLikelihoodRatio(&even, -10.0, 10.0), 0.0, 1e-12);
    // The hypotheses are on mean over deviation: scores a tenth as far
    // apart give the same ratio, the extra value at the mirror image of a
    // one-sided sample included.
    for (const std::vector<double> *sample : {&high, static_cast<const std::vector<double> *>(&low)}) {
        std::vector<double> tenth;
        for (double d : *sample)
            tenth.push_back(d / 10.0);
        const PairOutcomes full = outcomesOf(*sample), small = outcomesOf(tenth);
        EXPECT_NEAR(sprtLogLikelihoodRatio(&small, 0.0, 49.0), sprtLogLikelihoodRatio(&full, 0.0, 49.0), 1e-9);
    }
    const PairOutcomes oneSided = outcomesOf({0.1, 0.2, 0.0, 0.1}), oneSidedTenth = outcomesOf({0.01, 0.02, 0.0, 0.01});
    EXPECT_NEAR(sprtLogLikelihoodRatio(&oneSidedTenth, 0.0, 49.0), sprtLogLikelihoodRatio(&oneSided, 0.0, 49.0), 1e-9);
}

TEST(SprtLogLikelihoodRatioTest, OneSidedPairsRuleNothingOut)
{
    // Without the extra hundredth of a pair at -0.2, no distribution on
    // these values has a mean of zero, and the ratio for a gain would be
    // infinite after two pairs; with it, moving mass there costs what it
    // costs.
    const PairOutcomes twoUp = outcomesOf({0.0, 0.2});
    const double ratio = sprtLogLikelihoodRatio(&twoUp, 0.0, 5.0);
    EXPECT_TRUE(isfinite(ratio));
    EXPECT_GT(ratio, 0.0);
    EXPECT_LT(ratio, 1.0);
}

TEST(SprtDegenerateTest, IdenticalSidesAllDrawsAllWinsAndFarBounds)
{
    // A identical to B, or every match drawn on both sides: every pair 0.
    // The fit under H1 must move a share t1^2 of the pairs to +1 (the
    // outcomes' limit, since nothing else bounds them), at a cost of about
    // -ln(1 - t1^2) a pair, so H0 is accepted after about
    // lower / ln(1 - t1^2) pairs.
    const SprtSettings gain = {0.0, 5.0, 0.05, 0.05, 100000};
    const TestRun same = runOnConstant(0.0, gain);
    EXPECT_EQ(same.state, SprtAcceptsH0);
    const double t1 = ratioOfNormalisedElo(5.0);
    const double expected = sprtLimits(&gain).lower / log1p(-t1 * t1);
    EXPECT_NEAR(static_cast<double>(same.pairs), expected, 0.05 * expected);

    // Between -1500 and 1500, symmetric about nothing happening: neither
    // is nearer, the ratio stays 0 and the test is undecided at its cap.
    const SprtSettings far = {-1500.0, 1500.0, 0.05, 0.05, 3000};
    const TestRun sameFar = runOnConstant(0.0, far);
    EXPECT_EQ(sameFar.state, SprtUndecided);
    EXPECT_EQ(sameFar.pairs, 3000);
    EXPECT_NEAR(sameFar.logLikelihoodRatio, 0.0, 1e-9);

    // A wins every match whole and B loses it: every pair 1. Any scale of
    // one outcome repeated is the same evidence.
    for (double difference : {1.0, 0.3}) {
        const TestRun wins = runOnConstant(difference, gain);
        EXPECT_EQ(wins.state, SprtAcceptsH1) << difference;
        EXPECT_LT(wins.pairs, 1000) << difference;
        const TestRun losses = runOnConstant(-difference, gain);
        EXPECT_EQ(losses.state, SprtAcceptsH0) << difference;
        // At bounds far apart the first look decides.
        const TestRun farWins = runOnConstant(difference, far);
        EXPECT_EQ(farWins.state, SprtAcceptsH1) << difference;
        EXPECT_EQ(farWins.pairs, SPRT_FIRST_LOOK) << difference;
        EXPECT_EQ(runOnConstant(-difference, far).state, SprtAcceptsH0) << difference;
    }
}
