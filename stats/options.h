#ifndef JANKEN_STATS_OPTIONS_H
#define JANKEN_STATS_OPTIONS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "field/contender.h"
#include "hash/siphash.h"
#include "match/match_form.h"
#include "protocol/strategy_program.h"

enum OutputFormat { FormatTable, FormatCsv, FormatJson };
enum ColorChoice { ColorAuto, ColorAlways, ColorNever };
// How a table's verdicts allow for its number of cells.
enum Adjustment { AdjustHolm, AdjustNone };

struct StatsOptions {
    std::vector<Contender> enemies;  // in the order given, each once
    std::vector<Contender> players;
    int64_t matches;  // 0 until given: the default depends on the players
    bool seedGiven;
    bool keyGiven;
    SipKey key;  // when given: what the matches of programs draw from
    uint32_t seed;
    bool replay;
    uint32_t replaySecond;
    // The form of every match, and for the decisive form its rounds, games
    // and draw cap.
    MatchForm form;
    // A round robin: every one of `players` against every one, in both
    // seats, the same list on both sides.
    bool roundRobin;
    bool formatGiven;
    OutputFormat format;
    bool perMatch;
    bool perStrategy;  // a row a strategy of the run, not a pairing
    std::string anchor;  // the strategy rated 0; "" for the ratings' mean
    std::string svgPath;
    ColorChoice color;
    Adjustment adjust;
    int32_t jobs;  // 0 until given: one per core
    ProgramLimits limits;
    int32_t shard;  // 0 without --shard
    int32_t shards;
    bool merge;
    std::vector<std::string> mergePaths;
    // A paired comparison (--compare), or with the sequential test (--sprt):
    // A and B on the enemy side, each against the same players at the same
    // match seconds, or against each other in both seats.
    bool compare;
    bool sequential;
    std::vector<Contender> compared;  // A and B
    bool eachOther;
    double elo0, elo1, alpha, beta;
    int64_t pathEvery;  // matches between two points of the ratio's path
    // Lines for standard error that do not stop the run, each naming its option.
    std::vector<std::string> warnings;
};

// The sequential test's defaults.
const double DEFAULT_ELO0 = 0.0;
const double DEFAULT_ELO1 = 5.0;
const double DEFAULT_ERROR_RATE = 0.05;
const int64_t DEFAULT_PATH_EVERY = 10;

enum ParseResult { ParseRun, ParseHelp, ParseVersion, ParseError };

const int64_t MAX_MATCHES = 100000000;
const int32_t MAX_ROUNDS = 100;
const int32_t MAX_GAMES = 100;
const int32_t MAX_LIMIT_MS = 600000;

// Reads the command line. On ParseError, `error` holds a one-line message
// that names the option, without the program's name or a line end.
ParseResult parseOptions(int argc, char **argv, StatsOptions *options, std::string *error);

extern const char USAGE[];

#endif
