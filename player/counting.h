#ifndef JANKEN_PLAYER_COUNTING_H
#define JANKEN_PLAYER_COUNTING_H

#include "hand/hand.h"
#include "player/history.h"

// Strategies that count the other side's hands over the whole match.

// The hand that beats the other side's most frequent hand so far; a tie
// goes to the lowest-numbered tied hand, so the first attempt meets rock
// with paper. Takes no generator value.
Hand beatFrequentHand(const SideHistory *other);

// Predicts the other side's next hand as the one it has most often played
// right after its previous hand, and plays the hand that beats it; a random
// hand when there is no previous hand, no count after it yet, or a tie for
// the most frequent.
Hand markovHand(const SideHistory *other);

#endif
