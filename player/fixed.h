#ifndef JANKEN_PLAYER_FIXED_H
#define JANKEN_PLAYER_FIXED_H

#include <stdint.h>

#include "hand/hand.h"

// Strategies that follow a fixed sequence and take no generator value.
// (Rock, scissors and paper always play their own hand.)

// Rock, scissors, paper, rock, ... one hand an attempt from the match's first.
Hand rotateHand(int32_t attempts);

// The recorded hands in order, wrapping around, from the first at the
// match's first attempt.
Hand recordedHand(const Hand *hands, int32_t count, int32_t attempts);

#endif
