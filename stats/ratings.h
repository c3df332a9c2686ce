#ifndef JANKEN_STATS_RATINGS_H
#define JANKEN_STATS_RATINGS_H

#include <stddef.h>

#include <string>
#include <vector>

#include "figures/bradley_terry.h"
#include "figures/nash.h"
#include "stats/pairing_tally.h"
#include "stats/population.h"
#include "stats/run.h"

// The run's ratings and its population's Nash average: the tallies and
// their resamples put to figures/bradley_terry.h and figures/nash.h.

// A strategy of the run, whichever sides it sits on: an enemy and a player
// of the same name (Contender::name, as the population matches them) are
// one strategy.
struct RatedStrategy {
    std::string name;  // as the tables show it: its player's label, else its enemy's
    int enemy;  // its index among the enemies, -1 when it is none
    int player;  // among the players
};

// The enemies in their order, then the players that are no enemy.
std::vector<RatedStrategy> ratedStrategies(const RunPlan &plan);

// The strategy that `name` names, by its shown name or as the command line
// names it; -1 for none.
int strategyNamed(const RunPlan &plan, const std::vector<RatedStrategy> &strategies, const std::string &name);

struct Ratings {
    std::vector<RatedStrategy> strategies;
    int anchor;  // ANCHOR_AT_MEAN or a strategy
    // A pairing each, in the run's order: the enemy first, its points and
    // games (throws, matches) as pairingPoints counts them, halved to one a game.
    std::vector<PairResult> cells;
    BradleyTerryFit fit;
    std::vector<size_t> order;  // from the highest rating down
    bool resampled;
    RatingIntervals intervals;  // with `resampled`
};

// The ratings, anchored at `anchor` (a name strategyNamed knows, or "" for
// the mean); false, with `why` saying so, when the results do not give
// them. `ratings` has the strategies, cells and games either way.
bool ratingsOf(const RunPlan &plan, const std::vector<PairingTally> &tallies, const std::string &anchor,
               Ratings *ratings, std::string *why);

struct PopulationNash {
    NashEquilibrium equilibrium;
    bool resampled;
    NashIntervals intervals;  // with `resampled`
};

// The Nash average of the population's scores and of each of its resamples,
// solved on this thread.
PopulationNash nashAverageOf(const RunPlan &plan, const Population &population);

#endif
