#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include <math.h>
#include <stdio.h>

#include <set>

#include "stats/contender.h"
#include "stats/match_seconds.h"
#include "stats/options.h"
#include "stats/progress.h"
#include "stats/run.h"
#include "stats/statistics.h"
#include "stats/text_cells.h"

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

TEST(MatchIntervalTest, SensibleAtTheEdges)
{
    // Every game won: no spread; the Wilson interval on the games.
    const MatchInterval all = intervalOf({{300, 300}, {300, 300}});
    EXPECT_EQ(all.rate, 1.0);
    EXPECT_EQ(all.designEffect, 1.0);
    EXPECT_NEAR(all.interval.low, 600.0 / (600.0 + Z_95 * Z_95), 1e-12);
    EXPECT_EQ(all.interval.high, 1.0);

    const MatchInterval none = intervalOf({{0, 300}, {0, 300}, {0, 300}});
    EXPECT_EQ(none.rate, 0.0);
    EXPECT_EQ(none.interval.low, 0.0);
    EXPECT_GT(none.interval.high, 0.0);

    // One match: no spread to read, so the games are taken as independent.
    const MatchInterval one = intervalOf({{150, 300}});
    const Interval wilson = wilsonInterval(150, 300, Z_95);
    EXPECT_EQ(one.interval.low, wilson.low);
    EXPECT_EQ(one.interval.high, wilson.high);

    // No decisive game at all.
    const MatchInterval empty = intervalOf({{0, 0}, {0, 0}});
    EXPECT_EQ(empty.interval.low, 0.0);
    EXPECT_EQ(empty.interval.high, 1.0);
}

TEST(MatchIntervalTest, WidensWhenMatchesScatterMoreThanGames)
{
    // Matches won whole or lost whole: 100 games each, half the matches
    // won. Their rates spread as one coin a match, not a hundred: the
    // design effect is n / (n - 1) * 100, the interval ten times wider.
    std::vector<std::pair<int64_t, int64_t>> matches;
    for (int i = 0; i < 40; ++i)
        matches.push_back({i % 2 == 0 ? 100 : 0, 100});
    const MatchInterval clustered = intervalOf(matches);
    EXPECT_NEAR(clustered.designEffect, 40.0 / 39.0 * 100.0, 1e-9);
    const double effective = 4000 / clustered.designEffect;
    const Interval expected = wilsonInterval(effective / 2, effective, Z_95);
    EXPECT_NEAR(clustered.interval.low, expected.low, 1e-12);
    EXPECT_NEAR(clustered.interval.high, expected.high, 1e-12);
    // About 39 coins' worth: 0.35 to 0.65, where 4000 games would give 0.485.
    EXPECT_LT(clustered.interval.low, 0.36);
    // Identical matches never narrow the interval below the games' own.
    const MatchInterval same = intervalOf({{29, 30}, {29, 30}, {29, 30}});
    EXPECT_EQ(same.designEffect, 1.0);
}

TEST(MatchSecondsTest, MixIsAFixedNonLinearBijection)
{
    // 1, xor 1 >> 16: 1; times 0x7feb352d: 0x7feb352d; xor itself >> 15:
    // 0x7febcafb; times 0x846ca68b: 0x6889f849; xor itself >> 16: 0x688990c0.
    EXPECT_EQ(mixSecond(0), 0u);
    EXPECT_EQ(mixSecond(1), 0x688990c0u);
    EXPECT_EQ(matchSecond(4294967295u, 1), mixSecond(0));
    // No two of a run's seconds coincide, even across the wrap.
    std::set<uint32_t> seen;
    for (int64_t i = 0; i < 100000; ++i)
        seen.insert(matchSecond(4294967295u - 50000u, i));
    EXPECT_EQ(seen.size(), 100000u);
    // Not linear: mix(a) + mix(b) differs from mix(a + b) in general.
    EXPECT_NE(mixSecond(1) + mixSecond(2), mixSecond(3));
}

