#include "figures/sprt.h"

#include <math.h>

#include <algorithm>

#include "figures/likelihood_fit.h"

static const double LN10 = 2.302585092994046;
// 800 / ln 10 / sqrt 2.
static const double ELO_PER_RATIO = 800.0 / LN10 / 1.4142135623730951;

double normalisedEloOfRatio(double t)
{
    return t * ELO_PER_RATIO;
}

double ratioOfNormalisedElo(double elo)
{
    return elo / ELO_PER_RATIO;
}

// `weight` added at `value` in a sorted list of values and their weights.
template <typename Weight>
static void addAtValue(std::vector<double> *values, std::vector<Weight> *weights, double value, Weight weight)
{
    const auto place = std::lower_bound(values->begin(), values->end(), value);
    const auto index = place - values->begin();
    if (place == values->end() || *place != value) {
        values->insert(place, value);
        weights->insert(weights->begin() + index, Weight(0));
    }
    (*weights)[static_cast<size_t>(index)] += weight;
}

bool addPairOutcome(PairOutcomes *outcomes, double difference)
{
    if (!(difference >= -1.0 && difference <= 1.0))
        return false;
    // -0.0 and 0.0 are one outcome.
    if (difference == 0.0)
        difference = 0.0;
    addAtValue(&outcomes->values, &outcomes->counts, difference, int64_t(1));
    outcomes->pairs += 1;
    return true;
}

PairShape pairShape(const PairOutcomes *outcomes)
{
    const double n = static_cast<double>(outcomes->pairs);
    double mean = 0.0;
    for (size_t j = 0; j < outcomes->values.size(); ++j)
        mean += static_cast<double>(outcomes->counts[j]) * outcomes->values[j];
    mean /= n;
    double second = 0.0, third = 0.0, fourth = 0.0;
    for (size_t j = 0; j < outcomes->values.size(); ++j) {
        const double d = outcomes->values[j] - mean, weight = static_cast<double>(outcomes->counts[j]) / n;
        second += weight * d * d;
        third += weight * d * d * d;
        fourth += weight * d * d * d * d;
    }
    if (!(n > 0.0) || !(second > 0.0))
        return {0.0, 3.0};
    return {third / pow(second, 1.5), fourth / (second * second)};
}

const char *sprtSettingsProblem(const SprtSettings *settings)
{
    if (!(isfinite(settings->elo0) && isfinite(settings->elo1)))
        return "the bounds elo0 and elo1 must be numbers";
    if (!(settings->elo0 < settings->elo1))
        return "elo0 must be below elo1: the test weighs a gain of elo1 against one of elo0";
    if (!(settings->alpha > 0.0 && settings->alpha < 0.5) || !(settings->beta > 0.0 && settings->beta < 0.5))
        return "alpha and beta must each be above 0 and below 0.5";
    const SprtLimits limits = sprtLimits(settings);
    if (settings->maxPairs < limits.firstLook)
        return "the most matches must reach the test's first look";
    return nullptr;
}

// Siegmund's constant: a random walk of small steps with standard
// deviation sd crosses a bound by about RHO * sd on average, so a bound
// moved in by that much stops where Brownian motion would at the bound
// itself, and keeps Wald's error rates.
static const double RHO = 0.5825971579390106;

SprtLimits sprtLimits(const SprtSettings *settings)
{
    SprtLimits limits;
    limits.waldLower = log(settings->beta / (1.0 - settings->alpha));
    limits.waldUpper = log((1.0 - settings->beta) / settings->alpha);
    // Each pair moves the ratio by (t1 - t0) times its own standardised
    // outcome, give or take: steps of standard deviation t1 - t0. Never
    // more than half of either bound: beyond that the test stops at its
    // first look whatever is done.
    const double step = ratioOfNormalisedElo(settings->elo1) - ratioOfNormalisedElo(settings->elo0);
    limits.overshoot = fmin(RHO * step, 0.5 * fmin(-limits.waldLower, limits.waldUpper));
    limits.lower = limits.waldLower + limits.overshoot;
    limits.upper = limits.waldUpper - limits.overshoot;
    limits.firstLook = SPRT_FIRST_LOOK;
    return limits;
}

double sprtLogLikelihoodRatio(const PairOutcomes *outcomes, double elo0, double elo1)
{
    if (outcomes->pairs == 0)
        return 0.0;
    std::vector<double> values = outcomes->values, weights(outcomes->counts.begin(), outcomes->counts.end());
    const double lowest = values.front(), highest = values.back();
    const double PSEUDO = 0.01;
    double total = static_cast<double>(outcomes->pairs);
    const auto addPseudo = [&](double value) {
        addAtValue(&values, &weights, value, PSEUDO);
        total += PSEUDO;
    };
    if (lowest == 0.0 && highest == 0.0) {
        addPseudo(-1.0);
        addPseudo(1.0);
    } else if (lowest >= 0.0) {
        addPseudo(-highest);
    } else if (highest <= 0.0) {
        addPseudo(-lowest);
    }
    const double d0 = divergenceAtRatio(values.data(), weights.data(), values.size(), ratioOfNormalisedElo(elo0));
    const double d1 = divergenceAtRatio(values.data(), weights.data(), values.size(), ratioOfNormalisedElo(elo1));
    if (isinf(d0) && isinf(d1))
        return 0.0;
    if (isinf(d0))
        return INFINITY;
    if (isinf(d1))
        return -INFINITY;
    return total * (d0 - d1);
}

SprtState sprtState(double logLikelihoodRatio, int64_t pairs, const SprtLimits *limits, int64_t maxPairs)
{
    if (pairs < limits->firstLook)
        return SprtContinues;
    if (logLikelihoodRatio >= limits->upper)
        return SprtAcceptsH1;
    if (logLikelihoodRatio <= limits->lower)
        return SprtAcceptsH0;
    return pairs >= maxPairs ? SprtUndecided : SprtContinues;
}
