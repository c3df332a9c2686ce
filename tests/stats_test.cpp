#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>

#include "field/contender.h"
#include "figures/interval.h"
#include "match/match_seconds.h"
#include "stats/data_rows.h"
#include "stats/options.h"
#include "stats/progress.h"
#include "stats/report.h"
#include "stats/run.h"
#include "stats/text_cells.h"


TEST(MatchSecondsTest, MixIsAFixedNonLinearBijection)
{
    // 1, xor 1 >> 16: 1; times 0x7feb352d: 0x7feb352d; xor itself >> 15:
    // 0x7febcafb; times 0x846ca68b: 0x6889f849; xor itself >> 16: 0x688990c0.
    EXPECT_EQ(mixSecond(0), 0u);
    EXPECT_EQ(mixSecond(1), 0x688990c0u);
    // Match i at mix(mix(S) + i): mix(0) is 0, so seed 0 plays mix(i).
    EXPECT_EQ(matchSecond(0, 1), 0x688990c0u);
    EXPECT_EQ(matchSecond(1, 0), mixSecond(0x688990c0u));
    EXPECT_EQ(matchSecond(1, 5), mixSecond(0x688990c0u + 5u));
    // No two of a run's seconds coincide.
    std::set<uint32_t> seen;
    for (int64_t i = 0; i < 100000; ++i)
        seen.insert(matchSecond(4294967295u, i));
    EXPECT_EQ(seen.size(), 100000u);
    // Not linear: mix(a) + mix(b) differs from mix(a + b) in general.
    EXPECT_NE(mixSecond(1) + mixSecond(2), mixSecond(3));
}

TEST(MatchSecondsTest, RunsAtNeighbouringSeedsShareNoMatch)
{
    // A rerun a second later, or a hundred of them: a hundred runs of
    // 10000 matches at seeds S to S + 99 play a million different seconds.
    // By chance two runs' stretches of mix(S) + i would meet with
    // probability about 4950 * 2 * 10^4 / 2^32, 2%; at S + i they would
    // share all but one match with the next run.
    std::vector<uint32_t> seconds;
    for (uint32_t seed = 1767225600u; seed < 1767225700u; ++seed) {
        for (int64_t i = 0; i < 10000; ++i)
            seconds.push_back(matchSecond(seed, i));
    }
    std::sort(seconds.begin(), seconds.end());
    EXPECT_EQ(std::unique(seconds.begin(), seconds.end()), seconds.end());
}

// The interval's coverage by a table of pairings: the enemy types against
// the random player, whose true rate is one half, and pairings of the
// field whose matches vary less than a binomial ("steady": standard errors
// from a quarter of a binomial's, markov against beat-frequent, to 0.8) or
// more ("scattered": 1.3 and 2.4 times), their true rate measured by a
// long run at a seed of its own. Matches of one round of 30 games keep the
// test short; the runs are at neighbouring seeds, which must not repeat
// each other's matches.
//
// Tolerance: with RUNS = 2000 runs of a true 95% interval the number that
// cover is Binomial(2000, 0.95), sd 9.7 runs or 0.49%; 93% to 97% is 4.1
// sd either side, which a true 95% leaves with probability 4e-5 (1e-3
// over the table's 36 sizes). The faults that this holds off sit far
// outside: a normal quantile at 10 matches covers about 91%, a design
// effect floored at 1 covers 99-100% where the matches are steady.
//
// Left out, because a few matches cannot show it: pairings whose matches
// now and then go another way whole (markov wins nearly every game of one
// match in eight against win-stay-lose-shift) are skewed far beyond what
// ten matches reveal, and cover less at 10 and 100 matches.
struct CoverageCase {
    const char *name;
    const char *enemy;
    const char *player;
};

void PrintTo(const CoverageCase &c, std::ostream *out)
{
    *out << c.name;
}

class CoverageTest : public ::testing::TestWithParam<CoverageCase> {};

static RunPlan coveragePlan(const CoverageCase &c, int64_t matches, uint32_t seed)
{
    RunPlan plan;
    std::string error;
    EXPECT_TRUE(addContenders(c.enemy, EnemySide, &plan.enemies, &error)) << error;
    EXPECT_TRUE(addContenders(c.player, PlayerSide, &plan.players, &error)) << error;
    plan.matches = matches;
    plan.form.rounds = 1;
    plan.form.gamesPerRound = 30;
    plan.seed = seed;
    return plan;
}

