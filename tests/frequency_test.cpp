#include "enemy/frequency.h"

#include <string>
#include <vector>

#include "match/referee.h"
#include "tests/core_fixture.h"

struct Counts {
    int32_t rock, scissors, paper;
};

// One order of the player's three counts, several triples in that order,
// and what each enemy answers; NoHand stands for a random hand.
struct OrderCase {
    const char *name;
    std::vector<Counts> triples;
    Hand counterFavourite;
    Hand leastTwo;
};

// A case is listed and reported by its name, not its bytes.
void PrintTo(const OrderCase &c, std::ostream *out)
{
    *out << c.name;
}

class FrequencyOrderTest : public CoreTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(FrequencyOrderTest, AnswersDependOnTheOrderOfTheCountsAlone)
{
    const OrderCase &c = GetParam();
    for (const Counts &counts : c.triples) {
        const int32_t playerHands[HAND_COUNT] = {counts.rock, counts.scissors, counts.paper};
        SCOPED_TRACE(::testing::Message() << "counts " << counts.rock << ", " << counts.scissors
                                          << ", " << counts.paper);

        // The scripted generator holds nothing, so any value taken aborts.
        EXPECT_EQ(counterFavouriteHand(playerHands), c.counterFavourite);

        if (c.leastTwo == NoHand) {
            scriptGenerator({32765, 4});
            EXPECT_EQ(leastTwoHand(playerHands), Paper);
            EXPECT_EQ(leastTwoHand(playerHands), Scissors);
        } else {
            EXPECT_EQ(leastTwoHand(playerHands), c.leastTwo);
        }
        EXPECT_EQ(generatorValuesLeft(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryOrder, FrequencyOrderTest,
    ::testing::Values(
        OrderCase{"AllEqual", {{0, 0, 0}, {2, 2, 2}, {30, 30, 30}}, Scissors, NoHand},
        OrderCase{"RockScissorsBelowPaper", {{0, 0, 4}, {1, 1, 2}, {3, 3, 30}}, Scissors, Rock},
        OrderCase{"ScissorsPaperBelowRock", {{1, 0, 0}, {4, 0, 0}, {3, 1, 1}, {30, 2, 2}}, Paper,
                  Scissors},
        OrderCase{"RockPaperBelowScissors", {{0, 1, 0}, {0, 4, 0}, {5, 29, 5}}, Rock, Paper},
        OrderCase{"RockBelowScissorsPaper", {{0, 1, 1}, {1, 3, 3}, {0, 30, 30}}, Scissors, Paper},
        OrderCase{"ScissorsBelowRockPaper", {{1, 0, 1}, {3, 1, 3}, {30, 0, 30}}, Scissors, Rock},
        OrderCase{"PaperBelowRockScissors", {{1, 1, 0}, {3, 3, 1}, {30, 30, 0}}, Rock, Scissors},
        OrderCase{"RockScissorsPaper", {{0, 1, 5}, {1, 2, 3}, {0, 1, 30}}, Scissors, Rock},
        OrderCase{"RockPaperScissors", {{0, 2, 1}, {1, 3, 2}, {2, 30, 7}}, Rock, Paper},
        OrderCase{"ScissorsRockPaper", {{1, 0, 2}, {2, 1, 3}, {5, 0, 30}}, Scissors, Rock},
        OrderCase{"ScissorsPaperRock", {{2, 0, 1}, {5, 0, 1}, {30, 1, 2}}, Paper, Scissors},
        OrderCase{"PaperRockScissors", {{1, 2, 0}, {2, 3, 1}, {7, 30, 0}}, Rock, Paper},
        OrderCase{"PaperScissorsRock", {{2, 1, 0}, {30, 1, 0}, {9, 4, 3}}, Paper, Scissors}),
    [](const ::testing::TestParamInfo<OrderCase> &info) { return std::string(info.param.name); });

// The strategies are asked before the attempt's player hand is counted: in
// the first attempt of a round they see three zeros.
using FrequencyRefereeTest = CoreTest;

TEST_F(FrequencyRefereeTest, CounterFavouriteSeesTheRoundBeforeThisAttempt)
{
    MatchRecord match = recordFor(EnemyCounterFavourite);
    // Player Rock. Against (0, 0, 0) the answer is Scissors, a player win;
    // against (1, 0, 0) it would be Paper.
    scriptGenerator({0});

    playGame(&match);

    EXPECT_EQ(match.enemyHands[Scissors], 1);
    EXPECT_EQ(match.playerWins, 1);
}

TEST_F(FrequencyRefereeTest, LeastTwoSeesTheRoundBeforeThisAttempt)
{
    MatchRecord match = recordFor(EnemyLeastTwo);
    // Player Rock; three zeros call for a random hand, here Paper.
    scriptGenerator({0, 2});

    playGame(&match);

    EXPECT_EQ(generatorValuesLeft(), 0);
    EXPECT_EQ(match.enemyHands[Paper], 1);
    EXPECT_EQ(match.enemyWins, 1);
}

TEST_F(FrequencyRefereeTest, DrawnAttemptsCountTowardsWhatTheEnemyReads)
{
    MatchRecord match = recordFor(EnemyCounterFavourite);
    // Player Scissors against Scissors (from 0, 0, 0): a draw. Then the
    // counts are (0, 1, 0), the answer Rock, and player Paper wins.
    scriptGenerator({1, 2});

    playGame(&match);

    EXPECT_EQ(generatorValuesLeft(), 0);
    EXPECT_EQ(match.playerHands[Scissors], 1);
    EXPECT_EQ(match.playerHands[Paper], 1);
    EXPECT_EQ(match.enemyHands[Scissors], 1);
    EXPECT_EQ(match.enemyHands[Rock], 1);
    EXPECT_EQ(match.playerWins, 1);
}
