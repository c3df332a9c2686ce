#ifndef JANKEN_FIGURES_POSITIVE_DEFINITE_H
#define JANKEN_FIGURES_POSITIVE_DEFINITE_H

#include <stddef.h>

#include <vector>

// Solves the symmetric positive definite system `matrix` x = `vector`
// (row-major, `size` x `size`) by Cholesky's method, leaving x in
// `vector` and the factor in `matrix`; false, with both spoilt, should the
// matrix not be positive definite.
bool solvePositiveDefinite(std::vector<double> *matrix, std::vector<double> *vector, size_t size);

#endif
