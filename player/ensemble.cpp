#include "player/ensemble.h"

#include <string.h>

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

// A source's distribution over the next hand, as a row of the tables
// below: each source that depends on the match looks its distribution up
// rather than branching on hands, which are coin flips to a predictor.
struct Distribution {
    float chances[HAND_COUNT];
};

constexpr float THIRD = 1.0f / HAND_COUNT;

constexpr Distribution sureOf(int32_t hand)
{
    Distribution sure{};
    for (int32_t h = 0; h < HAND_COUNT; ++h)
        sure.chances[h] = h == hand ? 1.0f : 0.0f;
    return sure;
}

constexpr Distribution evenly()
{
    return {{THIRD, THIRD, THIRD}};
}

void copyDistribution(float distribution[HAND_COUNT], const Distribution &from)
{
    for (int32_t h = 0; h < HAND_COUNT; ++h)
        distribution[h] = from.chances[h];
}

constexpr Distribution SURE[HAND_COUNT] = {sureOf(Rock), sureOf(Scissors), sureOf(Paper)};

// The strategies that read the match, by a seat's own previous hand
// `mine` and its other side's `theirs`, each plus 1 (0 before the first).
struct ReadingTables {
    Distribution switchHands[HAND_COUNT + 1];
    Distribution winStayLoseShift[HAND_COUNT + 1][HAND_COUNT + 1];
};

constexpr ReadingTables readingTables()
{
    ReadingTables tables{};
    tables.switchHands[0] = evenly();
    for (int32_t mine = 0; mine < HAND_COUNT; ++mine) {
        for (int32_t h = 0; h < HAND_COUNT; ++h)
            tables.switchHands[mine + 1].chances[h] = h == mine ? 0.0f : 0.5f;
    }
    for (int32_t mine = -1; mine < HAND_COUNT; ++mine) {
        for (int32_t theirs = -1; theirs < HAND_COUNT; ++theirs) {
            Distribution &next = tables.winStayLoseShift[mine + 1][theirs + 1];
            next = evenly();
            if (mine < 0 || theirs < 0)
                continue;
            if (mine == beatingHand(static_cast<Hand>(theirs)))
                next = sureOf(mine);  // it won: it stays
            else if (theirs == beatingHand(static_cast<Hand>(mine)))
                next = sureOf(beatingHand(static_cast<Hand>(theirs)));  // it lost: what beats the hand that beat it
        }
    }
    return tables;
}

constexpr ReadingTables READING = readingTables();

// The balanced enemy's next hand by which hands are still under the
// round's quota (bit h for hand h): evenly among them, evenly among all
// where none is.
struct BalancedTable {
    Distribution open[1 << HAND_COUNT];
};

constexpr BalancedTable balancedTable()
{
    BalancedTable table{};
    for (int32_t under = 0; under < (1 << HAND_COUNT); ++under) {
        int32_t open = 0;
        for (int32_t h = 0; h < HAND_COUNT; ++h)
            open += (under >> h) & 1;
        for (int32_t h = 0; h < HAND_COUNT; ++h)
            table.open[under].chances[h] =
                open == 0 ? THIRD : ((under >> h) & 1) != 0 ? 1.0f / static_cast<float>(open) : 0.0f;
    }
    return table;
}

constexpr BalancedTable BALANCED = balancedTable();

// The shuffled enemy's next card, by the order its previous deck was left
// in and the cards of its current deck dealt so far (each a hand or, as
// before any, NoHand): a row for none dealt, then one for each first card,
// then each first two.
const int32_t DEALT_PATTERNS = 1 + (HAND_COUNT + 1) + (HAND_COUNT + 1) * (HAND_COUNT + 1);

constexpr int32_t dealtPattern(int32_t dealt, int32_t first, int32_t second)
{
    return dealt == 0   ? 0
           : dealt == 1 ? 1 + (first + 1)
                        : 1 + (HAND_COUNT + 1) + (first + 1) * (HAND_COUNT + 1) + (second + 1);
}

struct ShuffledTable {
    Distribution next[HAND_COUNT * HAND_COUNT][DEALT_PATTERNS];
};

