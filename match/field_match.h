#ifndef JANKEN_MATCH_FIELD_MATCH_H
#define JANKEN_MATCH_FIELD_MATCH_H

#include <stdint.h>

#include "match/field_state.h"
#include "match/match_secret.h"

// How one round of a field match ended.
struct RoundResult {
    int32_t enemyWins;
    int32_t playerWins;
    int32_t undecidedGames;
    int32_t attempts;
    // As the referee counts them: decisive attempts only for the balanced
    // enemy, every attempt for the others.
    int32_t enemyHands[HAND_COUNT];
};

// Plays the match of `form` that starts with the generator seeded at clock
// second `second` and the shuffled enemy's deck as a fresh process has it,
// and stores each round's result (a fixed-throw form's one round). For an
// enemy type against the random player at 10 rounds of 30 decisive games,
// this is the match janken plays when started at that second, to the last
// generator value.
//
// With `keys` (a match with a strategy program: match/match_secret.h), the
// generator and the programs' seeds follow from them instead of the second;
// without, an external side's seed is externalSeed's.
//
// Returns 0, or, when an external side failed, the attempt of the match
// (from 1) at which it did; the match ends there, its results incomplete.
int32_t playFieldMatch(uint32_t second, const Strategy *enemy, const Strategy *player, const MatchForm *form,
                       RoundResult *results, const MatchKeys *keys = nullptr);

#endif
