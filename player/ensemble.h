#ifndef JANKEN_PLAYER_ENSEMBLE_H
#define JANKEN_PLAYER_ENSEMBLE_H

#include <stdint.h>

#include "hand/hand.h"
#include "player/history.h"

// `ensemble`: the field's own strategies as models of the other side, each
// weighted by how well it has predicted, and the best answer to their
// weighted prediction.

// The sources: what each built-in strategy would play in the other side's
// seat, as a distribution over its next hand (its random choices spread
// evenly), and for those that read the match, what it would play in this
// side's seat ("mirrored"). Each is also turned by one and two steps round
// (the other side plays what beats it, or what it beats): the models.
enum EnsembleSource : int32_t {
    EnsembleRock,  // and, turned, scissors and paper
    EnsembleBiased,
    EnsembleRotate,
    EnsembleCopyLast,  // turned: beat-last
    EnsembleSwitch,
    EnsembleBeatFrequent,
    EnsembleWinStayLoseShift,
    EnsembleMarkov,
    EnsembleCounterFavourite,
    EnsembleBalanced,
    EnsembleShuffled,
    EnsembleLeastTwo,
    EnsembleMirroredCopyLast,
    EnsembleMirroredSwitch,
    EnsembleMirroredBeatFrequent,
    EnsembleMirroredWinStayLoseShift,
    EnsembleMirroredMarkov,
    ENSEMBLE_SOURCES
};

// Every source in each turn, and the random strategy, which is one model
// only: it predicts nothing, and holds the weight while nothing does.
const int32_t ENSEMBLE_MODELS = ENSEMBLE_SOURCES * HAND_COUNT + 1;

// A model that gave the hand played probability q keeps its weight times
// (ENSEMBLE_FLOOR + q): one miss of a sure model costs it most of its
// weight, not all. Then every weight gives up ENSEMBLE_SHARE of itself to
// an even share for all, so a model that was wrong for long can come back
// as soon as the other side turns to it. The share is kept apart until the
// next attempt's weighing, so that each attempt passes over the weights once.
const float ENSEMBLE_FLOOR = 0.02f;
const float ENSEMBLE_SHARE = 0.02f;
// The best answer is played only when its expected score (wins less losses
// an attempt) is at least this; below it, a random hand.
const float ENSEMBLE_THRESHOLD = 0.15f;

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
    // [source][hand]: the sources' predictions for the attempt being played.
    float sources[ENSEMBLE_SOURCES][HAND_COUNT];
    // [source * HAND_COUNT + turn], then the random model: each model's
    // weight is weights * keep + share, and they sum to 1.
    float weights[ENSEMBLE_MODELS];
    float keep;
    float share;
    float predicted[HAND_COUNT];  // the weighted prediction for the attempt being played
    int32_t chosen;  // the answer to it, or NoHand for a random hand
};

// The state for a new match of rounds of `gamesPerRound` games.
void clearEnsemble(EnsembleState *state, int32_t gamesPerRound);

// A new round starts (the round's counts start again), after the attempts
// in `own` and `other`.
void startEnsembleRound(EnsembleState *state, const SideHistory *own, const SideHistory *other, int32_t attempts);

// Learns the previous attempt if there is one it has not seen, and returns
// the best answer for attempt `attempts`, or NoHand when no answer is
// clearly ahead. Takes no generator value. Called once for each attempt of
// the match, in order.
Hand ensembleChoice(EnsembleState *state, const SideHistory *own, const SideHistory *other, int32_t attempts);

// The hand of `ensemble` for the next attempt: its choice, or a random hand.
inline Hand ensembleHand(EnsembleState *state, const SideHistory *own, const SideHistory *other,
                         int32_t attempts)
{
    const Hand chosen = ensembleChoice(state, own, other, attempts);
    return chosen != NoHand ? chosen : randomHand();
}

#endif
