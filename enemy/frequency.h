#ifndef JANKEN_ENEMY_FREQUENCY_H
#define JANKEN_ENEMY_FREQUENCY_H

#include <stdint.h>

#include "hand/hand.h"

// Enemies that read how often the player has shown each hand in the round
// (the current attempt's hand not yet counted). Only the order of the three
// counts matters, never their size.

// The hand that beats the player's most-shown hand; a tie for most-shown
// goes to the later hand in the order Rock, Scissors, Paper. Takes no
// generator value.
Hand counterFavouriteHand(const int32_t playerHands[HAND_COUNT]);

// Of the two hands the player has shown least, the one that beats the
// other: the enemy draws if the player shows it and wins if the player
// shows the other. A random hand when all three counts are equal, the only
// case that takes a generator value.
Hand leastTwoHand(const int32_t playerHands[HAND_COUNT]);

#endif
