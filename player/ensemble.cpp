#include "player/ensemble.h"

#include "player/out_of_line.h"

#include "enemy/frequency.h"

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
// `own` and the other side's `other`, and the shared predictions.
void predictSources(EnsembleState *state, const SideHistory *own, const SideHistory *other, int32_t attempts)
{
    float(*source)[HAND_COUNT] = state->sources;
    sure(source[EnsembleRock], Rock);
    source[EnsembleBiased][Rock] = 0.2f;
    source[EnsembleBiased][Scissors] = 0.2f;
    source[EnsembleBiased][Paper] = 0.6f;
    sure(source[EnsembleRotate], attempts % HAND_COUNT);
    switchHands(source[EnsembleSwitch], other);
    winStayLoseShift(source[EnsembleWinStayLoseShift], other, own);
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
    switchHands(source[EnsembleMirroredSwitch], own);
    winStayLoseShift(source[EnsembleMirroredWinStayLoseShift], own, other);
    for (int32_t h = 0; h < HAND_COUNT; ++h) {
        for (int32_t s = 0; s < ENSEMBLE_SOURCES; ++s)
            state->sourceChances[h][s] = source[s][h];
    }
    bankPredictions(&state->bank, own, other, state->predictions);
    // CHANCES[hand + 1]: a prediction's chance of each hand, by a table
    // rather than a branch: the predictions are coin flips to a predictor.
    static const float CHANCES[HAND_COUNT + 1][HAND_COUNT] = {
        {1.0f / HAND_COUNT, 1.0f / HAND_COUNT, 1.0f / HAND_COUNT},
        {1.0f, 0.0f, 0.0f},
        {0.0f, 1.0f, 0.0f},
        {0.0f, 0.0f, 1.0f},
    };
    for (int32_t prediction = 0; prediction < PREDICTIONS; ++prediction) {
        const float *chances = CHANCES[state->predictions[prediction] + 1];
        for (int32_t h = 0; h < HAND_COUNT; ++h)
            state->predictedChances[h][prediction] = chances[h];
    }
}

// The weights and chances go in lanes of ENSEMBLE_LANES: each lane adds up
// its own sum, in the same order every time, so that the compiler may do
// a vector at a time without changing any result.

// Weighs `count` models (a multiple of ENSEMBLE_LANES) by `chances`, each
// model's chance of the hand played; returns the sum of their new weights.
float weighModels(float *weights, const float *chances, int32_t count, float keep, float share)
{
    static_assert(ENSEMBLE_LANES == 4, "four lanes a step");
    float lane0 = 0.0f;
    float lane1 = 0.0f;
    float lane2 = 0.0f;
    float lane3 = 0.0f;
    for (int32_t first = 0; first < count; first += ENSEMBLE_LANES) {
        const float w0 = (weights[first] * keep + share) * (ENSEMBLE_FLOOR + chances[first]);
        const float w1 = (weights[first + 1] * keep + share) * (ENSEMBLE_FLOOR + chances[first + 1]);
        const float w2 = (weights[first + 2] * keep + share) * (ENSEMBLE_FLOOR + chances[first + 2]);
        const float w3 = (weights[first + 3] * keep + share) * (ENSEMBLE_FLOOR + chances[first + 3]);
        weights[first] = w0;
        weights[first + 1] = w1;
        weights[first + 2] = w2;
        weights[first + 3] = w3;
        lane0 += w0;
        lane1 += w1;
        lane2 += w2;
        lane3 += w3;
    }
    return (lane0 + lane1) + (lane2 + lane3);
}

// The weights of `count` models times their chances of each hand, added
// up into `sums`: one pass over the weights for the three hands.
void weighedChances(const float *weights, const float (*chances)[ENSEMBLE_CHANCE_LANES], int32_t count, float keep,
                    float share, float sums[HAND_COUNT])
{
    float lanes[HAND_COUNT][ENSEMBLE_LANES] = {};
    for (int32_t first = 0; first < count; first += ENSEMBLE_LANES) {
        for (int32_t lane = 0; lane < ENSEMBLE_LANES; ++lane) {
            const float weight = weights[first + lane] * keep + share;
            lanes[Rock][lane] += weight * chances[Rock][first + lane];
            lanes[Scissors][lane] += weight * chances[Scissors][first + lane];
            lanes[Paper][lane] += weight * chances[Paper][first + lane];
        }
    }
    for (int32_t h = 0; h < HAND_COUNT; ++h)
        sums[h] = (lanes[h][0] + lanes[h][1]) + (lanes[h][2] + lanes[h][3]);
}

// The hand `turn` steps before hand h: a model of that turn gives h its
// source's chance of that hand.
int32_t turnedBack(int32_t h, int32_t turn)
{
    static const int32_t BACK[] = {Rock, Scissors, Paper, Rock, Scissors, Paper};
    return BACK[h + HAND_COUNT - turn];
}

