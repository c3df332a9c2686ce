#ifndef JANKEN_STATS_REPORT_H
#define JANKEN_STATS_REPORT_H

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "stats/data_rows.h"
#include "stats/options.h"
#include "stats/run.h"

// The figures of a run: a table for one player, a cross-table for several,
// or a row a pairing in CSV and JSON; the verdicts allow for the table's
// size as `adjust` says. The cross-table fits `width` columns, and both
// tables' prose is wrapped to it. With `perStrategy`, a table of the run's
// strategies, or in CSV and JSON a row a strategy. The ratings are anchored
// at the strategy `anchor` names, or at their mean for "".
void printFigures(FILE *out, OutputFormat format, bool color, Adjustment adjust, int width, const RunPlan &plan,
                  const std::vector<PairingTally> &tallies, bool perStrategy = false,
                  const std::string &anchor = std::string());

// Rows as CSV under a header, or as a JSON list of objects.
void printRows(FILE *out, OutputFormat format, const std::vector<DataRow> &rows);

// The table for one player, and the cross-table.
void printJudgeTable(FILE *out, int width, const RunPlan &plan, const std::vector<PairingTally> &tallies);
void printCrossTable(FILE *out, bool color, Adjustment adjust, int width, const RunPlan &plan,
                     const std::vector<PairingTally> &tallies, const std::string &anchor = std::string());

// A row for every match, as the run plays them (CSV or JSON).
struct MatchRows {
    FILE *out;
    OutputFormat format;
    int64_t printed;
    // The sides' names, kept while no program can change its own.
    std::vector<std::string> enemyNames;
    std::vector<std::string> playerNames;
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

// Under a table whose rows and columns show `rowLabels` and `columnNames`:
// "short = label" for each that is shortened, and the command of each
// program, in lines of at most `width` columns.
void printLegend(FILE *out, const RunPlan &plan, const std::vector<std::string> &rowLabels,
                 const std::vector<std::string> &columnNames, size_t width);

// Under a table, the pairings whose programs forfeited matches, if any, in
// lines of at most `width` columns.
void printForfeits(FILE *out, size_t width, const RunPlan &plan, const std::vector<PairingTally> &tallies);

// A row of the heat map: its enemy, and a note written beside it (a rank,
// an interval), "" for none.
struct HeatMapRow {
    size_t enemy;
    std::string note;
};

// The cross-table as a self-contained SVG heat map, its rows in the order
// of `rows` (empty: every enemy in the run's order, without notes); the
// picture is sized to hold all its texts.
void writeHeatMap(FILE *out, Adjustment adjust, const RunPlan &plan, const std::vector<PairingTally> &tallies,
                  const std::vector<HeatMapRow> &rows = {});

#endif
