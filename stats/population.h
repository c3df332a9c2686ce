#ifndef JANKEN_STATS_POPULATION_H
#define JANKEN_STATS_POPULATION_H

#include <stddef.h>

#include <string>
#include <vector>

#include "figures/population.h"
#include "stats/pairing_tally.h"
#include "stats/run.h"

// The strategies of a run that sit on both sides, as a population that has
// played itself in both seats: the matrix of its scores and its figures.

struct Population {
    // Each member's index among the enemies and among the players.
    std::vector<size_t> enemies;
    std::vector<size_t> players;
    std::vector<std::string> names;  // as the players' side shows them
    // v(i, j): i's mean score against j over both seats, on the form's
    // scale (per 100 games, 1000 throws, 100 matches), row by row.
    std::vector<double> scores;
    PopulationFigures figures;
    bool resampled;
    PopulationIntervals intervals;
    // Each whole resample's v, as `scores`, for the figures fitted to it.
    std::vector<std::vector<double>> resampledScores;
};

// Whether the run is a round robin: the same strategies, in the same order,
// on both sides.
bool isRoundRobin(const RunPlan &plan);

// The strategies named alike on both sides, in the players' order; none
// unless there are two or more.
std::vector<size_t> populationPlayers(const RunPlan &plan);

// The population of the run, when it has one and every pairing within it
// was played: false, and `why` says so, otherwise.
bool populationOf(const RunPlan &plan, const std::vector<PairingTally> &tallies, Population *population,
                  std::string *why);

// The scale of the population's scores, and its unit in words: "per 100
// games".
double populationScale(const MatchForm *form);
std::string populationUnit(const MatchForm *form);

#endif