TEST_P(CoverageTest, NinetyFiveOfAHundredRunsCoverTheTrueRate)
{
    const CoverageCase &c = GetParam();
    const int RUNS = 2000;
    const bool againstRandom = strcmp(c.player, "random") == 0;
    double truth = 0.5;
    if (!againstRandom) {
        const PairingTally tally = playRun(coveragePlan(c, 200000, 0x5eed5eedu), nullptr, nullptr)[0];
        truth = static_cast<double>(tally.enemyWins) / static_cast<double>(tally.games);
    }
    // Against the random player every game is a fair coin, and runs that
    // shared matches would pile up: all runs' wins together must be
    // Binomial(games, 1/2) to within 3.29 sd (two-sided 0.001).
    int64_t allWins = 0, allGames = 0;
    for (int64_t matches : {10, 100, 1000}) {
        int covered = 0;
        for (int run = 0; run < RUNS; ++run) {
            const uint32_t seed = 1700000000u + static_cast<uint32_t>(run);
            const PairingTally tally = playRun(coveragePlan(c, matches, seed), nullptr, nullptr)[0];
            const MatchInterval rate = matchInterval(&tally.matchSums);
            covered += rate.interval.low <= truth && truth <= rate.interval.high;
            allWins += tally.enemyWins;
            allGames += tally.games;
        }
        const double coverage = static_cast<double>(covered) / RUNS;
        printf("coverage %s at %lld matches: %.2f%% (true rate %.4f)\n", c.name, static_cast<long long>(matches),
               100.0 * coverage, truth);
        EXPECT_GE(coverage, 0.93) << matches << " matches";
        EXPECT_LE(coverage, 0.97) << matches << " matches";
    }
    if (againstRandom) {
        const double games = static_cast<double>(allGames);
        EXPECT_LT(fabs(static_cast<double>(allWins) - games / 2) / sqrt(games / 4), 3.29);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pairings, CoverageTest,
    ::testing::Values(CoverageCase{"Random", "1", "random"}, CoverageCase{"CounterFavourite", "2", "random"},
                      CoverageCase{"Balanced", "3", "random"}, CoverageCase{"Shuffled", "4", "random"},
                      CoverageCase{"LeastTwo", "5", "random"},
                      CoverageCase{"SteadyMarkovAgainstBeatFrequent", "markov", "beat-frequent"},
                      CoverageCase{"SteadySwitchAgainstRock", "switch", "rock"},
                      CoverageCase{"SteadyMarkovAgainstMarkov", "markov", "markov"},
                      CoverageCase{"SteadyShuffledAgainstBeatFrequent", "4", "beat-frequent"},
                      CoverageCase{"SteadyLeastTwoAgainstRotate", "5", "rotate"},
                      CoverageCase{"ScatteredMarkovAgainstSwitch", "markov", "switch"},
                      CoverageCase{"ScatteredCopyLastAgainstMarkov", "copy-last", "markov"}),
    [](const ::testing::TestParamInfo<CoverageCase> &info) { return std::string(info.param.name); });

TEST(TextCellsTest, PValuesCountsAndPlurals)
{
    EXPECT_EQ(pValueText(0.4861), "0.49");
    // A column of them keeps one precision: not "0.9" beside "0.55".
    EXPECT_EQ(pValueText(0.9), "0.90");
    EXPECT_EQ(pValueText(0.1), "0.10");
    EXPECT_EQ(pValueText(0.01), "0.01");
    EXPECT_EQ(pValueText(0.0034), "0.0034");
    EXPECT_EQ(pValueText(1.3e-05), "1.3e-05");
    EXPECT_EQ(pValueText(3e-7), "<1e-6");
    EXPECT_EQ(pValueText(NAN), "n/a");
    // Rounded to the nearest, in at most four characters.
    const struct {
        int64_t count;
        const char *text;
    } counts[] = {
        {0, "0"},        {999, "999"},      {1000, "1k"},      {1499, "1k"},       {1500, "2k"},
        {14970, "15k"},  {29400, "29k"},    {300000, "300k"},  {999499, "999k"},   {999500, "1M"},
        {4499999, "4M"}, {4500000, "5M"},   {300000000, "300M"},
    };
    for (const auto &c : counts)
        EXPECT_EQ(compactCount(c.count), c.text) << c.count;
    EXPECT_EQ(counted(1, "match", "matches"), "1 match");
    EXPECT_EQ(counted(2, "match", "matches"), "2 matches");
}

TEST(DataRowsTest, NumbersReadBackExactlyAndCountsNeverTakeAnExponent)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {3e6, "3000000"},  // %g gave 3e+06 for a count of games
        {30000000.0, "30000000"},
        {-1500276.0, "-1500276"},
        {0.5, "0.5"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {9007199254740992.0, "9007199254740992"},  // 2^53: past it, whole numbers go back to the shortest form
        {1e300, "1e+300"},
        {NAN, ""},
    };
    for (const auto &c : cases) {
        const DataField field = numberField("x", c.value);
        EXPECT_EQ(field.value, c.text) << c.value;
        if (!field.value.empty()) {
            EXPECT_EQ(strtod(field.value.c_str(), nullptr), c.value) << c.text;
        }
    }
}

