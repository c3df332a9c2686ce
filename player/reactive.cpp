/*
 * Chooses a hand from the `previous` field of the histories alone, keeping no state between calls;
 * NoHand there is tested first, since the steps after it need a real hand.
 */
#include "player/reactive.h"

#include "console/console.h"

Hand beatLastHand(const SideHistory *other)
{
    if (other->previous == NoHand)
        return randomHand();
    return beatingHand(static_cast<Hand>(other->previous));
}

Hand copyLastHand(const SideHistory *other)
{
    if (other->previous == NoHand)
        return randomHand();
    return static_cast<Hand>(other->previous);
}

Hand switchHand(const SideHistory *own)
{
    if (own->previous == NoHand)
        return randomHand();
    const int32_t previous = own->previous;
    // The two hands left, in number order: after Scissors (1) they are Rock (0) and Paper (2).
    const int32_t lower = previous == Rock ? Scissors : Rock;
    const int32_t higher = previous == Paper ? Scissors : Paper;
    const bool even = (static_cast<uint32_t>(nextRandomValue()) & 1u) == 0;
    return static_cast<Hand>(even ? lower : higher);
}

Hand winStayLoseShiftHand(const SideHistory *own, const SideHistory *other)
{
    // Testing one side is enough, as recordAttempt sets both sides' previous hands together.
    if (own->previous == NoHand)
        return randomHand();
    const Hand mine = static_cast<Hand>(own->previous);
    const Hand theirs = static_cast<Hand>(other->previous);
    if (mine == beatingHand(theirs))
        return mine;
    if (theirs == beatingHand(mine))
        return beatingHand(theirs);
    return randomHand();
}
