#ifndef JANKEN_FIGURES_SEQUENTIAL_ESTIMATE_H
#define JANKEN_FIGURES_SEQUENTIAL_ESTIMATE_H

#include <stdint.h>

#include "figures/interval.h"
#include "figures/sprt.h"

// What a finished sequential test says about the size of the difference.
//
// The plain interval at the stop, t-hat +- 1.96 / sqrt(n), is biased: a
// test stops early at H1 because its pairs ran high, so among the tests
// that stopped there it lies too high, and it covers the truth less often
// than it claims. The interval here is made from the test's own design
// instead: in the Brownian picture of the log-likelihood ratio (steps of
// (t1 - t0) (z - (t0 + t1) / 2) for a pair's standardised outcome z,
// watched from the first look on, between Wald's bounds, since the
// overshoot's correction makes the pairs' walk stop where Brownian motion
// would stop at them), each possible end of the test is ordered by how
// strongly it points up: stopping at H1 sooner above stopping at H1
// later, above an undecided end ordered by its ratio, above stopping at
// H0 later, above stopping at H0 sooner (Siegmund's stagewise ordering).
// The interval holds every true ratio under which the observed end is
// neither among the top 2.5% of ends nor among the bottom 2.5%, and the
// estimate is the ratio under which it is the median.
//
// A test that stopped at its first look, where under its own plain
// estimate it would stop there 99% of the time or more, was not chosen by
// its stop: its truth lies far beyond the bounds. There the plain
// interval, t-hat +- 1.96 sqrt(v / n) with v = 1 - t skew + t^2 (kurtosis
// - 1) / 4 the variance of sqrt(n) (t-hat - t), is the one given. Over many tests the
// interval covers the truth 95% of the time, whatever the stop; it says
// nothing more about one test than that.

// The end of a test.
struct SequentialEnd {
    SprtState state;  // SprtAcceptsH1, SprtAcceptsH0 or SprtUndecided
    int64_t pairs;  // at the stop
    double logLikelihoodRatio;  // there
    // The pairs' own mean over deviation there, and their shape (pairShape):
    // how the ratio's noise grows with it; 0 and 3 for a normal's.
    double ratio;
    double skewness, kurtosis;
};

struct SequentialEstimate {
    // The ratio t (mean over standard deviation of a pair) and its 95%
    // interval, as the stagewise ordering gives them.
    double ratio;
    Interval ratioInterval;
    double normalisedElo;
    Interval normalisedEloInterval;
    bool plain;  // the plain interval of a test that could only stop at its first look
};

SequentialEstimate sequentialEstimate(const SprtSettings *settings, const SequentialEnd *end);

// The Brownian picture's pieces, for the tests: motion of drift `drift`
// and unit variance from `start`, stopped at `lower` < start < `upper`:
// the chance it has reached `upper` within `time`, and that it has
// reached neither and is at `at` or above at `time`.
double chanceUpperWithin(double start, double drift, double lower, double upper, double time);
double chanceStillAbove(double start, double drift, double lower, double upper, double time, double at);

#endif
