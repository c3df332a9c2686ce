#ifndef JANKEN_MATCH_REFEREE_H
#define JANKEN_MATCH_REFEREE_H

#include "match/hand.h"
#include "match/match_record.h"

// A uniformly drawn hand; takes exactly one generator value.
Hand randomHand();

// Plays one decisive game, replaying drawn attempts, and adds the hands
// shown and the win to the round's tallies.
void playGame(MatchRecord *match);

#endif
