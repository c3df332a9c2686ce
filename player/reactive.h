#ifndef JANKEN_PLAYER_REACTIVE_H
#define JANKEN_PLAYER_REACTIVE_H

#include "hand/hand.h"
#include "player/history.h"

// Strategies that answer the previous attempt; at a match's first attempt,
// where there is none, each plays a random hand.

// The hand that beats the other side's previous hand.
Hand beatLastHand(const SideHistory *other);

// The other side's previous hand.
Hand copyLastHand(const SideHistory *other);

// Never its own previous hand: one generator value v chooses between the
// two others, the lower-numbered when v is even.
Hand switchHand(const SideHistory *own);

// The same hand after a win, the hand that beats the other side's previous
// hand after a loss, a random hand after a draw.
Hand winStayLoseShiftHand(const SideHistory *own, const SideHistory *other);

#endif
