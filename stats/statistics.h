#ifndef JANKEN_STATS_STATISTICS_H
#define JANKEN_STATS_STATISTICS_H

#include <stdint.h>

#include <vector>

// z for a two-sided 95% interval.
const double Z_95 = 1.959963984540054;

struct Interval {
    double low;
    double high;
};

// The Wilson score interval for a proportion of `successes` in `trials`;
// both may be fractional (an effective count).
Interval wilsonInterval(double successes, double trials, double z);

// Sums over the matches of a pairing, each match counted as one unit: its
// enemy wins W and its decisive games G.
struct MatchSums {
    int64_t matches;
    int64_t wins;  // sum of W
    int64_t games;  // sum of G
    int64_t winsSquared;  // sum of W * W
    int64_t winsTimesGames;  // sum of W * G
    int64_t gamesSquared;  // sum of G * G
};

void addMatchSums(MatchSums *sums, int64_t wins, int64_t games);

// The enemy's win rate with a 95% interval whose unit of independence is
// the match: the Wilson interval on the effective number of games, which is
// the games divided by the design effect: the variance of the ratio
// estimator over the matches against a binomial's over the games, never
// taken below 1. With one match, or a rate of 0 or 1, there is no spread to
// read and the design effect is 1.
struct MatchInterval {
    double rate;  // 0 when there is no decisive game
    Interval interval;
    double designEffect;
};

MatchInterval matchInterval(const MatchSums *sums);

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
