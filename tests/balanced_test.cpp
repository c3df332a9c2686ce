/*
 * Checks how the balanced enemy picks its hand, first by calling balancedHand on fixed counters,
 * then through whole games run by playGame. Both feed scripted generator values and require that
 * none be left over, so the number of draws is tested along with the result.
 */
#include "enemy/balanced.h"

#include <string>
#include <vector>

#include "match/referee.h"
#include "tests/core_fixture.h"

struct QuotaCase {
    const char *name;
    int32_t gamesPerRound;
    // Indexed by Hand: Rock 0, Scissors 1, Paper 2.
    int32_t enemyHands[HAND_COUNT];
    std::vector<int32_t> candidates;
    Hand expected;
};

// A case is listed and reported by its name, not its bytes.
void PrintTo(const QuotaCase &c, std::ostream *out)
{
    *out << c.name;
}

class BalancedTest : public CoreTest, public ::testing::WithParamInterface<QuotaCase> {};

TEST_P(BalancedTest, RefusesHandsAtTheQuotaOneValuePerCandidate)
{
    const QuotaCase &c = GetParam();
    // Values are queued in order; a candidate's remainder by 3 gives its hand, so 32765 is Paper.
    for (int32_t candidate : c.candidates)
        scriptGenerator({candidate});

    EXPECT_EQ(balancedHand(c.gamesPerRound, c.enemyHands), c.expected);
    EXPECT_EQ(generatorValuesLeft(), 0);
}

// The expected results fit a refusal at gamesPerRound / 3 + 1 in integer division: 11 for 30
// games, 3 for 6, 2 for 5.
INSTANTIATE_TEST_SUITE_P(
    Quotas, BalancedTest,
    ::testing::Values(
        QuotaCase{"EmptyCountersTakeTheFirstCandidate", 30, {0, 0, 0}, {32765}, Paper},
        QuotaCase{"TenIsBelowTheQuota", 30, {10, 11, 11}, {0}, Rock},
        QuotaCase{"ElevenIsRefused", 30, {11, 10, 10}, {0, 1}, Scissors},
        QuotaCase{"LastGameOfARound", 30, {11, 7, 11}, {0, 0, 2, 1}, Scissors},
        QuotaCase{"RefusedCandidatesAreRedrawn", 30, {11, 11, 7}, {3, 32767, 1, 32766, 32765}, Paper},
        QuotaCase{"QuotaComesFromGamesPerRound", 6, {3, 2, 3}, {0, 2, 1}, Scissors},
        QuotaCase{"QuotaTruncates", 5, {2, 0, 1}, {0, 2}, Paper}),
    [](const ::testing::TestParamInfo<QuotaCase> &info) { return std::string(info.param.name); });

using BalancedRefereeTest = CoreTest;

TEST_F(BalancedRefereeTest, OnlyTheDecisiveEnemyHandIsCounted)
{
    MatchRecord match = recordFor(EnemyBalanced);
    // Player Rock against enemy Rock, then player Paper against enemy Scissors.
    scriptGenerator({0, 0, 2, 1});

    playGame(&match);

    EXPECT_EQ(generatorValuesLeft(), 0);
    EXPECT_EQ(match.playerHands[Rock], 1);
    EXPECT_EQ(match.playerHands[Paper], 1);
    // The enemy's Rock in the draw stays uncounted, though the player's Rock from the same draw is
    // counted.
    EXPECT_EQ(match.enemyHands[Rock], 0);
    EXPECT_EQ(match.enemyHands[Scissors], 1);
    EXPECT_EQ(match.enemyHands[Paper], 0);
    EXPECT_EQ(match.enemyWins, 1);
}

TEST_F(BalancedRefereeTest, DrawsDoNotUseUpTheQuota)
{
    MatchRecord match = recordFor(EnemyBalanced);
    // One below the quota of 11: were a draw counted, Rock would be refused from the second throw
    // on.
    match.enemyHands[Rock] = 10;
    // Three draws on Rock; each time Rock is still below the quota.
    scriptGeneratorRepeated({0, 0}, 3);
    // Then player Scissors against enemy Rock.
    scriptGenerator({1, 0});

    playGame(&match);

    EXPECT_EQ(generatorValuesLeft(), 0);
    EXPECT_EQ(match.enemyHands[Rock], 11);
    EXPECT_EQ(match.enemyWins, 1);
}
