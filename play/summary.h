#ifndef JANKEN_PLAY_SUMMARY_H
#define JANKEN_PLAY_SUMMARY_H

#include <stdint.h>

#include "figures/interval.h"
#include "play/habits.h"
#include "play/screen.h"

struct SessionTotals {
    int32_t roundsPlayed;
    int64_t enemyWins;
    int64_t personWins;
    int64_t undecidedGames;
    MatchSums rounds;  // each round with a decided game as one unit
    // A match of fixed throws: how many it had.
    bool fixedThrows;
    int32_t throws;
};

// Rounds with a decided game below this are too few for an interval.
const int64_t FEWEST_ROUNDS_JUDGED = 2;
// Below this many, the spread between rounds is read from so few that the
// summary calls its answer a first impression.
const int64_t FEW_ROUNDS = 5;

// The enemy's 95% interval against the person: by rounds, each one unit,
// and never narrower than the exact binomial interval of the games.
Interval sessionInterval(const SessionTotals *totals);

// The enemy's win rate against the person, with its 95% interval over the
// rounds and what it says, then the person's habits.
void printSummary(Screen *out, const SessionTotals *totals, const Habits *habits);

// The person's hands, their repeats after a win and a loss, and the hand
// most often played after each.
void printHabits(Screen *out, const Habits *habits);

#endif
