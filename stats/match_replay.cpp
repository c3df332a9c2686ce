#include "stats/match_replay.h"

#include "console/console.h"
#include "enemy/shuffled.h"
#include "match/driver.h"

void playMatchAt(uint32_t second, int32_t enemyType, MatchRecord roundEnds[ROUND_COUNT])
{
    seedGenerator(second);
    // A fresh process starts with the deck in its first order, not in the
    // order the previous match left.
    resetHandDeck();
    MatchRecord match;
    match.gamesPerRound = GAMES_PER_ROUND;
    match.enemyType = enemyType;
    clearTallies(&match);
    for (int round = 0; round < ROUND_COUNT; ++round) {
        playRound(&match);
        roundEnds[round] = match;
        clearTallies(&match);
    }
}
