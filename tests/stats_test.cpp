#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include <math.h>
#include <stdio.h>

#include <set>

#include "field/contender.h"
#include "figures/interval.h"
#include "match/match_seconds.h"
#include "stats/options.h"
#include "stats/progress.h"
#include "stats/run.h"
#include "stats/text_cells.h"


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
        CommandLine{"AdjustUnknown", {"--adjust=bonferroni"}, ParseError, "--adjust: 'bonferroni'"},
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
    EXPECT_EQ(options.adjust, AdjustHolm);
    ASSERT_EQ(parse({"--adjust", "none"}, &options, &error), ParseRun);
    EXPECT_EQ(options.adjust, AdjustNone);

    ASSERT_EQ(parse({"--player", "rock,paper"}, &options, &error), ParseRun);
    EXPECT_EQ(options.matches, DEFAULT_CROSS_TABLE_MATCHES);
}
