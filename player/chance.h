#ifndef JANKEN_PLAYER_CHANCE_H
#define JANKEN_PLAYER_CHANCE_H

#include "hand/hand.h"

// Strategies that draw their hand (random is randomHand itself).

// One generator value v: v mod 5 of 0 gives rock, 1 scissors, 2 to 4 paper,
// so paper comes three times in five.
Hand biasedHand();

#endif
