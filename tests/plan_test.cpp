#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "player/guard.h"
#include "player/plan.h"

// The plans that the learning strategies draw their hands from, and the
// guard that turns them towards an even random hand when they lose.

static HandPlan planOf(int32_t rock, int32_t scissors, int32_t paper)
{
    return HandPlan{{rock, scissors, paper}};
}

static int32_t sumOf(const HandPlan &plan)
{
    return plan.chances[Rock] + plan.chances[Scissors] + plan.chances[Paper];
}

// Each hand is drawn for exactly as many of the generator's values as its
// chance: the draw is as fair as the plan.
TEST(PlanTest, EachHandTakesAsManyGeneratorValuesAsItsChance)
{
    HandPlan even;
    planEven(&even);
    const HandPlan plans[] = {even,
                              planOf(PLAN_TOTAL, 0, 0),
                              planOf(0, PLAN_TOTAL, 0),
                              planOf(0, 0, PLAN_TOTAL),
                              planOf(1, 2, PLAN_TOTAL - 3),
                              planOf(PLAN_TOTAL / 2, 0, PLAN_TOTAL / 2),
                              planOf(0, 1, PLAN_TOTAL - 1)};
    for (const HandPlan &plan : plans) {
        int32_t drawn[HAND_COUNT] = {0, 0, 0};
        for (int32_t value = 0; value < PLAN_TOTAL; ++value)
            drawn[handOfValue(&plan, value)] += 1;
        for (int32_t h = 0; h < HAND_COUNT; ++h)
            EXPECT_EQ(drawn[h], plan.chances[h]) << plan.chances[0] << " " << plan.chances[1] << " " << plan.chances[2];
    }
}

TEST(PlanTest, AnEvenPlanIsAsEvenAsTheValuesAllow)
{
    HandPlan even;
    planEven(&even);
    EXPECT_EQ(sumOf(even), PLAN_TOTAL);
    for (int32_t h = 0; h < HAND_COUNT; ++h)
        EXPECT_LE(std::abs(even.chances[h] - PLAN_TOTAL / HAND_COUNT), 1);
}

// In proportion to the weights: each chance within one value of its exact
// share, and the whole always the whole.
TEST(PlanTest, ChancesInProportionSumToTheWhole)
{
    const int32_t cases[][HAND_COUNT] = {
        {1, 1, 1}, {1, 0, 0}, {0, 0, 7}, {2, 1, 1}, {3, 5, 0}, {96, 1, 0}, {1, 1, 60000}, {30000, 20000, 15535},
    };
    for (const auto &weights : cases) {
        HandPlan plan;
        planInProportion(&plan, weights);
        EXPECT_EQ(sumOf(plan), PLAN_TOTAL);
        const double total = static_cast<double>(weights[0] + weights[1] + weights[2]);
        for (int32_t h = 0; h < HAND_COUNT; ++h) {
            EXPECT_GE(plan.chances[h], 0);
            EXPECT_LE(std::fabs(plan.chances[h] - PLAN_TOTAL * static_cast<double>(weights[h]) / total), 2.0)
                << weights[0] << " " << weights[1] << " " << weights[2] << ", hand " << h;
            if (weights[h] == 0) {
                EXPECT_EQ(plan.chances[h], 0);
            }
        }
    }
}

// Kept share k of a choice: k of it and the rest even, within a value.
TEST(PlanTest, MixingWithEvenKeepsTheGivenShare)
{
    HandPlan even;
    planEven(&even);
    const HandPlan choices[] = {planOf(PLAN_TOTAL, 0, 0), planOf(0, 0, PLAN_TOTAL), planOf(PLAN_TOTAL / 4, 0, PLAN_TOTAL * 3 / 4), even};
    const int32_t kepts[] = {0, 1, PLAN_TOTAL / 3, PLAN_TOTAL / 2, PLAN_TOTAL - 1, PLAN_TOTAL};
    for (const HandPlan &choice : choices) {
        for (int32_t kept : kepts) {
            HandPlan plan;
            planMixedWithEven(&plan, &choice, kept);
            EXPECT_EQ(sumOf(plan), PLAN_TOTAL);
            for (int32_t h = 0; h < HAND_COUNT; ++h) {
                const double exact = (static_cast<double>(choice.chances[h]) * kept +
                                      static_cast<double>(even.chances[h]) * (PLAN_TOTAL - kept)) / PLAN_TOTAL;
                EXPECT_LE(std::fabs(plan.chances[h] - exact), 2.0) << kept << ", hand " << h;
            }
        }
        HandPlan whole;
        planMixedWithEven(&whole, &choice, PLAN_TOTAL);
        for (int32_t h = 0; h < HAND_COUNT; ++h)
            EXPECT_EQ(whole.chances[h], choice.chances[h]);
        HandPlan none;
        planMixedWithEven(&none, &choice, 0);
        for (int32_t h = 0; h < HAND_COUNT; ++h)
            EXPECT_EQ(none.chances[h], even.chances[h]);
    }
}