TEST(TextCellsTest, ShownTextIsUtf8WithNothingATerminalActsOn)
{
    const struct {
        const char *text;
        bool shown;
    } cases[] = {
        {"", true},
        {"command:python3 bot.py --depth 3", true},
        {"recorded:\xe6\x89\x8b.txt", true},      // 手
        {"\xf0\x9f\x98\x80 \xc2\xa0x", true},      // an emoji, a no-break space
        {"a\x1b[2J", false},                     // escape
        {"a\nb", false},
        {"a\tb", false},
        {"a\x7f", false},                         // DEL
        {"a\xc2\x9b" "2J", false},                 // U+009B, the C1 CSI
        {"a\x9b" "2J", false},                     // the same as a lone byte
        {"a\xe2\x80\xae" "b", false},              // U+202E, right-to-left override
        {"a\xe2\x81\xa6" "b", false},              // U+2066, left-to-right isolate
        {"\xc0\x9b", false},                      // an overlong ESC... of two bytes
        {"\xe0\x80\x9b", false},                  // ...and of three
        {"\xed\xa0\x80", false},                  // a surrogate
        {"\xf4\x90\x80\x80", false},              // past U+10FFFF
        {"\xe6\x89", false},                      // cut short
    };
    for (const auto &c : cases)
        EXPECT_EQ(isShownText(c.text), c.shown) << c.text;
}

