#ifndef JANKEN_STATS_REPORT_H
#define JANKEN_STATS_REPORT_H

#include <stdint.h>
#include <stdio.h>

#include <vector>

#include "stats/options.h"
#include "stats/run.h"

// The figures of a run: a table for one player, a cross-table for several,
// or a row a pairing in CSV and JSON; the verdicts allow for the table's
// size as `adjust` says.
void printFigures(FILE *out, OutputFormat format, bool color, Adjustment adjust, const RunPlan &plan,
                  const std::vector<PairingTally> &tallies);

// The table for one player, and the cross-table.
void printJudgeTable(FILE *out, const RunPlan &plan, const std::vector<PairingTally> &tallies);
void printCrossTable(FILE *out, bool color, Adjustment adjust, const RunPlan &plan,
                     const std::vector<PairingTally> &tallies);

// A row for every match, as the run plays them (CSV or JSON).
struct MatchRows {
    FILE *out;
    OutputFormat format;
    int64_t printed;
};

void startMatchRows(MatchRows *rows, FILE *out, OutputFormat format);
// `rounds` is null for a forfeited match, and `forfeit` tells why.
void printMatchRow(MatchRows *rows, const RunPlan &plan, const PairingTally &tally, int64_t match,
                   uint32_t second, const RoundResult *rounds, const char *forfeit);
void endMatchRows(MatchRows *rows);

// The per-round results of the match played at one clock second, for each
// pairing: as janken's report lines, or CSV or JSON; a pairing whose
// `forfeits` entry is not empty was forfeited, and shows why instead.
void printReplay(FILE *out, OutputFormat format, const RunPlan &plan, uint32_t second,
                 const std::vector<std::vector<RoundResult>> &pairings, const std::vector<std::string> &forfeits);

// Under a table, the pairings whose programs forfeited matches, if any.
void printForfeits(FILE *out, const RunPlan &plan, const std::vector<PairingTally> &tallies);

// The cross-table as a self-contained SVG heat map.
void writeHeatMap(FILE *out, Adjustment adjust, const RunPlan &plan, const std::vector<PairingTally> &tallies);

#endif
