#ifndef JANKEN_MATCH_HAND_H
#define JANKEN_MATCH_HAND_H

#include <stdint.h>

// A hand h beats hand (h + 1) mod 3; the values also index the hand counters.
enum Hand : int32_t {
    NoHand = -1,  // the answer for an enemy type that is not recognised
    Rock = 0,
    Scissors = 1,
    Paper = 2,
};

const int HAND_COUNT = 3;

// The hand that beats `hand`.
inline Hand beatingHand(Hand hand)
{
    return static_cast<Hand>((hand + 2) % HAND_COUNT);
}

// The hand that `hand` beats.
inline Hand beatenHand(Hand hand)
{
    return static_cast<Hand>((hand + 1) % HAND_COUNT);
}

#endif