TEST(WrappedParagraphsTest, BreaksOnlyBetweenWordsWithinTheWidth)
{
    struct Case {
        const char *name;
        const char *text;
        size_t width, indent;
        const char *wrapped;
    };
    const Case cases[] = {
        {"fits", "one two three\n", 20, 0, "one two three\n"},
        {"a word that would end past the width goes down whole", "one two three\n", 10, 0, "one two\nthree\n"},
        {"a word ending at the width stays", "one two three\n", 13, 0, "one two three\n"},
        {"the lines wrapped onto are indented", "aa bb cc dd\n", 7, 2, "aa bb\n  cc dd\n"},
        {"a line's own leading spaces stay", "   aa bb cc\n", 8, 5, "   aa bb\n     cc\n"},
        {"a word wider than a line has one of its own", "a abcdefghij b\n", 5, 0, "a\nabcdefghij\nb\n"},
        {"each line on its own, blank ones kept", "aa bb\n\ncc dd\n", 5, 0, "aa bb\n\ncc dd\n"},
        {"runs of spaces between words are one", "aa   bb cc\n", 5, 0, "aa bb\ncc\n"},
        {"no line end where the text has none", "aa bb cc", 5, 0, "aa bb\ncc"},
        {"a character of UTF-8 is one column", "\xe2\x96\x81\xe2\x96\x82 ab cd\n", 5, 0,
         "\xe2\x96\x81\xe2\x96\x82 ab\ncd\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wrappedParagraphs(c.text, c.width, c.indent), c.wrapped) << c.name;
    EXPECT_EQ(proseWidth(200), 79u);
    EXPECT_EQ(proseWidth(80), 79u);
    EXPECT_EQ(proseWidth(60), 59u);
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
    char line[100];
    formatProgressLine(0.0, NAN, 80, line, sizeof line);
    EXPECT_NE(strstr(line, "  0%  no estimate yet"), nullptr) << line;
}

// A run as the progress line samples it, every tenth of a second: phases
// of matches, each at its own rate. At each sample, the estimate of the
// seconds left and the truth.
struct Phase {
    int64_t matches;
    double perSecond;
};

struct EstimatedRun {
    std::vector<double> seconds, estimated, truth, byMeanRate;
    size_t mostSamplesKept = 0;
};

static EstimatedRun estimatedRun(const std::vector<Phase> &phases)
{
    int64_t total = 0;
    double length = 0.0;
    for (const Phase &phase : phases) {
        total += phase.matches;
        length += static_cast<double>(phase.matches) / phase.perSecond;
    }
    EstimatedRun run;
    std::deque<ProgressSample> samples;
    for (int tick = 1; tick * 0.1 < length - 1e-9; ++tick) {
        const double now = tick * 0.1;
        double done = 0.0, start = 0.0;
        for (const Phase &phase : phases) {
            const double end = start + static_cast<double>(phase.matches) / phase.perSecond;
            done += std::min(static_cast<double>(phase.matches), std::max(0.0, (now - start) * phase.perSecond));
            start = end;
        }
        const int64_t whole = static_cast<int64_t>(done + 1e-6);
        samples.push_back({now, whole});
        run.seconds.push_back(now);
        run.estimated.push_back(estimateSecondsLeft(&samples, total));
        run.truth.push_back(length - now);
        // As the line once reckoned: the mean rate so far, and nothing else.
        const double fraction = static_cast<double>(whole) / static_cast<double>(total);
        run.byMeanRate.push_back(now / fraction - now);
        run.mostSamplesKept = std::max(run.mostSamplesKept, samples.size());
    }
    return run;
}

TEST(ProgressEstimateTest, ASteadyRunIsEstimatedExactly)
{
    std::deque<ProgressSample> none;
    EXPECT_TRUE(isnan(estimateSecondsLeft(&none, 100)));
    std::deque<ProgressSample> nothingDone = {{1.0, 0}, {2.0, 0}};
    EXPECT_TRUE(isnan(estimateSecondsLeft(&nothingDone, 100)));
    const EstimatedRun run = estimatedRun({{20000, 1000.0}});
    for (size_t i = 0; i < run.seconds.size(); ++i)
        EXPECT_NEAR(run.estimated[i], run.truth[i], 1e-6) << run.seconds[i];
    // Only the samples of the last few seconds are kept, however long the run.
    EXPECT_LE(run.mostSamplesKept, static_cast<size_t>(PROGRESS_RECENT_SECONDS * 10) + 2);
}

TEST(ProgressEstimateTest, WorkThatTurnsSlowerIsEstimatedAtItsOwnRate)
{
    // A quarter of the work in one second, then a pairing locked in draws
    // at a quarter of the pace: 5 s in all.
    const EstimatedRun run = estimatedRun({{8000, 8000.0}, {8000, 2000.0}});
    int checked = 0;
    for (size_t i = 0; i < run.seconds.size(); ++i) {
        // From when the slow second can have filled the window of late, half
        // the time so far.
        if (run.seconds[i] < 2.0 - 1e-9)
            continue;
        ++checked;
        EXPECT_NEAR(run.estimated[i], run.truth[i], 0.05 * run.truth[i] + 0.1) << run.seconds[i];
    }
    EXPECT_GT(checked, 5);
    // The mean rate so far said about half of what was left, at best.
    const size_t at = 20;  // 2.1 s in, 2.9 s left
    EXPECT_LT(run.byMeanRate[at], 0.5 * run.truth[at]);
    EXPECT_GT(run.estimated[run.seconds.size() - 6], run.byMeanRate[run.seconds.size() - 6] * 1.5);
}

TEST(ProgressEstimateTest, WorkThatTurnsFasterIsNeverPromisedSooner)
{
    // Slow first: the rate so far is kept, so the estimate is never below
    // what is left when the rest goes at the faster pace.
    const EstimatedRun run = estimatedRun({{4000, 1000.0}, {12000, 6000.0}});
    for (size_t i = 0; i < run.seconds.size(); ++i)
        EXPECT_GE(run.estimated[i], run.truth[i] - 0.1) << run.seconds[i];
}

TEST(ProgressEstimateTest, AStallMakesTheEstimateGrowAsItGoesOn)
{
    std::deque<ProgressSample> samples;
    double previous = 0.0;
    for (int tick = 1; tick <= 100; ++tick) {
        const double now = tick * 0.1;
        // 2000 matches in two seconds, then nothing more for eight.
        const int64_t done = tick <= 20 ? 100 * tick : 2000;
        samples.push_back({now, done});
        const double left = estimateSecondsLeft(&samples, 10000);
        if (tick > 21) {
            EXPECT_GT(left, previous) << now;
        }
        previous = left;
    }
    // At the rate of late, a hundred matches in the last eight seconds, not
    // the rate so far of 200 a second, which would say 40 s.
    EXPECT_GT(previous, 100.0);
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
    EXPECT_EQ(options.form.kind, FormDecisive);
    EXPECT_EQ(options.form.rounds, 10);
    EXPECT_EQ(options.form.gamesPerRound, 30);
    EXPECT_EQ(options.form.drawCap, 1000);
    EXPECT_FALSE(options.seedGiven);
    EXPECT_EQ(options.adjust, AdjustHolm);
    ASSERT_EQ(parse({"--adjust", "none"}, &options, &error), ParseRun);
    EXPECT_EQ(options.adjust, AdjustNone);

    ASSERT_EQ(parse({"--player", "rock,paper"}, &options, &error), ParseRun);
    EXPECT_EQ(options.matches, DEFAULT_CROSS_TABLE_MATCHES);
}

TEST(DistinctWithinTest, CutsToTheWidthAndNumbersWhatIsStillAlike)
{
    EXPECT_EQ(distinctWithin({"rrc", "bf", "rrc", "rrc"}, 10), (std::vector<std::string>{"rrc1", "bf", "rrc2", "rrc3"}));
    // Cut alike, then numbered within the width.
    EXPECT_EQ(distinctWithin({"program-one", "program-two", "rock"}, 8),
              (std::vector<std::string>{"program1", "program2", "rock"}));
    // A number that makes a name another already has is numbered again.
    const std::vector<std::string> shown = distinctWithin({"a", "a", "a1"}, 5);
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), 3u);
}

