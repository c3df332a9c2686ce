/*
 * Factors the matrix in place into a lower triangle L, then solves L y = b and L^T x = y within
 * the vector's own storage.
 */
#include "figures/positive_definite.h"

#include <math.h>

bool solvePositiveDefinite(std::vector<double> *matrix, std::vector<double> *vector, size_t size)
{
    std::vector<double> &a = *matrix;
    std::vector<double> &b = *vector;
    for (size_t j = 0; j < size; ++j) {
        double diagonal = a[j * size + j];
        for (size_t k = 0; k < j; ++k)
            diagonal -= a[j * size + k] * a[j * size + k];
        // Written as a negation so that a NaN is refused too, before the square root and division.
        if (!(diagonal > 0.0))
            return false;
        const double root = sqrt(diagonal);
        a[j * size + j] = root;
        // Only the diagonal and what lies below it are read or written; entries above keep their
        // input values.
        for (size_t i = j + 1; i < size; ++i) {
            double value = a[i * size + j];
            for (size_t k = 0; k < j; ++k)
                value -= a[i * size + k] * a[j * size + k];
            a[i * size + j] = value / root;
        }
    }
    for (size_t i = 0; i < size; ++i) {
        double value = b[i];
        for (size_t k = 0; k < i; ++k)
            value -= a[i * size + k] * b[k];
        b[i] = value / a[i * size + i];
    }
    // Runs from the last row up, reading L by columns as its transpose.
    for (size_t i = size; i-- > 0;) {
        double value = b[i];
        for (size_t k = i + 1; k < size; ++k)
            value -= a[k * size + i] * b[k];
        b[i] = value / a[i * size + i];
    }
    return true;
}
