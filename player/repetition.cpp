/*
 * Feeds symbols one at a time into a suffix automaton and reads the longest earlier repetition off
 * the newest node's link. Appending stores the symbol, extends the automaton and leaves the result
 * in matchLength and matchNext; a full window is first cut down and its automaton rebuilt.
 * clearRepetition must come first, as it sets the symbol count that spaces the rows of `next`.
 */
#include "player/repetition.h"

#include <string.h>

static int32_t newNode(RepetitionFinder *finder, int32_t length, int32_t firstEnd)
{
    const int32_t node = finder->nodeCount++;
    finder->length[node] = static_cast<int16_t>(length);
    finder->link[node] = -1;
    finder->firstEnd[node] = static_cast<int16_t>(firstEnd);
    int16_t *next = &finder->next[node * finder->symbols];
    for (int32_t symbol = 0; symbol < finder->symbols; ++symbol)
        next[symbol] = -1;
    return node;
}

static void startAutomaton(RepetitionFinder *finder)
{
    finder->nodeCount = 0;
    // The root, node 0, is the empty string: its first end of -1 makes matchNext 0 when nothing
    // repeats.
    finder->last = newNode(finder, 0, -1);
    finder->matchLength = 0;
    finder->matchNext = 0;
}

void clearRepetition(RepetitionFinder *finder, int32_t symbols)
{
    finder->symbols = symbols;
    finder->count = 0;
    finder->dropped = 0;
    startAutomaton(finder);
}

// The classic online construction: the new node takes every suffix that
// had no such extension, and a node whose strings would stop sharing their
// ends is split by a clone.
static void extend(RepetitionFinder *finder, int32_t symbol, int32_t end)
{
    const int32_t symbols = finder->symbols;
    int16_t *length = finder->length;
    int16_t *link = finder->link;
    int16_t *next = finder->next;
    const int32_t added = newNode(finder, length[finder->last] + 1, end);
    int32_t p = finder->last;
    // Walks the suffixes from longest to shortest; running past the root (p is -1) means the
    // symbol is new to the window.
    while (p != -1 && next[p * symbols + symbol] == -1) {
        next[p * symbols + symbol] = static_cast<int16_t>(added);
        p = link[p];
    }
    if (p == -1) {
        link[added] = 0;
    } else {
        const int32_t q = next[p * symbols + symbol];
        if (length[p] + 1 == length[q]) {
            link[added] = static_cast<int16_t>(q);
        } else {
            // Node q also holds longer strings that do not end here, so the shorter ones move to a
            // clone. For 0, 1, 1 the second 1 splits the node of "01" and "1": the clone takes
            // "1", with length 1 and first end 1.
            const int32_t clone = newNode(finder, length[p] + 1, finder->firstEnd[q]);
            memcpy(&next[clone * symbols], &next[q * symbols], sizeof next[0] * static_cast<size_t>(symbols));
            // Reads q's old link, which is redirected to the clone below.
            link[clone] = link[q];
            while (p != -1 && next[p * symbols + symbol] == q) {
                next[p * symbols + symbol] = static_cast<int16_t>(clone);
                p = link[p];
            }
            link[q] = static_cast<int16_t>(clone);
            link[added] = static_cast<int16_t>(clone);
        }
    }
    finder->last = added;
    // The suffix link of the whole window is its longest suffix that also
    // ends earlier, and that node's first end is an earlier one.
    const int32_t match = link[added];
    finder->matchLength = length[match];
    // For 0, 1, 0 the match is the 0 at index 0, so matchNext is 1.
    finder->matchNext = finder->firstEnd[match] + 1;
}

void appendRepetition(RepetitionFinder *finder, int32_t symbol, uint8_t payload)
{
    if (finder->count == REPETITION_WINDOW) {
        // The oldest 384 of 512 symbols go. The rest move to lower indices, so the stored first
        // ends no longer fit and the automaton starts afresh.
        const int32_t gone = REPETITION_WINDOW - REPETITION_KEPT;
        memmove(finder->window, finder->window + gone, static_cast<size_t>(REPETITION_KEPT));
        memmove(finder->payload, finder->payload + gone, static_cast<size_t>(REPETITION_KEPT));
        finder->count = REPETITION_KEPT;
        finder->dropped += gone;
        startAutomaton(finder);
        for (int32_t index = 0; index < REPETITION_KEPT; ++index)
            extend(finder, finder->window[index], index);
    }
    const int32_t end = finder->count++;
    finder->window[end] = static_cast<uint8_t>(symbol);
    finder->payload[end] = payload;
    extend(finder, symbol, end);
}