// Wins less losses against the other side's hand: a hand beats the next one round.
TEST(PlanTest, ExpectedResultIsWinsLessLosses)
{
    const HandPlan paper = planOf(0, 0, PLAN_TOTAL);
    EXPECT_EQ(planExpectedResult(&paper, Rock), PLAN_TOTAL);
    EXPECT_EQ(planExpectedResult(&paper, Scissors), -PLAN_TOTAL);
    EXPECT_EQ(planExpectedResult(&paper, Paper), 0);
    const HandPlan split = planOf(PLAN_TOTAL / 2, PLAN_TOTAL / 4, PLAN_TOTAL / 4);
    // Against scissors: rock wins half, paper loses a quarter.
    EXPECT_EQ(planExpectedResult(&split, Scissors), PLAN_TOTAL / 4);
    HandPlan even;
    planEven(&even);
    for (int32_t other = 0; other < HAND_COUNT; ++other)
        EXPECT_LE(std::abs(planExpectedResult(&even, static_cast<Hand>(other))), 1);
}

TEST(GuardTest, KeepsTheWholeChoiceUnlessItsPlansLose)
{
    const struct {
        int32_t score;
        int32_t kept;
    } cases[] = {
        {GUARD_UNIT, PLAN_TOTAL},
        {1, PLAN_TOTAL},
        {0, PLAN_TOTAL},
        {-GUARD_RAMP / 2, PLAN_TOTAL / 2},
        {-GUARD_RAMP / 4, PLAN_TOTAL * 3 / 4},
        {-GUARD_RAMP, 0},
        {-2 * GUARD_RAMP, 0},
        {-GUARD_UNIT, 0},
    };
    for (const auto &c : cases) {
        const Guard guard = {c.score};
        EXPECT_LE(std::abs(guardKeptShare(&guard) - c.kept), 1) << c.score;
    }
}

// The score fades towards each plan's expected result by 1/2^GUARD_SHIFT.
TEST(GuardTest, ScoresWhatThePlanWouldWinOnAverage)
{
    Guard guard;
    clearGuard(&guard);
    const HandPlan paper = planOf(0, 0, PLAN_TOTAL);
    guardLearn(&guard, &paper, Rock);
    EXPECT_EQ(guard.score, GUARD_UNIT >> GUARD_SHIFT);
    for (int32_t i = 0; i < 400; ++i)
        guardLearn(&guard, &paper, Rock);
    EXPECT_GT(guard.score, GUARD_UNIT * 99 / 100);
    // An even plan scores nothing whatever the other side shows: the
    // score goes back to nothing, and no hand can move it.
    HandPlan even;
    planEven(&even);
    for (int32_t i = 0; i < 1000; ++i)
        guardLearn(&guard, &even, static_cast<Hand>(i % 3));
    EXPECT_LE(std::abs(guard.score), 64);
}

// The worst case the guard is for: a strategy whose choice is one hand for
// sure, and a side that knows every plan and plays what does best against
// it, or loses on purpose for a while to raise the score and then spends
// it. Whatever it does, over a long match it gains at most about GUARD_RAMP
// a game (a plan beaten every time would give it a whole game), and the
// guard gives nothing away for free: the gain sits just under the ramp.
TEST(GuardTest, HoldsASideThatKnowsEveryPlanToAboutTheRamp)
{
    const HandPlan rock = planOf(PLAN_TOTAL, 0, 0);
    // How many attempts of each stretch it loses on purpose before it spends.
    for (int32_t sacrifice : {0, 1, 5, 20, 100}) {
        Guard guard;
        clearGuard(&guard);
        double gained = 0.0;
        const int32_t attempts = 200000;
        for (int32_t attempt = 0; attempt < attempts; ++attempt) {
            HandPlan plan;
            planMixedWithEven(&plan, &rock, guardKeptShare(&guard));
            // Spending: paper beats the rock; losing on purpose: scissors.
            const bool spending = sacrifice == 0 || attempt % (2 * sacrifice) >= sacrifice;
            const Hand other = spending ? Paper : Scissors;
            gained -= static_cast<double>(planExpectedResult(&plan, other)) / PLAN_TOTAL;
            guardLearn(&guard, &plan, other);
        }
        const double ramp = static_cast<double>(GUARD_RAMP) / GUARD_UNIT;
        EXPECT_LT(gained / attempts, ramp * 1.05) << sacrifice;
        if (sacrifice == 0) {
            EXPECT_GT(gained / attempts, ramp * 0.8);
        }
    }
}