// Weighs every model by its chance of the other side's hand `theirs` in the
// attempt just played; the renormalisation and the even share are left in
// keep and share. The empty lanes of the sources have no chance and keep
// no weight: nothing a weight times nothing.
void weigh(EnsembleState *state, int32_t theirs)
{
    const float keep = state->keep;
    const float share = state->share;
    float total = 0.0f;
    for (int32_t turn = 0; turn < HAND_COUNT; ++turn) {
        const int32_t before = turnedBack(theirs, turn);
        total += weighModels(state->sourceWeights[turn], state->sourceChances[before], ENSEMBLE_SOURCE_LANES, keep,
                             share);
        total += weighModels(state->predictionWeights[turn], state->predictedChances[before], PREDICTIONS, keep,
                             share);
    }
    // Less the empty lanes' even share, which their chance of 0 still left them.
    const float emptyLanes = static_cast<float>(HAND_COUNT * (ENSEMBLE_SOURCE_LANES - ENSEMBLE_SOURCES));
    total -= emptyLanes * share * ENSEMBLE_FLOOR;
    for (int32_t turn = 0; turn < HAND_COUNT; ++turn) {
        for (int32_t s = ENSEMBLE_SOURCES; s < ENSEMBLE_SOURCE_LANES; ++s)
            state->sourceWeights[turn][s] = 0.0f;
    }
    state->randomWeight = (state->randomWeight * keep + share) * (ENSEMBLE_FLOOR + 1.0f / HAND_COUNT);
    total += state->randomWeight;
    state->keep = (1.0f - ENSEMBLE_SHARE) / total;
    state->share = ENSEMBLE_SHARE / ENSEMBLE_MODELS;
}

// The weighted prediction of the other side's next hand.
void predictHand(const EnsembleState *state, float chance[HAND_COUNT])
{
    const float keep = state->keep;
    const float share = state->share;
    const float evenChance = (state->randomWeight * keep + share) / HAND_COUNT;
    for (int32_t h = 0; h < HAND_COUNT; ++h)
        chance[h] = evenChance;
    for (int32_t turn = 0; turn < HAND_COUNT; ++turn) {
        // sums[x]: the turn's models' weight on their sources' hand x.
        float sources[HAND_COUNT];
        float predictions[HAND_COUNT];
        weighedChances(state->sourceWeights[turn], state->sourceChances, ENSEMBLE_SOURCE_LANES, keep, share, sources);
        weighedChances(state->predictionWeights[turn], state->predictedChances, PREDICTIONS, keep, share, predictions);
        for (int32_t h = 0; h < HAND_COUNT; ++h)
            chance[h] += sources[turnedBack(h, turn)] + predictions[turnedBack(h, turn)];
    }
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

OUT_OF_LINE void clearEnsemble(EnsembleState *state, int32_t gamesPerRound)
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
    for (int32_t h = 0; h < HAND_COUNT; ++h) {
        for (int32_t s = 0; s < ENSEMBLE_SOURCE_LANES; ++s) {
            state->sourceChances[h][s] = s < ENSEMBLE_SOURCES ? 1.0f / HAND_COUNT : 0.0f;
            state->sourceWeights[h][s] = s < ENSEMBLE_SOURCES ? 1.0f / ENSEMBLE_MODELS : 0.0f;
        }
        for (int32_t prediction = 0; prediction < PREDICTIONS; ++prediction) {
            state->predictedChances[h][prediction] = 1.0f / HAND_COUNT;
            state->predictionWeights[h][prediction] = 1.0f / ENSEMBLE_MODELS;
        }
    }
    for (int32_t prediction = 0; prediction < PREDICTIONS; ++prediction)
        state->predictions[prediction] = NoHand;
    state->randomWeight = 1.0f / ENSEMBLE_MODELS;
    state->keep = 1.0f;
    state->share = 0.0f;
    even(state->predicted);
    state->nearCount = HAND_COUNT;
    clearGuard(&state->guard);
    planEven(&state->plan);
}

OUT_OF_LINE void startEnsembleRound(EnsembleState *state, const SideHistory *own, const SideHistory *other,
                                    int32_t attempts)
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
    int32_t near[HAND_COUNT];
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
        stored = state->sourceWeights[model % HAND_COUNT][model / HAND_COUNT];
    } else if (model < ENSEMBLE_RANDOM_MODEL) {
        const int32_t number = model - ENSEMBLE_PREDICTION_MODELS;
        stored = state->predictionWeights[number / PREDICTIONS][number % PREDICTIONS];
    }
    return stored * state->keep + state->share;
}
