#include "figures/nash_linear_program.h"

// A build without GLPK (the Windows one: Debian has no GLPK for MinGW-w64)
// tells the Nash average as not built.
bool linearProgramBuilt()
{
    return false;
}

void releaseLinearProgram()
{
}

bool weightsWithSlacks(int, const std::vector<double> &, std::vector<double> *, std::vector<double> *)
{
    return false;
}
