#ifndef JANKEN_PLAY_HABITS_H
#define JANKEN_PLAY_HABITS_H

#include <stdint.h>

#include "hand/hand.h"

// A person's habits over a session, from their hands and the enemy's.
struct Habits {
    int64_t attempts;
    int64_t hands[HAND_COUNT];
    // The attempt after one the person won (lost): how many, and in how
    // many of them the person played the same hand again.
    int64_t afterWin;
    int64_t repeatsAfterWin;
    int64_t afterLoss;
    int64_t repeatsAfterLoss;
    // successors[h][n]: how often the person played n right after h.
    int64_t successors[HAND_COUNT][HAND_COUNT];
    int32_t previousOwn;  // NoHand before the first attempt
    int32_t previousOutcome;  // 1 won, -1 lost, 0 drawn or none
};

void startHabits(Habits *habits);
void addHabitAttempt(Habits *habits, Hand own, Hand other);

#endif
