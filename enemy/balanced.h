#ifndef JANKEN_ENEMY_BALANCED_H
#define JANKEN_ENEMY_BALANCED_H

#include <stdint.h>

#include "hand/hand.h"

// A random hand among those the enemy has played in fewer than
// gamesPerRound / 3 + 1 decisive games of the round. Each refused candidate
// takes a generator value of its own. The quota always leaves a hand free,
// because the referee counts this enemy's decisive attempts only: at most
// gamesPerRound - 1 of them stand before a game.
Hand balancedHand(int32_t gamesPerRound, const int32_t enemyHands[HAND_COUNT]);

#endif
