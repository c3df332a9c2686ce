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
    // Two-sided, of a true rate of one half, by the same t test as the
    // interval: below 0.05 exactly when the interval leaves one half out.
    // With no spread, 0 or (at one half exactly) 1; unread, 1.
    double pValueOfOneHalf;
};

MatchInterval matchInterval(const MatchSums *sums);

// Whether the enemy beats the player at 95%: its interval entirely above
// one half, entirely below, or around it; none without a decisive game.
enum Verdict { VerdictNone, VerdictWins, VerdictEven, VerdictLoses };

Verdict verdictOf(Interval interval, int64_t decisiveGames);

#endif
