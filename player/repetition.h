#ifndef JANKEN_PLAYER_REPETITION_H
#define JANKEN_PLAYER_REPETITION_H

#include <stdint.h>

// The longest earlier repetition of the end of a sequence of symbols, found
// as each symbol comes: a suffix automaton over a bounded window, so that an
// attempt costs a few steps whatever the match's length.

// The window holds up to REPETITION_WINDOW symbols; when it is full it keeps
// the newest REPETITION_KEPT and the automaton is built again from them,
// which costs a third of a step more a symbol on average.
const int32_t REPETITION_WINDOW = 512;
const int32_t REPETITION_KEPT = REPETITION_WINDOW / 4;
const int32_t REPETITION_NODES = 2 * REPETITION_WINDOW;  // a suffix automaton's most for the window
const int32_t REPETITION_MAX_SYMBOLS = 9;

struct RepetitionFinder {
    int32_t symbols;  // how many distinct symbols, 1 to REPETITION_MAX_SYMBOLS
    int32_t count;  // symbols in the window
    int32_t dropped;  // symbols that have left the window, from the first
    int32_t nodeCount;
    int32_t last;  // the node of the whole window
    // After each symbol: the length of the longest suffix of the window that
    // also ends earlier in it (0 for none), and the window index just after
    // its first such occurrence.
    int32_t matchLength;
    int32_t matchNext;
    uint8_t window[REPETITION_WINDOW];
    uint8_t payload[REPETITION_WINDOW];  // carried with each symbol, for the caller
    // The automaton's nodes, each the strings that end at the same places:
    // the longest one's length, the node of its longest suffix that ends
    // elsewhere too (-1 at the root), the window index where they first
    // end, and the node each next symbol leads to (-1: none), `symbols` of
    // them a node.
    int16_t length[REPETITION_NODES];
    int16_t link[REPETITION_NODES];
    int16_t firstEnd[REPETITION_NODES];
    int16_t next[REPETITION_NODES * REPETITION_MAX_SYMBOLS];
};

// Empties the finder, for a sequence of `symbols` distinct symbols.
void clearRepetition(RepetitionFinder *finder, int32_t symbols);

// Appends `symbol` (below `symbols`), with its payload, and finds the new
// longest repetition.
void appendRepetition(RepetitionFinder *finder, int32_t symbol, uint8_t payload);

// The payload of the symbol that followed the longest repetition's first
// occurrence; -1 when there is no repetition.
inline int32_t repetitionNextPayload(const RepetitionFinder *finder)
{
    return finder->matchLength > 0 ? finder->payload[finder->matchNext] : -1;
}

#endif