// The next card at position `dealt` (0 to 2) of the current deck, `cards`
// dealt of it, given the order the previous deck was left in.
constexpr Distribution shuffledNext(int32_t previous, int32_t dealt, const int32_t cards[2])
{
    const int32_t *chances = DECK_CHANCES.chances[previous];
    Distribution next{};
    float total = 0.0f;
    // Cards are dealt from the deck's end: the first is order[2].
    for (const auto &order : DECK_ORDERS) {
        bool fits = true;
        for (int32_t card = 0; card < dealt; ++card)
            fits = fits && order[HAND_COUNT - 1 - card] == cards[card];
        if (!fits)
            continue;
        const float chance = static_cast<float>(chances[orderIndex(order)]);
        next.chances[order[HAND_COUNT - 1 - dealt]] += chance;
        total += chance;
    }
    // No order fits cards that the deck cannot deal: the other side is not
    // this enemy, and the model predicts nothing.
    for (int32_t h = 0; h < HAND_COUNT; ++h)
        next.chances[h] = total > 0.0f ? next.chances[h] / total : THIRD;
    return next;
}

constexpr ShuffledTable shuffledTable()
{
    ShuffledTable table{};
    // Every order index, also those of no order: the other side's last
    // three hands need not be a deck's, and then no order follows.
    for (int32_t previous = 0; previous < HAND_COUNT * HAND_COUNT; ++previous) {
        Distribution *next = table.next[previous];
        for (int32_t first = -1; first < HAND_COUNT; ++first) {
            for (int32_t second = -1; second < HAND_COUNT; ++second) {
                const int32_t cards[2] = {first, second};
                for (int32_t dealt = 0; dealt < HAND_COUNT; ++dealt)
                    next[dealtPattern(dealt, first, second)] = shuffledNext(previous, dealt, cards);
            }
        }
    }
    return table;
}

constexpr ShuffledTable SHUFFLED = shuffledTable();

const Distribution &shuffled(const EnsembleState *state, int32_t dealt)
{
    // A card not dealt yet is not read: a deck's first attempt may follow
    // the match's start, where none is.
    const int32_t first = dealt >= 1 ? state->deckDealt[0] : NoHand;
    const int32_t second = dealt >= 2 ? state->deckDealt[1] : NoHand;
    return SHUFFLED.next[orderIndex(state->deckOrder)][dealtPattern(dealt, first, second)];
}

constexpr Distribution BIASED = {{0.2f, 0.2f, 0.6f}};

// A source's prediction, kept [source][hand] and [hand][source], where the
// weighing reads it.
void setSource(EnsembleState *state, int32_t source, const Distribution &next)
{
    for (int32_t h = 0; h < HAND_COUNT; ++h) {
        state->sources[source][h] = next.chances[h];
        state->sourceChances[h][source] = next.chances[h];
    }
}

// Four lanes of floats, which the compiler keeps in one vector register
// where the target has them: each lane's arithmetic is the scalar's, in
// the same order, so the results are the same either way.
typedef float FourFloats __attribute__((vector_size(4 * sizeof(float))));
static_assert(ENSEMBLE_LANES == 4, "four lanes a vector");

FourFloats loadFour(const float *from)
{
    FourFloats lanes;
    memcpy(&lanes, from, sizeof lanes);
    return lanes;
}

void storeFour(float *to, FourFloats lanes)
{
    memcpy(to, &lanes, sizeof lanes);
}

FourFloats everyLane(float value)
{
    const FourFloats lanes = {value, value, value, value};
    return lanes;
}

// Four lanes of 32-bit integers: masks, and floats' bits.
typedef int32_t FourInts __attribute__((vector_size(4 * sizeof(int32_t))));

FourInts everyLane(int32_t value)
{
    const FourInts lanes = {value, value, value, value};
    return lanes;
}

