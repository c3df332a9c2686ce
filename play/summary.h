#ifndef JANKEN_PLAY_SUMMARY_H
#define JANKEN_PLAY_SUMMARY_H

#include <stdint.h>
#include <stdio.h>

#include "play/habits.h"

struct SessionTotals {
    int32_t roundsPlayed;
    int64_t enemyWins;
    int64_t personWins;
    int64_t undecidedGames;
};

// The enemy's win rate against the person with its 95% interval and what
// it says, then the person's habits.
void printSummary(FILE *out, const SessionTotals *totals, const Habits *habits);

#endif
