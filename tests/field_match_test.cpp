#include "match/field_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "enemy/shuffled.h"
#include "match/driver.h"
#include "tests/fake_console.h"

// Field matches on the real generator.

static Strategy strategyOf(int32_t kind)
{
    return Strategy{kind, nullptr, 0, nullptr};
}

static std::vector<RoundResult> play(uint32_t second, int32_t enemy, int32_t player, int32_t rounds = 10,
                                     int32_t games = 30)
{
    std::vector<RoundResult> results(static_cast<size_t>(rounds));
    const Strategy e = strategyOf(enemy);
    const Strategy p = strategyOf(player);
    const MatchForm form = decisiveForm(rounds, games, MAX_ATTEMPTS_PER_GAME);
    playFieldMatch(second, &e, &p, &form, results.data());
    return results;
}

static int32_t firstRandomHandAt(uint32_t second)
{
    seedGenerator(second);
    return nextRandomValue() % 3;
}

// Pairings whose every round follows by hand.
TEST(FieldMatchTest, CounterFavouriteAgainstRockWinsAllButTheFirstGameOfEachRound)
{
    // Each round's first attempt sees three equal counts: the favourite is
    // paper, so the enemy shows scissors, which rock beats. From then on
    // rock is the favourite and paper beats it. No draw, no value drawn.
    for (const RoundResult &round : play(1767225600u, EnemyCounterFavourite, StrategyRock)) {
        EXPECT_EQ(round.enemyWins, 29);
        EXPECT_EQ(round.playerWins, 1);
        EXPECT_EQ(round.attempts, 30);
        EXPECT_EQ(round.enemyHands[Scissors], 1);
        EXPECT_EQ(round.enemyHands[Paper], 29);
    }
}

TEST(FieldMatchTest, CopyLastAgainstRotateWinsEveryGameAfterTheFirst)
{
    // rotate shows rock, scissors, paper, ... and copy-last its previous
    // hand, which beats the hand rotate shows next. Only the first attempt
    // of the match is copy-last's own random hand: paper beats rock, rock
    // draws and copy-last then meets scissors with rock, scissors loses.
    for (uint32_t second = 1767225600u; second < 1767225610u; ++second) {
        const std::vector<RoundResult> rounds = play(second, StrategyCopyLast, StrategyRotate);
        const int32_t first = firstRandomHandAt(second);
        EXPECT_EQ(rounds[0].enemyWins, first == Scissors ? 29 : 30) << second;
        EXPECT_EQ(rounds[0].attempts, first == Rock ? 31 : 30) << second;
        for (size_t round = 1; round < rounds.size(); ++round) {
            EXPECT_EQ(rounds[round].enemyWins, 30);
            EXPECT_EQ(rounds[round].attempts, 30);
        }
    }
}

TEST(FieldMatchTest, PaperAgainstBeatLastLosesEveryGameAfterTheFirst)
{
    // beat-last answers paper with scissors from its second attempt on.
    const std::vector<RoundResult> rounds = play(5, StrategyPaper, StrategyBeatLast);
    int32_t enemyWins = 0;
    for (const RoundResult &round : rounds)
        enemyWins += round.enemyWins;
    EXPECT_LE(enemyWins, 1);
    for (size_t round = 1; round < rounds.size(); ++round)
        EXPECT_EQ(rounds[round].playerWins, 30);
}

TEST(FieldMatchTest, LockedDrawsEndUndecidedAfterAThousandAttempts)
{
    const std::vector<RoundResult> rounds = play(7, StrategyRock, StrategyRock, 2, 3);
    for (const RoundResult &round : rounds) {
        EXPECT_EQ(round.undecidedGames, 3);
        EXPECT_EQ(round.enemyWins + round.playerWins, 0);
        EXPECT_EQ(round.attempts, 3 * MAX_ATTEMPTS_PER_GAME);
    }
    // The balanced enemy against rock: once its paper and scissors are
    // spent on 11 decided games each, only rock is left, which draws.
    const std::vector<RoundResult> balanced = play(7, EnemyBalanced, StrategyRock);
    for (const RoundResult &round : balanced) {
        EXPECT_EQ(round.enemyWins, 11);
        EXPECT_EQ(round.playerWins, 11);
        EXPECT_EQ(round.undecidedGames, 8);
    }
}

TEST(FieldMatchTest, SameSecondSameMatchWhateverWasPlayedBefore)
{
    for (int32_t enemy : {1, 2, 3, 4, 5, static_cast<int32_t>(StrategyMarkov)}) {
        const std::vector<RoundResult> first = play(1767225600u, enemy, StrategySwitch);
        play(1767225601u, enemy, StrategyBiased);
        deckRemaining = 1;
        const std::vector<RoundResult> again = play(1767225600u, enemy, StrategySwitch);
        for (size_t round = 0; round < first.size(); ++round) {
            EXPECT_EQ(first[round].enemyWins, again[round].enemyWins) << enemy;
            EXPECT_EQ(first[round].attempts, again[round].attempts) << enemy;
        }
    }
}

