#ifndef JANKEN_FIGURES_NASH_LINEAR_PROGRAM_H
#define JANKEN_FIGURES_NASH_LINEAR_PROGRAM_H

#include <vector>

// The one linear program of the Nash average, solved by the library this
// build has (or by none).

// Whether this build has a linear programming library.
bool linearProgramBuilt();

// Frees the library's state for the calling thread.
void releaseLinearProgram();

// For the antisymmetric `strategies` x `strategies` matrix a (row-major,
// entries at most 1 in size), unnormalised weights w >= 0 whose slacks
// u = a^T w are >= 0 and with w_j + u_j >= 1 for every j: by Tucker's
// theorem on antisymmetric matrices (1956) such w exist. As w . u = w^T a w
// = 0, every j then has exactly one of w_j, u_j positive. False should the
// program fail.
bool weightsWithSlacks(int strategies, const std::vector<double> &a, std::vector<double> *weights,
                       std::vector<double> *slacks);

#endif
