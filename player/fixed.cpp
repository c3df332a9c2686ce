/*
 * Picks hands by the attempt number's remainder; `count` must be positive.
 */
#include "player/fixed.h"

Hand rotateHand(int32_t attempts)
{
    return static_cast<Hand>(attempts % HAND_COUNT);
}

Hand recordedHand(const Hand *hands, int32_t count, int32_t attempts)
{
    return hands[attempts % count];
}
