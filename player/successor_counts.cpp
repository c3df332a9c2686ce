#include "player/successor_counts.h"

#include <string.h>

static const int32_t FIRST_ENTRY[SUCCESSOR_CONTEXTS] = {0, 3, 12, 39, 42, 51, 60, 141};

void clearSuccessorCounts(SuccessorCounts *counts)
{
    counts->attempts = 0;
    counts->both = 0;
    counts->others = 0;
    for (int32_t kind = 0; kind < SUCCESSOR_CONTEXTS; ++kind)
        counts->current[kind] = -1;
    memset(counts->entries, 0, sizeof counts->entries);
}

// ADDED[own * 3 + other]: what an attempt adds to each lane of its
// contexts' entries after they fade; the last two lanes are set apart.
struct AddedLanes {
    uint16_t lanes[HAND_COUNT * HAND_COUNT][SUCCESSOR_LANES];
};

static constexpr AddedLanes addedLanes()
{
    AddedLanes added{};
    for (int32_t own = 0; own < HAND_COUNT; ++own) {
        for (int32_t other = 0; other < HAND_COUNT; ++other) {
            uint16_t *lanes = added.lanes[own * HAND_COUNT + other];
            lanes[other] = SUCCESSOR_COUNT_UNIT;
            lanes[SUCCESSOR_OWN + own] = SUCCESSOR_COUNT_UNIT;
        }
    }
    return added;
}

static constexpr AddedLanes ADDED = addedLanes();
// What fades of each lane, shifted down by SUCCESSOR_FADE_SHIFT: all that
// stays in the lane, and nothing of the likeliest, which are set apart.
static const uint16_t FADING[SUCCESSOR_LANES] = {0x0FFF, 0x0FFF, 0x0FFF, 0x0FFF, 0x0FFF, 0x0FFF, 0, 0};
static_assert(SUCCESSOR_FADE_SHIFT == 4, "the fading masks keep 12 bits of each lane");

// An entry's eight lanes as two 64-bit words, four lanes each: the counts
// fade and grow a word at a time. No lane borrows from or carries into the
// next: a lane loses at most what it holds, and holds at most
// SUCCESSOR_COUNT_UNIT << SUCCESSOR_FADE_SHIFT, below 2^16.
static_assert((SUCCESSOR_COUNT_UNIT << SUCCESSOR_FADE_SHIFT) < (1 << 16), "a count fits its lane");

static void fadeAndAdd(uint16_t lanes[SUCCESSOR_LANES], const uint16_t added[SUCCESSOR_LANES])
{
    uint64_t words[2];
    uint64_t adds[2];
    uint64_t fading[2];
    memcpy(words, lanes, sizeof words);
    memcpy(adds, added, sizeof adds);
    memcpy(fading, FADING, sizeof fading);
    for (int32_t word = 0; word < 2; ++word)
        words[word] = words[word] - ((words[word] >> SUCCESSOR_FADE_SHIFT) & fading[word]) + adds[word];
    memcpy(lanes, words, sizeof words);
}

// The likeliest hand, plus 1, of the three counts at `counts` (lanes of an
// entry, with at least one more after them) that have just had `seen`
// added, from the likeliest before. All counts fade alike, so that only
// the hand just seen can pass the one before, and a tie goes to it, the latest.
static uint16_t likeliestAfterAdding(const uint16_t *counts, int32_t seen, int32_t before)
{
    // In a mask, not a branch: the counts are coin flips to a predictor.
    // Before any (0), the lane read is the one after the three, in the
    // entry still, and what it holds does not matter.
    const int32_t previous = (before + HAND_COUNT) & 3;
    const int32_t passes = -static_cast<int32_t>((before == 0) | (counts[seen] >= counts[previous]));
    return static_cast<uint16_t>(((seen + 1) & passes) | (before & ~passes));
}

// Counts the hands seen after an entry's context, `added` what they add:
// the counts fade and grow, and each side's likeliest is found anew.
static inline void countInEntry(uint16_t lanes[SUCCESSOR_LANES], const uint16_t added[SUCCESSOR_LANES], int32_t otherSeen,
                         int32_t ownSeen)
{
    const uint16_t likeliestOther = lanes[SUCCESSOR_LIKELIEST];
    const uint16_t likeliestOwn = lanes[SUCCESSOR_LIKELIEST + 1];
    fadeAndAdd(lanes, added);
    lanes[SUCCESSOR_LIKELIEST] = likeliestAfterAdding(lanes, otherSeen, likeliestOther);
    lanes[SUCCESSOR_LIKELIEST + 1] = likeliestAfterAdding(lanes + SUCCESSOR_OWN, ownSeen, likeliestOwn);
}

// STEPS[a][b]: how many steps round from hand b hand a is, (a - b) mod 3.
static const int32_t STEPS[HAND_COUNT][HAND_COUNT] = {{0, 2, 1}, {1, 0, 2}, {2, 1, 0}};

void countAttempt(SuccessorCounts *counts, Hand own, Hand other)
{
    const int32_t attempt = own * HAND_COUNT + other;
    const int32_t previous = counts->both % 9;  // the attempt before this one
    // The steps each side moved round from its own last hand, as an attempt.
    const int32_t moved = STEPS[own][previous / HAND_COUNT] * HAND_COUNT + STEPS[other][previous % HAND_COUNT];
    // The contexts of hands count the attempt's hands; AfterOutcome, last,
    // the steps each side moved.
    static_assert(AfterOutcome == SUCCESSOR_CONTEXTS - 1, "the outcome's context last");
    for (int32_t kind = 0; kind < AfterOutcome; ++kind) {
        if (counts->current[kind] >= 0)
            countInEntry(counts->entries[counts->current[kind]], ADDED.lanes[attempt], other, own);
    }
    if (counts->current[AfterOutcome] >= 0)
        countInEntry(counts->entries[counts->current[AfterOutcome]], ADDED.lanes[moved], moved % HAND_COUNT,
                     moved / HAND_COUNT);
    counts->both = counts->both % 9 * 9 + attempt;
    counts->others = counts->others % 9 * 3 + other;
    counts->attempts += 1;
    const int32_t seen = counts->attempts;
    int32_t *current = counts->current;
    current[AfterOther1] = FIRST_ENTRY[AfterOther1] + other;
    current[AfterOwn1] = FIRST_ENTRY[AfterOwn1] + own;
    current[AfterBoth1] = FIRST_ENTRY[AfterBoth1] + attempt;
    // The outcome for this side: 0 a draw, 1 a win, 2 a loss.
    current[AfterOutcome] = FIRST_ENTRY[AfterOutcome] + STEPS[other][own];
    if (seen >= 2) {
        current[AfterOther2] = FIRST_ENTRY[AfterOther2] + previous % HAND_COUNT * HAND_COUNT + other;
        current[AfterOwn2] = FIRST_ENTRY[AfterOwn2] + previous / HAND_COUNT * HAND_COUNT + own;
        current[AfterBoth2] = FIRST_ENTRY[AfterBoth2] + previous * 9 + attempt;
    }
    if (seen >= 3)
        current[AfterOther3] = FIRST_ENTRY[AfterOther3] + counts->others;
}

void likeliestAfter(const SuccessorCounts *counts, int32_t kind, int32_t *other, int32_t *own)
{
    const int32_t entry = counts->current[kind];
    if (entry < 0) {
        *other = NoHand;
        *own = NoHand;
        return;
    }
    const uint16_t *lanes = counts->entries[entry];
    *other = lanes[SUCCESSOR_LIKELIEST] - 1;
    *own = lanes[SUCCESSOR_LIKELIEST + 1] - 1;
}
