#ifndef JANKEN_MATCH_REFEREE_H
#define JANKEN_MATCH_REFEREE_H

#include "hand/hand.h"
#include "match/match_record.h"

// Plays one decisive game, replaying drawn attempts, and adds the hands
// shown and the win to the round's tallies.
void playGame(MatchRecord *match);

// Plays `games` such games in a row: what playGame does that many times.
void playGames(MatchRecord *match, int32_t games);

#endif
