#ifndef JANKEN_FIGURES_SPRT_H
#define JANKEN_FIGURES_SPRT_H

#include <stdint.h>

#include <vector>

// A sequential probability ratio test of "is A better than B" on match
// pairs: A and B each play the same opponent at the same match second,
// and the pair's outcome is the difference of their match scores, a
// number in [-1, 1]. The games of a match are not independent (a
// strategy that locks onto its opponent wins a whole match), so the unit
// is the pair, never the game.
//
// The hypotheses are on the pairs' mean over their standard deviation,
// t = mean / sd, shown as normalised Elo (see ratioOfNormalisedElo): a
// gain is measured against the noise of a pair, not against a binomial's.
// The test is the generalised SPRT: at each look the log-likelihood ratio
// of the closest distribution on the observed outcomes with t = t1
// against the closest with t = t0 (likelihood_fit.h), stopping when it
// leaves Wald's bounds ln(beta / (1 - alpha)) and ln((1 - beta) / alpha),
// moved in by the expected overshoot.

// Normalised Elo of a ratio t, 800 / ln 10 * t / sqrt 2: the logistic Elo
// of a pair of independent games, neither drawn, scored as the mean of
// the two, and the same unit fishtest's pentanomial normalised Elo uses.
// The number of pairs a test needs depends on its bounds in this unit and
// on nothing else, however much or little the matches vary.
double normalisedEloOfRatio(double t);
double ratioOfNormalisedElo(double elo);

// The outcomes of the pairs so far, by value.
struct PairOutcomes {
    std::vector<double> values;  // distinct, ascending
    std::vector<int64_t> counts;  // of each value
    int64_t pairs;
};

// Counts one pair's outcome, the difference of two match scores in
// [-1, 1]; false (and nothing counted) for anything else.
bool addPairOutcome(PairOutcomes *outcomes, double difference);

// The outcomes' skewness and kurtosis (3 for a normal's), as a
// distribution's; a normal's without spread.
struct PairShape {
    double skewness, kurtosis;
};

PairShape pairShape(const PairOutcomes *outcomes);

struct SprtSettings {
    double elo0, elo1;  // normalised Elo of H0 and H1
    double alpha, beta;  // the chances of accepting H1 under H0, H0 under H1
    int64_t maxPairs;  // the cap: undecided there
};

// Whether the settings make a test: NULL if they do, else a line that
// says what is wrong (elo0 not below elo1, an error rate outside (0, 0.5),
// a cap below the first look).
const char *sprtSettingsProblem(const SprtSettings *settings);

// The test's first look, in pairs. Until then it goes on whatever the
// ratio says. On a few pairs the ratio of the fits on mean over deviation
// behaves like one on Student's t: the deviation is itself estimated, and
// the ratio's variance at n pairs is about (n - 1) / (n - 3) times what
// Wald's bounds assume (measured on Kaggle-form pairs: 14% above at 20
// pairs, 4% at 50, none by 100). A test that may stop that early stops
// wrongly too often: on pairs of eleven values at bounds 98 normalised Elo
// apart, 7.5% false gains from the second pair on, 5.4% from the 20th,
// 3.5% from the 40th, against 5% nominal; at bounds 49 apart, 5.6% from
// the 20th and 5.2% from the 40th. The price is the test's length when
// its bounds are so far apart that it could decide within 40 pairs.
const int64_t SPRT_FIRST_LOOK = 40;

// Where the test stops.
struct SprtLimits {
    double lower, upper;  // the log-likelihood ratio's bounds
    double waldLower, waldUpper;  // ln(beta / (1 - alpha)), ln((1 - beta) / alpha)
    double overshoot;  // how far each bound was moved in
    int64_t firstLook;  // the first pair count at which the test may stop
};

SprtLimits sprtLimits(const SprtSettings *settings);

// The log-likelihood ratio of H1 against H0 after the pairs so far: n
// times (KL to the closest fit under H0 minus KL to the closest under
// H1). While every outcome so far lies on one side of zero, or at zero, a
// hundredth of a pair is added at the mirror image of the farthest one
// (at -1 and 1 when all are zero), so that no hypothesis is ruled out only
// because no pair has yet come out the other way. 0 with no pairs.
double sprtLogLikelihoodRatio(const PairOutcomes *outcomes, double elo0, double elo1);

enum SprtState { SprtContinues, SprtAcceptsH0, SprtAcceptsH1, SprtUndecided };

// The state after `pairs` pairs with this ratio: before the first look it
// continues whatever the ratio; at the cap it is undecided unless a bound
// is reached there.
SprtState sprtState(double logLikelihoodRatio, int64_t pairs, const SprtLimits *limits, int64_t maxPairs);

#endif
