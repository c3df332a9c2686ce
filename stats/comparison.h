#ifndef JANKEN_STATS_COMPARISON_H
#define JANKEN_STATS_COMPARISON_H

#include <stdint.h>

#include <string>
#include <vector>

#include "figures/paired_difference.h"
#include "figures/sprt.h"
#include "stats/run.h"

// A paired comparison of two strategies, A and B, on the enemy side: each
// plays the same opponents at the same match seconds, and match i of A
// against an opponent and match i of B against it make a pair. Against
// each other, A as the enemy against B and B as the enemy against A make
// the pair. Optionally a sequential test on the pairs, which ends the run
// once it is decided.
struct ComparisonPlan {
    RunPlan run;  // enemies A and B; players the opponents (B and A against each other)
    bool eachOther;
    bool sequential;
    SprtSettings sprt;  // maxPairs from the run's matches
    int64_t pathEvery;  // matches between two points of the ratio's path
};

// The plan's pairings: A's against each opponent, then B's; against each
// other, A against B and B against A.
void planComparison(ComparisonPlan *plan);

// Pairs a match: one an opponent, or one against each other.
int64_t pairsPerMatch(const ComparisonPlan &plan);

struct PathPoint {
    int64_t matches;  // matches counted so far
    int64_t pairs;
    double logLikelihoodRatio;
};

struct ComparisonResult {
    PairSums sums;  // the pairs counted
    PairOutcomes outcomes;  // their differences, for the sequential test
    int64_t matches;  // matches whose pairs were counted, the last one's in part
    // Pairs left out because one of their two matches was forfeited or
    // never played (a pairing stopped).
    int64_t droppedPairs;
    SprtLimits limits;
    SprtState state;  // SprtContinues while it runs, and for a comparison without the test
    double logLikelihoodRatio;
    std::vector<PathPoint> path;
    std::vector<PairingTally> tallies;  // the run's, the matches past a stop included
    std::vector<std::string> notices;
    // Why the run stopped short for want of the system's room; "" if not.
    std::string failure;
};

// Called now and then while the pairs come in, on the calling thread.
using ComparisonListener = std::function<void(const ComparisonResult &)>;

// Plays the comparison. The pairs are counted in their fixed order, match
// by match and within a match opponent by opponent, whatever the number of
// workers; a sequential test looks at each pair from its first look on
// and stops the run at the first that reaches a bound, the matches the
// workers played past it not counting. At the end of the matches it is
// undecided.
ComparisonResult playComparison(const ComparisonPlan &plan, const ComparisonListener &onPairs,
                                const ProgressListener &onProgress);

#endif
