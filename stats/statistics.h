#ifndef JANKEN_STATS_STATISTICS_H
#define JANKEN_STATS_STATISTICS_H

#include <stdint.h>

#include "stats/type_tally.h"

// z for a two-sided 95% interval.
const double Z_95 = 1.959963984540054;

struct Interval {
    double low;
    double high;
};

// The Wilson score interval for a proportion of `successes` in `trials`.
Interval wilsonInterval(int64_t successes, int64_t trials, double z);

// The chance of k enemy wins in a round of GAMES_PER_ROUND games that are
// each a fair coin: Binomial(GAMES_PER_ROUND, 1/2).
double fairRoundWinsProbability(int wins);

// P(X >= statistic) for X chi-square distributed with the given degrees of
// freedom.
double chiSquareSurvival(double statistic, int degreesOfFreedom);

struct Fit {
    bool valid;  // false when too few rounds to pool into two classes
    double statistic;
    int degreesOfFreedom;
    double pValue;
};

// Pearson's chi-square test of the per-round wins against the fair coin,
// neighbouring win counts pooled until each class expects at least five
// rounds.
Fit fitToFairCoin(const TypeTally *tally);

double meanRoundWins(const TypeTally *tally);
double sdRoundWins(const TypeTally *tally);

#endif
