#ifndef JANKEN_STATS_POPULATION_TABLE_H
#define JANKEN_STATS_POPULATION_TABLE_H

#include <stdio.h>

#include <string>
#include <vector>

#include "stats/data_rows.h"
#include "stats/population.h"

// The population's figures, ranked by aggregate, in lines of at most
// `width` columns.
void printPopulationTable(FILE *out, const RunPlan &plan, const Population &population, size_t width);

// The run's header and the strategies' figures alone, without the cells:
// the population's table, the rating list anchored at `anchor` ("" for the
// mean) and the Nash average.
void printStrategyTable(FILE *out, int width, const RunPlan &plan, const std::vector<PairingTally> &tallies,
                        const std::string &anchor = std::string());

// The members from the top of the table's ranking down.
std::vector<size_t> populationOrder(const Population &population);

// The fields that member `member` of the population gives its row, with
// the figures of the whole population; for a strategy outside any
// population (null), the same fields empty.
DataRow populationFields(const RunPlan &plan, const Population *population, size_t member);

#endif
