#ifndef JANKEN_PLAY_EXPLAIN_H
#define JANKEN_PLAY_EXPLAIN_H

#include <string>

#include "match/match_record.h"
#include "player/history.h"
#include "player/strategy.h"

// Why the enemy played `played`, from what the match had shown before the
// attempt: the round's counts as the enemy types read them, the whole
// match's history, and for an enemy that learns as it plays, what it had
// learnt and chose for this attempt (null for the others). "You" is the
// player.
std::string explainEnemyHand(const Strategy *enemy, const StrategyState *learnt, const MatchRecord *round,
                             const MatchHistory *history, Hand played);

#endif
