#ifndef JANKEN_HAND_HAND_H
#define JANKEN_HAND_HAND_H

#include <stdint.h>

#include "console/console.h"

// A hand h beats hand (h + 1) mod 3; the values also index the hand counters.
enum Hand : int32_t {
    NoHand = -1,  // the answer for an enemy type that is not recognised
    Rock = 0,
    Scissors = 1,
    Paper = 2,
};

const int HAND_COUNT = 3;

// The hand that beats `hand`; constexpr for the strategies' tables made at
// compile time.
constexpr Hand beatingHand(Hand hand)
{
    return static_cast<Hand>((hand + 2) % HAND_COUNT);
}

// The hand that `hand` beats.
constexpr Hand beatenHand(Hand hand)
{
    return static_cast<Hand>((hand + 1) % HAND_COUNT);
}

// A uniformly drawn hand; takes exactly one generator value.
inline Hand randomHand()
{
    // The value is never negative; as unsigned, its remainder needs no sign
    // correction, which this hot path would otherwise pay for.
    return static_cast<Hand>(static_cast<uint32_t>(nextRandomValue()) % HAND_COUNT);
}

#endif
