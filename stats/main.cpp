// janken-stats: plays many matches of each enemy type with janken's own
// engine and judges them, or replays the report lines of one run.

#include <stdio.h>

#include "console/console.h"
#include "console/stream_info.h"
#include "stats/match_replay.h"
#include "stats/options.h"
#include "stats/progress.h"
#include "stats/report.h"

// How many matches go by between looks at the clock for the progress bar.
static const int64_t MATCHES_PER_PROGRESS_UPDATE = 64;

static void judge(const StatsOptions *options, StatsRun *run)
{
    run->firstSecond = options->seedGiven ? options->seed : clockSeconds();
    run->matches = options->matches;
    run->typeCount = options->typeCount;

    Progress progress;
    startProgress(&progress, stderr, options->typeCount * options->matches);
    int64_t done = 0;
    MatchRecord roundEnds[ROUND_COUNT];
    for (int t = 0; t < options->typeCount; ++t) {
        TypeTally *tally = &run->tallies[t];
        startTypeTally(tally, options->types[t]);
        for (int64_t match = 0; match < options->matches; ++match) {
            // Seconds past 2^32 wrap, as janken's 32-bit seed does.
            const uint32_t second = static_cast<uint32_t>(run->firstSecond + match);
            playMatchAt(second, tally->enemyType, roundEnds);
            addMatch(tally, roundEnds);
            if (++done % MATCHES_PER_PROGRESS_UPDATE == 0)
                updateProgress(&progress, done);
        }
    }
    endProgress(&progress);
}

static void replay(const StatsOptions *options, Replay *result)
{
    result->second = options->replaySecond;
    result->typeCount = options->typeCount;
    MatchRecord roundEnds[ROUND_COUNT];
    for (int t = 0; t < options->typeCount; ++t) {
        result->types[t] = options->types[t];
        playMatchAt(options->replaySecond, options->types[t], roundEnds);
        for (int round = 0; round < ROUND_COUNT; ++round)
            result->enemyWins[t][round] = roundEnds[round].enemyWins;
    }
}

// Flushes standard output and reports a failed write, which would
// otherwise pass for a short result.
static int finishOutput()
{
    if (fflush(stdout) != 0 || ferror(stdout)) {
        fprintf(stderr, "janken-stats: the output could not be written\n");
        return 1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    StatsOptions options;
    char error[256];
    switch (parseOptions(argc, argv, &options, error, sizeof error)) {
    case ParseHelp:
        fputs(USAGE, stdout);
        return finishOutput();
    case ParseVersion:
        printf("janken-stats %s\n", JANKEN_VERSION);
        return finishOutput();
    case ParseError:
        fprintf(stderr, "janken-stats: %s (see --help)\n", error);
        return 2;
    case ParseRun:
        break;
    }

    const OutputFormat format =
        options.formatGiven ? options.format : streamIsTerminal(stdout) ? FormatTable : FormatCsv;
    if (options.replay) {
        Replay result;
        replay(&options, &result);
        printReplay(stdout, format, &result);
    } else {
        StatsRun run;
        judge(&options, &run);
        printStats(stdout, format, &run);
    }
    return finishOutput();
}
