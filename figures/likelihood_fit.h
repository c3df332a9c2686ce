#ifndef JANKEN_FIGURES_LIKELIHOOD_FIT_H
#define JANKEN_FIGURES_LIKELIHOOD_FIT_H

#include <stddef.h>

// The closest distribution, on a sample's own values, whose mean over
// standard deviation is a given t: the maximum likelihood fit of a
// multinomial on those values under that one constraint. What is returned
// is how far it is, the Kullback-Leibler divergence KL(p || q) from the
// sample's distribution p to the fit q, so that n times the difference of
// two such divergences is a log-likelihood ratio.
//
// `values` ascending and distinct, `weights` each positive (counts, which
// may be fractional). +infinity when no distribution on these values has
// that ratio (one value only, or t beyond what they reach); never NaN for
// finite inputs.
double divergenceAtRatio(const double *values, const double *weights, size_t count, double t);

#endif
