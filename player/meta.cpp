#include "player/meta.h"

// OUTCOMES[d][depth]: what the candidate of `depth` scores when the other
// side's hand is d steps round from the candidate of depth 0: a draw, a
// win (the candidate beats the next hand round) or a loss.
static const int32_t OUTCOMES[HAND_COUNT][META_DEPTHS] = {
    {0, -META_SCORE_UNIT, META_SCORE_UNIT},
    {META_SCORE_UNIT, 0, -META_SCORE_UNIT},
    {-META_SCORE_UNIT, META_SCORE_UNIT, 0},
};

void clearMeta(MetaState *state)
{
    state->attempts = 0;
    state->chosen = -1;
    clearRepetition(&state->repetitions[0], HAND_COUNT);
    clearRepetition(&state->repetitions[1], HAND_COUNT);
    clearRepetition(&state->repetitions[2], HAND_COUNT * HAND_COUNT);
    for (int32_t window = 0; window < META_WINDOW_COUNT; ++window) {
        for (int32_t view = 0; view < META_VIEWS; ++view) {
            for (int32_t hand = 0; hand < HAND_COUNT; ++hand)
                state->windowCounts[window][view][hand] = 0;
        }
    }
    for (int32_t predictor = 0; predictor < META_PREDICTORS; ++predictor) {
        for (int32_t view = 0; view < META_VIEWS; ++view) {
            state->predicted[predictor][view] = NoHand;
            state->answers[predictor * META_VIEWS + view] = NoHand;
        }
    }
    for (int32_t decay = 0; decay < META_DECAY_COUNT; ++decay) {
        for (int32_t candidate = 0; candidate < META_CANDIDATES; ++candidate)
            state->scores[decay][candidate] = 0;
        state->chooserScores[decay] = 0;
        state->picks[decay] = NoHand;
    }
}

// The most frequent hand of three counts; a tie goes to the lowest-numbered.
static int32_t mostFrequent(const int32_t counts[HAND_COUNT])
{
    int32_t best = Rock;
    for (int32_t hand = Scissors; hand < HAND_COUNT; ++hand) {
        if (counts[hand] > counts[best])
            best = hand;
    }
    return best;
}

// ROUND[a][b]: how many steps round from hand b hand a is, (a - b) mod 3.
static const int32_t ROUND[HAND_COUNT][HAND_COUNT] = {{0, 2, 1}, {1, 0, 2}, {2, 1, 0}};

// The hand `steps` (0 to 2) round from `hand`, without a remainder.
static Hand stepsRound(int32_t hand, int32_t steps)
{
    static const Hand HANDS[] = {Rock, Scissors, Paper, Rock, Scissors};
    return HANDS[hand + steps];
}

// The outcome of `hand` against the other side's `otherHand`.
static int32_t outcome(int32_t hand, int32_t otherHand)
{
    return OUTCOMES[ROUND[otherHand][hand]][0];
}

// Moves a score 1/2^shift of the way to the latest outcome. The shift of a
// negative difference rounds down, a bias of under one unit in 2^16.
static int32_t faded(int32_t score, int32_t latest, int32_t shift)
{
    return score + ((latest - score) >> shift);
}

// What each candidate of the predictions made for the attempt just played
// would have scored against the other side's hand in it. A predictor that
// had no prediction scores as a draw.
static void latestOutcomes(const MetaState *state, int32_t otherHand, int32_t latest[META_CANDIDATES])
{
    static const int32_t DRAWS[META_DEPTHS] = {0, 0, 0};
    for (int32_t prediction = 0; prediction < META_PREDICTORS * META_VIEWS; ++prediction) {
        const int32_t answer = state->answers[prediction];
        const int32_t *row = answer == NoHand ? DRAWS : OUTCOMES[ROUND[otherHand][answer]];
        for (int32_t depth = 0; depth < META_DEPTHS; ++depth)
            latest[prediction * META_DEPTHS + depth] = row[depth];
    }
}

// Adds the attempt `seen` (from 0) to the windows and the repetitions.
static void learnHands(MetaState *state, int32_t seen, int32_t ownHand, int32_t otherHand)
{
    const int32_t both = ownHand * HAND_COUNT + otherHand;
    const uint8_t followed = static_cast<uint8_t>(otherHand | ownHand << 2);
    for (int32_t window = 0; window < META_WINDOW_COUNT; ++window) {
        int32_t(*counts)[HAND_COUNT] = state->windowCounts[window];
        counts[0][otherHand] += 1;
        counts[1][ownHand] += 1;
        const int32_t leaving = seen - META_WINDOWS[window];
        if (leaving >= 0) {
            counts[0][state->recent[0][leaving % META_RECENT]] -= 1;
            counts[1][state->recent[1][leaving % META_RECENT]] -= 1;
        }
    }
    state->recent[0][seen % META_RECENT] = static_cast<uint8_t>(otherHand);
    state->recent[1][seen % META_RECENT] = static_cast<uint8_t>(ownHand);
    appendRepetition(&state->repetitions[0], otherHand, followed);
    appendRepetition(&state->repetitions[1], ownHand, followed);
    appendRepetition(&state->repetitions[2], both, followed);
}

