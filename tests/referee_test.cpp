/*
 * Plays single games on a scripted generator and checks the tallies they leave in the match
 * record. An attempt takes the player's value first and then the enemy's, so the order of a script
 * decides who plays what. A draw is played again within the same call, while an enemy type that is
 * not recognised ends the game after one attempt. The count of values taken shows how many
 * attempts there were.
 */
#include "match/referee.h"

#include "tests/core_fixture.h"

// Generator values, each chosen away from its residue so that a missing
// "modulo 3" shows: 32766 % 3 == Rock, 32767 % 3 == Scissors, 32765 % 3 == Paper.
const int32_t ROCK_VALUE = 32766;
const int32_t SCISSORS_VALUE = 32767;
const int32_t PAPER_VALUE = 32765;

using RefereeTest = CoreTest;

TEST_F(RefereeTest, RandomHandIsOneValueModuloThree)
{
    scriptGenerator({ROCK_VALUE, SCISSORS_VALUE, PAPER_VALUE, 0, 4});
    EXPECT_EQ(randomHand(), Rock);
    EXPECT_EQ(randomHand(), Scissors);
    EXPECT_EQ(randomHand(), Paper);
    EXPECT_EQ(randomHand(), Rock);
    EXPECT_EQ(randomHand(), Scissors);
    // Five hands took five values, so no value is rejected and drawn again.
    EXPECT_EQ(generatorValuesTaken(), 5);
}

TEST_F(RefereeTest, DrawIsReplayedAndEveryAttemptCounted)
{
    MatchRecord match = recordFor(EnemyRandom);
    // Player Rock against enemy Rock, then player Paper against enemy Scissors.
    scriptGenerator({ROCK_VALUE, ROCK_VALUE, PAPER_VALUE, SCISSORS_VALUE});

    playGame(&match);

    // Two attempts at two values each, both within one call. The drawn Rock pair counts among the
    // hands but gives no win; Scissors against Paper then gives the enemy its one.
    EXPECT_EQ(generatorValuesTaken(), 4);
    EXPECT_EQ(match.playerHands[Rock], 1);
    EXPECT_EQ(match.playerHands[Scissors], 0);
    EXPECT_EQ(match.playerHands[Paper], 1);
    EXPECT_EQ(match.enemyHands[Rock], 1);
    EXPECT_EQ(match.enemyHands[Scissors], 1);
    EXPECT_EQ(match.enemyHands[Paper], 0);
    EXPECT_EQ(match.enemyWins, 1);
    EXPECT_EQ(match.playerWins, 0);
}

TEST_F(RefereeTest, TalliesGrowAcrossGames)
{
    MatchRecord match = recordFor(EnemyRandom);
    // The tallies start above zero so that a game which reset them, or stored 1 instead of adding
    // it, would be caught.
    match.playerHands[Rock] = 4;
    match.enemyHands[Paper] = 4;
    match.enemyWins = 4;
    scriptGenerator({ROCK_VALUE, PAPER_VALUE});

    playGame(&match);

    EXPECT_EQ(match.playerHands[Rock], 5);
    EXPECT_EQ(match.enemyHands[Paper], 5);
    EXPECT_EQ(match.enemyWins, 5);
    EXPECT_EQ(match.playerWins, 0);
}

// A decisive attempt only: enemyWins has no value for a draw, so the two hands must differ.
struct Outcome {
    Hand player;
    Hand enemy;
    bool enemyWins;
};

static std::string handName(Hand hand)
{
    return hand == Rock ? "Rock" : hand == Scissors ? "Scissors" : "Paper";
}

// Also serves as the test's name suffix, as in PlayerRockEnemyScissors. GoogleTest wants such
// names unique and free of spaces and punctuation.
static std::string outcomeName(const Outcome &outcome)
{
    return "Player" + handName(outcome.player) + "Enemy" + handName(outcome.enemy);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Outcome.
// Without it a failure would show the parameter as raw bytes.
void PrintTo(const Outcome &outcome, std::ostream *out)
{
    *out << outcomeName(outcome);
}

class RefereeOutcomeTest : public CoreTest, public ::testing::WithParamInterface<Outcome> {};

TEST_P(RefereeOutcomeTest, DecisiveAttemptCountsOneWin)
{
    const Outcome outcome = GetParam();
    MatchRecord match = recordFor(EnemyRandom);
    // The hands serve as their own generator values: Rock, Scissors and Paper are 0, 1 and 2,
    // which modulo 3 leaves unchanged.
    scriptGenerator({outcome.player, outcome.enemy});

    playGame(&match);

    EXPECT_EQ(match.enemyWins, outcome.enemyWins ? 1 : 0);
    EXPECT_EQ(match.playerWins, outcome.enemyWins ? 0 : 1);
    EXPECT_EQ(match.playerHands[outcome.player], 1);
    EXPECT_EQ(match.enemyHands[outcome.enemy], 1);
    EXPECT_EQ(generatorValuesLeft(), 0);
}

// Three hands against the two others each make six ordered pairs, so every result but a draw is
// listed.
INSTANTIATE_TEST_SUITE_P(EveryDecisivePair, RefereeOutcomeTest,
                         ::testing::Values(Outcome{Rock, Scissors, false}, Outcome{Rock, Paper, true},
                                           Outcome{Scissors, Rock, true},
                                           Outcome{Scissors, Paper, false},
                                           Outcome{Paper, Rock, false},
                                           Outcome{Paper, Scissors, true}),
                         [](const ::testing::TestParamInfo<Outcome> &info) { return outcomeName(info.param); });

class RefereeUnrecognisedTest : public CoreTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(RefereeUnrecognisedTest, GameIsOneAttemptWithNoWinAndNoEnemyHand)
{
    MatchRecord match = recordFor(GetParam());
    // The player's Rock would draw against an enemy Rock if NoHand were
    // ever taken for a hand.
    scriptGenerator({ROCK_VALUE, PAPER_VALUE});

    playGame(&match);
    playGame(&match);

    // One value for each game, the player's: an unrecognised enemy draws none. The second game
    // therefore gets PAPER_VALUE as the player's hand, not the enemy's.
    EXPECT_EQ(generatorValuesTaken(), 2);
    EXPECT_EQ(match.playerHands[Rock], 1);
    EXPECT_EQ(match.playerHands[Paper], 1);
    EXPECT_EQ(match.playerWins, 0);
    EXPECT_EQ(match.enemyWins, 0);
    for (int hand = 0; hand < HAND_COUNT; ++hand)
        EXPECT_EQ(match.enemyHands[hand], 0);
}

// 0 and 6 lie just outside the recognised types, and the two extremes would show a range check
// that overflows.
INSTANTIATE_TEST_SUITE_P(OutsideOneToFive, RefereeUnrecognisedTest,
                         ::testing::Values(0, -1, 6, INT32_MAX, INT32_MIN));
