#include "player/plan.h"

void planEven(HandPlan *plan)
{
    // 32768 is 2 more than a multiple of 3: rock and scissors have one
    // value more than paper.
    plan->chances[Rock] = PLAN_TOTAL / HAND_COUNT + 1;
    plan->chances[Scissors] = PLAN_TOTAL / HAND_COUNT + 1;
    plan->chances[Paper] = PLAN_TOTAL - 2 * (PLAN_TOTAL / HAND_COUNT + 1);
}

void planSure(HandPlan *plan, Hand hand)
{
    for (int32_t h = 0; h < HAND_COUNT; ++h)
        plan->chances[h] = h == hand ? PLAN_TOTAL : 0;
}

void planInProportion(HandPlan *plan, const int32_t counts[HAND_COUNT])
{
    const int32_t total = counts[Rock] + counts[Scissors] + counts[Paper];
    // Each share rounded down, and what the rounding left given to the
    // largest, so that the chances still sum to the whole.
    int32_t given = 0;
    int32_t largest = Rock;
    for (int32_t h = 0; h < HAND_COUNT; ++h) {
        plan->chances[h] = counts[h] * PLAN_TOTAL / total;
        given += plan->chances[h];
        largest = counts[h] > counts[largest] ? h : largest;
    }
    plan->chances[largest] += PLAN_TOTAL - given;
}

void planMixedWithEven(HandPlan *plan, const HandPlan *choice, int32_t kept)
{
    HandPlan even;
    planEven(&even);
    const int32_t spread = PLAN_TOTAL - kept;
    // Both products stay below 2^30.
    plan->chances[Rock] = (choice->chances[Rock] * kept + even.chances[Rock] * spread) / PLAN_TOTAL;
    plan->chances[Scissors] = (choice->chances[Scissors] * kept + even.chances[Scissors] * spread) / PLAN_TOTAL;
    plan->chances[Paper] = PLAN_TOTAL - plan->chances[Rock] - plan->chances[Scissors];
}
