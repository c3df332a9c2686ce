#include "player/meta.h"

#include "player/out_of_line.h"

// The scores, and all that is worked out with them, are 16 bits, so that
// eight go at once; and no branch depends on them, which no predictor
// could guess.

// Below every score: where a candidate has no prediction.
const int16_t ABSENT = INT16_MIN;
static_assert(META_CANDIDATES < INT16_MAX, "a candidate's number fits 16 bits");

OUT_OF_LINE void clearMeta(MetaState *state)
{
    state->attempts = 0;
    clearPredictionBank(&state->bank);
    for (int32_t prediction = 0; prediction < PREDICTIONS; ++prediction)
        state->predicted[prediction] = NoHand;
    for (int32_t candidate = 0; candidate < META_CANDIDATES; ++candidate)
        state->hands[candidate] = HAND_COUNT;
    for (int32_t decay = 0; decay < META_DECAYS; ++decay) {
        for (int32_t candidate = 0; candidate < META_CANDIDATES; ++candidate)
            state->scores[decay][candidate] = 0;
        state->chooserScores[decay] = 0;
        state->best[decay] = -1;
    }
    state->chooserWeight = 0;
    state->chooser = 0;
    state->nearCount = 0;
    planEven(&state->pick);
    state->confidentShare = 0;
    clearGuard(&state->guard);
    planEven(&state->plan);
}

// Moves a score 1/2^shift of the way to the latest outcome. The shift of a
// negative difference rounds down, a bias of under one unit.
static int32_t faded(int32_t score, int32_t latest, int32_t shift)
{
    return score + ((latest - score) >> shift);
}

// All bits where `condition` holds, none where not: a lane mask.
static int16_t maskOf(bool condition)
{
    return static_cast<int16_t>(-static_cast<int16_t>(condition));
}

// A candidate's outcome in the attempt just played, by its hand then:
// hand h beats h + 1, so it won when the other side's hand was one step
// round from it, and lost at two. A missing one scores as a draw.
static int16_t outcomeOf(int16_t hand, int16_t theirs)
{
    const int16_t back = static_cast<int16_t>(theirs - hand);
    const int16_t steps = static_cast<int16_t>(back + (maskOf(back < 0) & HAND_COUNT));
    const int16_t won = static_cast<int16_t>(maskOf(steps == 1) & META_SCORE_UNIT);
    const int16_t lost = static_cast<int16_t>(maskOf(steps == 2) & -META_SCORE_UNIT);
    return static_cast<int16_t>((won | lost) & ~maskOf(hand == HAND_COUNT));
}

// A candidate's hand: its prediction's answer `steps` round, or
// HAND_COUNT for none.
static int16_t candidateHand(int16_t answer, int16_t steps)
{
    const int16_t turned = static_cast<int16_t>(answer + steps);
    const int16_t hand = static_cast<int16_t>(turned - (maskOf(turned >= HAND_COUNT) & HAND_COUNT));
    const int16_t absent = maskOf(answer < 0);
    return static_cast<int16_t>((hand & ~absent) | (HAND_COUNT & absent));
}

// A score moved 1/2^SHIFT of the way to its latest outcome (the difference
// fits 16 bits, as every score lies between the outcomes, and a shift known
// to the compiler keeps it there).
template <int32_t SHIFT>
static int16_t fadedScore(int16_t score, int16_t latest)
{
    const int16_t difference = static_cast<int16_t>(latest - score);
    return static_cast<int16_t>(score + static_cast<int16_t>(difference >> SHIFT));
}

// A score as shown for the next attempt's candidate: ABSENT where it has no prediction.
static int16_t shownScore(int16_t score, int16_t hand)
{
    const int16_t absent = maskOf(hand == HAND_COUNT);
    return static_cast<int16_t>((score & ~absent) | (ABSENT & absent));
}

// One pass over the candidates: each one's outcome in the attempt just
// played (by its hand then, `theirs` the other side's hand; none where
// `learnt` is 0), each decay's score moved towards it, the candidate's
// hand for this attempt from its prediction, `given`, and each score
// shown for it. Returns each decay's best shown.
static void learnAndShow(int16_t hands[META_CANDIDATES], int16_t scores[META_DECAYS][META_CANDIDATES],
                         const int32_t given[PREDICTIONS], int16_t theirs, int16_t learnt,
                         int16_t shown[META_DECAYS][META_CANDIDATES], int16_t best[META_DECAYS])
{
    static_assert(META_DECAYS == 2, "each decay's scores faded");
    // Each prediction's candidate of depth 0, the hand that beats it (NoHand
    // for none), in arithmetic rather than a table, so that all go at once;
    // in a copy of its own, which the compiler knows no store can reach.
    int16_t answers[PREDICTIONS];
    for (int32_t prediction = 0; prediction < PREDICTIONS; ++prediction) {
        const int16_t predicted = static_cast<int16_t>(given[prediction]);
        const int16_t beating = static_cast<int16_t>(predicted - 1 + (maskOf(predicted == Rock) & HAND_COUNT));
        answers[prediction] = static_cast<int16_t>(beating | maskOf(predicted < 0));
    }
    int16_t best0 = ABSENT;
    int16_t best1 = ABSENT;
    for (int32_t depth = 0; depth < META_DEPTHS; ++depth) {
        const int32_t first = depth * PREDICTIONS;
        const int16_t steps = static_cast<int16_t>(depth);
        for (int32_t prediction = 0; prediction < PREDICTIONS; ++prediction) {
            const int32_t candidate = first + prediction;
            const int16_t latest = static_cast<int16_t>(outcomeOf(hands[candidate], theirs) & learnt);
            const int16_t hand = candidateHand(answers[prediction], steps);
            hands[candidate] = hand;
            const int16_t score0 = fadedScore<META_DECAY_SHIFTS[0]>(scores[0][candidate], latest);
            const int16_t score1 = fadedScore<META_DECAY_SHIFTS[1]>(scores[1][candidate], latest);
            scores[0][candidate] = score0;
            scores[1][candidate] = score1;
            const int16_t seen0 = shownScore(score0, hand);
            const int16_t seen1 = shownScore(score1, hand);
            shown[0][candidate] = seen0;
            shown[1][candidate] = seen1;
            best0 = seen0 > best0 ? seen0 : best0;
            best1 = seen1 > best1 ? seen1 : best1;
        }
    }
    best[0] = best0;
    best[1] = best1;
}

