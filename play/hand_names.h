#ifndef JANKEN_PLAY_HAND_NAMES_H
#define JANKEN_PLAY_HAND_NAMES_H

#include "hand/hand.h"

// "rock", "scissors", "paper".
const char *handName(Hand hand);
// "rock (グー)": the English name with the Japanese one, in UTF-8.
const char *handNames(Hand hand);

#endif
