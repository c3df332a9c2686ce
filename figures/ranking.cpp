/*
 * Sorts estimates into places, then widens each place to the ranks its interval allows by
 * comparing it with every other interval.
 */
#include "figures/ranking.h"

#include <algorithm>

std::vector<size_t> rankOrder(const std::vector<double> &estimates)
{
    std::vector<size_t> order(estimates.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return estimates[a] > estimates[b]; });
    return order;
}

std::vector<RankRange> rankRanges(const std::vector<double> &estimates, const std::vector<Interval> &intervals)
{
    const size_t count = estimates.size();
    std::vector<int> place(count);
    const std::vector<size_t> order = rankOrder(estimates);
    for (size_t position = 0; position < count; ++position)
        place[order[position]] = static_cast<int>(position) + 1;
    std::vector<RankRange> ranges(count);
    // Intervals 2.5 to 3.5, 1.5 to 2.6 and 0.5 to 1.4 around 3, 2 and 1 give ranks 1 to 2, 1 to 2
    // and 3 to 3: the first two overlap, the last meets neither.
    for (size_t e = 0; e < count; ++e) {
        int above = 0;
        int notBelow = 0;
        for (size_t f = 0; f < count; ++f) {
            if (f != e && intervals[f].low > intervals[e].high)
                ++above;
            if (!(intervals[f].high < intervals[e].low))
                ++notBelow;
        }
        ranges[e] = {std::min(above + 1, place[e]), std::max(notBelow, place[e])};
    }
    return ranges;
}
