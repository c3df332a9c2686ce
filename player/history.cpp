/*
 * Empties both sides' counts for a new match, and predicts a side's next hand from the successor
 * counts of its previous one.
 */
#include "player/history.h"

static void clearSide(SideHistory *side)
{
    side->previous = NoHand;
    for (int hand = 0; hand < HAND_COUNT; ++hand) {
        side->hands[hand] = 0;
        for (int next = 0; next < HAND_COUNT; ++next)
            side->successors[hand][next] = 0;
    }
}

int32_t likelySuccessor(const SideHistory *side)
{
    if (side->previous == NoHand)
        return NoHand;
    const int32_t *after = side->successors[side->previous];
    int32_t best = Rock;
    bool tied = false;
    for (int32_t hand = Scissors; hand < HAND_COUNT; ++hand) {
        if (after[hand] > after[best]) {
            best = hand;
            // A strictly larger count ends an earlier tie: 2, 2, 3 gives the third hand, while 0,
            // 0, 0 stays tied.
            tied = false;
        } else if (after[hand] == after[best]) {
            tied = true;
        }
    }
    return tied ? NoHand : best;
}

void clearMatchHistory(MatchHistory *history)
{
    history->attempts = 0;
    clearSide(&history->player);
    clearSide(&history->enemy);
}

