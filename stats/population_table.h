#ifndef JANKEN_STATS_POPULATION_TABLE_H
#define JANKEN_STATS_POPULATION_TABLE_H

#include <stdio.h>

#include <vector>

#include "stats/data_rows.h"
#include "stats/population.h"

// The population's figures, ranked by aggregate, in lines of at most
// `width` columns.
void printPopulationTable(FILE *out, const RunPlan &plan, const Population &population, size_t width);

// A row a member of the population, ranked as the table ranks them, with
// the figures of the whole population on every row.
std::vector<DataRow> populationRows(const RunPlan &plan, const Population &population);

#endif
