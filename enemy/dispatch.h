#ifndef JANKEN_ENEMY_DISPATCH_H
#define JANKEN_ENEMY_DISPATCH_H

#include "hand/hand.h"
#include "match/match_record.h"

// The enemy's hand for one attempt, from the strategy of the match's enemy
// type; NoHand for a type that is not recognised. Called once per attempt,
// drawn attempts included.
Hand chooseEnemyHand(const MatchRecord *match);

#endif
