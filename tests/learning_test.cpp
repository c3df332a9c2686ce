#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "enemy/dispatch.h"
#include "enemy/shuffled.h"
#include "match/driver.h"
#include "match/match_record.h"
#include "player/strategy.h"
#include "tests/fake_console.h"

// meta and ensemble, the strategies that learn as they play, on histories
// built attempt by attempt, against the field's own strategies on the real
// generator and against hands of a generator of the test's own.

static MetaState metaState;  // too large for a test's stack frame

static Hand testHand(std::mt19937 *generator)
{
    return static_cast<Hand>((*generator)() % 3);
}

// How `meta` answers a prediction: depth 0 beats the predicted hand of the
// other side, or the other side's answer to its own predicted hand; each
// depth beats the other side's answer to the depth before.
TEST(MetaTest, CandidatesSecondGuessOneLevelADepth)
{
    for (int32_t predicted = Rock; predicted <= Paper; ++predicted) {
        const Hand hand = static_cast<Hand>(predicted);
        EXPECT_EQ(metaCandidateHand(predicted, 0, 0), beatingHand(hand));
        EXPECT_EQ(metaCandidateHand(predicted, 1, 0), beatingHand(beatingHand(hand)));
        for (int32_t view = 0; view < META_VIEWS; ++view) {
            for (int32_t depth = 1; depth < META_DEPTHS; ++depth) {
                const Hand before = metaCandidateHand(predicted, view, depth - 1);
                EXPECT_EQ(metaCandidateHand(predicted, view, depth), beatingHand(beatingHand(before)));
            }
        }
    }
}

// A side whose hands come from `next`; the learner answers with its choice,
// or a hand of the test's generator where it has none. Returns, for each
// attempt, the learner's choice (NoHand for none).
template <typename Choose, typename Next>
static std::vector<Hand> playAgainst(int32_t attempts, Choose choose, Next next, std::vector<Hand> *others)
{
    std::mt19937 generator(7);
    MatchHistory history;
    clearMatchHistory(&history);
    std::vector<Hand> choices;
    for (int32_t attempt = 0; attempt < attempts; ++attempt) {
        const Hand chosen = choose(&history);
        const Hand mine = chosen != NoHand ? chosen : testHand(&generator);
        const Hand theirs = next(attempt, &generator);
        choices.push_back(chosen);
        others->push_back(theirs);
        recordAttempt(&history, mine, theirs);
    }
    return choices;
}

static Hand metaOf(MatchHistory *history)
{
    return metaChoice(&metaState, &history->player, &history->enemy, history->attempts);
}

// The fading scores: rock for a long stretch, then paper. The quickest
// decay moves a score a quarter of the way each attempt, so rock's answer
// loses its lead within a few attempts of the change, and the chooser of
// that decay, moving a sixteenth of the way, leads again within a dozen or
// so wins; 30 attempts leave room for both.
TEST(MetaTest, NoticesAChangeOfHandWithinAFewAttempts)
{
    clearMeta(&metaState);
    std::vector<Hand> others;
    const std::vector<Hand> choices =
        playAgainst(300, metaOf, [](int32_t attempt, std::mt19937 *) { return attempt < 200 ? Rock : Paper; },
                    &others);
    for (int32_t attempt = 20; attempt < 200; ++attempt)
        ASSERT_EQ(choices[static_cast<size_t>(attempt)], Paper) << attempt;
    for (int32_t attempt = 230; attempt < 300; ++attempt)
        ASSERT_EQ(choices[static_cast<size_t>(attempt)], Scissors) << attempt;
}

