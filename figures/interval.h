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
    // Two-sided, of a true rate of one half, from the same test as the
    // interval: below 0.05 exactly when the interval leaves one half out.
    // 1 without a decisive game.
    double pValueOfOneHalf;
};

MatchInterval matchInterval(const MatchSums *sums);

// Whether the enemy beats the player at 95%: its interval entirely above
// one half, entirely below, or around it; none without a decisive game.
enum Verdict { VerdictNone, VerdictWins, VerdictEven, VerdictLoses };

Verdict verdictOf(Interval interval, int64_t decisiveGames);

#endif
