#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "console/console.h"
#include "enemy/dispatch.h"
#include "enemy/shuffled.h"
#include "match/driver.h"
#include "match/match_record.h"
#include "player/strategy.h"
#include "tests/fake_console.h"

// meta, ensemble and iocaine, the strategies that learn as they play and
// draw each hand from a plan, on histories built attempt by attempt,
// against the field's own strategies on the real generator and against
// hands of a generator of the test's own.

static StrategyState learnerState;  // too large for a test's stack frame
static StrategyState copyState;

static Hand testHand(std::mt19937 *generator)
{
    return static_cast<Hand>((*generator)() % 3);
}

// A hand drawn from a plan with the test's own generator.
static Hand drawnHand(const HandPlan *plan, std::mt19937 *generator)
{
    return handOfValue(plan, static_cast<int32_t>((*generator)() % PLAN_TOTAL));
}

static double chanceOf(const HandPlan *plan, int32_t hand)
{
    return static_cast<double>(plan->chances[hand]) / PLAN_TOTAL;
}

struct Attempt {
    HandPlan plan;  // the learner's
    Hand mine;  // drawn from it
    Hand theirs;
};

// The learner of `kind` in the player's seat, its hands drawn from its
// plans; the other side's from `next(attempt, plan, generator)`, which may
// look at the learner's plan for the attempt. One round: the rounds do not
// matter here.
template <typename Next>
static std::vector<Attempt> playAgainst(int32_t kind, int32_t attempts, Next next, uint32_t seed = 7)
{
    const Strategy learner = {kind, nullptr, 0, nullptr};
    std::mt19937 generator(seed);
    MatchHistory history;
    clearMatchHistory(&history);
    startStrategyMatch(&learner, &learnerState, GAMES_PER_ROUND);
    std::vector<Attempt> played;
    for (int32_t attempt = 0; attempt < attempts; ++attempt) {
        const HandPlan plan = *strategyPlan(&learner, &learnerState, &history.player, &history.enemy, history.attempts);
        const Hand theirs = next(attempt, &plan, &generator);
        const Hand mine = drawnHand(&plan, &generator);
        played.push_back(Attempt{plan, mine, theirs});
        recordAttempt(&history, mine, theirs);
    }
    return played;
}

struct Learner {
    const char *name;
    int32_t kind;
};

void PrintTo(const Learner &learner, std::ostream *out)
{
    *out << learner.name;
}

class LearnerTest : public ::testing::TestWithParam<Learner> {};

INSTANTIATE_TEST_SUITE_P(Planning, LearnerTest,
                         ::testing::Values(Learner{"Meta", StrategyMeta}, Learner{"Ensemble", StrategyEnsemble},
                                           Learner{"Iocaine", StrategyIocaine}),
                         [](const ::testing::TestParamInfo<Learner> &info) { return std::string(info.param.name); });

// The plan follows from the match's history alone: it takes no generator
// value, and a copy that saw the same history plans the same, whatever the
// generator holds. This is what lets anyone replay the strategy.
TEST_P(LearnerTest, PlansFromTheHistoryAloneAndTakesNoGeneratorValue)
{
    const Strategy learner = {GetParam().kind, nullptr, 0, nullptr};
    std::mt19937 generator(3);
    MatchHistory history;
    clearMatchHistory(&history);
    startStrategyMatch(&learner, &learnerState, GAMES_PER_ROUND);
    startStrategyMatch(&learner, &copyState, GAMES_PER_ROUND);
    for (int32_t attempt = 0; attempt < 600; ++attempt) {
        seedGenerator(static_cast<uint32_t>(attempt));
        const HandPlan plan = *strategyPlan(&learner, &learnerState, &history.player, &history.enemy, history.attempts);
        const int32_t next = nextRandomValue();
        seedGenerator(static_cast<uint32_t>(attempt) * 7919u + 1u);
        const HandPlan again = *strategyPlan(&learner, &copyState, &history.player, &history.enemy, history.attempts);
        seedGenerator(static_cast<uint32_t>(attempt));
        ASSERT_EQ(nextRandomValue(), next) << "the plan took a generator value, attempt " << attempt;
        int32_t total = 0;
        for (int32_t h = 0; h < HAND_COUNT; ++h) {
            ASSERT_EQ(plan.chances[h], again.chances[h]) << "attempt " << attempt;
            ASSERT_GE(plan.chances[h], 0);
            total += plan.chances[h];
        }
        ASSERT_EQ(total, PLAN_TOTAL);
        // A patterned other side with some noise, so that the plans vary.
        const Hand theirs = attempt % 7 == 0 ? testHand(&generator) : static_cast<Hand>(attempt / 2 % 3);
        recordAttempt(&history, drawnHand(&plan, &generator), theirs);
    }
}

