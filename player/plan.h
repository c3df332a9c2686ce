#ifndef JANKEN_PLAYER_PLAN_H
#define JANKEN_PLAYER_PLAN_H

#include <stdint.h>

#include "hand/hand.h"

// What a strategy that learns means to play in one attempt: a chance for
// each hand, drawn with one generator value. The plan follows from the
// match's history alone, so that anyone who replays the strategy knows it;
// only the draw is the strategy's secret.

// The chances count in generator values, which run 0 to PLAN_TOTAL - 1.
const int32_t PLAN_TOTAL = 32768;

struct HandPlan {
    int32_t chances[HAND_COUNT];  // they sum to PLAN_TOTAL
};

// Every hand as likely as the generator's values allow.
void planEven(HandPlan *plan);

// The one hand, for sure.
void planSure(HandPlan *plan, Hand hand);

// The chances in proportion to `counts`: none negative, not all zero, and
// their sum below 2^16 (so that the products stay within 32 bits).
void planInProportion(HandPlan *plan, const int32_t counts[HAND_COUNT]);

// `kept` of PLAN_TOTAL of `choice`, and the rest an even random hand.
void planMixedWithEven(HandPlan *plan, const HandPlan *choice, int32_t kept);

// What the plan scores on average against the other side's `other`: wins
// less losses, in PLAN_TOTALs of a game.
inline int32_t planExpectedResult(const HandPlan *plan, Hand other)
{
    return plan->chances[beatingHand(other)] - plan->chances[beatenHand(other)];
}

// The hand of the plan for one generator value.
inline Hand handOfValue(const HandPlan *plan, int32_t value)
{
    if (value < plan->chances[Rock])
        return Rock;
    return value < plan->chances[Rock] + plan->chances[Scissors] ? Scissors : Paper;
}

// Draws the plan's hand: takes exactly one generator value.
inline Hand drawPlannedHand(const HandPlan *plan)
{
    return handOfValue(plan, nextRandomValue());
}

#endif
