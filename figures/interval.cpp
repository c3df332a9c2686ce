#include "figures/interval.h"

#include <math.h>

#include "figures/student_t.h"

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

// P(X <= k) for X ~ Binomial(n, p), 0 < p < 1: the terms in logarithms,
// so that a long count neither overflows nor underflows to nothing at once.
static double binomialAtMost(int64_t k, int64_t n, double p)
{
    const double logP = log(p), logQ = log1p(-p), logN = lgamma(static_cast<double>(n) + 1.0);
    double sum = 0.0;
    for (int64_t i = 0; i <= k; ++i) {
        const double x = static_cast<double>(i);
        sum += exp(logN - lgamma(x + 1.0) - lgamma(static_cast<double>(n - i) + 1.0) + x * logP +
                   static_cast<double>(n - i) * logQ);
    }
    return sum;
}

// The p at which P(X <= k) falls to `tail`, by bisection: it falls
// steadily as p grows.
static double rateWithTailAtMost(int64_t k, int64_t n, double tail)
{
    double low = 0.0, high = 1.0;
    for (int step = 0; step < 60; ++step) {
        const double middle = 0.5 * (low + high);
        if (binomialAtMost(k, n, middle) > tail)
            low = middle;
        else
            high = middle;
    }
    return 0.5 * (low + high);
}

Interval clopperPearsonInterval(int64_t successes, int64_t trials)
{
    if (trials <= 0)
        return {0.0, 1.0};
    // The lower bound for k of n is one less the upper bound for the
    // n - k failures.
    const double low = successes <= 0 ? 0.0 : 1.0 - rateWithTailAtMost(trials - successes, trials, 0.025);
    const double high = successes >= trials ? 1.0 : rateWithTailAtMost(successes, trials, 0.025);
    return {low, high};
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

// Whether a * b == c * d, for a, b, c, d >= 0, exactly: in 128 bits made
// of 32-bit halves, which every compiler has.
static bool productsEqual(uint64_t a, uint64_t b, uint64_t c, uint64_t d)
{
    struct Wide {
        uint64_t high, low;
    };
    const auto product = [](uint64_t x, uint64_t y) {
        const uint64_t x0 = x & 0xffffffffu, x1 = x >> 32, y0 = y & 0xffffffffu, y1 = y >> 32;
        const uint64_t low = x0 * y0;
        const uint64_t middle1 = x1 * y0 + (low >> 32);
        const uint64_t middle2 = x0 * y1 + (middle1 & 0xffffffffu);
        return Wide{x1 * y1 + (middle1 >> 32) + (middle2 >> 32), (middle2 << 32) | (low & 0xffffffffu)};
    };
    const Wide left = product(a, b), right = product(c, d);
    return left.high == right.high && left.low == right.low;
}

MatchInterval matchInterval(const MatchSums *sums)
{
    MatchInterval result = {0.0, {0.0, 1.0}, SpreadUnread, NAN, sums->matches > 0 ? sums->matches - 1 : 0, 1.0};
    if (sums->games <= 0)
        return result;
    const double games = static_cast<double>(sums->games);
    const double rate = static_cast<double>(sums->wins) / games;
    result.rate = rate;
    if (sums->matches < 2)
        return result;
    const double n = static_cast<double>(sums->matches);
    // The residuals W - rate * G, squared and summed.
    const double residuals = static_cast<double>(sums->winsSquared) -
                             2.0 * rate * static_cast<double>(sums->winsTimesGames) +
                             rate * rate * static_cast<double>(sums->gamesSquared);
    // Every match at the same rate, W proportional to G: Cauchy-Schwarz's
    // equality, (sum WG)^2 = sum W^2 * sum G^2, tested in whole numbers
    // because in floating point the residuals come out a rounding error
    // away from zero.
    const bool alike = productsEqual(static_cast<uint64_t>(sums->winsTimesGames),
                                     static_cast<uint64_t>(sums->winsTimesGames),
                                     static_cast<uint64_t>(sums->winsSquared),
                                     static_cast<uint64_t>(sums->gamesSquared));
    if (alike || residuals <= 0.0) {
        result.spread = SpreadNone;
        result.standardError = 0.0;
        result.interval = {rate, rate};
        result.pValueOfEven = 2 * sums->wins == sums->games ? 1.0 : 0.0;
        return result;
    }
    result.spread = SpreadMeasured;
    result.standardError = sqrt(n / (n - 1.0) * residuals) / games;
    const double degrees = fmin(n - 1.0, STUDENT_T_MAX_DEGREES);
    const double half = studentTUpperQuantile(0.025, degrees) * result.standardError;
    result.interval = {fmax(0.0, rate - half), fmin(1.0, rate + half)};
    const double t = fabs(rate - 0.5) / result.standardError;
    result.pValueOfEven = 2.0 * studentTSurvival(t, degrees);
    return result;
}

void addScoreSums(ScoreSums *sums, int64_t score)
{
    sums->matches += 1;
    sums->scores += score;
    sums->squares += score * score;
}

MatchInterval scoreInterval(const ScoreSums *sums, int64_t unit)
{
    MatchInterval result = {0.0, {-1.0, 1.0}, SpreadUnread, NAN, sums->matches > 0 ? sums->matches - 1 : 0, 1.0};
    if (sums->matches <= 0 || unit <= 0)
        return result;
    const double n = static_cast<double>(sums->matches);
    const double mean = static_cast<double>(sums->scores) / n;
    result.rate = mean / static_cast<double>(unit);
    if (sums->matches < 2)
        return result;
    // Every match alike exactly when n * sum X^2 = (sum X)^2, tested in
    // whole numbers, as the rounding of the squares could hide it.
    const uint64_t total = static_cast<uint64_t>(sums->scores < 0 ? -sums->scores : sums->scores);
    const bool alike = productsEqual(static_cast<uint64_t>(sums->matches), static_cast<uint64_t>(sums->squares),
                                     total, total);
    const double squares = static_cast<double>(sums->squares) - n * mean * mean;
    if (alike || squares <= 0.0) {
        result.spread = SpreadNone;
        result.standardError = 0.0;
        result.interval = {result.rate, result.rate};
        result.pValueOfEven = sums->scores == 0 ? 1.0 : 0.0;
        return result;
    }
    result.spread = SpreadMeasured;
    result.standardError = sqrt(squares / (n - 1.0) / n) / static_cast<double>(unit);
    const double degrees = fmin(n - 1.0, STUDENT_T_MAX_DEGREES);
    const double half = studentTUpperQuantile(0.025, degrees) * result.standardError;
    result.interval = {fmax(-1.0, result.rate - half), fmin(1.0, result.rate + half)};
    result.pValueOfEven = 2.0 * studentTSurvival(fabs(result.rate) / result.standardError, degrees);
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

Verdict verdictOfScore(Interval interval, int64_t decisiveThrows)
{
    if (decisiveThrows == 0)
        return VerdictNone;
    if (interval.low > 0.0)
        return VerdictWins;
    if (interval.high < 0.0)
        return VerdictLoses;
    return VerdictEven;
}
