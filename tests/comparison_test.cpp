#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "field/contender.h"
#include "figures/paired_difference.h"
#include "stats/comparison.h"
#include "stats/comparison_report.h"

// A fixed sequence of uniformly random hands, played from its first hand
// at each match as a recorded file is.
static Contender uniformSequence(const char *name, uint64_t seed)
{
    std::mt19937_64 random(seed);
    auto hands = std::make_shared<std::vector<Hand>>();
    for (int i = 0; i < 4000; ++i)
        hands->push_back(static_cast<Hand>(random() % 3));
    return Contender{name, StrategyRecorded, hands, nullptr};
}

static ComparisonPlan randomAgainstRandom(uint32_t seed)
{
    ComparisonPlan plan;
    plan.run.enemies = {uniformSequence("recorded:a", 1), uniformSequence("recorded:b", 2)};
    std::string error;
    EXPECT_TRUE(addContenders("random", PlayerSide, &plan.run.players, &error)) << error;
    plan.run.seed = seed;
    plan.run.matches = 10000;
    plan.run.form = decisiveForm(1, 30, MAX_ATTEMPTS_PER_GAME);
    plan.run.jobs = 1;
    plan.eachOther = false;
    plan.sequential = true;
    plan.sprt = {0.0, 49.0, 0.05, 0.05, 0};
    plan.pathEvery = 10;
    planComparison(&plan);
    return plan;
}

// The issue's own case on janken's engine: random against random, the
// truth exactly no gain. Against the uniformly random player every game
// is a fair coin whatever the sequence, so A and B are alike in truth, yet
// their matches differ and the pairs spread. A test on match scores looking
// from its second match gave 17.4% false gains here; the pairs' test with
// its first look at 40 must give 5%, and 2000 tests put that within 1.5%
// (three standard errors).
TEST(ComparisonTest, RandomAgainstRandomAcceptsAFalseGainOneTimeInTwenty)
{
    const int RUNS = 2000;
    int gains = 0, undecided = 0;
    double pairs = 0.0;
    for (int run = 0; run < RUNS; ++run) {
        const ComparisonPlan plan = randomAgainstRandom(1000u + static_cast<uint32_t>(run));
        const ComparisonResult result = playComparison(plan, nullptr, nullptr);
        gains += result.state == SprtAcceptsH1;
        undecided += result.state == SprtUndecided;
        pairs += static_cast<double>(result.outcomes.pairs);
        ASSERT_EQ(result.droppedPairs, 0);
    }
    printf("random against random: false gains %.4f, mean pairs %.1f\n", static_cast<double>(gains) / RUNS,
           pairs / RUNS);
    EXPECT_EQ(undecided, 0);
    EXPECT_NEAR(static_cast<double>(gains) / RUNS, 0.05, 0.015);
}

// Rock against scissors, each against opponents who throw k scissors and
// the rest rock: A gains a point on B at every throw, so every pair differs
// by the same half of the match, however far apart the pairs' scores are.
// Worked out as one score less the other, some of those differences would
// come a last bit apart and hide that the pairs do not spread.
TEST(ComparisonTest, PairsOfOneDifferenceDoNotSpreadWhateverTheirScores)
{
    ComparisonPlan plan;
    std::string error;
    ASSERT_TRUE(addContenders("rock,scissors", EnemySide, &plan.run.enemies, &error)) << error;
    for (int k : {0, 3, 7, 11, 13, 19}) {
        auto hands = std::make_shared<std::vector<Hand>>();
        for (int i = 0; i < 20; ++i)
            hands->push_back(i < k ? Scissors : Rock);
        plan.run.players.push_back(Contender{"recorded:" + std::to_string(k), StrategyRecorded, hands, nullptr});
    }
    plan.run.seed = 7;
    plan.run.matches = 3;
    plan.run.form = throwsForm(20);
    plan.run.jobs = 1;
    plan.eachOther = false;
    plan.sequential = false;
    plan.pathEvery = 1;
    planComparison(&plan);
    const ComparisonResult result = playComparison(plan, nullptr, nullptr);
    const PairedDifference paired = pairedDifference(&result.sums);
    EXPECT_EQ(paired.pairs, 18);
    EXPECT_EQ(paired.spread, SpreadNone);
    EXPECT_EQ(paired.difference, 0.5);
    EXPECT_EQ(paired.normalisedElo, INFINITY);
}

// The pairs are counted in their fixed order whatever the workers do: the
// same stop, figures and path for one worker and for seven, though the
// seven play other matches past the stop.
TEST(ComparisonTest, TheStopIsTheSameForAnyNumberOfWorkers)
{
    for (uint32_t seed : {3u, 4u, 5u}) {
        ComparisonPlan one = randomAgainstRandom(seed), seven = randomAgainstRandom(seed);
        seven.run.jobs = 7;
        const ComparisonResult a = playComparison(one, nullptr, nullptr);
        const ComparisonResult b = playComparison(seven, nullptr, nullptr);
        EXPECT_EQ(a.state, b.state) << seed;
        EXPECT_EQ(a.outcomes.pairs, b.outcomes.pairs) << seed;
        EXPECT_EQ(a.matches, b.matches) << seed;
        EXPECT_EQ(a.logLikelihoodRatio, b.logLikelihoodRatio) << seed;
        EXPECT_EQ(a.sums.sumDifference, b.sums.sumDifference) << seed;
        ASSERT_EQ(a.path.size(), b.path.size()) << seed;
        for (size_t i = 0; i < a.path.size(); ++i)
            EXPECT_EQ(a.path[i].logLikelihoodRatio, b.path[i].logLikelihoodRatio) << seed << " " << i;
    }
}

// The live line names A and B and the test's bounds, the test first, so
// that a narrow terminal, which cuts the line's end, keeps them.
TEST(ComparisonTest, TheLiveLineSaysWhoIsWhoAndTheTestComesFirst)
{
    ComparisonPlan plan = randomAgainstRandom(3);
    const ComparisonResult result = playComparison(plan, nullptr, nullptr);
    const std::string line = comparisonStatus(plan, result);
    char head[64];
    snprintf(head, sizeof head, "match %lld of 10000: LLR ", static_cast<long long>(result.matches));
    EXPECT_EQ(line.rfind(head, 0), 0u) << line;
    char bounds[64];
    snprintf(bounds, sizeof bounds, " of %.2f..%.2f, A ", result.limits.lower, result.limits.upper);
    EXPECT_NE(line.find(bounds), std::string::npos) << line;
    EXPECT_NE(line.find(" B "), std::string::npos) << line;
    EXPECT_NE(line.find(", nElo "), std::string::npos) << line;
    plan.sequential = false;
    const std::string fixed = comparisonStatus(plan, result);
    EXPECT_EQ(fixed.find("LLR"), std::string::npos) << fixed;
    EXPECT_NE(fixed.find(": A "), std::string::npos) << fixed;
}
