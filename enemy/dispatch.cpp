#include "enemy/dispatch.h"

#include "enemy/balanced.h"
#include "enemy/frequency.h"
#include "enemy/shuffled.h"
#include "hand/hand.h"

Hand chooseEnemyHand(const MatchRecord *match)
{
    switch (match->enemyType) {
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
