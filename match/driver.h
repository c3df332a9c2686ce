#ifndef JANKEN_MATCH_DRIVER_H
#define JANKEN_MATCH_DRIVER_H

#include "match/match_record.h"

// Seeds the generator once from the clock and empties the shuffled
// enemy's deck.
void seedRandom();

// Sets the match up: seeding, games per round, the menu and the read of
// the enemy type, cleared tallies.
void setupMatch(MatchRecord *match);

// Sets all eight counters of both tallies to 0.
void clearTallies(MatchRecord *match);

// Plays the round's decisive games.
void playRound(MatchRecord *match);

// Writes the enemy's wins of the round that has just ended.
void printEnemyWins(const MatchRecord *match);

// Plays every round, reporting and clearing the tallies after each.
void playRounds(MatchRecord *match);

#endif
