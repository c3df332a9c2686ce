/*
 * Tallies a person's hands one attempt at a time, setting each against the attempt before;
 * startHabits must run first.
 */
#include "play/habits.h"

void startHabits(Habits *habits)
{
    *habits = Habits{};
    // Without this the first attempt would count as following some hand.
    habits->previousOwn = NoHand;
}

void addHabitAttempt(Habits *habits, Hand own, Hand other)
{
    if (habits->previousOwn != NoHand) {
        const bool repeated = own == habits->previousOwn;
        if (habits->previousOutcome > 0) {
            habits->afterWin += 1;
            habits->repeatsAfterWin += repeated;
        } else if (habits->previousOutcome < 0) {
            habits->afterLoss += 1;
            habits->repeatsAfterLoss += repeated;
        }
        habits->successors[habits->previousOwn][own] += 1;
    }
    habits->attempts += 1;
    habits->hands[own] += 1;
    habits->previousOwn = own;
    // Stored last, since the counts above need the previous values: rock against scissors gives 1,
    // against paper -1.
    habits->previousOutcome = own == other ? 0 : other == beatenHand(own) ? 1 : -1;
}
