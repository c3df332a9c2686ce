#ifndef JANKEN_PLAYER_SUCCESSOR_COUNTS_H
#define JANKEN_PLAYER_SUCCESSOR_COUNTS_H

#include <stdint.h>

#include "hand/hand.h"

// What each side played after each short context of the match: the other
// side's last one to three hands, this side's last one or two, or both
// sides' last one or two attempts; and how each side's hand moved round from its last after
// each outcome of the last attempt (after a loss, say, to the hand that
// beats the other side's last), which pools the nine contexts of an attempt
// into three. The counts fade by a sixteenth each time their context comes
// again, so that they follow a side that changes its habits.

enum SuccessorContext : int32_t {
    AfterOther1,
    AfterOther2,
    AfterOther3,
    AfterOwn1,
    AfterOwn2,
    AfterBoth1,
    AfterBoth2,
    AfterOutcome,  // counts the steps round from each side's last hand
    SUCCESSOR_CONTEXTS
};

// Each context kind's entries, one for each context, one after another.
const int32_t SUCCESSOR_ENTRIES = 3 + 9 + 27 + 3 + 9 + 9 + 81 + 3;
const int32_t SUCCESSOR_COUNT_UNIT = 1 << 10;  // what a new occurrence adds
const int32_t SUCCESSOR_FADE_SHIFT = 4;

// An entry's counts: what followed, fading, the other side's hand at
// 0 to 2 and this side's at 3 to 5; 6 and 7 the likeliest of each, plus 1
// (0 before any). Eight lanes of 16 bits, done together.
const int32_t SUCCESSOR_LANES = 8;
const int32_t SUCCESSOR_OWN = 3;
const int32_t SUCCESSOR_LIKELIEST = 6;

struct SuccessorCounts {
    int32_t attempts;  // seen so far
    int32_t both;  // the last two attempts, own * 3 + other each, the latest lowest (base 9)
    int32_t others;  // the other side's last three hands, the latest lowest (base 3)
    int32_t current[SUCCESSOR_CONTEXTS];  // the entry of each context now; -1 while too few attempts
    uint16_t entries[SUCCESSOR_ENTRIES][SUCCESSOR_LANES];
};

// Empties the counts, for a new match.
void clearSuccessorCounts(SuccessorCounts *counts);

// Counts an attempt's two hands after the contexts before it, and finds the new contexts.
void countAttempt(SuccessorCounts *counts, Hand own, Hand other);

// The hands most often played after the current context of `kind`, by the
// other side and by this side: a tie goes to the hand of the latest
// occurrence; NoHand before any count. For AfterOutcome, the steps round
// from each side's last hand.
void likeliestAfter(const SuccessorCounts *counts, int32_t kind, int32_t *other, int32_t *own);

#endif