// Rock for a long stretch, then paper: the plan settles on the hand that
// beats rock, and within a few dozen attempts of the change on the one
// that beats paper, sure of it but for a near-equal answer or so among
// meta's 96.
TEST_P(LearnerTest, NoticesAChangeOfHand)
{
    const std::vector<Attempt> played = playAgainst(
        GetParam().kind, 400, [](int32_t attempt, const HandPlan *, std::mt19937 *) { return attempt < 300 ? Rock : Paper; });
    for (int32_t attempt = 30; attempt < 300; ++attempt)
        ASSERT_GT(chanceOf(&played[static_cast<size_t>(attempt)].plan, Paper), 0.95) << attempt;
    for (int32_t attempt = 340; attempt < 400; ++attempt)
        ASSERT_GT(chanceOf(&played[static_cast<size_t>(attempt)].plan, Scissors), 0.95) << attempt;
}

// Against uniformly random hands nothing predicts: whatever the plans are,
// their expected result is chance, and the hands drawn from them win no
// more and no less than chance (a binomial's 3.3 standard deviations).
TEST_P(LearnerTest, GainsNothingAndLosesNothingAgainstRandomHands)
{
    const std::vector<Attempt> played = playAgainst(
        GetParam().kind, 6000, [](int32_t, const HandPlan *, std::mt19937 *generator) { return testHand(generator); });
    int32_t won = 0;
    int32_t lost = 0;
    for (const Attempt &attempt : played) {
        won += beatenHand(attempt.mine) == attempt.theirs;
        lost += beatingHand(attempt.mine) == attempt.theirs;
    }
    const double decisive = won + lost;
    EXPECT_LT(std::abs(won - decisive / 2), 3.3 * std::sqrt(decisive / 4)) << won << " of " << decisive;
}

// A white-box adversary: it replays the learner on the same history (here
// it reads the very plan), and plays the hand with the best expected
// result against it, every attempt. Only the draw is hidden from it. The
// guard turns the learner's plans towards an even random hand as soon as
// they lose on average, so that over 20 matches of 450 attempts the
// adversary gains at most a few hundredths of a game an attempt (a sure
// plan beaten every time would give it 1 a game).
TEST_P(LearnerTest, AWhiteBoxAdversaryGainsLittle)
{
    double expected = 0.0;
    int32_t attempts = 0;
    for (uint32_t match = 0; match < 20; ++match) {
        const std::vector<Attempt> played = playAgainst(
            GetParam().kind, 450,
            [](int32_t, const HandPlan *plan, std::mt19937 *) {
                // What each hand gains against the plan: the chance it wins
                // less the chance it loses.
                int32_t best = Rock;
                int32_t bestGain = -PLAN_TOTAL;
                for (int32_t a = 0; a < HAND_COUNT; ++a) {
                    const int32_t gain = plan->chances[beatenHand(static_cast<Hand>(a))] -
                                         plan->chances[beatingHand(static_cast<Hand>(a))];
                    best = gain > bestGain ? a : best;
                    bestGain = gain > bestGain ? gain : bestGain;
                }
                return static_cast<Hand>(best);
            },
            match);
        for (const Attempt &attempt : played) {
            expected += static_cast<double>(planExpectedResult(&attempt.plan, attempt.theirs)) / PLAN_TOTAL;
            ++attempts;
        }
    }
    EXPECT_GT(expected / attempts, -0.07);
}

