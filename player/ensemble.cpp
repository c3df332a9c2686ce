#include "player/ensemble.h"

#include "player/out_of_line.h"

#include "enemy/frequency.h"
#include "player/counting.h"

namespace {

// The six orders of the shuffled enemy's deck.
constexpr int32_t DECK_ORDERS[6][HAND_COUNT] = {
    {Rock, Scissors, Paper}, {Rock, Paper, Scissors}, {Scissors, Rock, Paper},
    {Scissors, Paper, Rock}, {Paper, Rock, Scissors}, {Paper, Scissors, Rock},
};

constexpr int32_t orderIndex(const int32_t order[HAND_COUNT])
{
    return order[0] * HAND_COUNT + order[1];  // the third follows
}

// chances[previous][next]: of the 27 equally likely exchanges of a
// reshuffle, how many turn a deck left in order `previous` into `next`
// (both by orderIndex). The reshuffle exchanges position 0, 1 and 2 in
// turn with a random position, as enemy/shuffled.cpp does.
struct DeckChances {
    int32_t chances[HAND_COUNT * HAND_COUNT][HAND_COUNT * HAND_COUNT];
};

constexpr DeckChances countDeckChances()
{
    DeckChances table{};
    for (const auto &previous : DECK_ORDERS) {
        for (int32_t draws = 0; draws < HAND_COUNT * HAND_COUNT * HAND_COUNT; ++draws) {
            int32_t deck[HAND_COUNT] = {previous[0], previous[1], previous[2]};
            int32_t drawn = draws;
            for (int32_t position = 0; position < HAND_COUNT; ++position) {
                const int32_t other = drawn % HAND_COUNT;
                drawn /= HAND_COUNT;
                const int32_t card = deck[position];
                deck[position] = deck[other];
                deck[other] = card;
            }
            table.chances[orderIndex(previous)][orderIndex(deck)] += 1;
        }
    }
    return table;
}

constexpr DeckChances DECK_CHANCES = countDeckChances();

void sure(float distribution[HAND_COUNT], int32_t hand)
{
    for (int32_t h = 0; h < HAND_COUNT; ++h)
        distribution[h] = h == hand ? 1.0f : 0.0f;
}

void even(float distribution[HAND_COUNT])
{
    for (int32_t h = 0; h < HAND_COUNT; ++h)
        distribution[h] = 1.0f / HAND_COUNT;
}

void evenBut(float distribution[HAND_COUNT], int32_t hand)
{
    for (int32_t h = 0; h < HAND_COUNT; ++h)
        distribution[h] = h == hand ? 0.0f : 0.5f;
}

// The strategies that read the match, in a seat whose own history is
// `self` and whose other side's is `seen`.
void copyLast(float distribution[HAND_COUNT], const SideHistory *seen)
{
    if (seen->previous == NoHand)
        even(distribution);
    else
        sure(distribution, seen->previous);
}

void switchHands(float distribution[HAND_COUNT], const SideHistory *self)
{
    if (self->previous == NoHand)
        even(distribution);
    else
        evenBut(distribution, self->previous);
}

void winStayLoseShift(float distribution[HAND_COUNT], const SideHistory *self, const SideHistory *seen)
{
    if (self->previous == NoHand) {
        even(distribution);
        return;
    }
    const Hand mine = static_cast<Hand>(self->previous);
    const Hand theirs = static_cast<Hand>(seen->previous);
    if (mine == beatingHand(theirs))
        sure(distribution, mine);
    else if (theirs == beatingHand(mine))
        sure(distribution, beatingHand(theirs));
    else
        even(distribution);
}

void markov(float distribution[HAND_COUNT], const SideHistory *seen)
{
    const int32_t likely = likelySuccessor(seen);
    if (likely == NoHand)
        even(distribution);
    else
        sure(distribution, beatingHand(static_cast<Hand>(likely)));
}

// The shuffled enemy's next card, at position `dealt` (0 to 2) of its
// current deck, given the order its previous deck was left in.
void shuffled(float distribution[HAND_COUNT], const EnsembleState *state, int32_t dealt)
{
    const int32_t *chances = DECK_CHANCES.chances[orderIndex(state->deckOrder)];
    float total = 0.0f;
    for (int32_t h = 0; h < HAND_COUNT; ++h)
        distribution[h] = 0.0f;
    // Cards are dealt from the deck's end: the first is order[2].
    for (const auto &order : DECK_ORDERS) {
        bool fits = true;
        for (int32_t card = 0; card < dealt; ++card)
            fits = fits && order[HAND_COUNT - 1 - card] == state->deckDealt[card];
        if (!fits)
            continue;
        const float chance = static_cast<float>(chances[orderIndex(order)]);
        distribution[order[HAND_COUNT - 1 - dealt]] += chance;
        total += chance;
    }
    // No order fits cards that the deck cannot deal: the other side is not
    // this enemy, and the model predicts nothing.
    for (int32_t h = 0; h < HAND_COUNT; ++h)
        distribution[h] = total > 0.0f ? distribution[h] / total : 1.0f / HAND_COUNT;
}

// The sources for the attempt `attempts`, from this side's history
// `own` and the other side's `other`.
void predictSources(EnsembleState *state, const SideHistory *own, const SideHistory *other, int32_t attempts)
{
    float(*source)[HAND_COUNT] = state->sources;
    sure(source[EnsembleRock], Rock);
    source[EnsembleBiased][Rock] = 0.2f;
    source[EnsembleBiased][Scissors] = 0.2f;
    source[EnsembleBiased][Paper] = 0.6f;
    sure(source[EnsembleRotate], attempts % HAND_COUNT);
    copyLast(source[EnsembleCopyLast], own);
    switchHands(source[EnsembleSwitch], other);
    sure(source[EnsembleBeatFrequent], beatFrequentHand(own));
    winStayLoseShift(source[EnsembleWinStayLoseShift], other, own);
    markov(source[EnsembleMarkov], own);
    sure(source[EnsembleCounterFavourite], counterFavouriteHand(state->roundOwn));
    {
        float *balanced = source[EnsembleBalanced];
        const int32_t quota = state->gamesPerRound / 3 + 1;
        int32_t open = 0;
        for (int32_t h = 0; h < HAND_COUNT; ++h)
            open += state->roundOtherDecisive[h] < quota;
        for (int32_t h = 0; h < HAND_COUNT; ++h)
            balanced[h] = open == 0 ? 1.0f / HAND_COUNT
                                    : state->roundOtherDecisive[h] < quota ? 1.0f / static_cast<float>(open) : 0.0f;
    }
    shuffled(source[EnsembleShuffled], state, attempts % HAND_COUNT);
    const int32_t *counts = state->roundOwn;
    if (counts[Rock] == counts[Scissors] && counts[Scissors] == counts[Paper])
        even(source[EnsembleLeastTwo]);  // where it draws a random hand
    else
        sure(source[EnsembleLeastTwo], leastTwoHand(counts));
    copyLast(source[EnsembleMirroredCopyLast], other);
    switchHands(source[EnsembleMirroredSwitch], own);
    sure(source[EnsembleMirroredBeatFrequent], beatFrequentHand(other));
    winStayLoseShift(source[EnsembleMirroredWinStayLoseShift], own, other);
    markov(source[EnsembleMirroredMarkov], other);
    bankPredictions(&state->bank, own, other, state->predictions);
    for (int32_t prediction = 0; prediction < PREDICTIONS; ++prediction) {
        const int32_t hand = state->predictions[prediction];
        for (int32_t h = 0; h < HAND_COUNT; ++h)
            state->predictedChances[h][prediction] = hand == NoHand ? 1.0f / HAND_COUNT : hand == h ? 1.0f : 0.0f;
    }
}

// Floats added up in lanes, each its own sum, so that the compiler may add
// a vector at a time without changing any result.
const int32_t ENSEMBLE_LANES = 4;
static_assert(PREDICTIONS % ENSEMBLE_LANES == 0, "the predictions fill whole lanes");

float laneSum(const float lanes[ENSEMBLE_LANES])
{
    return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
}

// Model (source, turn) gives hand h its source's chance of the hand `turn`
// steps before; a shared prediction's model (turn, prediction) is sure of
// the predicted hand `turn` steps round, or where there is no prediction
// spreads it evenly. Weighs every model by its chance of the other side's
// hand `theirs` in the attempt just played; the renormalisation and the
// even share are left in keep and share.
void weigh(EnsembleState *state, int32_t theirs)
{
    // The source's hands that turns 0, 1 and 2 would have made `theirs`.
    const int32_t before0 = theirs;
    const int32_t before1 = (theirs + 2) % HAND_COUNT;
    const int32_t before2 = (theirs + 1) % HAND_COUNT;
    const float keep = state->keep;
    const float share = state->share;
    float *weight = state->weights;
    float totals[HAND_COUNT] = {0.0f, 0.0f, 0.0f};
    for (int32_t source = 0; source < ENSEMBLE_SOURCES; ++source, weight += HAND_COUNT) {
        const float *chance = state->sources[source];
        weight[0] = (weight[0] * keep + share) * (ENSEMBLE_FLOOR + chance[before0]);
        weight[1] = (weight[1] * keep + share) * (ENSEMBLE_FLOOR + chance[before1]);
        weight[2] = (weight[2] * keep + share) * (ENSEMBLE_FLOOR + chance[before2]);
        totals[0] += weight[0];
        totals[1] += weight[1];
        totals[2] += weight[2];
    }
    // The shared predictions, a turn at a time, without a branch, in lanes
    // of ENSEMBLE_LANES that the compiler does at once: each lane adds up
    // its own, in the same order every time.
    float lanes[ENSEMBLE_LANES] = {};
    for (int32_t turn = 0; turn < HAND_COUNT; ++turn) {
        float *weights = state->predictionWeights[turn];
        // The predicted hand that this turn would have made `theirs`.
        const float *chances = state->predictedChances[(theirs + HAND_COUNT - turn) % HAND_COUNT];
        for (int32_t first = 0; first < PREDICTIONS; first += ENSEMBLE_LANES) {
            for (int32_t lane = 0; lane < ENSEMBLE_LANES; ++lane) {
                const int32_t prediction = first + lane;
                weights[prediction] = (weights[prediction] * keep + share) * (ENSEMBLE_FLOOR + chances[prediction]);
                lanes[lane] += weights[prediction];
            }
        }
    }
    const float predictionTotal = laneSum(lanes);
    state->randomWeight = (state->randomWeight * keep + share) * (ENSEMBLE_FLOOR + 1.0f / HAND_COUNT);
    const float total = totals[0] + totals[1] + totals[2] + predictionTotal + state->randomWeight;
    state->keep = (1.0f - ENSEMBLE_SHARE) / total;
    state->share = ENSEMBLE_SHARE / ENSEMBLE_MODELS;
}

// The weighted prediction of the other side's next hand.
void predictHand(const EnsembleState *state, float chance[HAND_COUNT])
{
    // sums[h][turn]: turn's share of hand h, added up over the sources.
    float sums[HAND_COUNT][HAND_COUNT] = {};
    const float keep = state->keep;
    const float share = state->share;
    const float *weight = state->weights;
    for (int32_t source = 0; source < ENSEMBLE_SOURCES; ++source, weight += HAND_COUNT) {
        const float *d = state->sources[source];
        const float w0 = weight[0] * keep + share;
        const float w1 = weight[1] * keep + share;
        const float w2 = weight[2] * keep + share;
        sums[0][0] += w0 * d[0];
        sums[0][1] += w1 * d[2];
        sums[0][2] += w2 * d[1];
        sums[1][0] += w0 * d[1];
        sums[1][1] += w1 * d[0];
        sums[1][2] += w2 * d[2];
        sums[2][0] += w0 * d[2];
        sums[2][1] += w1 * d[1];
        sums[2][2] += w2 * d[0];
    }
    // The prediction models: turn's chance of hand h is its prediction's
    // chance of the hand `turn` steps before.
    float byHand[HAND_COUNT] = {0.0f, 0.0f, 0.0f};
    for (int32_t turn = 0; turn < HAND_COUNT; ++turn) {
        const float *weights = state->predictionWeights[turn];
        for (int32_t h = 0; h < HAND_COUNT; ++h) {
            const float *chances = state->predictedChances[(h + HAND_COUNT - turn) % HAND_COUNT];
            float lanes[ENSEMBLE_LANES] = {};
            for (int32_t first = 0; first < PREDICTIONS; first += ENSEMBLE_LANES) {
                for (int32_t lane = 0; lane < ENSEMBLE_LANES; ++lane)
                    lanes[lane] += (weights[first + lane] * keep + share) * chances[first + lane];
            }
            byHand[h] += laneSum(lanes);
        }
    }
    const float evenChance = (state->randomWeight * keep + share) / HAND_COUNT;
    for (int32_t h = 0; h < HAND_COUNT; ++h)
        chance[h] = sums[h][0] + sums[h][1] + sums[h][2] + byHand[h] + evenChance;
}

void learnAttempt(EnsembleState *state, int32_t mine, int32_t theirs)
{
    weigh(state, theirs);
    guardLearn(&state->guard, &state->plan, static_cast<Hand>(theirs));
    bankAttempt(&state->bank, static_cast<Hand>(mine), static_cast<Hand>(theirs));
    state->roundOwn[mine] += 1;
    if (mine != theirs)
        state->roundOtherDecisive[theirs] += 1;
    const int32_t dealt = state->attempts % HAND_COUNT;
    state->deckDealt[dealt] = theirs;
    if (dealt == HAND_COUNT - 1) {
        for (int32_t card = 0; card < HAND_COUNT; ++card)
            state->deckOrder[HAND_COUNT - 1 - card] = state->deckDealt[card];
    }
    state->attempts += 1;
}

void catchUp(EnsembleState *state, const SideHistory *own, const SideHistory *other, int32_t attempts)
{
    if (attempts > state->attempts)
        learnAttempt(state, own->previous, other->previous);
}

}  // namespace

