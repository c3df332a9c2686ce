#ifndef JANKEN_FIGURES_HOLM_H
#define JANKEN_FIGURES_HOLM_H

#include <vector>

// Holm's step-down adjustment of a family of p-values: the k-th smallest
// of m is multiplied by m - k + 1, made no smaller than the one before it
// and no larger than 1. Rejecting where the adjusted value is below alpha
// keeps the chance of any false rejection in the family at most alpha,
// whatever the tests' dependence.
std::vector<double> holmAdjusted(const std::vector<double> &pValues);

#endif
