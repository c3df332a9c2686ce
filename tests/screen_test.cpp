// janken-play's screen: text wrapped at word boundaries, commands broken
// only between words, and the summary's interval over the rounds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/shell_word.h"
#include "figures/interval.h"
#include "play/screen.h"
#include "play/summary.h"

namespace {

// Drives the screen and the session summary with a string as the output, then compares or searches
// the text that comes out. The wrapping tests check that string for exact breaks and line widths.
// The summary tests fill a SessionTotals by hand, pair it with freshly started Habits and print at
// 10000 columns, so that wrapping does not split the sentences they search for. A round is entered
// as enemy wins and games, and goes both into the sums over rounds and into the win counts, which
// have to agree. One test skips the printing and holds the interval's bounds against reference
// figures.
struct WrapCase {
    const char *name;
    int columns;
    std::vector<std::string> pieces;  // written one after another
    std::string shown;
};

TEST(ScreenTest, WrapsAtWordsKeepsIndentsAndCountsWideCharacters)
{
    // The widths sit close to the limit. "rock (グー)" is 9 characters but 11 columns, so at 10
    // columns it breaks before the bracket only if wide characters count double. "  two three)" is
    // exactly 12 columns with its indent and must still fit. In the new line case, "bbb ccc" stays
    // whole only if the 7 columns of the line before are forgotten.
    const WrapCase cases[] = {
        {"fits", 20, {"one two three\n"}, "one two three\n"},
        {"breaks between words", 8, {"aaa bbb ccc\n"}, "aaa bbb\nccc\n"},
        {"spaces at a break are dropped", 8, {"aaa bbb   ccc\n"}, "aaa bbb\nccc\n"},
        {"keeps the line's indent", 12, {"  (why: one two three)\n"}, "  (why: one\n  two three)\n"},
        {"a wide character takes two columns", 10, {"rock (グー) x\n"}, "rock\n(グー) x\n"},
        {"a word wider than a line is cut", 8, {"abcdefghijkl\n"}, "abcdefgh\nijkl\n"},
        {"a word written in two pieces stays whole", 8, {"ab", "cdef gh", "ij\n"}, "abcdef\nghij\n"},
        {"a prompt's last space waits for the key", 20, {"q stops: "}, "q stops: "},
        {"a new line starts with the full width", 8, {"aaaaaaa\nbbb ccc\n"}, "aaaaaaa\nbbb ccc\n"},
    };
    for (const WrapCase &c : cases) {
        std::string shown;
        // The screen keeps writing through this pointer, so the string is declared first and
        // outlives it.
        Screen screen(&shown, c.columns);
        for (const std::string &piece : c.pieces)
            screen.write(piece);
        // The prompt case has no newline at its end, so the text is compared only after the screen
        // has given out whatever it still holds.
        screen.flush();
        EXPECT_EQ(shown, c.shown) << c.name;
    }
    EXPECT_EQ(textColumns("グー"), 4);
    // Seven columns for "paper (", four for the two wide characters and one for the bracket.
    EXPECT_EQ(textColumns("paper (パー)"), 12);
}

TEST(ScreenTest, ACommandBreaksOnlyBetweenWordsAndEachBrokenLineGoesOn)
{
    // One argument holds spaces and the other an apostrophe as well, so unquoted the shell would
    // split or misread them.
    const std::string command =
        "janken-stats --replay 1767225600 --enemy " + shellWord("command:python3 my bot.py") + " --player " +
        shellWord("recorded:/a/it's my/h.txt");
    // Each word fits the narrowest line after its indent.
    for (const int columns : {34, 40, 80, 200}) {
        std::string shown;
        Screen screen(&shown, columns);
        // Left without a newline on purpose: the command has to end this line before it starts its
        // own. The 10 characters checked below are these 9 and that newline.
        screen.write("Open line");
        screen.command(command);
        ASSERT_EQ(shown.compare(0, 10, "Open line\n"), 0) << shown;
        // Joined again at the breaks, the lines give the command back.
        std::string joined;
        // Lines after a break are indented by four spaces, the first line by two.
        const std::string goesOn = std::string(SHELL_LINE_GOES_ON) + "\n    ";
        size_t start = 10 + 2;  // after the indent
        ASSERT_EQ(shown.compare(10, 2, "  "), 0) << shown;
        // A break replaces the one space between two words, so one space is put back for each.
        // Without a break the loop does nothing and the tail below is the whole command, with its
        // newline.
        for (size_t at; (at = shown.find(goesOn, start)) != std::string::npos; start = at + goesOn.size())
            joined += shown.substr(start, at - start) + " ";
        joined += shown.substr(start);
        EXPECT_EQ(joined, command + "\n") << columns;
        // The width covers all that is on a line, so the indent and the mark at a break count too.
        size_t lineStart = 0;
        for (size_t end; (end = shown.find('\n', lineStart)) != std::string::npos; lineStart = end + 1)
            EXPECT_LE(textColumns(shown.substr(lineStart, end - lineStart)), columns) << shown;
    }
}

// The figures between "95% interval " and "%,".
static bool printedInterval(const std::string &shown, double *low, double *high)
{
    const size_t at = shown.find("95% interval ");
    // Both figures must be read for success: "95% interval 69.2-100.0%" gives 69.2 and 100.0, the
    // hyphen being matched as text and not taken as a minus sign. If the phrase is missing, low
    // and high keep the caller's values.
    return at != std::string::npos && sscanf(shown.c_str() + at, "95%% interval %lf-%lf%%", low, high) == 2;
}

TEST(SummaryTest, TheIntervalTakesEachRoundAsOneUnit)
{
    // Rounds far apart in rate: taken as units, they spread the interval
    // beyond what their games alone would.
    const int64_t rounds[][2] = {{25, 30}, {5, 30}, {27, 30}, {3, 30}, {20, 30}, {10, 30}};
    SessionTotals totals = {6, 0, 0, 0, {}, false, 0};
    for (const auto &round : rounds) {
        addMatchSums(&totals.rounds, round[0], round[1]);
        totals.enemyWins += round[0];
        // Every game has a winner here, so 25 of 30 for the enemy leaves 5 for the person.
        totals.personWins += round[1] - round[0];
    }
    Habits habits;
    startHabits(&habits);
    std::string shown;
    Screen screen(&shown, 10000);
    printSummary(&screen, &totals, &habits);

    const MatchInterval expected = matchInterval(&totals.rounds);
    double low = 0;
    double high = 0;
    ASSERT_TRUE(printedInterval(shown, &low, &high)) << shown;
    // The summary prints one decimal, which can move a figure by 0.05; the rest is room for
    // floating point.
    EXPECT_NEAR(low, 100.0 * expected.interval.low, 0.051);
    EXPECT_NEAR(high, 100.0 * expected.interval.high, 0.051);
    EXPECT_NE(shown.find("It takes the 6 rounds, not the 180 games, as its units"), std::string::npos) << shown;
    // Six rounds are not few, and the rounds, not the games, set the width.
    EXPECT_EQ(shown.find("first impression"), std::string::npos) << shown;
    // That sentence belongs to an interval widened to what the games allow. Here the rounds
    // already give the wider one.
    EXPECT_EQ(shown.find("never narrower"), std::string::npos) << shown;
    EXPECT_NE(shown.find("The enemy won 90 of 180 games: 50.0%."), std::string::npos) << shown;
    // The games alone give a width of about 14.5 points around 50%, the rounds about 72.6 (13.7 to
    // 86.3). The extra point in the check is far more than rounding can account for.
    const Interval byGames = wilsonInterval(90, 180, Z_95);
    EXPECT_GT(high - low, 100.0 * (byGames.high - byGames.low) + 1.0) << shown;
}

TEST(SummaryTest, TheVerdictFollowsTheIntervalAndOneRoundIsTooFew)
{
    struct Case {
        const char *name;
        std::vector<std::pair<int64_t, int64_t>> rounds;
        const char *said;
    };
    // The enemy's share is 50%, 85% and 15% in the first three cases. The last is as lopsided as
    // 29 of 30, yet gets no verdict, because one round shows nothing of how rounds differ.
    const Case cases[] = {
        {"even", {{14, 30}, {16, 30}, {15, 30}}, ": no side is shown to be better.\n"},
        {"the enemy ahead", {{25, 30}, {26, 30}, {24, 30}, {27, 30}}, ": the enemy beats you."},
        {"the person ahead", {{4, 30}, {5, 30}, {3, 30}, {6, 30}}, ": you beat the enemy."},
        {"one round", {{29, 30}}, "Too few rounds to judge: "},
    };
    for (const Case &c : cases) {
        SessionTotals totals = {static_cast<int32_t>(c.rounds.size()), 0, 0, 0, {}, false, 0};
        for (const auto &round : c.rounds) {
            addMatchSums(&totals.rounds, round.first, round.second);
            totals.enemyWins += round.first;
            totals.personWins += round.second - round.first;
        }
        Habits habits;
        startHabits(&habits);
        std::string shown;
        Screen screen(&shown, 10000);
        printSummary(&screen, &totals, &habits);
        EXPECT_NE(shown.find(c.said), std::string::npos) << c.name << ": " << shown;
        double low = 0;
        double high = 0;
        // Checked both ways: two or more rounds must print an interval, and a single round must
        // not.
        EXPECT_EQ(printedInterval(shown, &low, &high), c.rounds.size() > 1) << c.name << ": " << shown;
    }
}

// Here full counts the complete rounds only, while rounds also holds one that was cut short, so
// full may be smaller than the size of rounds.
static SessionTotals totalsOf(const std::vector<std::pair<int64_t, int64_t>> &rounds, int32_t full)
{
    SessionTotals totals = {full, 0, 0, 0, {}, false, 0};
    for (const auto &round : rounds) {
        addMatchSums(&totals.rounds, round.first, round.second);
        totals.enemyWins += round.first;
        totals.personWins += round.second - round.first;
    }
    return totals;
}

// A negative times would turn into a huge size in the cast.
static std::vector<std::pair<int64_t, int64_t>> repeated(std::pair<int64_t, int64_t> round, int times)
{
    return std::vector<std::pair<int64_t, int64_t>>(static_cast<size_t>(times), round);
}

// The bounds are SciPy 1.10.1's: the exact binomial interval of all the
// games, beta.ppf(0.025, k, n - k + 1) and beta.ppf(0.975, k + 1, n - k),
// and the t interval over the rounds worked from its formula with t.isf.
TEST(SessionIntervalTest, NeverNarrowerThanTheGamesAllow)
{
    struct Case {
        const char *name;
        std::vector<std::pair<int64_t, int64_t>> rounds;
        double low, high;
    };
    // 299 of 300 games won. The rounds alone would put the low end near 0.989, but the games allow
    // 0.9816, so the lower figure is the one expected.
    std::vector<std::pair<int64_t, int64_t>> nearlyAllWon = repeated({30, 30}, 9);
    nearlyAllWon.push_back({29, 30});
    // With 10 wins in 10 games the low bound is the p for which p^10 = 0.025, about 0.6915; with
    // no wins it is mirrored to 0.3085 as the high bound.
    const Case cases[] = {
        // Rounds that agree leave the t interval no width at all.
        {"lost 10-0 over 2 rounds of 5", repeated({5, 5}, 2), 0.6915028921812392, 1.0},
        {"won 10-0 over 2 rounds of 5", repeated({0, 5}, 2), 0.0, 0.3084971078187608},
        {"every round at one half", repeated({15, 30}, 10), 0.44199772080801614, 0.5580022791919839},
        // Each side on its own: the games bound the low end, the rounds
        // (cut at 1) the high one.
        {"nearly every game won", nearlyAllWon, 0.9815687479519322, 1.0},
        // Rounds far apart: the t interval over them, wider than the games'.
        {"rounds far apart", {{25, 30}, {5, 30}, {27, 30}, {3, 30}, {20, 30}, {10, 30}}, 0.13713866812673453,
         0.8628613318732654},
    };
    for (const Case &c : cases) {
        const SessionTotals totals = totalsOf(c.rounds, static_cast<int32_t>(c.rounds.size()));
        const Interval interval = sessionInterval(&totals);
        EXPECT_NEAR(interval.low, c.low, 1e-9) << c.name;
        EXPECT_NEAR(interval.high, c.high, 1e-9) << c.name;
    }
}

TEST(SummaryTest, FewRoundsAndAWidenedIntervalAreSaidInPlainWords)
{
    struct Case {
        const char *name;
        std::vector<std::pair<int64_t, int64_t>> rounds;
        int32_t full;
        // Text that must appear, and text that must not.
        std::vector<const char *> said, unsaid;
    };
    // Two and three rounds count as few, five do not. "100.0-100.0%" is what two equal rounds
    // would print if the games did not widen the interval. In the last case no round is complete,
    // yet the session still counts as having 1.
    const Case cases[] = {
        {"lost 10-0 over 2 rounds of 5",
         repeated({5, 5}, 2),
         2,
         {"95% interval 69.2-100.0%: the enemy beats you.\n", "It takes the 2 rounds, not the 10 games, as its units",
          "never narrower than the 10 games alone would allow.", "Only 2 rounds: take this as a first impression"},
         {"100.0-100.0%"}},
        {"the last round cut short",
         {{2, 3}, {1, 3}, {1, 1}},
         2,
         {"It takes the 3 rounds (the last cut short), not the 7 games, as its units", "Only 3 rounds"},
         {"never narrower"}},
        {"five even rounds are not few",
         repeated({15, 30}, 5),
         5,
         {"95% interval 41.7-58.3%: no side is shown to be better; more rounds would tell.\n",
          "never narrower than the 150 games alone would allow."},
         {"first impression"}},
        {"one round cut short",
         {{2, 4}},
         0,
         {"Too few rounds to judge: ", "it needs 2 rounds; this session has 1, cut short.\n"},
         {"95% interval"}},
    };
    for (const Case &c : cases) {
        const SessionTotals totals = totalsOf(c.rounds, c.full);
        Habits habits;
        startHabits(&habits);
        std::string shown;
        Screen screen(&shown, 10000);
        printSummary(&screen, &totals, &habits);
        for (const char *text : c.said)
            EXPECT_NE(shown.find(text), std::string::npos) << c.name << ": " << text << "\n" << shown;
        for (const char *text : c.unsaid)
            EXPECT_EQ(shown.find(text), std::string::npos) << c.name << ": " << text << "\n" << shown;
    }
}

}  // namespace