int32_t bitsOf(float value)
{
    int32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

float laneSum(FourFloats lanes)
{
    return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
}

// The lane sums of four vectors at once, lane by lane: each the same sum
// as laneSum, in the same order.
FourFloats laneSums(FourFloats a, FourFloats b, FourFloats c, FourFloats d)
{
    const FourFloats first = {a[0], b[0], c[0], d[0]};
    const FourFloats second = {a[1], b[1], c[1], d[1]};
    const FourFloats third = {a[2], b[2], c[2], d[2]};
    const FourFloats fourth = {a[3], b[3], c[3], d[3]};
    return (first + second) + (third + fourth);
}

// The sources for the attempt `attempts`, from this side's history
// `own` and the other side's `other`, and the shared predictions.
void predictSources(EnsembleState *state, const SideHistory *own, const SideHistory *other, int32_t attempts)
{
    setSource(state, EnsembleRock, SURE[Rock]);
    setSource(state, EnsembleBiased, BIASED);
    setSource(state, EnsembleRotate, SURE[attempts % HAND_COUNT]);
    setSource(state, EnsembleSwitch, READING.switchHands[other->previous + 1]);
    setSource(state, EnsembleWinStayLoseShift, READING.winStayLoseShift[other->previous + 1][own->previous + 1]);
    setSource(state, EnsembleCounterFavourite, SURE[counterFavouriteHand(state->roundOwn)]);
    {
        const int32_t quota = state->gamesPerRound / 3 + 1;
        int32_t under = 0;
        for (int32_t h = 0; h < HAND_COUNT; ++h)
            under |= static_cast<int32_t>(state->roundOtherDecisive[h] < quota) << h;
        setSource(state, EnsembleBalanced, BALANCED.open[under]);
    }
    setSource(state, EnsembleShuffled, shuffled(state, attempts % HAND_COUNT));
    const int32_t *counts = state->roundOwn;
    if (counts[Rock] == counts[Scissors] && counts[Scissors] == counts[Paper])
        setSource(state, EnsembleLeastTwo, evenly());  // where it draws a random hand
    else
        setSource(state, EnsembleLeastTwo, SURE[leastTwoHand(counts)]);
    setSource(state, EnsembleMirroredSwitch, READING.switchHands[own->previous + 1]);
    setSource(state, EnsembleMirroredWinStayLoseShift,
              READING.winStayLoseShift[own->previous + 1][other->previous + 1]);
    bankPredictions(&state->bank, own, other, state->predictions);
    // A prediction's chance of each hand: 1 for the hand predicted, a third
    // each for none. In lane masks rather than branches, which the
    // predictions would make coin flips to a predictor, four at a time.
    const FourInts ones = everyLane(bitsOf(1.0f));
    const FourInts thirds = everyLane(bitsOf(THIRD));
    for (int32_t first = 0; first < PREDICTIONS; first += ENSEMBLE_LANES) {
        FourInts predicted;
        memcpy(&predicted, &state->predictions[first], sizeof predicted);
        const FourInts none = (predicted < 0) & thirds;
        const FourInts rocks = ((predicted == everyLane(int32_t(Rock))) & ones) | none;
        const FourInts scissors = ((predicted == everyLane(int32_t(Scissors))) & ones) | none;
        const FourInts papers = ((predicted == everyLane(int32_t(Paper))) & ones) | none;
        memcpy(&state->predictedChances[Rock][first], &rocks, sizeof rocks);
        memcpy(&state->predictedChances[Scissors][first], &scissors, sizeof scissors);
        memcpy(&state->predictedChances[Paper][first], &papers, sizeof papers);
    }
}

// The weights and chances go in lanes of ENSEMBLE_LANES: each lane adds up
// its own sum, in the same order every time, so that the compiler may do
// a vector at a time without changing any result.

// Weighs the COUNT models (a multiple of ENSEMBLE_LANES) of each turn by
// chances[turn], each model's chance of the hand played; totals[turn]: the
// sum of the turn's new weights. The three turns go through together, so
// that their sums do not wait on one another.
template <int32_t COUNT>
void weighModels(float (*weights)[COUNT], const float *const chances[HAND_COUNT], float keep, float share,
                 float totals[HAND_COUNT])
{
    static_assert(COUNT % ENSEMBLE_LANES == 0 && HAND_COUNT == 3, "whole lanes, three turns");
    const FourFloats keeps = everyLane(keep);
    const FourFloats shares = everyLane(share);
    const FourFloats floors = everyLane(ENSEMBLE_FLOOR);
    // The turns written out, so that each sum stays in a register.
    FourFloats sums0 = {};
    FourFloats sums1 = {};
    FourFloats sums2 = {};
    for (int32_t first = 0; first < COUNT; first += ENSEMBLE_LANES) {
        const FourFloats weight0 =
            (loadFour(&weights[0][first]) * keeps + shares) * (floors + loadFour(&chances[0][first]));
        const FourFloats weight1 =
            (loadFour(&weights[1][first]) * keeps + shares) * (floors + loadFour(&chances[1][first]));
        const FourFloats weight2 =
            (loadFour(&weights[2][first]) * keeps + shares) * (floors + loadFour(&chances[2][first]));
        storeFour(&weights[0][first], weight0);
        storeFour(&weights[1][first], weight1);
        storeFour(&weights[2][first], weight2);
        sums0 += weight0;
        sums1 += weight1;
        sums2 += weight2;
    }
    const FourFloats all = laneSums(sums0, sums1, sums2, everyLane(0.0f));
    totals[0] = all[0];
    totals[1] = all[1];
    totals[2] = all[2];
}

// The weights of the COUNT models of each turn times their chances of each
// hand, added up into sums[turn]: one pass over the weights and chances
// for the three turns and hands.
template <int32_t COUNT>
void weighedChances(const float (*weights)[COUNT], const float (*chances)[ENSEMBLE_CHANCE_LANES], float keep,
                    float share, float sums[HAND_COUNT][HAND_COUNT])
{
    static_assert(COUNT % ENSEMBLE_LANES == 0 && HAND_COUNT == 3, "whole lanes, three turns");
    const FourFloats keeps = everyLane(keep);
    const FourFloats shares = everyLane(share);
    // [turn][hand], written out, so that each sum stays in a register.
    FourFloats sums00 = {};
    FourFloats sums01 = {};
    FourFloats sums02 = {};
    FourFloats sums10 = {};
    FourFloats sums11 = {};
    FourFloats sums12 = {};
    FourFloats sums20 = {};
    FourFloats sums21 = {};
    FourFloats sums22 = {};
    for (int32_t first = 0; first < COUNT; first += ENSEMBLE_LANES) {
        const FourFloats rocks = loadFour(&chances[Rock][first]);
        const FourFloats scissors = loadFour(&chances[Scissors][first]);
        const FourFloats papers = loadFour(&chances[Paper][first]);
        const FourFloats weight0 = loadFour(&weights[0][first]) * keeps + shares;
        const FourFloats weight1 = loadFour(&weights[1][first]) * keeps + shares;
        const FourFloats weight2 = loadFour(&weights[2][first]) * keeps + shares;
        sums00 += weight0 * rocks;
        sums01 += weight0 * scissors;
        sums02 += weight0 * papers;
        sums10 += weight1 * rocks;
        sums11 += weight1 * scissors;
        sums12 += weight1 * papers;
        sums20 += weight2 * rocks;
        sums21 += weight2 * scissors;
        sums22 += weight2 * papers;
    }
    const FourFloats firstFour = laneSums(sums00, sums01, sums02, sums10);
    const FourFloats nextFour = laneSums(sums11, sums12, sums20, sums21);
    sums[0][0] = firstFour[0];
    sums[0][1] = firstFour[1];
    sums[0][2] = firstFour[2];
    sums[1][0] = firstFour[3];
    sums[1][1] = nextFour[0];
    sums[1][2] = nextFour[1];
    sums[2][0] = nextFour[2];
    sums[2][1] = nextFour[3];
    sums[2][2] = laneSum(sums22);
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
    const float *sourceChances[HAND_COUNT];
    const float *predictedChances[HAND_COUNT];
    for (int32_t turn = 0; turn < HAND_COUNT; ++turn) {
        const int32_t before = turnedBack(theirs, turn);
        sourceChances[turn] = state->sourceChances[before];
        predictedChances[turn] = state->predictedChances[before];
    }
    float sources[HAND_COUNT];
    float predictions[HAND_COUNT];
    weighModels<ENSEMBLE_SOURCE_LANES>(state->sourceWeights, sourceChances, keep, share, sources);
    weighModels<PREDICTIONS>(state->predictionWeights, predictedChances, keep, share, predictions);
    float total = 0.0f;
    for (int32_t turn = 0; turn < HAND_COUNT; ++turn) {
        total += sources[turn];
        total += predictions[turn];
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
    // [turn][x]: the turn's models' weight on their sources' hand x.
    float sources[HAND_COUNT][HAND_COUNT];
    float predictions[HAND_COUNT][HAND_COUNT];
    weighedChances<ENSEMBLE_SOURCE_LANES>(state->sourceWeights, state->sourceChances, keep, share, sources);
    weighedChances<PREDICTIONS>(state->predictionWeights, state->predictedChances, keep, share, predictions);
    for (int32_t turn = 0; turn < HAND_COUNT; ++turn) {
        for (int32_t h = 0; h < HAND_COUNT; ++h)
            chance[h] += sources[turn][turnedBack(h, turn)] + predictions[turn][turnedBack(h, turn)];
    }
}

void learnAttempt(EnsembleState *state, int32_t mine, int32_t theirs)
{
    weigh(state, theirs);
    guardLearn(&state->guard, &state->plan, static_cast<Hand>(theirs));
    bankAttempt(&state->bank, static_cast<Hand>(mine), static_cast<Hand>(theirs));
    state->roundOwn[mine] += 1;
    state->roundOtherDecisive[theirs] += mine != theirs;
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
        copyDistribution(state->sources[source], evenly());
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
    copyDistribution(state->predicted, evenly());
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
