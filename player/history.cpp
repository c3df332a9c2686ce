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

void clearMatchHistory(MatchHistory *history)
{
    history->attempts = 0;
    clearSide(&history->player);
    clearSide(&history->enemy);
}

