#ifndef JANKEN_STATS_OPTIONS_H
#define JANKEN_STATS_OPTIONS_H

#include <stddef.h>
#include <stdint.h>

const int ENEMY_TYPE_COUNT = 5;

enum OutputFormat { FormatTable, FormatCsv, FormatJson };

struct StatsOptions {
    int32_t types[ENEMY_TYPE_COUNT];  // in the order given, each once
    int typeCount;
    int64_t matches;
    bool seedGiven;
    uint32_t seed;
    bool replay;
    uint32_t replaySecond;
    bool formatGiven;
    OutputFormat format;
};

enum ParseResult { ParseRun, ParseHelp, ParseVersion, ParseError };

const int64_t DEFAULT_MATCHES = 10000;
const int64_t MAX_MATCHES = 100000000;

// Reads the command line. On ParseError, `error` holds a one-line message
// that names the option, without the program's name or a line end.
ParseResult parseOptions(int argc, char **argv, StatsOptions *options, char *error, size_t errorSize);

extern const char USAGE[];

#endif