// Against uniformly random hands no answer is ahead for long, and meta
// plays its own random hand most of the time; against a fixed cycle it
// chooses nearly always.
TEST(MetaTest, PlaysRandomlyWhileNoAnswerIsClearlyAhead)
{
    clearMeta(&metaState);
    std::vector<Hand> others;
    std::vector<Hand> choices =
        playAgainst(3000, metaOf, [](int32_t, std::mt19937 *generator) { return testHand(generator); }, &others);
    int32_t chosen = 0;
    int32_t won = 0;
    int32_t lost = 0;
    for (size_t i = 0; i < choices.size(); ++i) {
        chosen += choices[i] != NoHand;
        won += choices[i] != NoHand && beatenHand(choices[i]) == others[i];
        lost += choices[i] != NoHand && beatingHand(choices[i]) == others[i];
    }
    EXPECT_LT(chosen, 3000 / 2);
    // Its choices are no better nor worse than chance: a binomial's 3.3
    // standard deviations either way.
    const double decisive = won + lost;
    EXPECT_LT(std::abs(won - decisive / 2), 3.3 * std::sqrt(decisive / 4)) << won << " of " << decisive;

    clearMeta(&metaState);
    others.clear();
    choices = playAgainst(3000, metaOf, [](int32_t attempt, std::mt19937 *) { return static_cast<Hand>(attempt % 3); },
                          &others);
    chosen = 0;
    for (Hand choice : choices)
        chosen += choice != NoHand;
    EXPECT_GT(chosen, 3000 - 30);
}

static EnsembleState ensembleState;

static Hand ensembleOf(MatchHistory *history)
{
    return ensembleChoice(&ensembleState, &history->player, &history->enemy, history->attempts);
}

// Multiplicative weights with forgetting: after a long stretch of rock the
// model of paper has lost nearly all its weight, but the even share brings
// it back within a few attempts of the change.
TEST(EnsembleTest, NoticesAChangeOfHandWithinAFewAttempts)
{
    clearEnsemble(&ensembleState, GAMES_PER_ROUND);
    std::vector<Hand> others;
    const std::vector<Hand> choices = playAgainst(
        400, ensembleOf, [](int32_t attempt, std::mt19937 *) { return attempt < 300 ? Rock : Paper; }, &others);
    for (int32_t attempt = 5; attempt < 300; ++attempt)
        ASSERT_EQ(choices[static_cast<size_t>(attempt)], Paper) << attempt;
    for (int32_t attempt = 310; attempt < 400; ++attempt)
        ASSERT_EQ(choices[static_cast<size_t>(attempt)], Scissors) << attempt;
}

TEST(EnsembleTest, PlaysRandomlyWhileNothingPredicts)
{
    clearEnsemble(&ensembleState, GAMES_PER_ROUND);
    std::vector<Hand> others;
    const std::vector<Hand> choices =
        playAgainst(3000, ensembleOf, [](int32_t, std::mt19937 *generator) { return testHand(generator); }, &others);
    int32_t chosen = 0;
    for (Hand choice : choices)
        chosen += choice != NoHand;
    EXPECT_LT(chosen, 3000 / 4);
}

// Each source of the ensemble against the strategy it models, played by the
// field's own code on the real generator: the strategy's hand always has a
// chance, and is the source's sure hand whenever the source is sure.
struct Modelled {
    const char *name;
    int32_t kind;  // a strategy, or an enemy type
    int32_t source;
    int32_t turn;  // steps round from the source's hand
    bool mirrored;  // the strategy plays the ensemble's own seat
    int32_t sureAtLeast;  // attempts of the 600 where the source is sure
};

void PrintTo(const Modelled &m, std::ostream *out)
{
    *out << m.name;
}

class EnsembleSourceTest : public ::testing::TestWithParam<Modelled> {};

