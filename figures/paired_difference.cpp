/*
 * Builds running sums over matched pairs of scores, then reads from them the mean difference with
 * its interval, the correlation, the variance saved and the normalised Elo. Each pair goes in by
 * one call, and the summary works from those sums alone without changing them, so it can be taken
 * midway and more pairs added after. Its results fill in by stages: none without a pair, means
 * from one, spread and intervals from two.
 */
#include "figures/paired_difference.h"

#include <math.h>

#include "figures/sprt.h"
#include "figures/student_t.h"

void addPairScores(PairSums *sums, double scoreA, double scoreB, double difference)
{
    // With no pairs yet the first difference is taken whatever the field holds; a zeroed field
    // would otherwise keep 0 as the lowest of 0.25 and 0.5. The count must therefore rise only
    // after both extremes are set.
    if (sums->pairs == 0 || difference < sums->lowestDifference)
        sums->lowestDifference = difference;
    if (sums->pairs == 0 || difference > sums->highestDifference)
        sums->highestDifference = difference;
    sums->pairs += 1;
    sums->sumA += scoreA;
    sums->sumB += scoreB;
    sums->squaresA += scoreA * scoreA;
    sums->squaresB += scoreB * scoreB;
    sums->sumDifference += difference;
    sums->squaresDifference += difference * difference;
}

// The sample variance from a sum and a sum of squares over n > 1, never
// below zero: rounding can take it a hair under.
static double sampleVariance(double sum, double squares, double n)
{
    return fmax(0.0, (squares - sum * sum / n) / (n - 1.0));
}

PairedDifference pairedDifference(const PairSums *sums)
{
    PairedDifference result = {};
    result.pairs = sums->pairs;
    result.interval = {-1.0, 1.0};
    result.spread = SpreadUnread;
    result.standardError = NAN;
    result.normalisedEloInterval = {-INFINITY, INFINITY};
    if (sums->pairs == 0)
        return result;
    const double n = static_cast<double>(sums->pairs);
    result.meanA = sums->sumA / n;
    result.meanB = sums->sumB / n;
    result.difference = sums->sumDifference / n;
    // One pair gives means, but its sample variance would divide by n - 1 = 0.
    if (sums->pairs < 2)
        return result;

    result.pairedVariance = sampleVariance(sums->sumDifference, sums->squaresDifference, n);
    const double varianceA = sampleVariance(sums->sumA, sums->squaresA, n);
    const double varianceB = sampleVariance(sums->sumB, sums->squaresB, n);
    result.independentVariance = varianceA + varianceB;
    // With variances of 0.04 each and a paired variance of 0.02, the covariance is (0.08 - 0.02) /
    // 2 = 0.03, so the correlation is 0.75. The clamp holds rounding within -1 to 1.
    if (varianceA > 0.0 && varianceB > 0.0) {
        // var(A - B) = var A + var B - 2 cov(A, B).
        const double covariance = (result.independentVariance - result.pairedVariance) / 2.0;
        result.correlation = fmax(-1.0, fmin(1.0, covariance / sqrt(varianceA * varianceB)));
    }
    if (result.independentVariance > 0.0)
        result.varianceSaved = 1.0 - result.pairedVariance / result.independentVariance;

    // Every pair the same difference: told by the extremes, since the sums
    // leave a rounding error's variance.
    if (sums->lowestDifference == sums->highestDifference) {
        result.spread = SpreadNone;
        result.difference = sums->lowestDifference;
        result.pairedVariance = 0.0;
        result.standardError = 0.0;
        result.interval = {result.difference, result.difference};
        if (result.independentVariance > 0.0)
            result.varianceSaved = 1.0;
        // Dividing by a zero deviation would give NaN for a zero difference, so that case is set
        // to 0 apart.
        const double elo = result.difference == 0.0 ? 0.0 : copysign(INFINITY, result.difference);
        result.normalisedElo = elo;
        result.normalisedEloInterval = {elo, elo};
        return result;
    }
    result.spread = SpreadMeasured;
    const double deviation = sqrt(result.pairedVariance);
    result.standardError = deviation / sqrt(n);
    const double degrees = fmin(n - 1.0, STUDENT_T_MAX_DEGREES);
    // 0.025 in each tail leaves 95% between.
    const double half = studentTUpperQuantile(0.025, degrees) * result.standardError;
    result.interval = {result.difference - half, result.difference + half};
    // Divided by the deviation of one pair, not by the standard error, so the figure does not grow
    // merely because more pairs are played.
    result.normalisedElo = normalisedEloOfRatio(result.difference / deviation);
    result.normalisedEloInterval = {normalisedEloOfRatio(result.interval.low / deviation),
                                    normalisedEloOfRatio(result.interval.high / deviation)};
    return result;
}
