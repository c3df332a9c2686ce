#ifndef JANKEN_FIGURES_NASH_H
#define JANKEN_FIGURES_NASH_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "figures/interval.h"
#include "figures/pair_result.h"

// Nash averaging (Balduzzi, Tuyls, Perolat and Graepel, "Re-evaluating
// evaluation", 2018): a population's antisymmetric score matrix read as
// a symmetric two-player zero-sum game, its maximum-entropy Nash
// equilibrium (the population's best mixture, copies of one idea sharing
// one idea's weight), and each strategy's score against that mixture.

// The round robin's score matrix, row-major: v(i, j) = (s(i, j) - s(j, i)) / 2,
// s(i, j) = 2 points / total - 1 being i's score as `first` against j as
// `second` (from -1, every game lost, to 1). Where only one order was
// played, that one alone. False, with `missing` set to a pair, when some
// pair of strategies has no cell with a game.
bool antisymmetricScores(int strategies, const std::vector<PairResult> &cells, std::vector<double> *matrix,
                         int missing[2]);

enum NashOutcome {
    NashSolved,
    // The linear program failed or gave an answer that does not check out
    // (not seen; a guard, not a result).
    NashSolverFailed,
    // This build has no linear programming library (a Windows build).
    NashNotBuilt,
};

// Whether this build can solve for the equilibrium.
bool nashSolverBuilt();

// Frees what the solver keeps for the calling thread (GLPK holds one
// environment a thread until told), once that thread has solved its last.
void releaseNashSolver();

struct NashEquilibrium {
    NashOutcome outcome;
    // The equilibrium mixture: a weight per strategy, summing to 1, zero
    // exactly outside its support.
    std::vector<double> weights;
    // Each strategy's Nash average: its score against the mixture, in the
    // matrix's unit. At most 0 (the game's value), 0 on the support.
    std::vector<double> averages;
    // The dimension of the set of all equilibria: 0 when it is unique.
    int freedom;
};

// The maximum-entropy Nash equilibrium of the game whose payoff to the
// row strategy i against the column strategy j is the antisymmetric part
// of matrix[i * strategies + j], (m(i, j) - m(j, i)) / 2.
NashEquilibrium maxEntropyNash(int strategies, const std::vector<double> &matrix);

// From the equilibria of resampled matrices of `matches` matches a cell,
// per strategy: `level` intervals of its weight and of its average, each
// the central expandedPercentileShare of the resamples' (one whose
// solution failed counted at whichever end widens it), and the share of
// the solved resamples in which it is in the support.
struct NashIntervals {
    std::vector<Interval> weights;
    std::vector<Interval> averages;
    std::vector<double> inSupport;
    int64_t unsolved;
};

NashIntervals nashIntervals(int strategies, const std::vector<NashEquilibrium> &resampled, double level,
                            int64_t matches);

#endif
