#ifndef JANKEN_PLAYER_META_H
#define JANKEN_PLAYER_META_H

#include <stdint.h>

#include "hand/hand.h"
#include "player/guard.h"
#include "player/history.h"
#include "player/plan.h"
#include "player/predictions.h"

// `meta`: the shared predictions of the other side's next hand (player/
// predictions.h), each answered at three depths of second-guessing, every
// answer scored by how it would have done; the answers that score best
// lately are played, drawn among near equals, with a random share while
// none is clearly ahead and whenever its plans lose (player/guard.h).

// Each prediction gives three answers, one for each depth of second-guessing:
// the hand that beats the predicted one, the hand that beats the other
// side's answer to that, and one level more: the three hands in turn.
// Candidate depth * PREDICTIONS + prediction.
const int32_t META_DEPTHS = 3;
const int32_t META_CANDIDATES = PREDICTIONS * META_DEPTHS;

// A candidate's score is its mean outcome (+META_SCORE_UNIT an attempt it
// would have won, -META_SCORE_UNIT one lost, 0 a draw) with the past fading:
// each attempt moves it 1/2^k of the way to the new outcome, for each k of
// META_DECAY_SHIFTS, from quick to steady. Each decay's chooser has a best
// candidate, and is itself scored by that candidate's outcomes, fading at
// META_CHOOSER_SHIFT; the best chooser is followed. Its pick: its
// candidates within META_NEAR of its best score, each hand as likely as the
// number of them that play it. Scores are 16 bits, so that eight go at once.
const int32_t META_SCORE_UNIT = 1 << 13;
const int32_t META_DECAYS = 2;
constexpr int32_t META_DECAY_SHIFTS[META_DECAYS] = {3, 7};
const int32_t META_CHOOSER_SHIFT = 6;
const int32_t META_NEAR = META_SCORE_UNIT / 64;
// The followed chooser's pick is kept whole when the chooser has scored
// META_SURE or more over the attempts it has seen, and none of it at 0 or
// below, in proportion between; the rest is an even random hand. The guard
// may take more.
const int32_t META_SURE = META_SCORE_UNIT / 10;

struct MetaState {
    int32_t attempts;  // seen so far
    PredictionBank bank;
    int32_t predicted[PREDICTIONS];  // for the attempt being played; NoHand for none
    int16_t hands[META_CANDIDATES];  // each candidate's hand, or HAND_COUNT for none
    int16_t scores[META_DECAYS][META_CANDIDATES];
    int32_t chooserScores[META_DECAYS];  // in META_SCORE_UNITs
    // What a chooser's score would be had every pick won: the weight of
    // the attempts seen in the fading mean, which divides it for the
    // confidence, so that the first attempts count whole.
    int32_t chooserWeight;
    int32_t best[META_DECAYS];  // each chooser's best candidate, or -1 for none
    int32_t chooser;  // the chooser followed for the attempt being played
    int32_t nearCount;  // how many candidates its pick draws among
    HandPlan pick;  // its pick
    int32_t confidentShare;  // of PLAN_TOTAL: what the chooser's score keeps of its pick
    Guard guard;
    HandPlan plan;  // for the attempt being played
};

// The state for a new match.
void clearMeta(MetaState *state);

// Learns the previous attempt (the last of `own` and `other`) if there is
// one it has not seen, and makes the plan for attempt `attempts`, left in
// state->plan. Takes no generator value. Called once for each attempt of
// the match, in order.
void metaPlan(MetaState *state, const SideHistory *own, const SideHistory *other, int32_t attempts);

// The candidate's hand for a predicted hand of the other side: depth 0
// beats it, and each depth more beats the other side's answer to the depth
// before, one step further round.
inline Hand metaCandidateHand(int32_t predicted, int32_t depth)
{
    // (predicted + 2 + depth) mod 3, without a remainder.
    static const Hand ROUND[] = {Paper, Rock, Scissors, Paper, Rock};
    return ROUND[predicted + depth];
}

// The hand of `meta` for the next attempt: its plan, drawn.
inline Hand metaHand(MetaState *state, const SideHistory *own, const SideHistory *other, int32_t attempts)
{
    metaPlan(state, own, other, attempts);
    return drawPlannedHand(&state->plan);
}

#endif
