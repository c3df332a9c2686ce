#include "player/predictions.h"

void clearPredictionBank(PredictionBank *bank)
{
    for (int32_t rate = 0; rate < FADING_RATES; ++rate) {
        for (int32_t view = 0; view < PREDICTION_VIEWS; ++view) {
            for (int32_t h = 0; h < HAND_COUNT; ++h)
                bank->faded[rate][view][h] = 0;
        }
    }
    clearSuccessorCounts(&bank->successors);
    clearHistoryIndex(&bank->index);
}

void bankAttempt(PredictionBank *bank, Hand own, Hand other)
{
    // Each rate and view written out, their shifts known to the compiler.
    static_assert(FADING_RATES == 2 && PREDICTION_VIEWS == 2, "two rates, two views");
    int32_t(*faded)[PREDICTION_VIEWS][HAND_COUNT] = bank->faded;
    for (int32_t h = 0; h < HAND_COUNT; ++h) {
        const int32_t otherSeen = h == other ? FADING_UNIT : 0;
        const int32_t ownSeen = h == own ? FADING_UNIT : 0;
        faded[0][0][h] += (otherSeen - faded[0][0][h]) >> FADING_SHIFTS[0];
        faded[0][1][h] += (ownSeen - faded[0][1][h]) >> FADING_SHIFTS[0];
        faded[1][0][h] += (otherSeen - faded[1][0][h]) >> FADING_SHIFTS[1];
        faded[1][1][h] += (ownSeen - faded[1][1][h]) >> FADING_SHIFTS[1];
    }
    countAttempt(&bank->successors, own, other);
    indexAttempt(&bank->index, own, other);
}

// The most frequent hand of three counts; a tie goes to the lowest-numbered;
// NoHand when all are 0. Without a branch on the counts, which no predictor
// could guess: this is done for every side and window every attempt.
static int32_t mostFrequent(const int32_t counts[HAND_COUNT])
{
    int32_t best = Rock;
    int32_t top = counts[Rock];
    best = counts[Scissors] > top ? Scissors : best;
    top = counts[Scissors] > top ? counts[Scissors] : top;
    best = counts[Paper] > top ? Paper : best;
    top = counts[Paper] > top ? counts[Paper] : top;
    return top > 0 ? best : NoHand;
}

// As likelySuccessor (player/history.h), without a branch on the counts.
static int32_t likeliestSuccessor(const SideHistory *side)
{
    if (side->previous == NoHand)
        return NoHand;
    const int32_t *after = side->successors[side->previous];
    const int32_t best = mostFrequent(after);
    const int32_t top = after[best < 0 ? Rock : best];
    const int32_t atTop = (after[Rock] == top) + (after[Scissors] == top) + (after[Paper] == top);
    return atTop == 1 ? best : NoHand;
}

// The other side's answer to this side's predicted hand: what beats it.
static int32_t answered(int32_t ownHand)
{
    // NoHand, -1, stays -1.
    static const int32_t ANSWERS[] = {NoHand, Paper, Rock, Scissors};
    return ANSWERS[ownHand + 1];
}

void bankPredictions(const PredictionBank *bank, const SideHistory *own, const SideHistory *other,
                     int32_t predicted[PREDICTIONS])
{
    int32_t *p = predicted;
    p[PredictLastHand * 2] = other->previous;
    p[PredictLastHand * 2 + 1] = answered(own->previous);
    p[PredictMatchFrequency * 2] = mostFrequent(other->hands);
    p[PredictMatchFrequency * 2 + 1] = answered(mostFrequent(own->hands));
    for (int32_t rate = 0; rate < FADING_RATES; ++rate) {
        p[(PredictSteadyFrequency + rate) * 2] = mostFrequent(bank->faded[rate][0]);
        p[(PredictSteadyFrequency + rate) * 2 + 1] = answered(mostFrequent(bank->faded[rate][1]));
    }
    p[PredictSuccessor * 2] = likeliestSuccessor(other);
    p[PredictSuccessor * 2 + 1] = answered(likeliestSuccessor(own));
    // From the other side's seat, its own hands are this side's "other"
    // and the other way round: its view of this side's next hand after
    // this side's last hands is the entry of this side's own hands.
    for (int32_t kind = 0; kind < SUCCESSOR_CONTEXTS; ++kind) {
        int32_t otherNext;
        int32_t ownNext;
        likeliestAfter(&bank->successors, kind, &otherNext, &ownNext);
        if (kind == AfterOutcome && otherNext != NoHand) {
            // Steps round from each side's last hand.
            otherNext = (other->previous + otherNext) % HAND_COUNT;
            ownNext = (own->previous + ownNext) % HAND_COUNT;
        }
        p[(PredictAfterOther1 + kind) * 2] = otherNext;
        p[(PredictAfterOther1 + kind) * 2 + 1] = answered(ownNext);
    }
    for (int32_t sequence = 0; sequence < INDEX_SEQUENCES; ++sequence) {
        int32_t otherNext;
        int32_t ownNext;
        indexedNext(&bank->index, sequence, &otherNext, &ownNext);
        p[(PredictRepeatOther + sequence) * 2] = otherNext;
        p[(PredictRepeatOther + sequence) * 2 + 1] = answered(ownNext);
    }
}
