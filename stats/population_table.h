#ifndef JANKEN_STATS_POPULATION_TABLE_H
#define JANKEN_STATS_POPULATION_TABLE_H

#include <stdio.h>

#include <vector>

#include "stats/data_rows.h"
#include "stats/population.h"

// The population's figures, ranked by aggregate, in lines of at most
// `width` columns.
void printPopulationTable(FILE *out, const RunPlan &plan, const Population &population, size_t width);

// The run's header and the population's table alone, without the cells.
void printStrategyTable(FILE *out, int width, const RunPlan &plan, const std::vector<PairingTally> &tallies);

// A row a member of the population, ranked as the table ranks them, with
// the figures of the whole population on every row.
std::vector<DataRow> populationRows(const RunPlan &plan, const Population &population);

#endif
