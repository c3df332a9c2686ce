/*
 * Turns the win counts of many rounds into figures: an interval for a rate, the mean and spread
 * per round, and a chi-square test against a fair coin. For the test, fitToFairCoin takes expected
 * counts from fairRoundWinsProbability, pools them into classes and passes the statistic to
 * chiSquareSurvival, which picks one of two expansions of the incomplete gamma function. Tallies
 * are only read, and nothing is kept between calls.
 */
#include "stats/statistics.h"

#include <math.h>

Interval wilsonInterval(int64_t successes, int64_t trials, double z)
{
    if (trials <= 0)
        return {0.0, 1.0};
    const double n = static_cast<double>(trials);
    const double p = static_cast<double>(successes) / n;
    const double z2 = z * z;
    const double denominator = 1.0 + z2 / n;
    // The centre is drawn from p towards one half, more strongly for fewer trials: 10 of 10 at z =
    // 1.96 gives a centre of 0.861 and a half-width of 0.139, so about 0.72 to 1.
    const double centre = (p + z2 / (2.0 * n)) / denominator;
    const double half = z * sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n)) / denominator;
    return {fmax(0.0, centre - half), fmin(1.0, centre + half)};
}

double fairRoundWinsProbability(int wins)
{
    if (wins < 0 || wins > GAMES_PER_ROUND)
        return 0.0;
    // C(30, k) / 2^30 in whole numbers, exact and so exactly symmetric.
    uint64_t choose = 1;
    // Multiplying before dividing leaves no remainder, as the product is k times C(n, k): 1, 30,
    // then 30 * 29 / 2 = 435.
    for (int k = 1; k <= wins; ++k)
        choose = choose * static_cast<uint64_t>(GAMES_PER_ROUND - k + 1) / static_cast<uint64_t>(k);
    return static_cast<double>(choose) / static_cast<double>(uint64_t{1} << GAMES_PER_ROUND);
}

// The regularized lower incomplete gamma P(a, x) by its series; converges
// quickly for x < a + 1.
static double lowerGammaSeries(double a, double x)
{
    double term = 1.0 / a;
    double sum = term;
    for (int n = 1; n < 1000; ++n) {
        term *= x / (a + n);
        sum += term;
        if (fabs(term) < fabs(sum) * 1e-15)
            break;
    }
    // The common factor goes through logarithms, since x^a and the gamma function would overflow
    // on their own for a large a.
    return sum * exp(-x + a * log(x) - lgamma(a));
}

// The regularized upper incomplete gamma Q(a, x) by its continued
// fraction (modified Lentz); converges quickly for x >= a + 1.
static double upperGammaFraction(double a, double x)
{
    const double tiny = 1e-300;
    double b = x + 1.0 - a;
    double c = 1.0 / tiny;
    double d = 1.0 / b;
    double h = d;
    for (int i = 1; i < 1000; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        if (fabs(d) < tiny)
            d = tiny;
        c = b + an / c;
        if (fabs(c) < tiny)
            c = tiny;
        d = 1.0 / d;
        const double step = d * c;
        h *= step;
        if (fabs(step - 1.0) < 1e-15)
            break;
    }
    return exp(-x + a * log(x) - lgamma(a)) * h;
}

double chiSquareSurvival(double statistic, int degreesOfFreedom)
{
    if (statistic <= 0.0)
        return 1.0;
    const double a = degreesOfFreedom / 2.0;
    const double x = statistic / 2.0;
    // A small tail comes straight from the fraction, as taking it from 1 would lose its digits:
    // statistic 10 with 2 degrees has a = 1, x = 5 and gives exp(-5), about 0.0067.
    if (x < a + 1.0)
        return 1.0 - lowerGammaSeries(a, x);
    return upperGammaFraction(a, x);
}

Fit fitToFairCoin(const TypeTally *tally)
{
    const double rounds = static_cast<double>(tally->rounds);
    const double minimumExpected = 5.0;
    double statistic = 0.0;
    int classes = 0;
    double observed = 0.0;
    double expected = 0.0;
    // The last class that reached the minimum, for a short tail to join.
    double closedObserved = 0.0;
    double closedExpected = 0.0;
    for (int wins = 0; wins < ROUND_WIN_COUNTS; ++wins) {
        observed += static_cast<double>(tally->roundsWithWins[wins]);
        expected += rounds * fairRoundWinsProbability(wins);
        if (expected >= minimumExpected) {
            // A class is added to the statistic only once the next one closes, because the last
            // must still take in the tail.
            if (classes > 0) {
                const double gap = closedObserved - closedExpected;
                statistic += gap * gap / closedExpected;
            }
            closedObserved = observed;
            closedExpected = expected;
            observed = 0.0;
            expected = 0.0;
            ++classes;
        }
    }
    // A single class leaves no degree of freedom to test.
    if (classes < 2)
        return {false, 0.0, 0, 0.0};
    closedObserved += observed;
    closedExpected += expected;
    const double gap = closedObserved - closedExpected;
    statistic += gap * gap / closedExpected;
    const int degreesOfFreedom = classes - 1;
    return {true, statistic, degreesOfFreedom, chiSquareSurvival(statistic, degreesOfFreedom)};
}

double meanRoundWins(const TypeTally *tally)
{
    if (tally->rounds == 0)
        return 0.0;
    return static_cast<double>(tally->enemyWins) / static_cast<double>(tally->rounds);
}

double sdRoundWins(const TypeTally *tally)
{
    // The divisor below is rounds - 1, so one round has no spread.
    if (tally->rounds < 2)
        return 0.0;
    const double mean = meanRoundWins(tally);
    double squares = 0.0;
    for (int wins = 0; wins < ROUND_WIN_COUNTS; ++wins) {
        const double gap = wins - mean;
        squares += gap * gap * static_cast<double>(tally->roundsWithWins[wins]);
    }
    return sqrt(squares / static_cast<double>(tally->rounds - 1));
}
