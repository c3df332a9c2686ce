#ifndef JANKEN_FIGURES_RANKING_H
#define JANKEN_FIGURES_RANKING_H

#include <stddef.h>

#include <vector>

#include "figures/interval.h"

// Ranks read from estimates with intervals: an order that the intervals
// do not settle shows as a range of ranks.

// The indices of `estimates` from the highest to the lowest, ties in
// their order.
std::vector<size_t> rankOrder(const std::vector<double> &estimates);

struct RankRange {
    int best;  // 1 is the top
    int worst;
};

// For each estimate: from 1 + the number of the others whose interval lies
// wholly above its own, to the count of those (itself included) whose
// interval does not lie wholly below it; widened, should an interval miss
// its estimate, to take in its place in rankOrder. Two intervals of 95%
// that do not meet tell their order apart at 95% or more, whatever the
// estimates' correlation.
std::vector<RankRange> rankRanges(const std::vector<double> &estimates, const std::vector<Interval> &intervals);

#endif
