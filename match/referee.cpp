#include "match/referee.h"

#include "console/console.h"
#include "enemy/dispatch.h"

Hand randomHand()
{
    // The value is never negative; as unsigned, its remainder needs no sign
    // correction, which this hot path would otherwise pay for.
    return static_cast<Hand>(static_cast<uint32_t>(nextRandomValue()) % HAND_COUNT);
}

void playGame(MatchRecord *match)
{
    // The balanced enemy's quota counts decisive games only; were its drawn
    // attempts counted too, all three hands could reach the quota within a
    // round and it would find no hand to play.
    const bool countDecisiveOnly = match->enemyType == EnemyBalanced;

    Hand player;
    Hand enemy;
    do {
        // The player's value is drawn before the enemy is asked, and the
        // enemy sees the tallies without this attempt.
        player = randomHand();
        enemy = chooseEnemyHand(match);
        match->playerHands[player] += 1;
        if (!countDecisiveOnly && enemy != NoHand)
            match->enemyHands[enemy] += 1;
    } while (enemy == player);

    if (enemy == NoHand)
        return;
    if (countDecisiveOnly)
        match->enemyHands[enemy] += 1;
    // Which side wins is a coin flip that no branch predictor can guess, so
    // it is counted without a branch.
    const int32_t enemyWon = enemy == beatingHand(player);
    match->enemyWins += enemyWon;
    match->playerWins += 1 - enemyWon;
}
