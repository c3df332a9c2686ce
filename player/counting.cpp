#include "player/counting.h"

Hand beatFrequentHand(const SideHistory *other)
{
    int32_t frequent = Rock;
    for (int32_t hand = Scissors; hand < HAND_COUNT; ++hand) {
        if (other->hands[hand] > other->hands[frequent])
            frequent = hand;
    }
    return beatingHand(static_cast<Hand>(frequent));
}

Hand markovHand(const SideHistory *other)
{
    if (other->previous == NoHand)
        return randomHand();
    const int32_t *after = other->successors[other->previous];
    int32_t likely = Rock;
    bool tied = false;
    for (int32_t hand = Scissors; hand < HAND_COUNT; ++hand) {
        if (after[hand] > after[likely]) {
            likely = hand;
            tied = false;
        } else if (after[hand] == after[likely]) {
            tied = true;
        }
    }
    // All three counts equal, none above 0 included, is a tie too.
    if (tied)
        return randomHand();
    return beatingHand(static_cast<Hand>(likely));
}
