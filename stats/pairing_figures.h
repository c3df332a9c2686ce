#ifndef JANKEN_STATS_PAIRING_FIGURES_H
#define JANKEN_STATS_PAIRING_FIGURES_H

#include "figures/fair_coin.h"
#include "figures/interval.h"
#include "stats/options.h"
#include "stats/pairing_tally.h"
#include "stats/run.h"

// The figures of one pairing that every format prints, worked out once.
struct PairingFigures {
    // The cell: the enemy's win rate over decisive games, from 0 to 1, or
    // in a fixed-throw form its mean score per throw (kaggle: per match),
    // from -1 to 1; with its interval by match.
    MatchInterval cell;
    // The verdict as the table shows it, allowing for the table's other
    // cells; the cell's own, at 95% alone; and the p-value of one half
    // adjusted as the verdict is.
    Verdict verdict;
    Verdict unadjustedVerdict;
    double adjustedPValue;
    double meanRoundWins;
    double sdRoundWins;  // the sample standard deviation
    double attemptsPerGame;
    // Of the throws of a fixed-throw form: the enemy's wins, draws, losses.
    double throwShares[3];
    double handShares[HAND_COUNT];
    bool countsDecisiveOnly;  // the balanced enemy's hands
    // The check of the referee and the generator: only against the random
    // player, in a run without undecided games.
    bool fitApplies;
    Fit fit;
};

// One pairing's figures, its verdict as though it were a table's only cell.
PairingFigures figuresOf(const RunPlan &plan, const PairingTally &tally);

// The figures of a table's pairings, in their order, the verdicts adjusted
// over its family: the cells with a decisive game.
struct TableFigures {
    std::vector<PairingFigures> pairings;
    int family;
    Adjustment adjust;
};

TableFigures tableFiguresOf(const RunPlan &plan, const std::vector<PairingTally> &tallies, Adjustment adjust);

const char *verdictName(Verdict verdict);
// As the CSV and JSON name it: measured, none or unread.
const char *spreadName(MatchSpread spread);

#endif
