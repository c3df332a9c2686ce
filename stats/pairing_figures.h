#ifndef JANKEN_STATS_PAIRING_FIGURES_H
#define JANKEN_STATS_PAIRING_FIGURES_H

#include "figures/fair_coin.h"
#include "figures/interval.h"
#include "stats/pairing_tally.h"
#include "stats/run.h"

// The figures of one pairing that every format prints, worked out once.
struct PairingFigures {
    MatchInterval winRate;
    Verdict verdict;
    double meanRoundWins;
    double sdRoundWins;  // the sample standard deviation
    double attemptsPerGame;
    double handShares[HAND_COUNT];
    bool countsDecisiveOnly;  // the balanced enemy's hands
    // The check of the referee and the generator: only against the random
    // player, in a run without undecided games.
    bool fitApplies;
    Fit fit;
};

PairingFigures figuresOf(const RunPlan &plan, const PairingTally &tally);

const char *verdictName(Verdict verdict);
// As the CSV and JSON name it: measured, none or unread.
const char *spreadName(MatchSpread spread);

#endif
