#ifndef JANKEN_FIGURES_PAIRED_DIFFERENCE_H
#define JANKEN_FIGURES_PAIRED_DIFFERENCE_H

#include <stdint.h>

#include "figures/interval.h"

// A and B each play the same opponent at the same match second: a match
// pair, scored by each side's match score (points over the match's total,
// in [0, 1]). The pair is the unit of independence.

// Sums over the pairs so far, added in the pairs' order.
struct PairSums {
    int64_t pairs;
    double sumA, sumB;  // of the scores
    double squaresA, squaresB;  // of each score squared
    double sumDifference, squaresDifference;  // of A - B and its square
    double lowestDifference, highestDifference;
};

// `difference` is A's score less B's, worked out as one fraction where the
// scores are fractions: pairs of one difference must give one double, or
// pairs that do not spread would seem to.
void addPairScores(PairSums *sums, double scoreA, double scoreB, double difference);

struct PairedDifference {
    int64_t pairs;
    double meanA, meanB;
    double difference;  // meanA - meanB
    // The difference's 95% interval by pair: Student's t on pairs - 1
    // degrees of freedom over the differences' sample deviation. With no
    // spread (every pair the same difference) it is the difference itself;
    // unread (fewer than two pairs) it is -1 to 1.
    Interval interval;
    MatchSpread spread;
    double standardError;  // of the difference; 0 with no spread, NaN unread
    // The sample variance of a pair's difference, beside that of A's
    // score plus B's: what the difference of two runs played apart would
    // vary by, a pair at a time.
    double pairedVariance, independentVariance;
    double correlation;  // of A's and B's scores; 0 where either does not vary
    // 1 - paired / independent: the share of the pairs that the pairing
    // saves for the same width (negative where it costs); 0 where neither
    // side varies.
    double varianceSaved;
    // The difference over its pairs' sample deviation and the interval in
    // the same unit, as normalised Elo (sprt.h). With no spread: 0 for no
    // difference, else infinite of the difference's sign; unread, 0 within
    // -infinity to infinity.
    double normalisedElo;
    Interval normalisedEloInterval;
};

PairedDifference pairedDifference(const PairSums *sums);

#endif