void clearEnsemble(EnsembleState *state, int32_t gamesPerRound)
{
    state->attempts = 0;
    state->gamesPerRound = gamesPerRound;
    for (int32_t h = 0; h < HAND_COUNT; ++h) {
        state->roundOwn[h] = 0;
        state->roundOtherDecisive[h] = 0;
        // A fresh deck, as the match starts it.
        state->deckOrder[h] = h;
        state->deckDealt[h] = NoHand;
    }
    for (int32_t source = 0; source < ENSEMBLE_SOURCES; ++source)
        even(state->sources[source]);
    clearPredictionBank(&state->bank);
    for (int32_t prediction = 0; prediction < PREDICTIONS; ++prediction) {
        state->predictions[prediction] = NoHand;
        for (int32_t h = 0; h < HAND_COUNT; ++h)
            state->predictedChances[h][prediction] = 1.0f / HAND_COUNT;
    }
    for (float &weight : state->weights)
        weight = 1.0f / ENSEMBLE_MODELS;
    for (int32_t turn = 0; turn < HAND_COUNT; ++turn) {
        for (int32_t prediction = 0; prediction < PREDICTIONS; ++prediction)
            state->predictionWeights[turn][prediction] = 1.0f / ENSEMBLE_MODELS;
    }
    state->randomWeight = 1.0f / ENSEMBLE_MODELS;
    state->keep = 1.0f;
    state->share = 0.0f;
    even(state->predicted);
    state->nearCount = HAND_COUNT;
    clearGuard(&state->guard);
    planEven(&state->plan);
}

