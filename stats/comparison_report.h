#ifndef JANKEN_STATS_COMPARISON_REPORT_H
#define JANKEN_STATS_COMPARISON_REPORT_H

#include <stdio.h>

#include <string>

#include "stats/comparison.h"
#include "stats/options.h"

// A comparison's figures: as a table, its prose wrapped to `width`, or one
// row in CSV or JSON, with the ratio's path for a sequential test.
void printComparison(FILE *out, OutputFormat format, int width, const ComparisonPlan &plan,
                     const ComparisonResult &result);

// The line a terminal shows while a sequential test runs: the matches and
// pairs so far, the two scores, the difference in normalised Elo with its
// interval, and the log-likelihood ratio between its bounds.
std::string comparisonStatus(const ComparisonPlan &plan, const ComparisonResult &result);

#endif