// A program's contender whose handshake has given `name`, without running it.
static Contender program(const std::string &command, const std::string &name)
{
    std::vector<Contender> added;
    std::string error;
    EXPECT_TRUE(addContenders(("command:" + command).c_str(), PlayerSide, &added, &error)) << error;
    added[0].program->setName(name);
    return added[0];
}

static std::string printed(const std::function<void(FILE *)> &print)
{
    FILE *file = tmpfile();
    print(file);
    std::string text;
    rewind(file);
    for (int c = fgetc(file); c != EOF; c = fgetc(file))
        text += static_cast<char>(c);
    fclose(file);
    return text;
}

static std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start = end + 1) )
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The tallies of a small field of built-in strategies, and the same plan
// with its players replaced by programs: the tables read only the names.
struct ProgramField {
    RunPlan plan;
    std::vector<PairingTally> tallies;

    ProgramField(const char *players, std::vector<Contender> programs)
    {
        std::string error;
        EXPECT_TRUE(addContenders("2,markov", EnemySide, &plan.enemies, &error));
        EXPECT_TRUE(addContenders(players, PlayerSide, &plan.players, &error));
        plan.seed = 7;
        plan.matches = 3;
        plan.form.rounds = 2;
        plan.form.gamesPerRound = 5;
        tallies = playRun(plan, nullptr, nullptr);
        plan.players = std::move(programs);
    }
};

TEST(NamesTest, ProgramsThatAnswerTheSameNameAreToldApart)
{
    std::vector<Contender> side = {program("./a", "echo"), program("./b", "echo"), program("./c", "rock")};
    std::string error;
    ASSERT_TRUE(addContenders("rock", PlayerSide, &side, &error));
    EXPECT_EQ(distinctNames(side), (std::vector<std::string>{"echo", "echo#2", "rock", "rock#2"}));
    EXPECT_EQ(side[1].command(), "./b");
    EXPECT_EQ(side[3].command(), "");
    // Before its handshake a program goes by its item.
    std::vector<Contender> fresh;
    ASSERT_TRUE(addContenders("command:./a", PlayerSide, &fresh, &error));
    EXPECT_EQ(distinctNames(fresh), (std::vector<std::string>{"command:./a"}));
}

