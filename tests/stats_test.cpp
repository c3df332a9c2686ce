#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "enemy/shuffled.h"
#include "stats/match_replay.h"
#include "stats/options.h"
#include "stats/report.h"
#include "stats/statistics.h"
#include "stats/type_tally.h"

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
    };
    for (const auto &c : cases)
        EXPECT_NEAR(chiSquareSurvival(c.statistic, c.degreesOfFreedom), c.survival, 1e-9)
            << c.statistic << " with " << c.degreesOfFreedom;
}

TEST(FairRoundWinsTest, IsBinomialThirtyHalf)
{
    double total = 0.0;
    for (int wins = 0; wins < ROUND_WIN_COUNTS; ++wins)
        total += fairRoundWinsProbability(wins);
    EXPECT_NEAR(total, 1.0, 1e-12);
    // C(30, 15) / 2^30 and C(30, 0) / 2^30.
    EXPECT_EQ(fairRoundWinsProbability(15), 155117520.0 / 1073741824.0);
    EXPECT_EQ(fairRoundWinsProbability(0), 1.0 / 1073741824.0);
    for (int wins = 0; wins <= 15; ++wins)
        EXPECT_EQ(fairRoundWinsProbability(wins), fairRoundWinsProbability(30 - wins)) << wins;
    EXPECT_EQ(fairRoundWinsProbability(31), 0.0);
}

static TypeTally tallyOfRounds(const std::vector<int64_t> &roundsWithWins)
{
    TypeTally tally;
    startTypeTally(&tally, 1);
    for (int wins = 0; wins < ROUND_WIN_COUNTS && wins < static_cast<int>(roundsWithWins.size());
         ++wins) {
        tally.roundsWithWins[wins] = roundsWithWins[wins];
        tally.rounds += roundsWithWins[wins];
        tally.enemyWins += wins * roundsWithWins[wins];
    }
    return tally;
}

TEST(FitToFairCoinTest, BinomialRoundsFitAndSkewedRoundsDoNot)
{
    std::vector<int64_t> binomial(ROUND_WIN_COUNTS);
    for (int wins = 0; wins < ROUND_WIN_COUNTS; ++wins)
        binomial[wins] = static_cast<int64_t>(100000 * fairRoundWinsProbability(wins) + 0.5);
    const TypeTally fair = tallyOfRounds(binomial);
    const Fit fairFit = fitToFairCoin(&fair);
    ASSERT_TRUE(fairFit.valid);
    EXPECT_GT(fairFit.pValue, 0.99);
    // Win counts 5 to 25 each expect five rounds or more; the tails are pooled.
    EXPECT_GE(fairFit.degreesOfFreedom, 17);
    EXPECT_LE(fairFit.degreesOfFreedom, 21);

    // The same rounds moved one win up: the mean is 16, far off.
    std::vector<int64_t> shifted(ROUND_WIN_COUNTS);
    for (int wins = 0; wins + 1 < ROUND_WIN_COUNTS; ++wins)
        shifted[wins + 1] = binomial[wins];
    const TypeTally skewed = tallyOfRounds(shifted);
    const Fit skewedFit = fitToFairCoin(&skewed);
    ASSERT_TRUE(skewedFit.valid);
    EXPECT_LT(skewedFit.pValue, 1e-12);
}

TEST(FitToFairCoinTest, TooFewRoundsGiveNoFit)
{
    std::vector<int64_t> four(ROUND_WIN_COUNTS);
    four[15] = 4;
    const TypeTally tally = tallyOfRounds(four);
    EXPECT_FALSE(fitToFairCoin(&tally).valid);
}

TEST(RoundWinsTest, MeanAndSampleStandardDeviation)
{
    std::vector<int64_t> rounds(ROUND_WIN_COUNTS);
    rounds[10] = 1;
    rounds[20] = 1;
    const TypeTally tally = tallyOfRounds(rounds);
    EXPECT_DOUBLE_EQ(meanRoundWins(&tally), 15.0);
    EXPECT_DOUBLE_EQ(sdRoundWins(&tally), 7.0710678118654755);
}

TEST(SparklineTest, HeightsAreSharesOfThePeakToTheNearestEighth)
{
    double shares[ROUND_WIN_COUNTS] = {};
    shares[0] = 0.4;
    shares[1] = 0.2;
    shares[2] = 0.05;
    shares[3] = 0.02;
    char line[3 * ROUND_WIN_COUNTS + 1];
    drawSparkline(shares, 0.4, line);
    EXPECT_EQ(std::string(line), "█▄▁");
    shares[30] = 0.4;
    drawSparkline(shares, 0.8, line);
    EXPECT_EQ(std::string(line), "▄▂▁" + std::string(ROUND_WIN_COUNTS - 4, ' ') + "▄");
}

// Runs after other matches in the same process, so the deck is not where a
// fresh process has it.
TEST(MatchReplayTest, SameSecondSameMatchWhateverWasPlayedBefore)
{
    for (int32_t type = 1; type <= ENEMY_TYPE_COUNT; ++type) {
        MatchRecord first[ROUND_COUNT];
        MatchRecord again[ROUND_COUNT];
        playMatchAt(1767225600u, type, first);
        playMatchAt(1767225601u, type, again);
        deckRemaining = 1;
        playMatchAt(1767225600u, type, again);
        EXPECT_EQ(memcmp(first, again, sizeof first), 0) << "type " << type;
        for (const MatchRecord &round : first) {
            EXPECT_EQ(round.playerWins + round.enemyWins, 30);
            EXPECT_EQ(round.enemyType, type);
        }
    }
}

