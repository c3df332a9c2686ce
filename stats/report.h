#ifndef JANKEN_STATS_REPORT_H
#define JANKEN_STATS_REPORT_H

#include <stdint.h>
#include <stdio.h>

#include "match/match_record.h"
#include "stats/options.h"
#include "stats/type_tally.h"

// What one run of janken-stats judged: one tally for each chosen type.
struct StatsRun {
    uint32_t firstSecond;
    int64_t matches;
    int typeCount;
    TypeTally tallies[ENEMY_TYPE_COUNT];
};

void printStats(FILE *out, OutputFormat format, const StatsRun *run);

// The per-round enemy wins of one replayed run, for each chosen type.
struct Replay {
    uint32_t second;
    int typeCount;
    int32_t types[ENEMY_TYPE_COUNT];
    int32_t enemyWins[ENEMY_TYPE_COUNT][ROUND_COUNT];
};

void printReplay(FILE *out, OutputFormat format, const Replay *replay);

// One character a column for the per-round win counts 0 to 30, each as
// tall as its share against `peak`, to the nearest eighth: the block
// characters ▁ to █, or a space below a sixteenth of the peak; no space
// at the end. UTF-8; `line` must hold 3 * ROUND_WIN_COUNTS + 1 bytes.
void drawSparkline(const double shares[ROUND_WIN_COUNTS], double peak, char *line);

const char *enemyTypeName(int32_t enemyType);

#endif
