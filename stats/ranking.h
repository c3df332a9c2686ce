#ifndef JANKEN_STATS_RANKING_H
#define JANKEN_STATS_RANKING_H

#include <stddef.h>

#include <string>
#include <vector>

#include "figures/interval.h"
#include "figures/ranking.h"
#include "stats/pairing_figures.h"

// The enemies of a cross-table ranked by their field mean, each with its
// interval, its range of ranks and the field's best cell against it.


struct EnemyStanding {
    size_t enemy;
    bool played;  // any game at all against the field, decisive or not
    // Its share of all its games against the field, an undecided game
    // counting as half a win, and the 95% percentile interval of the
    // resamples' shares (the share itself when there are none).
    double mean;
    Interval interval;
    bool resampled;  // whether the run summed any resamples
    RankRange ranks;
    // Its lowest cell: the lowest win rate among the cells whose verdict
    // is a loss, when there is one (the field shown to exploit it), else
    // among the cells with a decisive game; none when no cell has one.
    bool hasLowest;
    bool exploited;
    size_t lowestPlayer;
};

// "4" or "4-7".
std::string rankRangeText(RankRange ranks);

// Ranked from the highest mean; the enemies without a game come last.
std::vector<EnemyStanding> rankEnemies(const RunPlan &plan, const std::vector<PairingTally> &tallies,
                                       const TableFigures &figures);

#endif
