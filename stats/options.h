#ifndef JANKEN_STATS_OPTIONS_H
#define JANKEN_STATS_OPTIONS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "protocol/strategy_program.h"
#include "stats/contender.h"

enum OutputFormat { FormatTable, FormatCsv, FormatJson };
enum ColorChoice { ColorAuto, ColorAlways, ColorNever };

struct StatsOptions {
    std::vector<Contender> enemies;  // in the order given, each once
    std::vector<Contender> players;
    int64_t matches;  // 0 until given: the default depends on the players
    bool seedGiven;
    uint32_t seed;
    bool replay;
    uint32_t replaySecond;
    int32_t rounds;
    int32_t games;
    bool formatGiven;
    OutputFormat format;
    bool perMatch;
    std::string svgPath;
    ColorChoice color;
    int32_t jobs;  // 0 until given: one per core
    ProgramLimits limits;
};

enum ParseResult { ParseRun, ParseHelp, ParseVersion, ParseError };

const int64_t DEFAULT_MATCHES = 10000;
// A cross-table plays every pairing of the field: fewer matches each.
const int64_t DEFAULT_CROSS_TABLE_MATCHES = 100;
const int64_t MAX_MATCHES = 100000000;
const int32_t MAX_ROUNDS = 100;
const int32_t MAX_GAMES = 100;
const int32_t MAX_LIMIT_MS = 600000;

// Reads the command line. On ParseError, `error` holds a one-line message
// that names the option, without the program's name or a line end.
ParseResult parseOptions(int argc, char **argv, StatsOptions *options, std::string *error);

extern const char USAGE[];

// A whole argument of decimal digits, no sign, within [minimum, maximum];
// for the other programs' command lines too.
bool parseCount(const char *text, uint64_t minimum, uint64_t maximum, uint64_t *value);

#endif
