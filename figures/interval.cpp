#include "figures/interval.h"

#include <math.h>

Interval wilsonInterval(double successes, double trials, double z)
{
    if (trials <= 0.0)
        return {0.0, 1.0};
    const double n = trials;
    const double p = successes / n;
    const double z2 = z * z;
    const double denominator = 1.0 + z2 / n;
    const double centre = (p + z2 / (2.0 * n)) / denominator;
    const double half = z * sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n)) / denominator;
    // At a rate of 0 or 1 the bound on that side is the rate itself, not a
    // rounding error away from it.
    return {p <= 0.0 ? 0.0 : fmax(0.0, centre - half), p >= 1.0 ? 1.0 : fmin(1.0, centre + half)};
}

void addMatchSums(MatchSums *sums, int64_t wins, int64_t games)
{
    sums->matches += 1;
    sums->wins += wins;
    sums->games += games;
    sums->winsSquared += wins * wins;
    sums->winsTimesGames += wins * games;
    sums->gamesSquared += games * games;
}

MatchInterval matchInterval(const MatchSums *sums)
{
    MatchInterval result = {0.0, {0.0, 1.0}, 1.0, 1.0};
    if (sums->games <= 0)
        return result;
    const double games = static_cast<double>(sums->games);
    const double rate = static_cast<double>(sums->wins) / games;
    result.rate = rate;
    const double binomialVariance = rate * (1.0 - rate) / games;
    if (sums->matches >= 2 && binomialVariance > 0.0) {
        const double n = static_cast<double>(sums->matches);
        // The residuals W - rate * G, squared and summed.
        const double residuals = static_cast<double>(sums->winsSquared) -
                                 2.0 * rate * static_cast<double>(sums->winsTimesGames) +
                                 rate * rate * static_cast<double>(sums->gamesSquared);
        const double ratioVariance = n / (n - 1.0) * fmax(0.0, residuals) / (games * games);
        result.designEffect = fmax(1.0, ratioVariance / binomialVariance);
    }
    const double effectiveGames = games / result.designEffect;
    result.interval = wilsonInterval(rate * effectiveGames, effectiveGames, Z_95);
    // Wilson's interval is the score test inverted: its z, at a rate of one half.
    const double z = fabs(rate - 0.5) / sqrt(0.25 / effectiveGames);
    result.pValueOfOneHalf = erfc(z / sqrt(2.0));
    return result;
}

Verdict verdictOf(Interval interval, int64_t decisiveGames)
{
    if (decisiveGames == 0)
        return VerdictNone;
    if (interval.low > 0.5)
        return VerdictWins;
    if (interval.high < 0.5)
        return VerdictLoses;
    return VerdictEven;
}