// Each decay's first candidate with its best score: the least number
// among those at it; both decays in one pass.
static void firstAt(const int16_t shown[META_DECAYS][META_CANDIDATES], const int16_t best[META_DECAYS],
                    int32_t first[META_DECAYS])
{
    int16_t first0 = META_CANDIDATES;
    int16_t first1 = META_CANDIDATES;
    for (int16_t candidate = 0; candidate < META_CANDIDATES; ++candidate) {
        const int16_t at0 = maskOf(shown[0][candidate] == best[0]);
        const int16_t at1 = maskOf(shown[1][candidate] == best[1]);
        const int16_t number0 = static_cast<int16_t>((candidate & at0) | (META_CANDIDATES & ~at0));
        const int16_t number1 = static_cast<int16_t>((candidate & at1) | (META_CANDIDATES & ~at1));
        first0 = number0 < first0 ? number0 : first0;
        first1 = number1 < first1 ? number1 : first1;
    }
    first[0] = first0;
    first[1] = first1;
}

// The chooser's pick: its candidates within META_NEAR of its best, each
// hand as likely as the number of them that play it. In one pass, each
// count at most META_CANDIDATES: 16 bits, as the scores.
static void pickNear(MetaState *state, const int16_t shown[META_CANDIDATES], int16_t best,
                     const int16_t hands[META_CANDIDATES])
{
    const int16_t near = static_cast<int16_t>(best - META_NEAR);
    int16_t rocks = 0;
    int16_t scissors = 0;
    int16_t papers = 0;
    for (int32_t candidate = 0; candidate < META_CANDIDATES; ++candidate) {
        const int16_t close = maskOf(shown[candidate] >= near);
        const int16_t hand = hands[candidate];
        rocks = static_cast<int16_t>(rocks - (close & maskOf(hand == Rock)));
        scissors = static_cast<int16_t>(scissors - (close & maskOf(hand == Scissors)));
        papers = static_cast<int16_t>(papers - (close & maskOf(hand == Paper)));
    }
    const int32_t counts[HAND_COUNT] = {rocks, scissors, papers};
    state->nearCount = static_cast<int32_t>(counts[Rock] + counts[Scissors] + counts[Paper]);
    planInProportion(&state->pick, counts);
}

OUT_OF_LINE void metaPlan(MetaState *state, const SideHistory *own, const SideHistory *other, int32_t attempts)
{
    // The outcomes of the attempt just played, by the candidates it had;
    // for the first attempt of the match, none (all draws, faded into
    // scores of nothing).
    const bool learning = attempts > state->attempts;
    const int16_t theirs = static_cast<int16_t>(other->previous);
    if (learning) {
        for (int32_t decay = 0; decay < META_DECAYS; ++decay) {
            const int32_t best = state->best[decay];
            if (best >= 0)
                state->chooserScores[decay] = faded(state->chooserScores[decay],
                                                    outcomeOf(state->hands[best], theirs), META_CHOOSER_SHIFT);
        }
        state->chooserWeight = faded(state->chooserWeight, META_SCORE_UNIT, META_CHOOSER_SHIFT);
        guardLearn(&state->guard, &state->plan, static_cast<Hand>(other->previous));
        bankAttempt(&state->bank, static_cast<Hand>(own->previous), static_cast<Hand>(other->previous));
    }
    state->attempts = attempts;
    // The candidates for this attempt.
    bankPredictions(&state->bank, own, other, state->predicted);
    int16_t *hands = state->hands;
    // The scores learn the attempt just played and are shown for this one.
    int16_t shown[META_DECAYS][META_CANDIDATES];
    int16_t bestScores[META_DECAYS];
    learnAndShow(hands, state->scores, state->predicted, theirs, maskOf(learning), shown, bestScores);
    int32_t firsts[META_DECAYS];
    firstAt(shown, bestScores, firsts);
    int32_t chooser = 0;
    for (int32_t decay = 0; decay < META_DECAYS; ++decay) {
        state->best[decay] = bestScores[decay] == ABSENT ? -1 : firsts[decay];
        if (state->chooserScores[decay] > state->chooserScores[chooser])
            chooser = decay;
    }
    state->chooser = chooser;
    state->nearCount = 0;
    if (state->best[chooser] < 0)
        planEven(&state->pick);
    else
        pickNear(state, shown[chooser], bestScores[chooser], hands);
    // The followed chooser's mean result over the attempts it has seen.
    const int32_t score =
        state->chooserWeight == 0
            ? 0
            : state->chooserScores[chooser] * META_SCORE_UNIT / state->chooserWeight;
    state->confidentShare = score <= 0 ? 0
                            : score >= META_SURE
                                ? PLAN_TOTAL
                                : score * PLAN_TOTAL / META_SURE;
    const int32_t kept =
        static_cast<int32_t>(static_cast<int64_t>(state->confidentShare) * guardKeptShare(&state->guard) / PLAN_TOTAL);
    planMixedWithEven(&state->plan, &state->pick, kept);
}
