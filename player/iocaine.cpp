#include "player/iocaine.h"

#include "player/out_of_line.h"


OUT_OF_LINE void clearIocaine(IocaineState *state)
{
    state->attempts = 0;
    clearHistoryIndex(&state->index);
    for (int32_t prediction = 0; prediction < IOCAINE_PREDICTIONS; ++prediction) {
        state->predicted[prediction] = NoHand;
        state->answers[prediction] = NoHand;
    }
    for (int32_t horizon = 0; horizon < IOCAINE_HORIZONS; ++horizon) {
        for (int32_t candidate = 0; candidate < IOCAINE_CANDIDATES; ++candidate)
            state->scores[horizon][candidate] = 0;
        state->chooserScores[horizon] = 0;
        state->picks[horizon] = -1;
    }
    state->chooser = 0;
    state->drawsInARow = 0;
    clearGuard(&state->guard);
    planEven(&state->plan);
}

// +1 when `hand` beats `other`, -1 when it loses, 0 for a draw, in score units.
static int32_t outcome(int32_t hand, int32_t other)
{
    // By other - hand, -2 to 2: a win where that is 1 mod 3, a loss at 2.
    static const int32_t RESULTS[] = {IOCAINE_SCORE_UNIT, -IOCAINE_SCORE_UNIT, 0, IOCAINE_SCORE_UNIT,
                                      -IOCAINE_SCORE_UNIT};
    return RESULTS[other - hand + 2];
}

// A candidate's hand: its prediction's answer `depth` steps round.
static int32_t candidateHand(const IocaineState *state, int32_t candidate)
{
    const int32_t answer = state->answers[candidate / IOCAINE_DEPTHS];
    return answer == NoHand ? NoHand : (answer + candidate % IOCAINE_DEPTHS) % HAND_COUNT;
}

static void learnAttempt(IocaineState *state, Hand own, Hand other)
{
    for (int32_t candidate = 0; candidate < IOCAINE_CANDIDATES; ++candidate) {
        const int32_t hand = candidateHand(state, candidate);
        const int32_t latest = hand == NoHand ? 0 : outcome(hand, other);
        for (int32_t horizon = 0; horizon < IOCAINE_WHOLE_MATCH; ++horizon) {
            int32_t *score = &state->scores[horizon][candidate];
            *score += (latest - *score) >> IOCAINE_FADING_SHIFTS[horizon];
        }
        state->scores[IOCAINE_WHOLE_MATCH][candidate] += latest / IOCAINE_SCORE_UNIT;
    }
    for (int32_t horizon = 0; horizon < IOCAINE_HORIZONS; ++horizon) {
        // A chooser that played a random hand scores as a draw.
        const int32_t pick = state->picks[horizon];
        const int32_t latest = pick < 0 ? 0 : outcome(candidateHand(state, pick), other);
        state->chooserScores[horizon] += (latest - state->chooserScores[horizon]) >> IOCAINE_CHOOSER_SHIFT;
    }
    guardLearn(&state->guard, &state->plan, other);
    state->drawsInARow = own == other ? state->drawsInARow + 1 : 0;
    indexAttempt(&state->index, own, other);
}

// The most shown hand of the match; a tie goes to the lowest-numbered, and
// before any hand there is none.
static int32_t mostShown(const SideHistory *side)
{
    int32_t best = Rock;
    for (int32_t h = Scissors; h < HAND_COUNT; ++h)
        best = side->hands[h] > side->hands[best] ? h : best;
    return side->previous == NoHand ? NoHand : best;
}

static void predict(IocaineState *state, const SideHistory *own, const SideHistory *other)
{
    int32_t *p = state->predicted;
    for (int32_t sequence = 0; sequence < INDEX_SEQUENCES; ++sequence) {
        int32_t otherNext;
        int32_t ownNext;
        indexedNext(&state->index, sequence, &otherNext, &ownNext);
        p[(IocaineRepeatOther + sequence) * IOCAINE_VIEWS] = otherNext;
        // The other side's answer to this side's predicted hand: what beats it.
        p[(IocaineRepeatOther + sequence) * IOCAINE_VIEWS + 1] =
            ownNext == NoHand ? NoHand : beatingHand(static_cast<Hand>(ownNext));
    }
    p[IocaineFrequency * IOCAINE_VIEWS] = mostShown(other);
    const int32_t ownMost = mostShown(own);
    p[IocaineFrequency * IOCAINE_VIEWS + 1] = ownMost == NoHand ? NoHand : beatingHand(static_cast<Hand>(ownMost));
    for (int32_t prediction = 0; prediction < IOCAINE_PREDICTIONS; ++prediction)
        state->answers[prediction] = p[prediction] == NoHand ? NoHand : beatingHand(static_cast<Hand>(p[prediction]));
}

OUT_OF_LINE void iocainePlan(IocaineState *state, const SideHistory *own, const SideHistory *other, int32_t attempts)
{
    if (attempts > state->attempts)
        learnAttempt(state, static_cast<Hand>(own->previous), static_cast<Hand>(other->previous));
    state->attempts = attempts;
    predict(state, own, other);
    // Each horizon's best candidate, the first of equals, if it has won
    // more than it lost; else the random guess. And the best chooser.
    int32_t chooser = 0;
    for (int32_t horizon = 0; horizon < IOCAINE_HORIZONS; ++horizon) {
        int32_t best = -1;
        int32_t bestScore = 0;
        for (int32_t candidate = 0; candidate < IOCAINE_CANDIDATES; ++candidate) {
            const int32_t score = state->scores[horizon][candidate];
            if (state->answers[candidate / IOCAINE_DEPTHS] != NoHand && score > bestScore) {
                best = candidate;
                bestScore = score;
            }
        }
        state->picks[horizon] = best;
        if (state->chooserScores[horizon] > state->chooserScores[chooser])
            chooser = horizon;
    }
    state->chooser = chooser;
    HandPlan choice;
    // The random guess also while the followed horizon's picks have not won
    // more than they lost, and after a run of draws: two copies of it would
    // otherwise meet each other's hand for ever.
    const bool guessing = state->chooserScores[chooser] <= 0 || state->drawsInARow >= IOCAINE_DRAWS_TO_GUESS;
    const int32_t pick = guessing ? -1 : state->picks[chooser];
    if (pick < 0)
        planEven(&choice);
    else
        planSure(&choice, static_cast<Hand>(candidateHand(state, pick)));
    planMixedWithEven(&state->plan, &choice, guardKeptShare(&state->guard));
}
