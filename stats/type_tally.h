#ifndef JANKEN_STATS_TYPE_TALLY_H
#define JANKEN_STATS_TYPE_TALLY_H

#include <stdint.h>

#include "match/match_record.h"

// Possible enemy wins in one round: 0 to GAMES_PER_ROUND.
const int ROUND_WIN_COUNTS = GAMES_PER_ROUND + 1;

// What many matches of one enemy type added up to.
struct TypeTally {
    int32_t enemyType;
    int64_t matches;
    int64_t rounds;
    int64_t games;     // decisive games
    int64_t attempts;  // drawn attempts included
    int64_t enemyWins;
    // The enemy's hands as the referee counts them: every attempt, but
    // decisive attempts only for the balanced enemy.
    int64_t enemyHands[HAND_COUNT];
    int64_t roundsWithWins[ROUND_WIN_COUNTS];
};

void startTypeTally(TypeTally *tally, int32_t enemyType);

// Adds one match, given the record at the end of each of its rounds.
void addMatch(TypeTally *tally, const MatchRecord roundEnds[ROUND_COUNT]);

#endif
