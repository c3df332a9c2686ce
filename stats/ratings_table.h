#ifndef JANKEN_STATS_RATINGS_TABLE_H
#define JANKEN_STATS_RATINGS_TABLE_H

#include <stdio.h>

#include <string>
#include <vector>

#include "stats/data_rows.h"
#include "stats/pairing_tally.h"
#include "stats/population.h"
#include "stats/ratings.h"

// The rating list with its fit and the Nash average, as text in lines of
// at most `width` columns, and as fields of a row a strategy.

// The rating list as chess rating lists print it, its fit under it and a
// warning where the fit is too poor for one number to mean much; or, when
// `rated` is false, why there is no rating. `population`: the run's, whose
// figures the warning points to, or null.
void printRatingList(FILE *out, const RunPlan &plan, const Ratings &ratings, bool rated, const std::string &why,
                     const Population *population, size_t width);

// The population's mixture and each member's Nash average.
void printNashAverage(FILE *out, const RunPlan &plan, const Population &population, const PopulationNash &nash,
                      size_t width);

// The strategies' figures that end a cross-table and make up the table of
// --per-strategy: the population's table (or why there is none, where
// strategies sit on both sides or `sayWhyNoPopulation`), the rating list
// anchored at `anchor` ("" for the mean) and the Nash average, their prose
// in lines of `prose` columns.
void printStrategySections(FILE *out, const RunPlan &plan, const std::vector<PairingTally> &tallies,
                           const std::string &anchor, size_t prose, bool sayWhyNoPopulation);

// A row for every strategy of the run: the population's members ranked
// as its table ranks them, with its figures, then the others from the
// highest rating down, their population figures empty; each with its
// rating and the fit's figures, and a member with its Nash average.
// `population` and `nash` are null when the run has no population.
std::vector<DataRow> strategyRows(const RunPlan &plan, const Ratings &ratings, bool rated, const std::string &why,
                                  const Population *population, const PopulationNash *nash);

#endif
