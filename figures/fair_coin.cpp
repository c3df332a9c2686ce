#include "figures/fair_coin.h"

#include <math.h>

double fairWinsProbability(int wins, int games)
{
    if (wins < 0 || wins > games)
        return 0.0;
    // The smaller side of the mirror, so that k and n - k come out equal.
    const int k = wins <= games - wins ? wins : games - wins;
    return exp(lgamma(games + 1.0) - lgamma(k + 1.0) - lgamma(games - k + 1.0) - games * log(2.0));
}

static const int MAX_TERMS = 1000000;
static const double EPSILON = 1e-15;

// The regularized lower incomplete gamma P(a, x) by its series, for
// x < a + 1; NaN if it has not converged.
static double lowerGammaSeries(double a, double x)
{
    double term = 1.0 / a;
    double sum = term;
    for (int n = 1; n < MAX_TERMS; ++n) {
        term *= x / (a + n);
        sum += term;
        if (fabs(term) < fabs(sum) * EPSILON)
            return sum * exp(-x + a * log(x) - lgamma(a));
    }
    return NAN;
}

// The regularized upper incomplete gamma Q(a, x) by its continued fraction
// (modified Lentz), for x >= a + 1; NaN if it has not converged.
static double upperGammaFraction(double a, double x)
{
    const double tiny = 1e-300;
    double b = x + 1.0 - a;
    double c = 1.0 / tiny;
    double d = 1.0 / b;
    double h = d;
    for (int i = 1; i < MAX_TERMS; ++i) {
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
        if (fabs(step - 1.0) < EPSILON)
            return exp(-x + a * log(x) - lgamma(a)) * h;
    }
    return NAN;
}

double chiSquareSurvival(double statistic, int degreesOfFreedom)
{
    if (degreesOfFreedom < 1 || degreesOfFreedom > 1000000 || isnan(statistic))
        return NAN;
    if (statistic <= 0.0)
        return 1.0;
    const double a = degreesOfFreedom / 2.0;
    const double x = statistic / 2.0;
    if (x < a + 1.0)
        return 1.0 - lowerGammaSeries(a, x);
    return upperGammaFraction(a, x);
}

static const double MINIMUM_EXPECTED = 5.0;

Fit fitToFairCoin(const std::vector<int64_t> &roundsWithWins)
{
    Fit fit = {false, 0.0, 0, NAN, {}};
    const int games = static_cast<int>(roundsWithWins.size()) - 1;
    if (games < 1)
        return fit;
    double rounds = 0.0;
    for (int64_t count : roundsWithWins)
        rounds += static_cast<double>(count);
    auto expectedIn = [&](int from, int to) {
        double chance = 0.0;
        for (int k = from; k <= to; ++k)
            chance += fairWinsProbability(k, games);
        return rounds * chance;
    };

    // Classes of the lower half, closed as each reaches the minimum; the
    // upper half mirrors them, and what is left joins the middle.
    std::vector<int> lowerEnds;
    int start = 0;
    for (int k = 0; 2 * k < games; ++k) {
        if (expectedIn(start, k) >= MINIMUM_EXPECTED) {
            lowerEnds.push_back(k);
            start = k + 1;
        }
    }
    // The middle runs from `start` to its mirror; it takes the closed
    // classes next to it, a pair at a time, until it is large enough.
    while (start <= games - start && expectedIn(start, games - start) < MINIMUM_EXPECTED &&
           !lowerEnds.empty()) {
        lowerEnds.pop_back();
        start = lowerEnds.empty() ? 0 : lowerEnds.back() + 1;
    }
    std::vector<int> ends = lowerEnds;
    if (start <= games - start)
        ends.push_back(games - start);
    // The mirror of lower class j, which starts at s, ends at games - s.
    for (size_t j = lowerEnds.size(); j-- > 0;)
        ends.push_back(games - (j == 0 ? 0 : lowerEnds[j - 1] + 1));
    if (ends.size() < 2)
        return fit;

    int from = 0;
    for (int end : ends) {
        double observed = 0.0;
        for (int k = from; k <= end; ++k)
            observed += static_cast<double>(roundsWithWins[k]);
        const double expected = expectedIn(from, end);
        fit.statistic += (observed - expected) * (observed - expected) / expected;
        from = end + 1;
    }
    fit.valid = true;
    fit.degreesOfFreedom = static_cast<int>(ends.size()) - 1;
    fit.pValue = chiSquareSurvival(fit.statistic, fit.degreesOfFreedom);
    fit.classEnds = ends;
    return fit;
}

double meanOfCounts(const std::vector<int64_t> &roundsWithWins)
{
    double rounds = 0.0;
    double wins = 0.0;
    for (size_t k = 0; k < roundsWithWins.size(); ++k) {
        rounds += static_cast<double>(roundsWithWins[k]);
        wins += static_cast<double>(k) * static_cast<double>(roundsWithWins[k]);
    }
    return rounds > 0.0 ? wins / rounds : 0.0;
}

double sampleSdOfCounts(const std::vector<int64_t> &roundsWithWins)
{
    double rounds = 0.0;
    for (int64_t count : roundsWithWins)
        rounds += static_cast<double>(count);
    if (rounds < 2.0)
        return 0.0;
    const double mean = meanOfCounts(roundsWithWins);
    double squares = 0.0;
    for (size_t k = 0; k < roundsWithWins.size(); ++k) {
        const double gap = static_cast<double>(k) - mean;
        squares += gap * gap * static_cast<double>(roundsWithWins[k]);
    }
    return sqrt(squares / (rounds - 1.0));
}
