#ifndef JANKEN_MATCH_MATCH_RECORD_H
#define JANKEN_MATCH_MATCH_RECORD_H

#include <stdint.h>

#include "hand/hand.h"

const int ROUND_COUNT = 10;
const int32_t GAMES_PER_ROUND = 30;

// The number typed at the menu; every other value is an unrecognised type.
enum EnemyType : int32_t {
    EnemyRandom = 1,
    EnemyCounterFavourite = 2,
    EnemyBalanced = 3,
    EnemyShuffled = 4,
    EnemyLeastTwo = 5,
};

// The whole state of a match. A side's tally is its three hand counters
// (indexed by Hand) followed by its win counter; the counters cover the
// current round only.
struct MatchRecord {
    int32_t gamesPerRound;
    int32_t enemyType;
    int32_t playerHands[HAND_COUNT];
    int32_t playerWins;
    int32_t enemyHands[HAND_COUNT];
    int32_t enemyWins;
};

#endif
