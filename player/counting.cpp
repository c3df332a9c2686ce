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
    // All three counts equal, none above 0 included, is a tie too.
    const int32_t likely = likelySuccessor(other);
    if (likely == NoHand)
        return randomHand();
    return beatingHand(static_cast<Hand>(likely));
}