// Against the uniformly random player every enemy wins one half. Over
// many runs at fixed seeds, the 95% interval must cover one half in about
// 95% of them, and the runs' win totals must spread as a binomial's: the
// sum of their squared z-scores is chi-square on as many degrees of
// freedom as runs (bounds: SciPy's chi2.ppf(0.001 / 0.999, 400)).
class CoverageTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(CoverageTest, IntervalCoversOneHalfAndTotalsSpreadAsABinomial)
{
    const int RUNS = 400;
    const int64_t MATCHES = 500;
    RunPlan plan;
    std::string error;
    ASSERT_TRUE(addContenders(std::to_string(GetParam()).c_str(), EnemySide, &plan.enemies, &error));
    ASSERT_TRUE(addContenders("random", PlayerSide, &plan.players, &error));
    plan.matches = MATCHES;
    plan.rounds = 10;
    plan.games = 30;
    int covered = 0;
    double squaredZ = 0.0;
    for (int run = 0; run < RUNS; ++run) {
        plan.seed = 1700000000u + static_cast<uint32_t>(run) * static_cast<uint32_t>(MATCHES);
        const PairingTally tally = playRun(plan, nullptr, nullptr)[0];
        const MatchInterval interval = matchInterval(&tally.matchSums);
        covered += interval.interval.low <= 0.5 && 0.5 <= interval.interval.high;
        const double games = static_cast<double>(tally.games);
        const double z = (static_cast<double>(tally.enemyWins) - games / 2) / sqrt(games / 4);
        squaredZ += z * z;
    }
    EXPECT_GE(covered, RUNS * 92 / 100);
    EXPECT_LE(covered, RUNS * 98 / 100);
    EXPECT_GT(squaredZ, 318.2596);
    EXPECT_LT(squaredZ, 493.1318);
}

INSTANTIATE_TEST_SUITE_P(EveryEnemyType, CoverageTest, ::testing::Range(1, 6));

TEST(TextCellsTest, PValuesCountsAndPlurals)
{
    EXPECT_EQ(pValueText(0.4861), "0.49");
    EXPECT_EQ(pValueText(1.3e-05), "1.3e-05");
    EXPECT_EQ(pValueText(3e-7), "<1e-6");
    EXPECT_EQ(pValueText(NAN), "n/a");
    EXPECT_EQ(compactCount(999), "999");
    EXPECT_EQ(compactCount(300000), "300k");
    EXPECT_EQ(compactCount(4500000), "4M");
    EXPECT_EQ(counted(1, "match", "matches"), "1 match");
    EXPECT_EQ(counted(2, "match", "matches"), "2 matches");
}

TEST(SparklineTest, HeightsAreSharesOfThePeakToTheNearestEighth)
{
    std::vector<double> shares(31);
    shares[0] = 0.4;
    shares[1] = 0.2;
    shares[2] = 0.05;
    shares[3] = 0.02;
    EXPECT_EQ(sparkline(shares, 0.4), "█▄▁");
    shares[30] = 0.4;
    // Count 3 falls below a sixteenth of the peak: spaces from 3 to 29.
    EXPECT_EQ(sparkline(shares, 0.8), "▄▂▁" + std::string(27, ' ') + "▄");
}

TEST(ProgressLineTest, FitsEveryWidthInOneLine)
{
    for (int columns : {1, 5, 20, 30, 40, 58, 80, 200, 1000}) {
        char line[600];
        formatProgressLine(0.456, 12.3, columns, line, sizeof line);
        EXPECT_LT(strlen(line), static_cast<size_t>(columns)) << columns;
        if (columns >= 40) {
            EXPECT_NE(strstr(line, "45%  about 12 s left"), nullptr) << line;
        }
        if (columns >= 58) {
            EXPECT_EQ(line[0], '[') << line;
        }
    }
}

// A recorded file in a fresh temporary file.
static std::string recordedFile(const char *name, const char *text)
{
    const std::string path = std::string(::testing::TempDir()) + name;
    FILE *file = fopen(path.c_str(), "wb");
    fputs(text, file);
    fclose(file);
    return path;
}

