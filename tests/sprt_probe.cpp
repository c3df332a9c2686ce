// The sequential test's figures on outcomes given on standard input, for
// the end-to-end tests to work out again in SciPy. Each line is one case:
//
//   ratio ELO0 ELO1 VALUE:COUNT ...    -> the log-likelihood ratio
//   paired SCORE_A,SCORE_B ...         -> the paired difference's figures
//
// and each answer is one line of numbers printed to 17 digits.

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "figures/paired_difference.h"
#include "figures/sprt.h"

static void ratio(char *rest)
{
    char *word = strtok(rest, " \t\n");
    const double elo0 = strtod(word, nullptr);
    word = strtok(nullptr, " \t\n");
    const double elo1 = strtod(word, nullptr);
    PairOutcomes outcomes = {};
    while ((word = strtok(nullptr, " \t\n")) != nullptr) {
        char *colon = strchr(word, ':');
        const double value = strtod(word, nullptr);
        const long count = strtol(colon + 1, nullptr, 10);
        for (long i = 0; i < count; ++i)
            addPairOutcome(&outcomes, value);
    }
    printf("%.17g\n", sprtLogLikelihoodRatio(&outcomes, elo0, elo1));
}

static void paired(char *rest)
{
    PairSums sums = {};
    for (char *word = strtok(rest, " \t\n"); word != nullptr; word = strtok(nullptr, " \t\n")) {
        char *comma = strchr(word, ',');
        const double a = strtod(word, nullptr), b = strtod(comma + 1, nullptr);
        addPairScores(&sums, a, b, a - b);
    }
    const PairedDifference result = pairedDifference(&sums);
    printf("%.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g\n", result.difference, result.interval.low,
           result.interval.high, result.pairedVariance, result.independentVariance, result.varianceSaved,
           result.normalisedElo, result.normalisedEloInterval.low, result.normalisedEloInterval.high);
}

int main()
{
    static char line[1 << 20];
    while (fgets(line, sizeof line, stdin) != nullptr) {
        if (strncmp(line, "ratio ", 6) == 0)
            ratio(line + 6);
        else if (strncmp(line, "paired ", 7) == 0)
            paired(line + 7);
        else
            return 1;
        fflush(stdout);
    }
    return 0;
}
