#ifndef JANKEN_PLAYER_HISTORY_H
#define JANKEN_PLAYER_HISTORY_H

#include <stdint.h>

#include "hand/hand.h"

// What one side has shown in the match so far, drawn attempts included.
struct SideHistory {
    int32_t previous;  // the hand of the match's previous attempt; NoHand before the first
    int32_t hands[HAND_COUNT];
    // successors[h][n]: how often this side played n right after h.
    int32_t successors[HAND_COUNT][HAND_COUNT];
};

struct MatchHistory {
    int32_t attempts;  // of the match so far, across rounds
    SideHistory player;
    SideHistory enemy;
};

// The hand a side has most often played right after its previous hand;
// NoHand before its first hand or on a tie for the most, none included.
int32_t likelySuccessor(const SideHistory *side);

// Empties the history, for a new match.
void clearMatchHistory(MatchHistory *history);

inline void recordHand(SideHistory *side, Hand hand)
{
    if (side->previous != NoHand)
        side->successors[side->previous][hand] += 1;
    side->hands[hand] += 1;
    side->previous = hand;
}

// Adds one attempt's two hands to the history. Inline, as strategyHand
// is: the referee calls both for every attempt of a field match.
inline void recordAttempt(MatchHistory *history, Hand player, Hand enemy)
{
    history->attempts += 1;
    recordHand(&history->player, player);
    recordHand(&history->enemy, enemy);
}

#endif