TEST(CrossTableTest, ColumnsRowsAndLegendTellEveryProgramApart)
{
    ProgramField field("rock,paper,scissors",
                       {program("./one", "really-rough-copy"), program("./two", "ready-rock-cycler"),
                        program("./three", "really-rough-copy")});
    const std::string text =
        printed([&](FILE *out) { printCrossTable(out, false, AdjustHolm, 80, field.plan, field.tallies); });
    const std::vector<std::string> lines = linesOf(text);
    const auto header = std::find_if(lines.begin(), lines.end(),
                                     [](const std::string &l) { return l.rfind("enemy \\ player", 0) == 0; });
    ASSERT_NE(header, lines.end()) << text;
    std::istringstream words(header->substr(19));
    std::vector<std::string> columns{std::istream_iterator<std::string>(words), {}};
    ASSERT_EQ(columns.size(), 3u) << text;
    EXPECT_EQ(std::set<std::string>(columns.begin(), columns.end()).size(), 3u) << text;
    // Each column is explained by the label that the ranking uses too.
    const std::string labels[] = {"really-rough-copy", "ready-rock-cycler", "really-rough-copy#2"};
    for (size_t p = 0; p < 3; ++p) {
        EXPECT_NE(text.find(columns[p] + " = " + labels[p]), std::string::npos) << text;
    }
    EXPECT_NE(text.find("  really-rough-copy#2: './three'\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("command:./"), std::string::npos) << text;
}

TEST(CrossTableTest, BlocksFitTheWidth)
{
    ProgramField field("all", allContenders(PlayerSide));
    for (int width : {40, 60, 80, 140, 200}) {
        const std::string text =
            printed([&](FILE *out) { printCrossTable(out, false, AdjustHolm, width, field.plan, field.tallies); });
        const size_t expected = static_cast<size_t>(std::max(1, (width - 19) / 12));
        size_t widest = 0;
        for (const std::string &line : linesOf(text)) {
            // From 60 columns up every line fits; narrower, the ranking's
            // rows still take their 46.
            EXPECT_LE(line.size(), static_cast<size_t>(std::max(width, 60))) << width << ": " << line;
            if (line.rfind("enemy \\ player", 0) == 0) {
                std::istringstream words(line.substr(19));
                widest = std::max(widest, static_cast<size_t>(std::distance(
                                              std::istream_iterator<std::string>(words), {})));
                if (width >= 80) {
                    EXPECT_LE(line.size(), static_cast<size_t>(width)) << line;
                }
            }
        }
        EXPECT_EQ(widest, std::min(expected, field.plan.players.size())) << width;
    }
}

TEST(HeatMapTest, RowsComeInTheOrderGivenWithTheirNotes)
{
    ProgramField field("rock,paper", {});
    std::string error;
    ASSERT_TRUE(addContenders("rock,paper", PlayerSide, &field.plan.players, &error));
    const auto enemyRows = [](const std::string &svg) {
        std::vector<std::string> names;
        const std::string mark = "class=\"enemy\"";
        for (size_t at = svg.find(mark); at != std::string::npos; at = svg.find(mark, at + 1)) {
            const size_t start = svg.find('>', at) + 1;
            names.push_back(svg.substr(start, svg.find('<', start) - start));
        }
        return names;
    };
    // By default the rows follow the ranking, each noted with its rank and
    // field mean: markov wins nearly all against rock and paper, the
    // counter-favourite enemy less.
    const std::string ranked = printed([&](FILE *out) { writeHeatMap(out, AdjustHolm, field.plan, field.tallies); });
    EXPECT_EQ(enemyRows(ranked), (std::vector<std::string>{"markov", "2 counter-favourite"}));
    EXPECT_NE(ranked.find(">1  "), std::string::npos);
    EXPECT_NE(ranked.find(">2  "), std::string::npos);

    const std::string ordered = printed([&](FILE *out) {
        writeHeatMap(out, AdjustHolm, field.plan, field.tallies, {{0, "first"}, {1, ""}});
    });
    EXPECT_EQ(enemyRows(ordered), (std::vector<std::string>{"2 counter-favourite", "markov"}));
    EXPECT_NE(ordered.find("class=\"note\" x="), std::string::npos);
    EXPECT_NE(ordered.find(">first</text>"), std::string::npos);
    // Each row's cells are its own enemy's, wherever the row stands: the
    // counter-favourite's cells now come first, above markov's.
    const auto cellTop = [&](const std::string &enemy) {
        const size_t cell = ordered.find("data-enemy=\"" + enemy + "\" data-player=\"rock\"");
        EXPECT_NE(cell, std::string::npos) << enemy;
        return atoi(ordered.c_str() + ordered.find(" y=\"", cell) + 4);
    };
    EXPECT_LT(cellTop("counter-favourite"), cellTop("markov"));
    EXPECT_LT(ordered.find("data-enemy=\"counter-favourite\""), ordered.find("data-enemy=\"markov\""));
}
