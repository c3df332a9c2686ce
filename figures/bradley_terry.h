#ifndef JANKEN_FIGURES_BRADLEY_TERRY_H
#define JANKEN_FIGURES_BRADLEY_TERRY_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "figures/interval.h"
#include "figures/pair_result.h"

// Bradley-Terry ratings on the Elo scale by maximum likelihood, with how
// well they fit the table they come from.
//
// The model: strategy i scores against j a share
//   1 / (1 + 10^((r_j - r_i) / 400))
// of their games, whatever the seats. A cell's points may be fractional
// (a drawn or undecided game is half a point), so the likelihood is the
// binomial one with fractional successes; its maximum is where every
// strategy's expected points equal its points.

// Elo points per unit of the natural log-odds: 400 / ln 10.
const double ELO_PER_LOG_ODDS = 173.71779276130073;

// The ratings' zero: the mean of all of them, or one strategy's rating.
const int ANCHOR_AT_MEAN = -1;

// A cell's prediction counts as right within this share of its games.
const double RATING_CELL_TOLERANCE = 0.10;
// One number a strategy is too little for a population where fewer than
// this share of the cells are predicted within RATING_CELL_TOLERANCE.
const double RATING_CELLS_PREDICTED = 0.90;

enum RatingEstimate {
    RatingsFitted,
    // Some strategy played no game against another: nothing rates it.
    RatingsWithoutGames,
    // The strategies split into a group that never dropped a point to the
    // rest and so on: the likelihood grows without end as the groups draw
    // apart, and no finite rating is the most likely.
    RatingsUnbounded,
    // Newton's method did not settle (not seen; a guard, not a result).
    RatingsNotConverged,
};

struct BradleyTerryFit {
    RatingEstimate estimate;
    // With RatingsWithoutGames: the strategies without a game.
    std::vector<int> withoutGames;
    // With RatingsUnbounded: a group that never dropped a point to anyone
    // outside it, and a group that never scored against anyone outside it.
    std::vector<int> unbeaten;
    std::vector<int> scoreless;

    // Per strategy, whether rated or not: its games and points against the
    // others (a strategy's cells against itself are left out everywhere).
    std::vector<double> games;
    std::vector<double> points;

    // With RatingsFitted only, the rest.
    std::vector<double> elo;
    int iterations;
    // Per input cell: the share of its games that `first` is predicted to
    // score; NaN for a cell left out (a strategy against itself, no game).
    std::vector<double> predicted;
    int64_t cells;  // the cells that count
    int64_t cellsWithinTolerance;  // predicted within RATING_CELL_TOLERANCE
    // The binomial deviance, 2 sum (p ln(p / m) + (n - p) ln((n - p) / (n - m)))
    // over the cells, m being the predicted points, on cells - (strategies - 1)
    // degrees of freedom. It counts games as independent, so with many games
    // a cell it is large for a small misfit too: it measures, it does not test.
    double deviance;
    int64_t degreesOfFreedom;
    size_t worstCell;  // the input cell predicted furthest from its score
    bool tooIntransitive;  // fewer than RATING_CELLS_PREDICTED within tolerance
};

// Fits `strategies` ratings to the cells, anchored at ANCHOR_AT_MEAN or at
// a strategy's index. Newton's method with a line search on the log
// likelihood (concave, so it cannot be led astray), until a step moves no
// rating by 1e-9 Elo.
BradleyTerryFit bradleyTerry(int strategies, const std::vector<PairResult> &cells, int anchor);

// From the ratings of resampled tables (an empty vector for a resample
// whose ratings do not exist) of `matches` matches a cell, for each strategy:
struct RatingIntervals {
    // Its `level` interval: the central expandedPercentileShare of its
    // ratings, a resample without ratings
    // counted at whichever end widens the interval, so that the interval
    // holds wherever those would have fallen; infinite where they are too
    // many for an end.
    std::vector<Interval> elo;
    // The share of the resamples in which it rates above the next in
    // `order` (a tie half), of those with ratings; NaN for the last.
    std::vector<double> strongerThanNext;
    int64_t withoutRatings;  // resamples
};

RatingIntervals ratingIntervals(int strategies, const std::vector<std::vector<double>> &resampledElo,
                                const std::vector<size_t> &order, double level, int64_t matches);

#endif