TEST(RecordedFileTest, ReadsHandsAndSaysWhereABadOneIs)
{
    std::vector<Hand> hands;
    std::string error;
    ASSERT_TRUE(loadRecordedHands(recordedFile("good.txt", "# a person's hands\nr S\tp\n\n  PrS\n").c_str(),
                                  &hands, &error))
        << error;
    EXPECT_EQ(hands, (std::vector<Hand>{Rock, Scissors, Paper, Paper, Rock, Scissors}));

    struct {
        const char *file;
        const char *text;
        const char *message;
    } const bad[] = {
        {"empty.txt", "# nothing but a comment\n \n", "no hand in it"},
        {"bad.txt", "rsp\nrr\nr x\n", "line 3, column 3: 'x' is not a hand"},
        {"binary.txt", "r\x01", "line 1, column 2: byte 0x01 is not a hand"},
    };
    for (const auto &c : bad) {
        const std::string path = recordedFile(c.file, c.text);
        EXPECT_FALSE(loadRecordedHands(path.c_str(), &hands, &error)) << c.file;
        EXPECT_NE(error.find("recorded:" + path), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    EXPECT_FALSE(loadRecordedHands("/nonexistent/hands.txt", &hands, &error));
    EXPECT_NE(error.find("recorded:/nonexistent/hands.txt: cannot read"), std::string::npos) << error;
}

TEST(ContenderTest, NamesNumbersAllAndRecordedItems)
{
    std::vector<Contender> enemies;
    std::string error;
    ASSERT_TRUE(addContenders("3,markov,random", EnemySide, &enemies, &error));
    ASSERT_TRUE(addContenders("balanced", EnemySide, &enemies, &error));  // already there
    ASSERT_EQ(enemies.size(), 3u);
    EXPECT_EQ(enemies[0].kind, EnemyBalanced);
    EXPECT_EQ(enemies[1].kind, StrategyMarkov);
    EXPECT_EQ(enemies[2].kind, EnemyRandom);  // random is type 1 on the enemy side

    // The five types and the thirteen strategies other than random.
    EXPECT_EQ(allContenders(EnemySide).size(), 18u);
    EXPECT_EQ(allContenders(PlayerSide).size(), 14u);
    for (const Contender &player : allContenders(PlayerSide))
        EXPECT_GE(player.kind, StrategyRandom) << player.name;

    // A recorded file's path is taken whole, commas and all.
    const std::string path = recordedFile("with,comma.txt", "rp");
    std::vector<Contender> players;
    ASSERT_TRUE(addContenders(("rock,recorded:" + path).c_str(), PlayerSide, &players, &error)) << error;
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[1].name, "recorded:" + path);
    EXPECT_EQ(players[1].strategy().recordedCount, 2);

    EXPECT_FALSE(addContenders("counter-favourite", PlayerSide, &players, &error));
    EXPECT_NE(error.find("known: random, rock"), std::string::npos) << error;
    EXPECT_FALSE(addContenders("rock,,paper", PlayerSide, &players, &error));
}

struct CommandLine {
    const char *name;
    std::vector<std::string> arguments;
    ParseResult result;
    const char *errorNames;  // what the error message must name
};

void PrintTo(const CommandLine &c, std::ostream *out)
{
    *out << c.name;
}

class OptionsTest : public ::testing::TestWithParam<CommandLine> {};

static ParseResult parse(std::vector<std::string> words, StatsOptions *options, std::string *error)
{
    words.insert(words.begin(), "janken-stats");
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    return parseOptions(static_cast<int>(words.size()), argv.data(), options, error);
}

TEST_P(OptionsTest, ParsesOrNamesTheOffendingOption)
{
    const CommandLine &c = GetParam();
    StatsOptions options;
    std::string error;
    EXPECT_EQ(parse(c.arguments, &options, &error), c.result);
    if (c.result == ParseError) {
        EXPECT_NE(error.find(c.errorNames), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, OptionsTest,
    ::testing::Values(
        CommandLine{"Nothing", {}, ParseRun, ""},
        CommandLine{"EveryOption",
                    {"--type", "2", "-e", "markov,4", "-p", "all", "--matches=5", "--seed", "0", "--rounds", "3",
                     "--games=7", "--format", "json", "--svg", "x.svg", "--color=never"},
                    ParseRun, ""},
        CommandLine{"PerMatch", {"--per-match", "-f", "csv"}, ParseRun, ""},
        CommandLine{"Replay", {"--replay", "4294967295", "-t", "5", "-p", "rotate"}, ParseRun, ""},
        CommandLine{"Help", {"--help"}, ParseHelp, ""},
        CommandLine{"Version", {"-V"}, ParseVersion, ""},
        CommandLine{"TypeZero", {"--type", "0"}, ParseError, "--type"},
        CommandLine{"TypeSix", {"--type=6"}, ParseError, "--type"},
        CommandLine{"TypeByName", {"-t", "markov"}, ParseError, "--type"},
        CommandLine{"EnemyUnknown", {"--enemy", "clever"}, ParseError, "--enemy: 'clever'"},
        CommandLine{"EnemyTypeSix", {"--enemy", "6"}, ParseError, "--enemy: '6'"},
        CommandLine{"PlayerEnemyType", {"--player", "least-two"}, ParseError, "--player"},
        CommandLine{"RecordedMissing", {"--player", "recorded:/nonexistent"}, ParseError, "recorded:/nonexistent"},
        CommandLine{"MatchesZero", {"--matches", "0"}, ParseError, "--matches"},
        CommandLine{"MatchesTooMany", {"--matches", "100000001"}, ParseError, "--matches"},
        CommandLine{"MatchesHuge", {"--matches", "99999999999999999999999"}, ParseError, "--matches"},
        CommandLine{"RoundsZero", {"--rounds", "0"}, ParseError, "--rounds"},
        CommandLine{"GamesTooMany", {"--games", "101"}, ParseError, "--games"},
        CommandLine{"Jobs", {"-j", "7", "--jobs=256"}, ParseRun, ""},
        CommandLine{"JobsZero", {"--jobs", "0"}, ParseError, "--jobs: '0'"},
        CommandLine{"JobsTooMany", {"-j", "257"}, ParseError, "--jobs: '257'"},
        CommandLine{"JobsWord", {"--jobs=all"}, ParseError, "--jobs: 'all'"},
        CommandLine{"SeedPast32Bits", {"--seed", "4294967296"}, ParseError, "--seed"},
        CommandLine{"SeedNegative", {"--seed", "-1"}, ParseError, "--seed"},
        CommandLine{"ReplayNotANumber", {"--replay", "now"}, ParseError, "--replay"},
        CommandLine{"ReplayWithMatches", {"--replay", "5", "--matches", "3"}, ParseError, "--matches"},
        CommandLine{"ReplayWithSeed", {"--seed", "5", "--replay", "3"}, ParseError, "--seed"},
        CommandLine{"ReplayWithPerMatch", {"--replay", "3", "--per-match"}, ParseError, "--per-match"},
        CommandLine{"PerMatchWithSvg", {"--per-match", "--svg", "a.svg"}, ParseError, "--svg"},
        CommandLine{"FormatUnknown", {"--format", "xml"}, ParseError, "--format"},
        CommandLine{"ColorUnknown", {"--color", "sometimes"}, ParseError, "--color"},
        CommandLine{"MissingValue", {"--matches"}, ParseError, "--matches"},
        CommandLine{"MissingShortValue", {"-t3", "-s"}, ParseError, "--seed"},
        CommandLine{"ValueForAFlag", {"--per-match=yes"}, ParseError, "--per-match"},
        CommandLine{"UnknownLong", {"--speed", "3"}, ParseError, "--speed"},
        CommandLine{"UnknownShort", {"-x"}, ParseError, "-x"},
        CommandLine{"Argument", {"extra"}, ParseError, "extra"}),
    [](const ::testing::TestParamInfo<CommandLine> &info) { return std::string(info.param.name); });

TEST(OptionsDefaultsTest, TheJudgeRunOrACrossTable)
{
    StatsOptions options;
    std::string error;
    ASSERT_EQ(parse({"--type=3", "--type=3"}, &options, &error), ParseRun);
    ASSERT_EQ(options.enemies.size(), 1u);
    EXPECT_EQ(options.enemies[0].kind, EnemyBalanced);

    ASSERT_EQ(parse({}, &options, &error), ParseRun);
    ASSERT_EQ(options.enemies.size(), 5u);
    for (int t = 0; t < 5; ++t)
        EXPECT_EQ(options.enemies[static_cast<size_t>(t)].kind, t + 1);
    ASSERT_EQ(options.players.size(), 1u);
    EXPECT_EQ(options.players[0].kind, StrategyRandom);
    EXPECT_EQ(options.matches, 10000);
    EXPECT_EQ(options.rounds, 10);
    EXPECT_EQ(options.games, 30);
    EXPECT_FALSE(options.seedGiven);

    ASSERT_EQ(parse({"--player", "rock,paper"}, &options, &error), ParseRun);
    EXPECT_EQ(options.matches, DEFAULT_CROSS_TABLE_MATCHES);
}
