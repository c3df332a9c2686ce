/*
 * Checks which hand chooseEnemyHand answers for an enemy type and how many generator values that
 * costs, by scripting the values and counting those taken or left. Hands are numbered Rock 0,
 * Scissors 1, Paper 2, so a script reads as hands.
 */
#include "enemy/dispatch.h"

#include "tests/core_fixture.h"

using DispatchTest = CoreTest;

TEST_F(DispatchTest, RandomEnemyTakesOneValueModuloThree)
{
    const MatchRecord match = recordFor(EnemyRandom);
    // 32765 leaves 2 modulo three, which is Paper, and 7 leaves 1, Scissors.
    scriptGenerator({32765, 7});
    EXPECT_EQ(chooseEnemyHand(&match), Paper);
    EXPECT_EQ(chooseEnemyHand(&match), Scissors);
    EXPECT_EQ(generatorValuesTaken(), 2);
}

TEST_F(DispatchTest, BalancedEnemyReadsTheRecordsQuotaAndCounters)
{
    MatchRecord match = recordFor(EnemyBalanced);
    match.enemyHands[Rock] = 11;
    match.enemyHands[Scissors] = 11;
    // With 30 games the quota is 11, so 0 and 1 name spent hands and are drawn again; 2 is the
    // first to stand.
    scriptGenerator({0, 1, 2});
    EXPECT_EQ(chooseEnemyHand(&match), Paper);
    EXPECT_EQ(generatorValuesLeft(), 0);

    // With a round of 60 games the quota is 21, and 11 is below it.
    match.gamesPerRound = 60;
    scriptGenerator({0});
    EXPECT_EQ(chooseEnemyHand(&match), Rock);
}

TEST_F(DispatchTest, ShuffledEnemyDealsTheSameWhateverTheTallies)
{
    MatchRecord quiet = recordFor(EnemyShuffled);
    MatchRecord busy = recordFor(EnemyShuffled);
    busy.playerHands[Rock] = 9;
    busy.enemyHands[Paper] = 9;
    busy.enemyWins = 9;
    scriptGenerator({0, 1, 2});
    // Two records take turns on one deck, which is shared state and no part of a record.
    EXPECT_EQ(chooseEnemyHand(&quiet), Paper);
    EXPECT_EQ(chooseEnemyHand(&busy), Scissors);
    EXPECT_EQ(chooseEnemyHand(&quiet), Rock);
    EXPECT_EQ(generatorValuesLeft(), 0);
}

class DispatchUnrecognisedTest : public CoreTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(DispatchUnrecognisedTest, AnswersNoHandWithoutTouchingTheGeneratorOrTheDeck)
{
    const MatchRecord match = recordFor(GetParam());
    // A deck part-way through, so that a deal would show in the count.
    deckRemaining = 2;
    EXPECT_EQ(chooseEnemyHand(&match), NoHand);
    EXPECT_EQ(generatorValuesTaken(), 0);
    EXPECT_EQ(deckRemaining, 2);
}

INSTANTIATE_TEST_SUITE_P(OutsideOneToFive, DispatchUnrecognisedTest,
                         ::testing::Values(0, -1, 6, 7, 100, INT32_MAX, INT32_MIN));
