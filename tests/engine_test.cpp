/*
 * Plays whole matches for each recognised enemy type and checks rules that hold whatever hands the
 * generator gives, so no outcome is written down here. The clock second is the seed: set-up reads
 * it from the fake console, and the same second must replay the same report.
 */
#include <gtest/gtest.h>

#include "enemy/shuffled.h"
#include "match/driver.h"
#include "tests/fake_console.h"

// Whole matches on the real generator, one for each of many clock seconds.

const uint32_t FIRST_SECOND = 1767225600u;
const int SECONDS_TRIED = 200;

class EngineTest : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override { resetFakeConsole(); }

    // Sets a match up as a fresh run of the program does at the given
    // clock second.
    void startMatch(MatchRecord *match, uint32_t second)
    {
        // The deck outlives a match within one process, so it is reset by hand. The clock and menu
        // must be scripted before setupMatch, which reads both.
        resetHandDeck();
        setClockSeconds(second);
        scriptMenuNumber(GetParam());
        setupMatch(match);
    }
};

static int32_t sum(const int32_t counters[HAND_COUNT])
{
    return counters[Rock] + counters[Scissors] + counters[Paper];
}

TEST_P(EngineTest, EveryRoundHasThirtyDecisiveGames)
{
    const int32_t enemyType = GetParam();
    for (uint32_t second = FIRST_SECOND; second < FIRST_SECOND + SECONDS_TRIED; ++second) {
        MatchRecord match;
        startMatch(&match, second);
        for (int round = 0; round < ROUND_COUNT; ++round) {
            playRound(&match);
            ASSERT_EQ(match.playerWins + match.enemyWins, 30) << "second " << second;
            // The player's tallies count every attempt, draws included, so they can pass 30.
            const int32_t attempts = sum(match.playerHands);
            ASSERT_GE(attempts, 30);
            // The balanced enemy's tallies count decisive games only. No hand may pass the quota
            // of 11, so the other two cover at most 22 of the 30 and each hand is shown at least 8
            // times.
            if (enemyType == EnemyBalanced) {
                ASSERT_EQ(sum(match.enemyHands), 30);
                for (int hand = 0; hand < HAND_COUNT; ++hand) {
                    ASSERT_GE(match.enemyHands[hand], 8) << "second " << second;
                    ASSERT_LE(match.enemyHands[hand], 11) << "second " << second;
                }
            } else
                ASSERT_EQ(sum(match.enemyHands), attempts);
            // playRound adds to the tallies it finds; left alone, the second round would total 60.
            clearTallies(&match);
        }
    }
}

TEST_P(EngineTest, SameSecondGivesTheSameReport)
{
    std::string first;
    for (int run = 0; run < 2; ++run) {
        resetFakeConsole();
        MatchRecord match;
        startMatch(&match, FIRST_SECOND);
        playRounds(&match);
        if (run == 0)
            first = capturedOutput();
        else
            EXPECT_EQ(capturedOutput(), first);
    }
}

INSTANTIATE_TEST_SUITE_P(RecognisedTypes, EngineTest, ::testing::Values(EnemyRandom, EnemyCounterFavourite, EnemyBalanced,
                                           EnemyShuffled, EnemyLeastTwo));
