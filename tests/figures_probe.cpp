// The ratings and the Nash average of a table read from standard input,
// written as JSON, for the end-to-end tests to work out again with SciPy
// and statsmodels:
//   bradley-terry STRATEGIES ANCHOR CELLS, then CELLS lines "FIRST SECOND POINTS TOTAL"
//     (ANCHOR -1 for the mean)
//   nash STRATEGIES, then the matrix, row by row
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "figures/bradley_terry.h"
#include "figures/nash.h"

// Writes one JSON array member. NaN becomes null because JSON has no NaN, and 17 significant
// digits let a reader recover the exact double. The comma after the array is left out when the
// member closes the object.
static void printNumbers(const char *name, const std::vector<double> &values, bool last)
{
    printf("\"%s\": [", name);
    for (size_t i = 0; i < values.size(); ++i) {
        if (isnan(values[i]))
            printf("%snull", i ? ", " : "");
        else
            printf("%s%.17g", i ? ", " : "", values[i]);
    }
    printf("]%s\n", last ? "" : ",");
}

// Ends with a comma every time, so another member has to follow it.
static void printIndices(const char *name, const std::vector<int> &values)
{
    printf("\"%s\": [", name);
    for (size_t i = 0; i < values.size(); ++i)
        printf("%s%d", i ? ", " : "", values[i]);
    printf("],\n");
}

// Reads the header, then as many cells as it announces, and returns 2 if a number is missing. A
// fit that failed still returns 0: the "estimate" member tells the reader which case it is.
static int bradleyTerryProbe()
{
    int strategies = 0, anchor = 0, count = 0;
    if (scanf("%d %d %d", &strategies, &anchor, &count) != 3)
        return 2;
    std::vector<PairResult> cells(static_cast<size_t>(count));
    for (PairResult &cell : cells)
        if (scanf("%d %d %lf %lf", &cell.first, &cell.second, &cell.points, &cell.total) != 4)
            return 2;
    const BradleyTerryFit fit = bradleyTerry(strategies, cells, anchor);
    // Indexed by the fit's estimate, so the order here must follow that enumeration; the same
    // holds for OUTCOMES in nashProbe.
    static const char *const ESTIMATES[] = {"fitted", "without games", "unbounded", "not converged"};
    printf("{\"estimate\": \"%s\",\n", ESTIMATES[fit.estimate]);
    printIndices("without_games", fit.withoutGames);
    printIndices("unbeaten", fit.unbeaten);
    printIndices("scoreless", fit.scoreless);
    printNumbers("games", fit.games, false);
    printNumbers("points", fit.points, false);
    // Ratings and goodness of fit are written for a fitted table only, so a reader must check
    // "estimate" before looking for them.
    if (fit.estimate == RatingsFitted) {
        printNumbers("elo", fit.elo, false);
        printNumbers("predicted", fit.predicted, false);
        printf("\"cells\": %lld, \"within_tolerance\": %lld, \"deviance\": %.17g, \"degrees_of_freedom\": %lld,\n",
               static_cast<long long>(fit.cells), static_cast<long long>(fit.cellsWithinTolerance), fit.deviance,
               static_cast<long long>(fit.degreesOfFreedom));
        printf("\"worst_cell\": %zu, \"too_intransitive\": %s,\n", fit.worstCell, fit.tooIntransitive ? "true" : "false");
    }
    // Written in every case and last, since it closes the object.
    printf("\"iterations\": %d}\n", fit.iterations);
    return 0;
}

static int nashProbe()
{
    int strategies = 0;
    if (scanf("%d", &strategies) != 1)
        return 2;
    // Row by row: 3 strategies take 9 numbers, the first three being the first row.
    std::vector<double> matrix(static_cast<size_t>(strategies) * static_cast<size_t>(strategies));
    for (double &value : matrix)
        if (scanf("%lf", &value) != 1)
            return 2;
    const NashEquilibrium equilibrium = maxEntropyNash(strategies, matrix);
    static const char *const OUTCOMES[] = {"solved", "solver failed", "not built"};
    printf("{\"outcome\": \"%s\",\n", OUTCOMES[equilibrium.outcome]);
    printNumbers("weights", equilibrium.weights, false);
    printNumbers("averages", equilibrium.averages, false);
    printf("\"freedom\": %d}\n", equilibrium.freedom);
    return 0;
}

// The first word picks the probe, which reads the rest of the input itself. The exit status is 2
// for an unknown word or input that ends early.
int main()
{
    char command[32];
    // At most 31 characters, leaving the last of the 32 bytes for the terminator.
    if (scanf("%31s", command) != 1)
        return 2;
    if (strcmp(command, "bradley-terry") == 0)
        return bradleyTerryProbe();
    if (strcmp(command, "nash") == 0)
        return nashProbe();
    return 2;
}
