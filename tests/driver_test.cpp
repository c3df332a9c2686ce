/*
 * Checks set-up, the report line and the loop over rounds against a scripted generator and the
 * text the fake console captures. Expected output is built from the program's own menu lines and
 * format, so most checks here fix order and count, not wording. Scripts hold exactly the values a
 * run should draw, and none left over shows that no game took fewer.
 */
#include "match/driver.h"

#include <string.h>

#include <string>

#include "match/texts.h"
#include "tests/core_fixture.h"

static std::string menuText()
{
    std::string menu;
    for (int line = 0; line < MENU_LINE_COUNT; ++line)
        menu += MENU_LINES[line];
    return menu;
}

static std::string reportLine(int enemyWins)
{
    char line[64];
    snprintf(line, sizeof line, ENEMY_WINS_FORMAT, enemyWins);
    return line;
}

static void expectTalliesClear(const MatchRecord &match)
{
    for (int hand = 0; hand < HAND_COUNT; ++hand) {
        EXPECT_EQ(match.playerHands[hand], 0);
        EXPECT_EQ(match.enemyHands[hand], 0);
    }
    EXPECT_EQ(match.playerWins, 0);
    EXPECT_EQ(match.enemyWins, 0);
}

class DriverTest : public CoreTest {
protected:
    // A record full of junk, as an automatic variable starts.
    MatchRecord junkRecord()
    {
        // Each counter starts as 0x5A5A5A5A, so a field that set-up forgot to write would fail its
        // check instead of passing as a lucky zero.
        MatchRecord match;
        memset(&match, 0x5A, sizeof match);
        return match;
    }
};

TEST_F(DriverTest, SetupSeedsFromTheClockOnceAndWritesTheMenu)
{
    MatchRecord match = junkRecord();
    setClockSeconds(1767225600u);
    scriptMenuNumber(3);

    setupMatch(&match);

    EXPECT_EQ(seedCount(), 1);
    EXPECT_EQ(lastSeed(), 1767225600u);
    EXPECT_EQ(generatorValuesTaken(), 0);
    EXPECT_EQ(capturedOutput(), menuText());
    EXPECT_EQ(match.gamesPerRound, 30);
    EXPECT_EQ(match.enemyType, 3);
    expectTalliesClear(match);
}

TEST_F(DriverTest, NoMenuNumberPlaysAsTypeZero)
{
    MatchRecord match = junkRecord();
    scriptNoMenuNumber();

    // The failed read stores nothing, so the zero type has to come from set-up and not from the
    // junk record.
    setupMatch(&match);

    EXPECT_EQ(match.enemyType, 0);
    EXPECT_EQ(capturedOutput(), menuText());
}

TEST_F(DriverTest, ReportLineHoldsTheEnemyWinsWithoutPadding)
{
    struct {
        int32_t enemyWins;
        size_t bytes;
    } const cases[] = {{0, 21}, {7, 21}, {10, 22}, {30, 22}};
    for (const auto &c : cases) {
        // Captured text piles up until a reset, and each case compares the whole of it.
        resetFakeConsole();
        MatchRecord match = recordFor(EnemyRandom);
        match.enemyWins = c.enemyWins;
        match.playerWins = 30 - c.enemyWins;

        printEnemyWins(&match);

        EXPECT_EQ(capturedOutput(), reportLine(c.enemyWins));
        EXPECT_EQ(capturedOutput().size(), c.bytes) << c.enemyWins;
    }
}

TEST_F(DriverTest, UnrecognisedTypeGivesTenRoundsOfThirtySingleAttempts)
{
    MatchRecord match = recordFor(9);
    // Ten rounds of 30 games take 300 values, one a game: the player draws a hand, the enemy
    // answers no hand without drawing, and the game ends there with no win for either side.
    scriptGeneratorRepeated({0}, ROUND_COUNT * GAMES_PER_ROUND);

    playRounds(&match);

    EXPECT_EQ(generatorValuesLeft(), 0);
    std::string expected;
    for (int round = 0; round < ROUND_COUNT; ++round)
        expected += reportLine(0);
    EXPECT_EQ(capturedOutput(), expected);
    expectTalliesClear(match);
}

TEST_F(DriverTest, EachReportCountsItsOwnRoundOnly)
{
    MatchRecord match = recordFor(EnemyRandom);
    // Every game: player Rock, enemy Paper, an enemy win at the first attempt.
    scriptGeneratorRepeated({0, 2}, ROUND_COUNT * GAMES_PER_ROUND);

    // If tallies ran on from round to round, the second line would say 60. They are also cleared
    // after the last report, as the check below shows.
    playRounds(&match);

    EXPECT_EQ(generatorValuesLeft(), 0);
    std::string expected;
    for (int round = 0; round < ROUND_COUNT; ++round)
        expected += reportLine(30);
    EXPECT_EQ(capturedOutput(), expected);
    expectTalliesClear(match);
    EXPECT_EQ(match.gamesPerRound, 30);
    EXPECT_EQ(match.enemyType, EnemyRandom);
}

TEST_F(DriverTest, RoundPlaysGamesPerRoundDecisiveGames)
{
    MatchRecord match = recordFor(EnemyRandom);
    // A draw (Scissors, Scissors) before every decisive game (Paper, Rock).
    scriptGeneratorRepeated({1, 1, 2, 0}, GAMES_PER_ROUND);

    // Each game takes four values, the player's before the enemy's in each attempt. Unlike
    // playRounds, playRound leaves its tallies standing, so they can be read here.
    playRound(&match);

    EXPECT_EQ(generatorValuesLeft(), 0);
    EXPECT_EQ(match.playerWins, 30);
    EXPECT_EQ(match.enemyWins, 0);
    // Drawn attempts count in the player's tallies too: 60 hands for 30 games.
    EXPECT_EQ(match.playerHands[Scissors], 30);
    EXPECT_EQ(match.playerHands[Paper], 30);
}
