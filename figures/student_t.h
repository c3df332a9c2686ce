#ifndef JANKEN_FIGURES_STUDENT_T_H
#define JANKEN_FIGURES_STUDENT_T_H

// Student's t distribution, for degrees of freedom from 1 to a million
// (fractional ones too): NaN outside that range. Beyond it t's quantiles
// are the normal's to about one part in a million.
const double STUDENT_T_MAX_DEGREES = 1e6;

// P(T > t).
double studentTSurvival(double t, double degreesOfFreedom);

// The t with P(T > t) = tail, for a tail in (0, 1): the upper quantile,
// taken from the tail itself so that small tails keep their digits.
double studentTUpperQuantile(double tail, double degreesOfFreedom);

#endif
