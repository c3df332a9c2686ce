#ifndef JANKEN_ENEMY_SHUFFLED_H
#define JANKEN_ENEMY_SHUFFLED_H

#include <stdint.h>

#include "hand/hand.h"

// The shuffled enemy's deck, which lasts the whole run. It always holds each
// hand once; the cards still to come are at positions 0 to deckRemaining - 1
// and are dealt from the highest down. Only the shuffled enemy and set-up
// change it; tests read and set it. Each thread has its own, so that the
// workers of a run each play their matches as a fresh process would.
extern thread_local Hand handDeck[HAND_COUNT];
extern thread_local int32_t deckRemaining;

// Deals the next card, reshuffling the deck from its current order by three
// exchanges when it is empty. Every attempt takes a card, drawn ones too.
Hand shuffledHand();

// Empties the deck; its order is kept.
void emptyHandDeck();

// Puts the deck back as a fresh process has it: in the order Rock,
// Scissors, Paper, and empty. For replaying a run in a process that has
// played others; a run itself never resets the order.
void resetHandDeck();

#endif
