/*
 * Draws random hands until one is below the quota, so it returns only if some hand is.
 */
#include "enemy/balanced.h"

#include "hand/hand.h"

Hand balancedHand(int32_t gamesPerRound, const int32_t enemyHands[HAND_COUNT])
{
    // Integer division: 10 games give a quota of 4.
    const int32_t quota = gamesPerRound / 3 + 1;
    for (;;) {
        const Hand candidate = randomHand();
        if (enemyHands[candidate] < quota)
            return candidate;
    }
}
