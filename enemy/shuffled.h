#ifndef JANKEN_ENEMY_SHUFFLED_H
#define JANKEN_ENEMY_SHUFFLED_H

#include "match/hand.h"

// Empties the shuffled enemy's deck; its order is kept.
void emptyHandDeck();

#endif
