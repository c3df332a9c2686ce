#ifndef JANKEN_FIGURES_BOOTSTRAP_H
#define JANKEN_FIGURES_BOOTSTRAP_H

#include <stdint.h>

#include <vector>

#include "figures/interval.h"

// A Poisson bootstrap over the match index: resample b weighs match i by
// w(b, i) ~ Poisson(1), a hash of (seed, b, i). The weights depend on
// nothing else, so sums weighted by them are exact integers that any
// number of workers can add up in any order, and that parts of a run
// played apart add up to exactly.

// The resamples' seed of a run.
uint64_t bootstrapSeed(uint32_t runSeed);

// w(b, i): Poisson(1) by the inverse of its distribution on 32 bits of the
// hash, at most MAX_POISSON_WEIGHT (beyond it the chance is below 2^-32).
const int MAX_POISSON_WEIGHT = 13;
int poissonWeight(uint64_t seed, int64_t resample, int64_t match);

// For a ratio of two sums over the matches (a score over a total): each
// resample's weighted sums.
struct ResampleSums {
    uint64_t seed;
    std::vector<int64_t> scores;  // resample b: sum of w(b, i) * score of match i
    std::vector<int64_t> totals;
};

void startResampleSums(ResampleSums *sums, uint64_t seed, int32_t resamples);

// Adds match `match`; nothing when there are no resamples.
void addToResamples(ResampleSums *sums, int64_t match, int64_t score, int64_t total);

// The same from w(b, match) for every b, drawn beforehand by
// poissonWeights: for many sums over the same matches, the weights drawn
// once.
void poissonWeights(uint64_t seed, int64_t match, int32_t resamples, uint8_t *weights);
void addWeightedToResamples(ResampleSums *sums, const uint8_t *weights, int64_t score, int64_t total);

// Adds sums of the same seed and resample count, matches summed apart.
void addResampleSums(ResampleSums *sums, const ResampleSums *part);

// Each resample's ratio of the parts' scores summed to their totals summed,
// leaving out the resamples whose totals come to nothing.
std::vector<double> resampledRatios(const std::vector<const ResampleSums *> &parts);

// The central `level` share of `values` (unsorted, not empty), each end
// interpolated between the order statistics at (n - 1) q.
Interval percentileInterval(std::vector<double> values, double level);

// The share of the resamples whose central part is taken for a `level`
// interval of a figure of `matches` matches: Hesterberg's expanded
// percentile interval (2015), whose ends are the resamples' quantiles at
// the normal tail of sqrt(n / (n - 1)) times Student's t on n - 1 degrees of
// freedom. The plain percentile interval is too narrow at few matches as
// the mean give or take z times the plug-in standard deviation is: by
// sqrt((n - 1) / n), and by z for t. 1 for fewer than two matches.
double expandedPercentileShare(double level, int64_t matches);

// The same when `missing` more resamples have no value: each end as if
// they lay beyond it, so that the interval holds wherever they would have
// fallen; an end that falls among them is infinite.
Interval percentileIntervalWidened(std::vector<double> values, int64_t missing, double level);

#endif
