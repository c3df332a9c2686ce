#ifndef JANKEN_PLAYER_ENSEMBLE_H
#define JANKEN_PLAYER_ENSEMBLE_H

#include <stdint.h>

#include "hand/hand.h"
#include "player/guard.h"
#include "player/history.h"
#include "player/plan.h"
#include "player/predictions.h"

// `ensemble`: the field's own strategies and the shared predictions
// (player/predictions.h) as models of the other side, each weighted by how
// well it has predicted, and the best answer to their weighted prediction,
// drawn among the near-best; a random share comes in whenever its plans
// lose (player/guard.h).

// The field's sources: what each built-in strategy would play in the other
// side's seat, as a distribution over its next hand (its random choices
// spread evenly), and for those that read the match, what it would play in
// this side's seat ("mirrored"); those whose reading the shared predictions
// already make (copy-last, beat-frequent, markov, in either seat) are left
// to them. Each source, and each shared prediction, is also turned by one
// and two steps round (the other side plays what beats it, or what it
// beats): the models.
enum EnsembleSource : int32_t {
    EnsembleRock,  // and, turned, scissors and paper
    EnsembleBiased,
    EnsembleRotate,
    EnsembleSwitch,
    EnsembleWinStayLoseShift,
    EnsembleCounterFavourite,
    EnsembleBalanced,
    EnsembleShuffled,
    EnsembleLeastTwo,
    EnsembleMirroredSwitch,
    EnsembleMirroredWinStayLoseShift,
    ENSEMBLE_SOURCES
};

// The sources' chances are kept hand by hand in ENSEMBLE_SOURCE_LANES, the
// last ones empty, so that the weighing goes four lanes at a time.
const int32_t ENSEMBLE_LANES = 4;
const int32_t ENSEMBLE_SOURCE_LANES = (ENSEMBLE_SOURCES + ENSEMBLE_LANES - 1) / ENSEMBLE_LANES * ENSEMBLE_LANES;
static_assert(PREDICTIONS % ENSEMBLE_LANES == 0, "the predictions fill whole lanes");
// Rows of chances are as long as the longer of the two, the predictions'.
const int32_t ENSEMBLE_CHANCE_LANES = PREDICTIONS;
static_assert(ENSEMBLE_SOURCE_LANES <= ENSEMBLE_CHANCE_LANES, "a row of chances holds the sources' too");

// Model numbers: source * HAND_COUNT + turn; then ENSEMBLE_PREDICTION_MODELS
// + turn * PREDICTIONS + prediction; then the random strategy, which is one
// model only: it predicts nothing, and holds the weight while nothing does.
const int32_t ENSEMBLE_PREDICTION_MODELS = ENSEMBLE_SOURCES * HAND_COUNT;
const int32_t ENSEMBLE_RANDOM_MODEL = ENSEMBLE_PREDICTION_MODELS + HAND_COUNT * PREDICTIONS;
const int32_t ENSEMBLE_MODELS = ENSEMBLE_RANDOM_MODEL + 1;

// A model that gave the hand played probability q keeps its weight times
// (ENSEMBLE_FLOOR + q): one miss of a sure model costs it most of its
// weight, not all. Then every weight gives up ENSEMBLE_SHARE of itself to
// an even share for all, so a model that was wrong for long can come back
// as soon as the other side turns to it. The share is kept apart until the
// next attempt's weighing, so that each attempt passes over the weights once.
const float ENSEMBLE_FLOOR = 0.02f;
const float ENSEMBLE_SHARE = 0.02f;
// The hands whose expected score (wins less losses an attempt) against the
// weighted prediction is within this of the best are drawn among evenly.
const float ENSEMBLE_NEAR = 0.05f;

struct EnsembleState {
    int32_t attempts;  // seen so far
    int32_t gamesPerRound;
    // This round's counts, as the enemy types read them: own hands, and the
    // other side's in decisive attempts.
    int32_t roundOwn[HAND_COUNT];
    int32_t roundOtherDecisive[HAND_COUNT];
    // The shuffled enemy's deck as the other side's hands show it: the
    // order it was last left in, and the cards of the current deck so far.
    int32_t deckOrder[HAND_COUNT];
    int32_t deckDealt[HAND_COUNT];
    // [source][hand]: the sources' predictions for the attempt being played,
    // and the same [hand][source].
    float sources[ENSEMBLE_SOURCES][HAND_COUNT];
    float sourceChances[HAND_COUNT][ENSEMBLE_CHANCE_LANES];
    PredictionBank bank;
    int32_t predictions[PREDICTIONS];  // the shared predictions for the attempt being played
    // [hand][prediction]: each prediction's chance of each hand, 1 or 0, or
    // a third each where there is none.
    float predictedChances[HAND_COUNT][ENSEMBLE_CHANCE_LANES];
    // Each model's weight is weights * keep + share, and they sum to 1:
    // [turn][source], [turn][prediction], and the random model's.
    float sourceWeights[HAND_COUNT][ENSEMBLE_SOURCE_LANES];
    float predictionWeights[HAND_COUNT][PREDICTIONS];
    float randomWeight;
    float keep;
    float share;
    float predicted[HAND_COUNT];  // the weighted prediction for the attempt being played
    int32_t nearCount;  // how many hands the choice draws among
    Guard guard;
    HandPlan plan;  // for the attempt being played
};

// The state for a new match of rounds of `gamesPerRound` games.
void clearEnsemble(EnsembleState *state, int32_t gamesPerRound);

// A new round starts (the round's counts start again), after the attempts
// in `own` and `other`.
void startEnsembleRound(EnsembleState *state, const SideHistory *own, const SideHistory *other, int32_t attempts);

// Learns the previous attempt if there is one it has not seen, and makes
// the plan for attempt `attempts`, left in state->plan. Takes no generator
// value. Called once for each attempt of the match, in order.
void ensemblePlan(EnsembleState *state, const SideHistory *own, const SideHistory *other, int32_t attempts);

// A model's weight, by its number.
float ensembleWeight(const EnsembleState *state, int32_t model);

// The hand of `ensemble` for the next attempt: its plan, drawn.
inline Hand ensembleHand(EnsembleState *state, const SideHistory *own, const SideHistory *other,
                         int32_t attempts)
{
    ensemblePlan(state, own, other, attempts);
    return drawPlannedHand(&state->plan);
}

#endif
