#ifndef JANKEN_PLAYER_IOCAINE_H
#define JANKEN_PLAYER_IOCAINE_H

#include <stdint.h>

#include "hand/hand.h"
#include "player/guard.h"
#include "player/history.h"
#include "player/history_index.h"
#include "player/plan.h"

// `iocaine`: after the published description of Iocaine Powder, the winner
// of the first international RoShamBo programming competition (1999). A few
// predictors of the other side's next hand, each answered by "Sicilian
// reasoning" at three depths from both sides' points of view, every answer
// scored by how it would have done over several horizons; the best answer
// of the horizon whose picks have done best is played, and a random hand
// while no answer, or no horizon's picks, has won more than it lost (the
// "random guess"), or after a run of draws. Here a horizon is a fading
// score, and a random share comes in whenever its plans lose
// (player/guard.h).

// The predictors: history matching, the longest earlier repeat of the
// other side's recent hands, of this side's and of both (over the whole
// match, player/history_index.h), and frequency analysis, the most shown
// hand of the match. Each reads both views: the other side's next hand,
// and this side's as the other side could read it, which the other side
// would then beat.
enum IocainePredictor : int32_t {
    IocaineRepeatOther,
    IocaineRepeatOwn,
    IocaineRepeatBoth,
    IocaineFrequency,
    IOCAINE_PREDICTORS
};

const int32_t IOCAINE_VIEWS = 2;
const int32_t IOCAINE_PREDICTIONS = IOCAINE_PREDICTORS * IOCAINE_VIEWS;
const int32_t IOCAINE_DEPTHS = 3;
// Candidate prediction * IOCAINE_DEPTHS + depth.
const int32_t IOCAINE_CANDIDATES = IOCAINE_PREDICTIONS * IOCAINE_DEPTHS;

// The horizons: scores fading by a half, an eighth and a sixty-fourth an
// attempt, and the whole match's sum. A horizon's chooser picks its best
// candidate; the choosers are scored by their picks, fading by a sixteenth.
const int32_t IOCAINE_HORIZONS = 4;
const int32_t IOCAINE_FADING_SHIFTS[IOCAINE_HORIZONS - 1] = {1, 3, 6};
const int32_t IOCAINE_WHOLE_MATCH = IOCAINE_HORIZONS - 1;
const int32_t IOCAINE_CHOOSER_SHIFT = 4;
const int32_t IOCAINE_SCORE_UNIT = 1 << 12;
// After this many draws in a row, the random guess until a game is decided.
const int32_t IOCAINE_DRAWS_TO_GUESS = 6;

struct IocaineState {
    int32_t attempts;  // seen so far
    HistoryIndex index;
    int32_t predicted[IOCAINE_PREDICTIONS];  // the other side's next hand, for the attempt being played; NoHand for none
    int32_t answers[IOCAINE_PREDICTIONS];  // each prediction's candidate of depth 0, or NoHand
    int32_t hands[IOCAINE_CANDIDATES];  // each candidate's hand, or NoHand
    // [horizon][candidate], in IOCAINE_SCORE_UNITs an attempt; the whole
    // match's the sum of its wins less losses, in games, which the longest
    // match (10,000,000 attempts) keeps within 32 bits.
    int32_t scores[IOCAINE_HORIZONS][IOCAINE_CANDIDATES];
    int32_t chooserScores[IOCAINE_HORIZONS];
    int32_t picks[IOCAINE_HORIZONS];  // each chooser's candidate for the attempt being played, or -1 for a random hand
    int32_t chooser;  // the horizon followed
    int32_t drawsInARow;  // up to the attempt being played
    Guard guard;
    HandPlan plan;  // for the attempt being played
};

// The state for a new match.
void clearIocaine(IocaineState *state);

// Learns the previous attempt if there is one it has not seen, and makes
// the plan for attempt `attempts`, left in state->plan. Takes no generator
// value. Called once for each attempt of the match, in order.
void iocainePlan(IocaineState *state, const SideHistory *own, const SideHistory *other, int32_t attempts);

// The hand of `iocaine` for the next attempt: its plan, drawn.
inline Hand iocaineHand(IocaineState *state, const SideHistory *own, const SideHistory *other, int32_t attempts)
{
    iocainePlan(state, own, other, attempts);
    return drawPlannedHand(&state->plan);
}

#endif