void startEnsembleRound(EnsembleState *state, const SideHistory *own, const SideHistory *other, int32_t attempts)
{
    catchUp(state, own, other, attempts);
    for (int32_t h = 0; h < HAND_COUNT; ++h) {
        state->roundOwn[h] = 0;
        state->roundOtherDecisive[h] = 0;
    }
}

OUT_OF_LINE void ensemblePlan(EnsembleState *state, const SideHistory *own, const SideHistory *other, int32_t attempts)
{
    catchUp(state, own, other, attempts);
    predictSources(state, own, other, attempts);
    const float *chance = state->predicted;
    predictHand(state, state->predicted);
    // Hand a beats a + 1 and loses to a + 2.
    const float values[HAND_COUNT] = {chance[Scissors] - chance[Paper], chance[Paper] - chance[Rock],
                                      chance[Rock] - chance[Scissors]};
    float best = values[Rock];
    best = values[Scissors] > best ? values[Scissors] : best;
    best = values[Paper] > best ? values[Paper] : best;
    int64_t near[HAND_COUNT];
    for (int32_t a = 0; a < HAND_COUNT; ++a)
        near[a] = values[a] >= best - ENSEMBLE_NEAR;
    state->nearCount = static_cast<int32_t>(near[Rock] + near[Scissors] + near[Paper]);
    HandPlan choice;
    planInProportion(&choice, near);
    planMixedWithEven(&state->plan, &choice, guardKeptShare(&state->guard));
}

float ensembleWeight(const EnsembleState *state, int32_t model)
{
    float stored = state->randomWeight;
    if (model < ENSEMBLE_PREDICTION_MODELS) {
        stored = state->weights[model];
    } else if (model < ENSEMBLE_RANDOM_MODEL) {
        const int32_t number = model - ENSEMBLE_PREDICTION_MODELS;
        stored = state->predictionWeights[number / PREDICTIONS][number % PREDICTIONS];
    }
    return stored * state->keep + state->share;
}
