#ifndef JANKEN_PLAYER_EXTERNAL_H
#define JANKEN_PLAYER_EXTERNAL_H

#include <stdint.h>

#include "hand/hand.h"
#include "match/match_form.h"

// A strategy played outside the engine, for instance by another program:
// the engine tells it what happens and asks it for hands. Any call may
// fail, and the match then ends at once, forfeited.
struct ExternalSide {
    void *context;
    bool (*startMatch)(void *context, uint32_t seed, const MatchForm *form);
    bool (*startRound)(void *context, int32_t round);  // from 1
    Hand (*chooseHand)(void *context);  // NoHand on failure
    // After every attempt, drawn ones included.
    bool (*showAttempt)(void *context, Hand own, Hand other);
};

// The seed an external side is given for the match played at clock second
// `second`: its own, apart from the engine's generator, and different for
// the two sides (side 0 the enemy, 1 the player).
uint32_t externalSeed(uint32_t second, int side);

#endif
