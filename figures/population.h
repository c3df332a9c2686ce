#ifndef JANKEN_FIGURES_POPULATION_H
#define JANKEN_FIGURES_POPULATION_H

#include <stddef.h>

#include <utility>
#include <vector>

#include "figures/interval.h"

// The figures of a population of strategies that have each played every
// other, as Lanctot et al. (2023) report them, from the matrix of their
// mean scores: v(i, j), i's mean score against j, on a scale where 0 is
// even (wins less losses), row by row, n by n. The population is all of
// them, each strategy itself included.

struct PopulationFigures {
    size_t size;
    // Each strategy's mean score over the population.
    std::vector<double> returns;
    // How much its worst match loses, the most of -v(i, j) over j (the
    // population's best response to it); 0 when none beats it.
    std::vector<double> exploitability;
    std::vector<size_t> worstOpponent;  // that j; i itself when none beats it
    std::vector<double> aggregate;  // return less exploitability
    // (i, k) where i dominates k: v(i, j) > v(k, j) for every j.
    std::vector<std::pair<size_t, size_t>> dominance;
    // The triples of three different strategies that beat each other in a
    // circle (a over b over c over a, each v above 0), as a share of them.
    size_t cyclicTriads;
    size_t triples;
    double cyclicShare;  // 0 below three strategies
};

// `v` row by row, n * n.
PopulationFigures populationFigures(const std::vector<double> &v, size_t n);

// Each figure's central `level` interval over resampled matrices (the same
// population's v from each resample, row by row): the percentile interval
// of the figure over the resamples.
struct PopulationIntervals {
    std::vector<Interval> returns;
    std::vector<Interval> exploitability;
    std::vector<Interval> aggregate;
    Interval dominancePairs;
    Interval cyclicShare;
};

// Null when there are no resamples; `resampled` holds B matrices of n * n.
PopulationIntervals populationIntervals(const std::vector<std::vector<double>> &resampled, size_t n, double level);

#endif
