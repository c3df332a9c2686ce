#include "enemy/dispatch.h"

#include "match/referee.h"

Hand chooseEnemyHand(const MatchRecord *match)
{
    switch (match->enemyType) {
    case EnemyRandom:
        return randomHand();
    default:
        return NoHand;
    }
}
