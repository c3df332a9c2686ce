#ifndef JANKEN_PLAYER_PREDICTIONS_H
#define JANKEN_PLAYER_PREDICTIONS_H

#include <stdint.h>

#include "hand/hand.h"
#include "player/history.h"
#include "player/history_index.h"
#include "player/successor_counts.h"

// The predictions of the other side's next hand that `meta` and `ensemble`
// share. Each predictor reads the match two ways: for the other side's
// next hand, and for this side's own next hand as the other side could
// read it with the same predictor from its seat; the other side would
// then play what beats that hand, and that is the prediction.

enum Predictor : int32_t {
    PredictLastHand,  // the previous hand
    PredictMatchFrequency,  // the most shown hand of the match
    PredictSteadyFrequency,  // the most shown hand, fading by a sixteenth an attempt
    PredictSlowFrequency,  // by a sixty-fourth
    PredictSuccessor,  // the hand most often played after the previous hand, over the match (as `markov` counts)
    // The likeliest hand after the current short context (successor_counts.h).
    PredictAfterOther1,
    PredictAfterOther2,
    PredictAfterOther3,
    PredictAfterOwn1,
    PredictAfterOwn2,
    PredictAfterBoth1,
    PredictAfterBoth2,
    PredictAfterOutcome,  // the likeliest step round from the last hand after the last outcome
    // What followed the latest occurrence of the longest repeat of the
    // other side's recent hands, this side's, both (history_index.h).
    PredictRepeatOther,
    PredictRepeatOwn,
    PredictRepeatBoth,
    PREDICTORS
};

// Prediction p * 2 + view: view 0 reads for the other side's next hand,
// view 1 for this side's.
const int32_t PREDICTION_VIEWS = 2;
const int32_t PREDICTIONS = PREDICTORS * PREDICTION_VIEWS;

const int32_t FADING_RATES = 2;
constexpr int32_t FADING_SHIFTS[FADING_RATES] = {4, 6};
const int32_t FADING_UNIT = 1 << 16;

struct PredictionBank {
    // [rate][view][hand]: each side's hands, fading: view 0 the other side's.
    int32_t faded[FADING_RATES][PREDICTION_VIEWS][HAND_COUNT];
    SuccessorCounts successors;
    HistoryIndex index;
};

// Empties the bank, for a new match.
void clearPredictionBank(PredictionBank *bank);

// Adds an attempt's two hands.
void bankAttempt(PredictionBank *bank, Hand own, Hand other);

// The predictions of the other side's next hand, [predictor * 2 + view],
// NoHand where a predictor has none; `own` and `other` are the match's
// histories of this side and the other.
void bankPredictions(const PredictionBank *bank, const SideHistory *own, const SideHistory *other,
                     int32_t predicted[PREDICTIONS]);

#endif