static EnsembleState ensembleState;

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
        ensemblePlan(&ensembleState, &history.player, &history.enemy, history.attempts);
        const float *chances = ensembleState.sources[m.source];
        // The same chances, hand by hand, where the weighing reads them.
        for (int32_t hand = 0; hand < HAND_COUNT; ++hand)
            ASSERT_EQ(ensembleState.sourceChances[hand][m.source], chances[hand]);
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
        // Sure at every attempt.
        Modelled{"Rock", StrategyRock, EnsembleRock, 0, false, 600},
        Modelled{"Scissors", StrategyScissors, EnsembleRock, 1, false, 600},
        Modelled{"Paper", StrategyPaper, EnsembleRock, 2, false, 600},
        Modelled{"Rotate", StrategyRotate, EnsembleRotate, 0, false, 600},
        Modelled{"CounterFavourite", EnemyCounterFavourite, EnsembleCounterFavourite, 0, false, 600},
        // Sure except after a draw, or on equal counts: a random hand.
        Modelled{"WinStayLoseShift", StrategyWinStayLoseShift, EnsembleWinStayLoseShift, 0, false, 300},
        Modelled{"LeastTwo", EnemyLeastTwo, EnsembleLeastTwo, 0, false, 400},
        Modelled{"MirroredWinStayLoseShift", StrategyWinStayLoseShift, EnsembleMirroredWinStayLoseShift, 0, true,
                 300},
        // Sure of the third card of each deck.
        Modelled{"Shuffled", EnemyShuffled, EnsembleShuffled, 0, false, 200},
        // Never sure, but never wrong.
        Modelled{"Biased", StrategyBiased, EnsembleBiased, 0, false, 0},
        Modelled{"Switch", StrategySwitch, EnsembleSwitch, 0, false, 0},
        Modelled{"MirroredSwitch", StrategySwitch, EnsembleMirroredSwitch, 0, true, 0},
        Modelled{"Balanced", EnemyBalanced, EnsembleBalanced, 0, false, 0}),
    [](const ::testing::TestParamInfo<Modelled> &info) { return std::string(info.param.name); });

// The adversary above may also steer: where no hand gains anything
// against the plan, it plays the hand after which the learner's next plan
// is most open to it, trying each hand of its own and of the learner's on
// a copy. Such a side re-teaches a strategy at no cost while that plays at
// random, if anything but its own results lets it leave random play.
TEST_P(LearnerTest, AWhiteBoxAdversaryThatSteersGainsLittle)
{
    const Strategy learner = {GetParam().kind, nullptr, 0, nullptr};
    static StrategyState trialState;
    double expected = 0.0;
    int32_t attempts = 0;
    for (uint32_t match = 0; match < 4; ++match) {
        std::mt19937 generator(match);
        MatchHistory history;
        clearMatchHistory(&history);
        startStrategyMatch(&learner, &learnerState, GAMES_PER_ROUND);
        for (int32_t attempt = 0; attempt < 450; ++attempt) {
            const HandPlan plan =
                *strategyPlan(&learner, &learnerState, &history.player, &history.enemy, history.attempts);
            const auto bestGain = [](const HandPlan *p, int32_t *hand) {
                int32_t best = -PLAN_TOTAL;
                for (int32_t a = 0; a < HAND_COUNT; ++a) {
                    const int32_t gain = p->chances[beatenHand(static_cast<Hand>(a))] -
                                         p->chances[beatingHand(static_cast<Hand>(a))];
                    if (gain > best) {
                        best = gain;
                        *hand = a;
                    }
                }
                return best;
            };
            int32_t theirs = Rock;
            if (bestGain(&plan, &theirs) <= PLAN_TOTAL / 100) {
                int64_t mostOpen = -1;
                for (int32_t candidate = 0; candidate < HAND_COUNT; ++candidate) {
                    int64_t openness = 0;
                    for (int32_t drawn = 0; drawn < HAND_COUNT; ++drawn) {
                        trialState = learnerState;
                        MatchHistory trial = history;
                        recordAttempt(&trial, static_cast<Hand>(drawn), static_cast<Hand>(candidate));
                        const HandPlan *next =
                            strategyPlan(&learner, &trialState, &trial.player, &trial.enemy, trial.attempts);
                        int32_t unused;
                        openness += static_cast<int64_t>(plan.chances[drawn]) * bestGain(next, &unused);
                    }
                    if (openness > mostOpen) {
                        mostOpen = openness;
                        theirs = candidate;
                    }
                }
            }
            expected += static_cast<double>(planExpectedResult(&plan, static_cast<Hand>(theirs))) / PLAN_TOTAL;
            ++attempts;
            recordAttempt(&history, drawnHand(&plan, &generator), static_cast<Hand>(theirs));
        }
    }
    EXPECT_GT(expected / attempts, -0.07);
}
