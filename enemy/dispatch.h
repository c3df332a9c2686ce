#ifndef JANKEN_ENEMY_DISPATCH_H
#define JANKEN_ENEMY_DISPATCH_H

#include "enemy/balanced.h"
#include "enemy/frequency.h"
#include "enemy/shuffled.h"
#include "hand/hand.h"
#include "match/match_record.h"

// The enemy's hand for one attempt, from the strategy of the match's enemy
// type; NoHand for a type that is not recognised. Called once per attempt,
// drawn attempts included.
Hand chooseEnemyHand(const MatchRecord *match);

// The same for an enemy type `type` that the caller passes as a constant,
// so that the choice among the types folds away inside its loop.
inline Hand enemyHandOfType(int32_t type, const MatchRecord *match)
{
    switch (type) {
    case EnemyRandom:
        return randomHand();
    case EnemyCounterFavourite:
        return counterFavouriteHand(match->playerHands);
    case EnemyBalanced:
        return balancedHand(match->gamesPerRound, match->enemyHands);
    case EnemyShuffled:
        return shuffledHand();
    case EnemyLeastTwo:
        return leastTwoHand(match->playerHands);
    default:
        return NoHand;
    }
}

#endif
