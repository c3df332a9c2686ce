#ifndef JANKEN_PLAYER_HISTORY_INDEX_H
#define JANKEN_PLAYER_HISTORY_INDEX_H

#include <stdint.h>

#include "hand/hand.h"

// The latest earlier occurrence of the match's last hands, over the whole
// match: for the other side's hands, this side's, and both together, the
// longest of several lengths of recent hands that came before, and the
// attempt that followed them then. Each context of those lengths has a
// place that holds what followed its latest occurrence: a few places an
// attempt, whatever the match's length. Short contexts (up to
// INDEX_DIRECT_BITS of hands) each have a place of their own; longer ones
// share a hash table, and when a long match fills it, newer contexts take
// the places of older ones.

enum IndexSequence : int32_t {
    IndexOther,  // the other side's hands
    IndexOwn,  // this side's
    IndexBoth,  // both sides' of each attempt
    INDEX_SEQUENCES
};

// The lengths of context looked up, in attempts, shortest first: up to 32
// hands of one side (two bits each in 64) and up to 16 attempts of both
// (four bits each).
const int32_t INDEX_LENGTHS = 6;
constexpr int32_t INDEX_SIDE_LENGTHS[INDEX_LENGTHS] = {2, 3, 4, 5, 8, 16};
constexpr int32_t INDEX_BOTH_LENGTHS[INDEX_LENGTHS] = {1, 2, 3, 4, 6, 10};

const int32_t INDEX_SLOT_BITS = 13;
const int32_t INDEX_TAG_BITS = 12;
const int32_t INDEX_DIRECT_BITS = 12;
// The places of the short contexts: a side's 2 to 5 hands, both sides' 1
// to 3 attempts, each length 2^bits of them.
const int32_t INDEX_DIRECT_PLACES = 2 * (16 + 64 + 256 + 1024) + (16 + 256 + 4096);

struct HistoryIndex {
    // The latest hands of each sequence, the latest in the lowest bits,
    // each hand or attempt plus 1, so that the empty bits before the
    // match's first attempt match no hands.
    uint64_t recent[INDEX_SEQUENCES];
    // Where the latest contexts sit: a short one's place, or a long one's
    // slot in the table above its tag. What follows them is stored there at
    // the next attempt.
    uint32_t pending[INDEX_SEQUENCES][INDEX_LENGTHS];
    // After each attempt, for each sequence: the length of the longest
    // context found (0 for none), and the attempt that followed its latest
    // occurrence, own hand * 3 + the other side's (-1 for none).
    int32_t matchLength[INDEX_SEQUENCES];
    int32_t following[INDEX_SEQUENCES];
    // A short context's place: what followed it, plus 1; 0 is empty.
    uint8_t direct[INDEX_DIRECT_PLACES];
    // A long context's slot: its tag above 4 bits of what followed it, plus 1; 0 is empty.
    uint16_t table[1 << INDEX_SLOT_BITS];
};

// Empties the index, for a new match.
void clearHistoryIndex(HistoryIndex *index);

// Adds an attempt's two hands and finds the longest contexts anew.
void indexAttempt(HistoryIndex *index, Hand own, Hand other);

// The hands that followed the latest occurrence of the longest context of
// `sequence` found: the other side's and this side's; NoHand for none.
inline void indexedNext(const HistoryIndex *index, int32_t sequence, int32_t *other, int32_t *own)
{
    // following + 1: 0 for none, then own * 3 + other + 1.
    static const int8_t OTHER[] = {NoHand, Rock, Scissors, Paper, Rock, Scissors, Paper, Rock, Scissors, Paper};
    static const int8_t OWN[] = {NoHand, Rock, Rock, Rock, Scissors, Scissors, Scissors, Paper, Paper, Paper};
    *other = OTHER[index->following[sequence] + 1];
    *own = OWN[index->following[sequence] + 1];
}

#endif
