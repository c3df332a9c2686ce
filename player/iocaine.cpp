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
    for (int32_t candidate = 0; candidate < IOCAINE_CANDIDATES; ++candidate)
        state->hands[candidate] = NoHand;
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

// +1 when `hand` beats `other`, -1 when it loses, 0 for a draw, in score
// units; 0 for no hand.
static int32_t outcome(int32_t hand, int32_t other)
{
    // By other - hand: a win where that is 1 mod 3, a loss at 2; and the
    // last for no hand, whatever the other's.
    static const int32_t RESULTS[HAND_COUNT][HAND_COUNT + 1] = {
        {0, -IOCAINE_SCORE_UNIT, IOCAINE_SCORE_UNIT, 0},
        {IOCAINE_SCORE_UNIT, 0, -IOCAINE_SCORE_UNIT, 0},
        {-IOCAINE_SCORE_UNIT, IOCAINE_SCORE_UNIT, 0, 0},
    };
    return RESULTS[other][hand == NoHand ? HAND_COUNT : hand];
}

static void learnAttempt(IocaineState *state, Hand own, Hand other)
{
    int32_t latest[IOCAINE_CANDIDATES];
    for (int32_t candidate = 0; candidate < IOCAINE_CANDIDATES; ++candidate)
        latest[candidate] = outcome(state->hands[candidate], other);
    // A loop a horizon, its fading a constant, the scores a few at a time.
    static_assert(IOCAINE_WHOLE_MATCH == 3, "three fading horizons and the whole match");
    int32_t *quick = state->scores[0];
    int32_t *steady = state->scores[1];
    int32_t *slow = state->scores[2];
    int32_t *whole = state->scores[IOCAINE_WHOLE_MATCH];
    for (int32_t candidate = 0; candidate < IOCAINE_CANDIDATES; ++candidate)
        quick[candidate] += (latest[candidate] - quick[candidate]) >> IOCAINE_FADING_SHIFTS[0];
    for (int32_t candidate = 0; candidate < IOCAINE_CANDIDATES; ++candidate)
        steady[candidate] += (latest[candidate] - steady[candidate]) >> IOCAINE_FADING_SHIFTS[1];
    for (int32_t candidate = 0; candidate < IOCAINE_CANDIDATES; ++candidate)
        slow[candidate] += (latest[candidate] - slow[candidate]) >> IOCAINE_FADING_SHIFTS[2];
    for (int32_t candidate = 0; candidate < IOCAINE_CANDIDATES; ++candidate)
        whole[candidate] += latest[candidate] / IOCAINE_SCORE_UNIT;
    for (int32_t horizon = 0; horizon < IOCAINE_HORIZONS; ++horizon) {
        // A chooser that played a random hand scores as a draw.
        const int32_t pick = state->picks[horizon];
        const int32_t result = pick < 0 ? 0 : latest[pick];
        state->chooserScores[horizon] += (result - state->chooserScores[horizon]) >> IOCAINE_CHOOSER_SHIFT;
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
    for (int32_t prediction = 0; prediction < IOCAINE_PREDICTIONS; ++prediction) {
        const int32_t answer = p[prediction] == NoHand ? NoHand : beatingHand(static_cast<Hand>(p[prediction]));
        state->answers[prediction] = answer;
        // Its candidates: the answer, and one and two steps further round.
        static const int32_t ROUND[] = {Rock, Scissors, Paper, Rock, Scissors};
        for (int32_t depth = 0; depth < IOCAINE_DEPTHS; ++depth)
            state->hands[prediction * IOCAINE_DEPTHS + depth] = answer == NoHand ? NoHand : ROUND[answer + depth];
    }
}

// A candidate's key in the choice of the best: its score above, its number
// reversed below, so that the greatest key is the best score's first
// candidate. A candidate without a hand, or without a score above
// nothing, is below KEY_FLOOR.
const int32_t KEY_INDEX_BITS = 5;
static_assert(IOCAINE_CANDIDATES <= (1 << KEY_INDEX_BITS), "a candidate's number fits below its score");
const int32_t KEY_FLOOR = (1 << KEY_INDEX_BITS) - 1;

// The best candidate with a score above nothing, the first of equals; -1
// for none. A whole match's score stays below 2^26, well within a key.
static int32_t bestCandidate(const int32_t scores[IOCAINE_CANDIDATES], const int32_t hands[IOCAINE_CANDIDATES])
{
    int32_t bestKey = 0;
    for (int32_t candidate = 0; candidate < IOCAINE_CANDIDATES; ++candidate) {
        const int32_t score = hands[candidate] == NoHand ? 0 : scores[candidate];
        const int32_t key = (score > 0 ? score << KEY_INDEX_BITS : 0) | (IOCAINE_CANDIDATES - 1 - candidate);
        bestKey = key > bestKey ? key : bestKey;
    }
    return bestKey > KEY_FLOOR ? IOCAINE_CANDIDATES - 1 - (bestKey & KEY_FLOOR) : -1;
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
        state->picks[horizon] = bestCandidate(state->scores[horizon], state->hands);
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
        planSure(&choice, static_cast<Hand>(state->hands[pick]));
    planMixedWithEven(&state->plan, &choice, guardKeptShare(&state->guard));
}
