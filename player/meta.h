#ifndef JANKEN_PLAYER_META_H
#define JANKEN_PLAYER_META_H

#include <stdint.h>

#include "hand/hand.h"
#include "player/history.h"
#include "player/repetition.h"

// `meta`: several predictors of the other side's next hand, each answered
// by second-guessing, and the answer that has done best lately played.

// The predictors: how often each hand came over the whole match and over a
// few recent windows, the most frequent successor of the previous hand, and
// what followed the first earlier occurrence of the longest repetition of
// the other side's hands, of its own and of both together. Each predicts
// both sides' next hands: the other side's, and its own as the other side
// could predict it.
enum MetaPredictor : int32_t {
    MetaMatchFrequency,
    MetaLastHand,
    MetaRecentFrequency,
    MetaWindowFrequency,
    MetaSuccessor,
    MetaOtherRepetition,
    MetaOwnRepetition,
    MetaBothRepetition,
    META_PREDICTORS
};

// The recent windows, in attempts: the last hand, a few, a longer stretch.
const int32_t META_WINDOWS[] = {1, 5, 20};
const int32_t META_WINDOW_COUNT = 3;
const int32_t META_RECENT = 32;  // attempts kept for the windows, a power of two

// Each prediction gives three answers, one for each depth of second-guessing:
// the hand that beats the predicted one, the hand that beats the other
// side's answer to that, and one level more. From both sides' points of
// view, six a predictor.
const int32_t META_DEPTHS = 3;
const int32_t META_VIEWS = 2;  // 0: the other side's next hand predicted; 1: its own
const int32_t META_CANDIDATES = META_PREDICTORS * META_VIEWS * META_DEPTHS;

// A candidate's score is its mean outcome (+META_SCORE_UNIT an attempt it
// would have won, -META_SCORE_UNIT one lost, 0 a draw) with the past fading:
// each attempt moves it 1/2^k of the way to the new outcome, for each k of
// META_DECAY_SHIFTS, from quick to steady (a shift, not a division, as it is
// done for every candidate every attempt). Each decay's chooser picks its best
// candidate, and is itself scored the same way, at META_CHOOSER_DECAY_SHIFT, by
// how its picks did; the best chooser's pick is played.
const int32_t META_SCORE_UNIT = 1 << 16;
const int32_t META_DECAY_SHIFTS[] = {2, 6};
const int32_t META_DECAY_COUNT = 2;
const int32_t META_CHOOSER_DECAY_SHIFT = 4;
// The pick is played only while its chooser scores at least this; below it,
// no answer is clearly ahead, and a random hand gives nothing away.
const int32_t META_THRESHOLD = META_SCORE_UNIT / 5;

struct MetaState {
    int32_t attempts;  // seen so far
    RepetitionFinder repetitions[3];  // the other side's hands, its own, both
    // Both sides' hands of the recent attempts, [view][attempt modulo
    // META_RECENT]; and each window's counts, [window][view][hand].
    uint8_t recent[META_VIEWS][META_RECENT];
    int32_t windowCounts[META_WINDOW_COUNT][META_VIEWS][HAND_COUNT];
    // The hands predicted for the attempt being played, [predictor][view];
    // NoHand where the predictor has none.
    int32_t predicted[META_PREDICTORS][META_VIEWS];
    // For each prediction, its candidate of depth 0, or NoHand.
    int32_t answers[META_PREDICTORS * META_VIEWS];
    int32_t scores[META_DECAY_COUNT][META_CANDIDATES];
    int32_t chooserScores[META_DECAY_COUNT];
    int32_t picks[META_DECAY_COUNT];  // each chooser's hand for the attempt being played, or NoHand
    int32_t chosen;  // the candidate played, or -1 for a random hand
};

// The state for a new match.
void clearMeta(MetaState *state);

// Learns the previous attempt (the last of `own` and `other`) if there is
// one it has not seen, and returns its answer for attempt `attempts`, or
// NoHand when no candidate is clearly ahead. Takes no generator value.
// Called once for each attempt of the match, in order.
Hand metaChoice(MetaState *state, const SideHistory *own, const SideHistory *other, int32_t attempts);

// The candidate's hand for a prediction: depth 0 beats the prediction.
inline Hand metaCandidateHand(int32_t predicted, int32_t view, int32_t depth)
{
    // The other side's hand is beaten by the hand before it; own hand m is
    // met by the other side's beatingHand(m), which m + 1 beats. Each depth
    // more beats the answer one level down: one more step round. A table
    // for the remainder: this is done for every prediction every attempt.
    static const Hand ROUND[] = {Rock, Scissors, Paper, Rock, Scissors, Paper, Rock};
    return ROUND[predicted + (view == 0 ? 2 : 1) + depth];
}

// The hand of `meta` for the next attempt: its choice, or a random hand.
inline Hand metaHand(MetaState *state, const SideHistory *own, const SideHistory *other, int32_t attempts)
{
    const Hand chosen = metaChoice(state, own, other, attempts);
    return chosen != NoHand ? chosen : randomHand();
}

#endif