static void predict(MetaState *state, const SideHistory *own, const SideHistory *other)
{
    int32_t(*predicted)[META_VIEWS] = state->predicted;
    predicted[MetaMatchFrequency][0] = mostFrequent(other->hands);
    predicted[MetaMatchFrequency][1] = mostFrequent(own->hands);
    predicted[MetaLastHand][0] = other->previous;
    predicted[MetaLastHand][1] = own->previous;
    predicted[MetaRecentFrequency][0] = mostFrequent(state->windowCounts[1][0]);
    predicted[MetaRecentFrequency][1] = mostFrequent(state->windowCounts[1][1]);
    predicted[MetaWindowFrequency][0] = mostFrequent(state->windowCounts[2][0]);
    predicted[MetaWindowFrequency][1] = mostFrequent(state->windowCounts[2][1]);
    predicted[MetaSuccessor][0] = likelySuccessor(other);
    predicted[MetaSuccessor][1] = likelySuccessor(own);
    for (int32_t finder = 0; finder < 3; ++finder) {
        // The payload holds both hands that followed, other + 4 * own.
        const int32_t next = repetitionNextPayload(&state->repetitions[finder]);
        predicted[MetaOtherRepetition + finder][0] = next < 0 ? NoHand : next & 3;
        predicted[MetaOtherRepetition + finder][1] = next < 0 ? NoHand : next >> 2;
    }
    for (int32_t predictor = 0; predictor < META_PREDICTORS; ++predictor) {
        for (int32_t view = 0; view < META_VIEWS; ++view) {
            const int32_t hand = predicted[predictor][view];
            state->answers[predictor * META_VIEWS + view] = hand == NoHand ? NoHand : metaCandidateHand(hand, view, 0);
        }
    }
}

// A candidate's key in the choice: its score above, its number reversed
// below, so that the greatest key is the best score's first candidate; a
// candidate without a prediction is pushed below every other.
const int32_t KEY_INDEX_BITS = 8;
const int32_t KEY_ABSENT = -(1 << 30);
static_assert(META_CANDIDATES < (1 << KEY_INDEX_BITS), "a candidate's number fits below its score");
static_assert((META_SCORE_UNIT << KEY_INDEX_BITS) < (1 << 29), "a key's score is above KEY_ABSENT");

Hand metaChoice(MetaState *state, const SideHistory *own, const SideHistory *other, int32_t attempts)
{
    state->chosen = -1;
    if (attempts == 0)
        return NoHand;
    int32_t latest[META_CANDIDATES];
    latestOutcomes(state, other->previous, latest);
    int32_t chooserLatest[META_DECAY_COUNT];
    for (int32_t decay = 0; decay < META_DECAY_COUNT; ++decay)
        chooserLatest[decay] = state->picks[decay] == NoHand ? 0 : outcome(state->picks[decay], other->previous);
    learnHands(state, state->attempts, own->previous, other->previous);
    state->attempts = attempts;
    predict(state, own, other);

    int32_t absent[META_CANDIDATES];
    for (int32_t prediction = 0; prediction < META_PREDICTORS * META_VIEWS; ++prediction) {
        const int32_t out = state->answers[prediction] == NoHand ? KEY_ABSENT : 0;
        for (int32_t depth = 0; depth < META_DEPTHS; ++depth)
            absent[prediction * META_DEPTHS + depth] = out;
    }
    Hand played = NoHand;
    int32_t playedScore = META_THRESHOLD - 1;
    for (int32_t decay = 0; decay < META_DECAY_COUNT; ++decay) {
        // Scored and compared in one pass, with one shift for the whole row,
        // so that the row is done a few candidates at a time.
        int32_t *scores = state->scores[decay];
        const int32_t shift = META_DECAY_SHIFTS[decay];
        int32_t bestKey = KEY_ABSENT;
        for (int32_t candidate = 0; candidate < META_CANDIDATES; ++candidate) {
            const int32_t score = faded(scores[candidate], latest[candidate], shift);
            scores[candidate] = score;
            const int32_t key = static_cast<int32_t>(static_cast<uint32_t>(score) << KEY_INDEX_BITS) +
                                (META_CANDIDATES - 1 - candidate) + absent[candidate];
            bestKey = key > bestKey ? key : bestKey;
        }
        if (state->picks[decay] != NoHand)
            state->chooserScores[decay] =
                faded(state->chooserScores[decay], chooserLatest[decay], META_CHOOSER_DECAY_SHIFT);
        Hand pick = NoHand;
        const int32_t best = META_CANDIDATES - 1 - (bestKey & ((1 << KEY_INDEX_BITS) - 1));
        if (bestKey > KEY_ABSENT / 2)
            pick = stepsRound(state->answers[best / META_DEPTHS], best % META_DEPTHS);
        state->picks[decay] = pick;
        if (pick != NoHand && state->chooserScores[decay] > playedScore) {
            played = pick;
            playedScore = state->chooserScores[decay];
            state->chosen = best;
        }
    }
    return played;
}
