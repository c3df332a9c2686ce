/*
 * Derives per-strategy and whole-population figures from one score matrix, and intervals for them
 * by working out the same figures afresh on each resampled matrix. The resamples' figures are
 * regrouped from one set per matrix to one list per strategy, which is what the percentile step
 * takes. Dominance and triads are found by trying every pair and triple, so the work grows with
 * the cube of the population.
 */
#include "figures/population.h"

#include "figures/bootstrap.h"

PopulationFigures populationFigures(const std::vector<double> &v, size_t n)
{
    PopulationFigures figures = {};
    figures.size = n;
    const auto at = [&](size_t i, size_t j) { return v[i * n + j]; };
    for (size_t i = 0; i < n; ++i) {
        double sum = 0.0;
        // Starting from 0 and the strategy itself leaves both standing when nothing beats it; the
        // strict comparison keeps the first of equally bad opponents.
        double worst = 0.0;
        size_t worstOpponent = i;
        for (size_t j = 0; j < n; ++j) {
            sum += at(i, j);
            if (-at(i, j) > worst) {
                worst = -at(i, j);
                worstOpponent = j;
            }
        }
        figures.returns.push_back(n > 0 ? sum / static_cast<double>(n) : 0.0);
        figures.exploitability.push_back(worst);
        figures.worstOpponent.push_back(worstOpponent);
        // A row of 0, 0.4 and -0.1 has return 0.1 and exploitability 0.1, so aggregate 0.
        figures.aggregate.push_back(figures.returns.back() - worst);
    }
    for (size_t i = 0; i < n; ++i) {
        for (size_t k = 0; k < n; ++k) {
            if (i == k)
                continue;
            // One column where i only equals k is enough to refuse dominance, and ends the scan.
            bool dominates = true;
            for (size_t j = 0; j < n && dominates; ++j)
                dominates = at(i, j) > at(k, j);
            if (dominates)
                figures.dominance.push_back({i, k});
        }
    }
    // Taking a < b < c meets each triple once, whichever way its circle runs: four strategies give
    // 4 triples. An even pair, at 0, breaks the circle both ways.
    for (size_t a = 0; a < n; ++a) {
        for (size_t b = a + 1; b < n; ++b) {
            for (size_t c = b + 1; c < n; ++c) {
                figures.triples += 1;
                // One way round or the other.
                const bool forward = at(a, b) > 0.0 && at(b, c) > 0.0 && at(c, a) > 0.0;
                const bool backward = at(b, a) > 0.0 && at(c, b) > 0.0 && at(a, c) > 0.0;
                figures.cyclicTriads += forward || backward ? 1 : 0;
            }
        }
    }
    figures.cyclicShare =
        figures.triples > 0 ? static_cast<double>(figures.cyclicTriads) / static_cast<double>(figures.triples) : 0.0;
    return figures;
}

PopulationIntervals populationIntervals(const std::vector<std::vector<double>> &resampled, size_t n, double level)
{
    PopulationIntervals intervals = {};
    // The per-strategy lists stay empty here rather than n long, so check before indexing them.
    if (resampled.empty())
        return intervals;
    std::vector<std::vector<double>> returns(n), exploitability(n), aggregate(n);
    std::vector<double> pairs, shares;
    for (const std::vector<double> &v : resampled) {
        const PopulationFigures figures = populationFigures(v, n);
        for (size_t i = 0; i < n; ++i) {
            returns[i].push_back(figures.returns[i]);
            exploitability[i].push_back(figures.exploitability[i]);
            aggregate[i].push_back(figures.aggregate[i]);
        }
        // Only the number of dominating pairs is kept, so resamples with different pairs but equal
        // counts look alike.
        pairs.push_back(static_cast<double>(figures.dominance.size()));
        shares.push_back(figures.cyclicShare);
    }
    for (size_t i = 0; i < n; ++i) {
        intervals.returns.push_back(percentileInterval(returns[i], level));
        intervals.exploitability.push_back(percentileInterval(exploitability[i], level));
        intervals.aggregate.push_back(percentileInterval(aggregate[i], level));
    }
    intervals.dominancePairs = percentileInterval(pairs, level);
    intervals.cyclicShare = percentileInterval(shares, level);
    return intervals;
}
