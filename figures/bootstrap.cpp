#include "figures/bootstrap.h"

#include <math.h>

#include <algorithm>

#include "figures/student_t.h"

// SplitMix64's increment and finaliser: a 64-bit bijection whose every
// output bit depends on every input bit.
static const uint64_t GOLDEN_GAMMA = 0x9e3779b97f4a7c15ull;

static uint64_t mix64(uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

uint64_t bootstrapSeed(uint32_t runSeed)
{
    // Apart from the generator's seeds, which are the run's seconds.
    return mix64(static_cast<uint64_t>(runSeed) ^ 0x626f6f7473747261ull);
}

namespace {

// 2^32 times Poisson(1)'s distribution function at 0, 1, 2, ..., so that a
// uniform 32-bit u has the weight of the thresholds at or below it. Worked
// out in double arithmetic only (no library call), the same everywhere;
// from 13 on the thresholds pass 2^32 - 1 and stop the count. The weight
// of most u follows from their top bits alone, looked up in `byTop`; only
// the few slices that hold a threshold are counted out.
struct PoissonThresholds {
    static const int COUNT = MAX_POISSON_WEIGHT + 1;
    static const int TOP_BITS = 10;
    static const uint8_t SPLIT = 0xff;
    uint64_t at[COUNT];
    uint8_t byTop[1 << TOP_BITS];

    static int count(const uint64_t (&at)[COUNT], uint64_t u)
    {
        int k = 0;
        while (u >= at[k])
            ++k;
        return k;
    }

    PoissonThresholds()
    {
        const double inverseE = 0.36787944117144233;
        double term = inverseE;
        double cumulative = 0.0;
        for (int k = 0; k < COUNT; ++k) {
            cumulative += term;
            term /= k + 1;
            const double scaled = cumulative * 4294967296.0;
            at[k] = k == COUNT - 1 || scaled >= 4294967296.0 ? 4294967296ull : static_cast<uint64_t>(scaled);
        }
        const int shift = 32 - TOP_BITS;
        for (uint64_t top = 0; top < (1u << TOP_BITS); ++top) {
            const int first = count(at, top << shift);
            const int last = count(at, ((top + 1) << shift) - 1);
            byTop[top] = first == last ? static_cast<uint8_t>(first) : SPLIT;
        }
    }
};

const PoissonThresholds &thresholds()
{
    static const PoissonThresholds table;
    return table;
}

inline int weightOf(const PoissonThresholds &table, uint32_t u)
{
    const uint8_t quick = table.byTop[u >> (32 - PoissonThresholds::TOP_BITS)];
    return quick != PoissonThresholds::SPLIT ? quick : PoissonThresholds::count(table.at, u);
}

// The hash of match i, and from it that of the pair of resamples 2k and
// 2k + 1, which take its low and high 32 bits.
inline uint64_t matchKey(uint64_t seed, int64_t match)
{
    return mix64(seed + GOLDEN_GAMMA * (static_cast<uint64_t>(match) + 1));
}

inline uint64_t pairHash(uint64_t key, uint64_t pair)
{
    return mix64(key + GOLDEN_GAMMA * (pair + 1));
}

}  // namespace

int poissonWeight(uint64_t seed, int64_t resample, int64_t match)
{
    const uint64_t hash = pairHash(matchKey(seed, match), static_cast<uint64_t>(resample) / 2);
    const uint32_t u = static_cast<uint32_t>(resample % 2 == 0 ? hash : hash >> 32);
    return weightOf(thresholds(), u);
}

void startResampleSums(ResampleSums *sums, uint64_t seed, int32_t resamples)
{
    sums->seed = seed;
    sums->scores.assign(static_cast<size_t>(std::max(0, resamples)), 0);
    sums->totals.assign(static_cast<size_t>(std::max(0, resamples)), 0);
}

void addToResamples(ResampleSums *sums, int64_t match, int64_t score, int64_t total)
{
    const size_t count = sums->scores.size();
    if (count == 0)
        return;
    const PoissonThresholds &table = thresholds();
    const uint64_t key = matchKey(sums->seed, match);
    int64_t *scores = sums->scores.data();
    int64_t *totals = sums->totals.data();
    for (size_t b = 0; b < count; b += 2) {
        const uint64_t hash = pairHash(key, b / 2);
        const int64_t low = weightOf(table, static_cast<uint32_t>(hash));
        scores[b] += low * score;
        totals[b] += low * total;
        if (b + 1 < count) {
            const int64_t high = weightOf(table, static_cast<uint32_t>(hash >> 32));
            scores[b + 1] += high * score;
            totals[b + 1] += high * total;
        }
    }
}

void poissonWeights(uint64_t seed, int64_t match, int32_t resamples, uint8_t *weights)
{
    const PoissonThresholds &table = thresholds();
    const uint64_t key = matchKey(seed, match);
    const size_t count = static_cast<size_t>(std::max(0, resamples));
    for (size_t b = 0; b < count; b += 2) {
        const uint64_t hash = pairHash(key, b / 2);
        weights[b] = static_cast<uint8_t>(weightOf(table, static_cast<uint32_t>(hash)));
        if (b + 1 < count)
            weights[b + 1] = static_cast<uint8_t>(weightOf(table, static_cast<uint32_t>(hash >> 32)));
    }
}

void addWeightedToResamples(ResampleSums *sums, const uint8_t *weights, int64_t score, int64_t total)
{
    const size_t count = sums->scores.size();
    int64_t *scores = sums->scores.data();
    int64_t *totals = sums->totals.data();
    for (size_t b = 0; b < count; ++b) {
        scores[b] += weights[b] * score;
        totals[b] += weights[b] * total;
    }
}

void addResampleSums(ResampleSums *sums, const ResampleSums *part)
{
    for (size_t b = 0; b < sums->scores.size() && b < part->scores.size(); ++b) {
        sums->scores[b] += part->scores[b];
        sums->totals[b] += part->totals[b];
    }
}

std::vector<double> resampledRatios(const std::vector<const ResampleSums *> &parts)
{
    std::vector<double> ratios;
    if (parts.empty())
        return ratios;
    const size_t count = parts[0]->scores.size();
    for (size_t b = 0; b < count; ++b) {
        int64_t score = 0;
        int64_t total = 0;
        for (const ResampleSums *part : parts) {
            score += part->scores[b];
            total += part->totals[b];
        }
        if (total > 0)
            ratios.push_back(static_cast<double>(score) / static_cast<double>(total));
    }
    return ratios;
}

static double quantileOfSorted(const std::vector<double> &sorted, double q)
{
    const double position = q * static_cast<double>(sorted.size() - 1);
    const size_t below = static_cast<size_t>(floor(position));
    const size_t above = std::min(below + 1, sorted.size() - 1);
    const double fraction = position - static_cast<double>(below);
    return sorted[below] + (sorted[above] - sorted[below]) * fraction;
}

Interval percentileInterval(std::vector<double> values, double level)
{
    std::sort(values.begin(), values.end());
    const double tail = (1.0 - level) / 2.0;
    return {quantileOfSorted(values, tail), quantileOfSorted(values, 1.0 - tail)};
}

// The value at position q (n - 1) of n = missing + values.size() sorted
// values whose first `missing` are -infinity (low) or whose last are
// +infinity (high).
static double quantileAmongMissing(const std::vector<double> &sorted, int64_t missing, double q, bool low)
{
    const int64_t count = missing + static_cast<int64_t>(sorted.size());
    const double position = q * static_cast<double>(count - 1);
    const int64_t below = static_cast<int64_t>(floor(position));
    const int64_t above = std::min(below + 1, count - 1);
    const double fraction = position - static_cast<double>(below);
    const int64_t first = low ? missing : 0;  // where the values start
    const int64_t last = first + static_cast<int64_t>(sorted.size()) - 1;
    const double infinite = low ? -INFINITY : INFINITY;
    if (below < first || below > last || (fraction > 0.0 && (above < first || above > last)))
        return infinite;
    const double at = sorted[static_cast<size_t>(below - first)];
    if (fraction == 0.0)
        return at;
    return at + (sorted[static_cast<size_t>(above - first)] - at) * fraction;
}

Interval percentileIntervalWidened(std::vector<double> values, int64_t missing, double level)
{
    if (values.empty())
        return {-INFINITY, INFINITY};
    std::sort(values.begin(), values.end());
    const double tail = (1.0 - level) / 2.0;
    return {quantileAmongMissing(values, missing, tail, true), quantileAmongMissing(values, missing, 1.0 - tail, false)};
}

double expandedPercentileShare(double level, int64_t matches)
{
    if (matches < 2)
        return 1.0;
    const double n = static_cast<double>(matches);
    const double degrees = std::min(n - 1.0, STUDENT_T_MAX_DEGREES);
    const double t = studentTUpperQuantile((1.0 - level) / 2.0, degrees);
    const double z = sqrt(n / (n - 1.0)) * t;
    // 1 - 2 P(Z > z), P(Z > z) = erfc(z / sqrt 2) / 2.
    return 1.0 - erfc(z / sqrt(2.0));
}
