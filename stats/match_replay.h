#ifndef JANKEN_STATS_MATCH_REPLAY_H
#define JANKEN_STATS_MATCH_REPLAY_H

#include <stdint.h>

#include "match/match_record.h"

// Plays the match that a fresh run of janken started at clock second
// `second` plays for `enemyType`, to the last generator value, without the
// menu, the report lines or the key wait. Stores the record as it stands at
// the end of each round, before the tallies are cleared.
void playMatchAt(uint32_t second, int32_t enemyType, MatchRecord roundEnds[ROUND_COUNT]);

#endif
