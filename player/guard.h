#ifndef JANKEN_PLAYER_GUARD_H
#define JANKEN_PLAYER_GUARD_H

#include <stdint.h>

#include "player/plan.h"

// The defence of a strategy that learns against a side that models it:
// whenever its own plans have lately scored below what an even random hand
// scores (nothing), part of each plan becomes an even random hand, a share
// that grows with the shortfall, all of it at GUARD_RAMP below nothing.
//
// The plans are scored by what they would win on average against the
// hands the other side showed, not by the hands drawn: no luck of the draw
// moves the guard, and the other side cannot raise the score but by losing
// to the plans as much. A side that knows every plan gains only while the
// score is above -GUARD_RAMP, and every gain lowers it; so over any long
// stretch it gains at most about GUARD_RAMP a game: a 32nd, which holds it
// to about 52% of the decided games.

const int32_t GUARD_UNIT = 1 << 16;  // a game's win, in the score
const int32_t GUARD_RAMP = GUARD_UNIT / 32;
// Each attempt moves the score 1/2^GUARD_SHIFT of the way to the latest plan's result.
const int32_t GUARD_SHIFT = 5;

struct Guard {
    int32_t score;  // the plans' recent mean result, in GUARD_UNITs
};

inline void clearGuard(Guard *guard)
{
    guard->score = 0;
}

// Scores the plan played in an attempt against the other side's hand in it.
inline void guardLearn(Guard *guard, const HandPlan *played, Hand other)
{
    const int32_t result = planExpectedResult(played, other) * (GUARD_UNIT / PLAN_TOTAL);
    guard->score += (result - guard->score) >> GUARD_SHIFT;
}

// The share of its own choice that the strategy keeps, of PLAN_TOTAL.
inline int32_t guardKeptShare(const Guard *guard)
{
    if (guard->score >= 0)
        return PLAN_TOTAL;
    if (guard->score <= -GUARD_RAMP)
        return 0;
    return PLAN_TOTAL - static_cast<int32_t>(static_cast<int64_t>(-guard->score) * PLAN_TOTAL / GUARD_RAMP);
}

#endif