// The field's engine against the random player plays janken's own match:
// the same per-round wins, tallies and generator values as janken's driver.
TEST(FieldMatchTest, EnemyTypesAgainstRandomPlayJankensMatch)
{
    for (int32_t type = 1; type <= 5; ++type) {
        for (uint32_t second = 1767225600u; second < 1767225650u; ++second) {
            const std::vector<RoundResult> field = play(second, type, StrategyRandom);
            const int32_t fieldNext = nextRandomValue();

            resetFakeConsole();
            resetHandDeck();
            setClockSeconds(second);
            scriptMenuNumber(type);
            MatchRecord match;
            setupMatch(&match);
            for (int round = 0; round < ROUND_COUNT; ++round) {
                playRound(&match);
                ASSERT_EQ(field[static_cast<size_t>(round)].enemyWins, match.enemyWins) << type << " " << second;
                ASSERT_EQ(field[static_cast<size_t>(round)].playerWins, match.playerWins);
                ASSERT_EQ(field[static_cast<size_t>(round)].undecidedGames, 0);
                for (int hand = 0; hand < HAND_COUNT; ++hand)
                    ASSERT_EQ(field[static_cast<size_t>(round)].enemyHands[hand], match.enemyHands[hand]);
                clearTallies(&match);
            }
            ASSERT_EQ(nextRandomValue(), fieldNext) << "a different count of values drawn";
        }
    }
}

// The strategies that learn keep their state in the match, one for each
// side: a match replays exactly whatever was played before it, both sides
// may play the same one, and none of them leaks into the next match.
TEST(FieldMatchTest, LearningStrategiesReplayWhateverWasPlayedBefore)
{
    const int32_t pairings[][2] = {
        {StrategyMeta, StrategyEnsemble}, {StrategyEnsemble, StrategyMeta}, {StrategyMeta, StrategyMeta},
        {StrategyEnsemble, StrategyEnsemble}, {StrategyMeta, StrategyMarkov}, {EnemyShuffled, StrategyEnsemble},
    };
    for (const auto &pairing : pairings) {
        const std::vector<RoundResult> first = play(1767225600u, pairing[0], pairing[1]);
        // Matches that leave the states full of what they learnt, and of
        // other sizes.
        play(1767225601u, StrategyMeta, StrategyEnsemble, 3, 100);
        play(1767225602u, StrategyEnsemble, StrategyMeta, 12, 40);
        const std::vector<RoundResult> again = play(1767225600u, pairing[0], pairing[1]);
        for (size_t round = 0; round < first.size(); ++round) {
            EXPECT_EQ(first[round].enemyWins, again[round].enemyWins) << pairing[0] << " " << pairing[1];
            EXPECT_EQ(first[round].attempts, again[round].attempts) << pairing[0] << " " << pairing[1];
            for (int hand = 0; hand < HAND_COUNT; ++hand)
                EXPECT_EQ(first[round].enemyHands[hand], again[round].enemyHands[hand]);
        }
    }
}

// Two strategies that each answer the other exactly could meet the same
// hand for ever; the random hand they fall back on while nothing is
// clearly ahead breaks every such run long before a game is undecided.
TEST(FieldMatchTest, LearningStrategiesNeverLockInDraws)
{
    const int32_t pairings[][2] = {
        {StrategyMeta, StrategyMeta},         {StrategyEnsemble, StrategyEnsemble}, {StrategyMeta, StrategyEnsemble},
        {StrategyMeta, StrategyRock},         {StrategyEnsemble, StrategyRock},     {StrategyMeta, StrategyCopyLast},
        {StrategyEnsemble, StrategyCopyLast}, {StrategyRock, StrategyMeta},         {StrategyCopyLast, StrategyEnsemble},
        {EnemyBalanced, StrategyMeta},        {EnemyBalanced, StrategyEnsemble},
    };
    for (const auto &pairing : pairings) {
        for (uint32_t second = 1767225600u; second < 1767225620u; ++second) {
            int32_t attempts = 0;
            for (const RoundResult &round : play(second, pairing[0], pairing[1])) {
                ASSERT_EQ(round.undecidedGames, 0) << pairing[0] << " " << pairing[1] << " " << second;
                attempts += round.attempts;
            }
            // Every game decided in a few attempts on average.
            EXPECT_LT(attempts, 10 * 300) << pairing[0] << " " << pairing[1] << " " << second;
        }
    }
}
