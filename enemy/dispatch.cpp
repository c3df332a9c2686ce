/*
 * Picks the strategy from the match's own `enemyType` at each call.
 */
#include "enemy/dispatch.h"

Hand chooseEnemyHand(const MatchRecord *match)
{
    return enemyHandOfType(match->enemyType, match);
}