TEST_P(EnsembleSourceTest, GivesTheStrategysHandAChance)
{
    const Modelled &m = GetParam();
    const Strategy strategy = {m.kind, nullptr, 0, nullptr};
    static StrategyState modelledState;
    std::mt19937 generator(11);
    seedGenerator(1767225600u);
    resetHandDeck();
    clearEnsemble(&ensembleState, GAMES_PER_ROUND);
    startStrategyMatch(&strategy, &modelledState, GAMES_PER_ROUND);
    MatchHistory history;
    clearMatchHistory(&history);
    MatchRecord round = {};
    round.gamesPerRound = GAMES_PER_ROUND;
    round.enemyType = m.kind <= EnemyLeastTwo ? m.kind : 0;
    int32_t decided = 0;
    int32_t sure = 0;
    for (int32_t attempt = 0; attempt < 600; ++attempt) {
        if (decided == GAMES_PER_ROUND) {
            // A new round, as the referee plays them.
            clearTallies(&round);
            decided = 0;
            startEnsembleRound(&ensembleState, &history.player, &history.enemy, history.attempts);
        }
        ensembleChoice(&ensembleState, &history.player, &history.enemy, history.attempts);
        const float *chances = ensembleState.sources[m.source];
        // The ensemble plays the player's seat; the modelled strategy the
        // enemy's, or for a mirrored source the player's itself.
        Hand modelled;
        if (m.kind <= EnemyLeastTwo)
            modelled = enemyHandOfType(m.kind, &round);
        else if (m.mirrored)
            modelled = strategyHand(&strategy, &modelledState, &history.player, &history.enemy, history.attempts);
        else
            modelled = strategyHand(&strategy, &modelledState, &history.enemy, &history.player, history.attempts);
        const float chance = chances[(modelled - m.turn + HAND_COUNT) % HAND_COUNT];
        ASSERT_GT(chance, 0.0f) << "attempt " << attempt;
        bool sureHere = false;
        for (int32_t hand = 0; hand < HAND_COUNT; ++hand)
            sureHere = sureHere || chances[hand] == 1.0f;
        if (sureHere) {
            ASSERT_EQ(chance, 1.0f) << "attempt " << attempt;
            ++sure;
        }
        const Hand player = m.mirrored ? modelled : testHand(&generator);
        const Hand enemy = m.mirrored ? testHand(&generator) : modelled;
        round.playerHands[player] += 1;
        round.enemyHands[enemy] += enemy != player || m.kind != EnemyBalanced;
        round.enemyWins += beatenHand(enemy) == player;
        round.playerWins += beatenHand(player) == enemy;
        decided += enemy != player;
        recordAttempt(&history, player, enemy);
    }
    EXPECT_GE(sure, m.sureAtLeast);
}

INSTANTIATE_TEST_SUITE_P(
    Field, EnsembleSourceTest,
    ::testing::Values(
        // Sure at every attempt, or every one after the first.
        Modelled{"Rock", StrategyRock, EnsembleRock, 0, false, 600},
        Modelled{"Scissors", StrategyScissors, EnsembleRock, 1, false, 600},
        Modelled{"Paper", StrategyPaper, EnsembleRock, 2, false, 600},
        Modelled{"Rotate", StrategyRotate, EnsembleRotate, 0, false, 600},
        Modelled{"CopyLast", StrategyCopyLast, EnsembleCopyLast, 0, false, 599},
        Modelled{"BeatLast", StrategyBeatLast, EnsembleCopyLast, 2, false, 599},
        Modelled{"BeatFrequent", StrategyBeatFrequent, EnsembleBeatFrequent, 0, false, 600},
        Modelled{"CounterFavourite", EnemyCounterFavourite, EnsembleCounterFavourite, 0, false, 600},
        Modelled{"MirroredCopyLast", StrategyCopyLast, EnsembleMirroredCopyLast, 0, true, 599},
        Modelled{"MirroredBeatFrequent", StrategyBeatFrequent, EnsembleMirroredBeatFrequent, 0, true, 600},
        // Sure except after a draw, a tie, equal counts: a random hand.
        Modelled{"WinStayLoseShift", StrategyWinStayLoseShift, EnsembleWinStayLoseShift, 0, false, 300},
        Modelled{"Markov", StrategyMarkov, EnsembleMarkov, 0, false, 300},
        Modelled{"LeastTwo", EnemyLeastTwo, EnsembleLeastTwo, 0, false, 400},
        Modelled{"MirroredWinStayLoseShift", StrategyWinStayLoseShift, EnsembleMirroredWinStayLoseShift, 0, true,
                 300},
        Modelled{"MirroredMarkov", StrategyMarkov, EnsembleMirroredMarkov, 0, true, 300},
        // Sure of the third card of each deck.
        Modelled{"Shuffled", EnemyShuffled, EnsembleShuffled, 0, false, 200},
        // Never sure, but never wrong.
        Modelled{"Biased", StrategyBiased, EnsembleBiased, 0, false, 0},
        Modelled{"Switch", StrategySwitch, EnsembleSwitch, 0, false, 0},
        Modelled{"MirroredSwitch", StrategySwitch, EnsembleMirroredSwitch, 0, true, 0},
        Modelled{"Balanced", EnemyBalanced, EnsembleBalanced, 0, false, 0}),
    [](const ::testing::TestParamInfo<Modelled> &info) { return std::string(info.param.name); });
