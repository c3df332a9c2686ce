#ifndef JANKEN_FIGURES_INTERVAL_H
#define JANKEN_FIGURES_INTERVAL_H

#include <stdint.h>

// z for a two-sided 95% interval.
const double Z_95 = 1.959963984540054;

struct Interval {
    double low;
    double high;
};

// The Wilson score interval for a proportion of `successes` in `trials`;
// both may be fractional (an effective count).
Interval wilsonInterval(double successes, double trials, double z);

// The exact (Clopper-Pearson) 95% interval for `successes` of `trials`
// independent trials: each bound the rate at which the count seen, or one
// further out, has a chance of 2.5%. 0 to 1 without a trial.
Interval clopperPearsonInterval(int64_t successes, int64_t trials);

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

// Whether the matches of a pairing show how much they vary: they do, or
// every match has the same win rate (none), or there is one match or no
// decisive game, too little to tell.
enum MatchSpread { SpreadMeasured, SpreadNone, SpreadUnread };

// The enemy's win rate with a 95% interval whose unit of independence is
// the match: the ratio estimator's standard error over the matches (the
// residuals W - rate * G, with n / (n - 1)) times Student's t on n - 1
// degrees of freedom (at most a million), cut to 0 and 1. With no spread
// the interval is the rate itself; unread, it is 0 to 1.
struct MatchInterval {
    double rate;  // 0 when there is no decisive game
    Interval interval;
    MatchSpread spread;
    double standardError;  // 0 with no spread, NaN unread
    int64_t degreesOfFreedom;  // the matches less one
    // Two-sided, of an even cell (a rate of one half, a score of 0), by the
    // same t test as the interval: below 0.05 exactly when the interval
    // leaves the even value out. With no spread, 0 or (even exactly) 1;
    // unread, 1.
    double pValueOfEven;
};

MatchInterval matchInterval(const MatchSums *sums);

// Sums over the matches of a pairing of each match's score X, for a form
// whose matches all have the same length: a fixed number of throws.
struct ScoreSums {
    int64_t matches;
    int64_t scores;  // sum of X
    int64_t squares;  // sum of X * X
};

void addScoreSums(ScoreSums *sums, int64_t score);

// The mean score per unit of `unit` (a match's throws, or 1 for a score a
// match), from -1 to 1, with a 95% interval by match as matchInterval
// makes it: the mean plus or minus Student's t on n - 1 degrees of freedom
// times the standard error of the matches' mean, cut to -1 and 1; its
// p-value is of a score of 0.
MatchInterval scoreInterval(const ScoreSums *sums, int64_t unit);

// Whether the enemy beats the player at 95%: its interval entirely above
// one half, entirely below, or around it; none without a decisive game.
enum Verdict { VerdictNone, VerdictWins, VerdictEven, VerdictLoses };

Verdict verdictOf(Interval interval, int64_t decisiveGames);

// The same for a score's interval about 0, none without a decisive throw.
Verdict verdictOfScore(Interval interval, int64_t decisiveThrows);

#endif