TEST(TypeTallyTest, AddsEveryRoundOfAMatch)
{
    MatchRecord rounds[ROUND_COUNT] = {};
    for (int round = 0; round < ROUND_COUNT; ++round) {
        rounds[round].enemyWins = round;
        rounds[round].playerWins = 30 - round;
        rounds[round].playerHands[Rock] = 40;
        rounds[round].playerHands[Paper] = 5;
        rounds[round].enemyHands[Scissors] = 45;
    }
    TypeTally tally;
    startTypeTally(&tally, 4);
    addMatch(&tally, rounds);
    addMatch(&tally, rounds);

    EXPECT_EQ(tally.enemyType, 4);
    EXPECT_EQ(tally.matches, 2);
    EXPECT_EQ(tally.rounds, 20);
    EXPECT_EQ(tally.games, 600);
    EXPECT_EQ(tally.attempts, 900);
    EXPECT_EQ(tally.enemyWins, 90);
    EXPECT_EQ(tally.enemyHands[Scissors], 900);
    for (int wins = 0; wins < ROUND_WIN_COUNTS; ++wins)
        EXPECT_EQ(tally.roundsWithWins[wins], wins < ROUND_COUNT ? 2 : 0) << wins;
}

struct CommandLine {
    const char *name;
    std::vector<std::string> arguments;
    ParseResult result;
    const char *errorNames;  // what the error message must name
};

class OptionsTest : public ::testing::TestWithParam<CommandLine> {};

TEST_P(OptionsTest, ParsesOrNamesTheOffendingOption)
{
    const CommandLine &c = GetParam();
    std::vector<std::string> words = {"janken-stats"};
    words.insert(words.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    StatsOptions options;
    char error[256] = "";

    EXPECT_EQ(parseOptions(static_cast<int>(words.size()), argv.data(), &options, error, sizeof error),
              c.result);
    if (c.result == ParseError) {
        EXPECT_NE(strstr(error, c.errorNames), nullptr) << error;
        EXPECT_EQ(strchr(error, '\n'), nullptr) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, OptionsTest,
    ::testing::Values(
        CommandLine{"Nothing", {}, ParseRun, ""},
        CommandLine{"EveryOption", {"--type", "2", "-t3", "--matches=5", "--seed", "0", "--format", "json"}, ParseRun, ""},
        CommandLine{"Replay", {"--replay", "4294967295", "-t", "5"}, ParseRun, ""},
        CommandLine{"Help", {"--help"}, ParseHelp, ""},
        CommandLine{"Version", {"-V"}, ParseVersion, ""},
        CommandLine{"TypeZero", {"--type", "0"}, ParseError, "--type"},
        CommandLine{"TypeSix", {"--type=6"}, ParseError, "--type"},
        CommandLine{"TypeNotANumber", {"-t", "x"}, ParseError, "--type"},
        CommandLine{"TypeSigned", {"--type", "+1"}, ParseError, "--type"},
        CommandLine{"MatchesZero", {"--matches", "0"}, ParseError, "--matches"},
        CommandLine{"MatchesTooMany", {"--matches", "100000001"}, ParseError, "--matches"},
        CommandLine{"MatchesHuge", {"--matches", "99999999999999999999999"}, ParseError, "--matches"},
        CommandLine{"MatchesEmpty", {"--matches="}, ParseError, "--matches"},
        CommandLine{"SeedPast32Bits", {"--seed", "4294967296"}, ParseError, "--seed"},
        CommandLine{"SeedNegative", {"--seed", "-1"}, ParseError, "--seed"},
        CommandLine{"ReplayNotANumber", {"--replay", "now"}, ParseError, "--replay"},
        CommandLine{"ReplayWithMatches", {"--replay", "5", "--matches", "3"}, ParseError, "--matches"},
        CommandLine{"ReplayWithSeed", {"--seed", "5", "--replay", "3"}, ParseError, "--seed"},
        CommandLine{"FormatUnknown", {"--format", "xml"}, ParseError, "--format"},
        CommandLine{"MissingValue", {"--matches"}, ParseError, "--matches"},
        CommandLine{"MissingShortValue", {"-t3", "-s"}, ParseError, "--seed"},
        CommandLine{"ValueForAFlag", {"--help=yes"}, ParseError, "--help"},
        CommandLine{"UnknownLong", {"--speed", "3"}, ParseError, "--speed"},
        CommandLine{"UnknownShort", {"-x"}, ParseError, "-x"},
        CommandLine{"Argument", {"extra"}, ParseError, "extra"}),
    [](const ::testing::TestParamInfo<CommandLine> &info) { return std::string(info.param.name); });

TEST(OptionsDefaultsTest, AllFiveTypesTenThousandMatches)
{
    char name[] = "janken-stats";
    char type[] = "--type=3";
    char again[] = "--type=3";
    char *argv[] = {name, type, again, nullptr};
    StatsOptions options;
    char error[256];
    ASSERT_EQ(parseOptions(3, argv, &options, error, sizeof error), ParseRun);
    EXPECT_EQ(options.typeCount, 1);
    EXPECT_EQ(options.types[0], 3);

    ASSERT_EQ(parseOptions(1, argv, &options, error, sizeof error), ParseRun);
    EXPECT_EQ(options.typeCount, 5);
    for (int t = 0; t < 5; ++t)
        EXPECT_EQ(options.types[t], t + 1);
    EXPECT_EQ(options.matches, 10000);
    EXPECT_FALSE(options.seedGiven);
    EXPECT_FALSE(options.formatGiven);
}
