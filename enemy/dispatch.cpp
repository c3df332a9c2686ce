#include "enemy/dispatch.h"

#include "enemy/balanced.h"
#include "enemy/shuffled.h"
#include "match/referee.h"

Hand chooseEnemyHand(const MatchRecord *match)
{
    switch (match->enemyType) {
    case EnemyRandom:
        return randomHand();
    case EnemyBalanced:
        return balancedHand(match->gamesPerRound, match->enemyHands);
    case EnemyShuffled:
        return shuffledHand();
    default:
        return NoHand;
    }
}
