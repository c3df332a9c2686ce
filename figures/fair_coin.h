#ifndef JANKEN_FIGURES_FAIR_COIN_H
#define JANKEN_FIGURES_FAIR_COIN_H

#include <stdint.h>

#include <vector>

// Rounds' win counts read against a fair coin: their mean and spread, and
// a chi-square test of their distribution.

// The chance of k wins of n games that are each a fair coin.
double fairWinsProbability(int wins, int games);

// P(X >= statistic) for X chi-square distributed with 1 to 1,000,000
// degrees of freedom; NaN outside that range or should its series not
// converge.
double chiSquareSurvival(double statistic, int degreesOfFreedom);

// Pearson's chi-square test of rounds' win counts against Binomial(n, 1/2):
// neighbouring counts pooled into classes that each expect at least five
// rounds, from both tails alike, so that the classes mirror each other.
struct Fit {
    bool valid;  // false when the rounds do not fill two classes
    double statistic;
    int degreesOfFreedom;
    double pValue;
    std::vector<int> classEnds;  // the highest win count of each class
};

Fit fitToFairCoin(const std::vector<int64_t> &roundsWithWins);

// The mean and the sample standard deviation (n - 1) of rounds' win counts.
double meanOfCounts(const std::vector<int64_t> &roundsWithWins);
double sampleSdOfCounts(const std::vector<int64_t> &roundsWithWins);

#endif
